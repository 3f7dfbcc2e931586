// The hero stat tables: the maximum-star values drawn from the level-10
// entries, the level-up prices and their currency, the combat power, and how
// saved values read and index the tables.
#include <gtest/gtest.h>

#include "menus/progression/HeroStatTables.h"

namespace {

using HeroStats::Currency;
using HeroStats::Stat;

// The maximum is derived from the level-10 entry with integer arithmetic, truncating after each
// step. Attack of hero 1 goes 337, 505, 757, 1135, while one multiplication by 3.375 would give
// 1137, so the three steps must not be merged.
TEST(HeroStatTablesTest, MaximumStarValuesAreTheLevelTenEntriesTimesOneAndAHalfTruncatedThreeTimes) {
    struct Row {
        Stat stat;
        // Heroes are numbered from 1, so hero h has its entry at index h - 1.
        int levelTen[kHeroCount];
    };
    const Row rows[] = {
        {Stat::Attack, {337, 537, 846, 1546, 2342, 3016}},
        {Stat::Defense, {165, 225, 285, 350, 450, 580}},
        {Stat::HitPoints, {1846, 3212, 4708, 7138, 14532, 19247}},
    };
    for (const Row& row : rows) {
        for (int hero = 1; hero <= kHeroCount; ++hero) {
            SCOPED_TRACE(testing::Message() << "stat " << static_cast<int>(row.stat) << " hero " << hero);
            int expected = row.levelTen[hero - 1];
            // Checking the table entry before it is scaled tells a wrong entry apart from wrong
            // rounding.
            EXPECT_EQ(HeroStats::statAt(row.stat, hero, 10), expected);
            for (int i = 0; i < 3; ++i) expected = expected * 3 / 2;
            EXPECT_EQ(HeroStats::maxStarValue(row.stat, hero), expected);
        }
    }
    // These literals do not depend on the loop's own arithmetic, so a mistake shared by the loop
    // and maxStarValue would still show.
    EXPECT_EQ(HeroStats::maxStarValue(Stat::Attack, 1), 1135);
    EXPECT_EQ(HeroStats::maxStarValue(Stat::Defense, 1), 555);
    EXPECT_EQ(HeroStats::maxStarValue(Stat::HitPoints, 1), 6229);
    EXPECT_EQ(HeroStats::maxStarValue(Stat::Attack, 6), 10179);
}

TEST(HeroStatTablesTest, EachStatRisesWithTheLevelForEveryHero) {
    // A slipped digit in a table shows as a row that does not rise.
    for (Stat stat : {Stat::Attack, Stat::Defense, Stat::HitPoints}) {
        for (int hero = 1; hero <= kHeroCount; ++hero) {
            // The loop starts at 2 because each level is compared with the one below it. The
            // comparison is strict, so two equal neighbours fail as well.
            for (int level = 2; level <= kStatLevels; ++level) {
                EXPECT_GT(HeroStats::statAt(stat, hero, level), HeroStats::statAt(stat, hero, level - 1))
                    << "stat " << static_cast<int>(stat) << " hero " << hero << " level " << level;
            }
        }
    }
    for (int hero = 1; hero <= kHeroCount; ++hero) {
        // Combat power has a shorter range than the stats: levels above 5 read as 5, so running on
        // to kStatLevels would compare equal values and fail.
        for (int level = 2; level <= kHeroMaxLevel; ++level)
            EXPECT_GT(HeroStats::combatPower(hero, level), HeroStats::combatPower(hero, level - 1));
    }
    // A level-up from level 3 sets the level-4 entries.
    EXPECT_EQ(HeroStats::statAt(Stat::Attack, 4, 4), 435);
    EXPECT_EQ(HeroStats::statAt(Stat::Defense, 4, 4), 116);
    EXPECT_EQ(HeroStats::statAt(Stat::HitPoints, 4, 4), 3053);
}

TEST(HeroStatTablesTest, LevelUpPricesAndTheirCurrencyByHeroAndLevel) {
    struct Case {
        int hero;
        // The level held before the purchase: the row for level 2 prices the step from 2 to 3.
        int level;
        int amount;
        Currency currency;
    };
    const Case cases[] = {
        {1, 1, 0, Currency::Coins},
        {1, 2, 4000, Currency::Coins},
        {1, 3, 80, Currency::Diamonds},
        {1, 4, 100, Currency::Diamonds},
        {2, 1, 2000, Currency::Coins},
        {3, 2, 4000, Currency::Coins},
        {4, 3, 80, Currency::Diamonds},
        {5, 4, 100, Currency::Diamonds},
        {6, 1, 2000, Currency::Coins},
        {6, 4, 100, Currency::Diamonds},
        // A damaged level reads as level 1 for the price.
        {2, 0, 2000, Currency::Coins},
        {1, -3, 0, Currency::Coins},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " level " << c.level);
        const HeroStats::LevelUpPrice price = HeroStats::levelUpPrice(c.hero, c.level);
        EXPECT_EQ(price.amount, c.amount);
        EXPECT_EQ(price.currency, c.currency);
    }
    // An amount of 0 does not by itself mean the top level is reached, since hero 1 also pays 0 at
    // level 1.
    for (int hero = 1; hero <= kHeroCount; ++hero) {
        EXPECT_EQ(HeroStats::levelUpPrice(hero, 5).amount, 0) << "level 5 has no next level";
        EXPECT_EQ(HeroStats::levelUpPrice(hero, 9).amount, 0);
    }
}

// Hero and level are clamped independently, so hero -2 at level 99 reads as hero 1 at level 5 and
// gives 2700.
TEST(HeroStatTablesTest, CombatPowerByHeroAndLevelWithStoredValuesClampedForTheLookUp) {
    struct Case {
        int hero;
        int level;
        int power;
    };
    const Case cases[] = {
        {6, 1, 3200},
        {6, 5, 7400},
        {2, 3, 2250},
        {1, 1, 1300},
        {3, 4, 3320},
        {5, 2, 3260},
        // Out of range: hero 0 reads as 1, 7 as 6; level 0 as 1, 8 as 5.
        {0, 1, 1300},
        {7, 5, 7400},
        {4, 0, 2200},
        {4, 8, 5000},
        {-2, 99, 2700},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeroStats::combatPower(c.hero, c.level), c.power) << "hero " << c.hero << " level " << c.level;
    // statAt clamps too, but its levels run to 10: hero 9 reads as hero 6, and level 12 gives the
    // level-10 entry, 337.
    EXPECT_EQ(HeroStats::statAt(Stat::Attack, 9, 1), 230);
    EXPECT_EQ(HeroStats::statAt(Stat::Attack, 1, 12), 337);
}

// The readers only raise values that are too low. Level 7 comes back as 7, so the upper limit is
// left to the table look-ups.
TEST(HeroStatTablesTest, SavedValuesReadWithTheirLeastValues) {
    EXPECT_EQ(HeroStats::readLevel(0), 1);
    EXPECT_EQ(HeroStats::readLevel(-4), 1);
    EXPECT_EQ(HeroStats::readLevel(3), 3);
    EXPECT_EQ(HeroStats::readLevel(7), 7) << "the saved value itself is left alone";
    EXPECT_EQ(HeroStats::readStarGrade(-1), 0);
    EXPECT_EQ(HeroStats::readStarGrade(2), 2);
    // The least value depends on stat and hero. For attack of hero 1 it is 35: a saved 20 is
    // raised to it, 35 stays, and 36 passes through unchanged.
    EXPECT_EQ(HeroStats::readStat(Stat::Attack, 1, 20), 35);
    EXPECT_EQ(HeroStats::readStat(Stat::Attack, 1, 35), 35);
    EXPECT_EQ(HeroStats::readStat(Stat::Attack, 1, 36), 36);
    EXPECT_EQ(HeroStats::readStat(Stat::Defense, 5, 0), 135);
    EXPECT_EQ(HeroStats::readStat(Stat::HitPoints, 6, 0), 5800);
}

}  // namespace

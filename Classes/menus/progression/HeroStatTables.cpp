/*
 * Holds the hero numbers as flat arrays and turns a hero and a level into an index into them. Each
 * look-up passes its arguments through a clamp before the index is formed, and those clamps are
 * what keeps the reads inside the arrays. The read functions work on saved values instead: they
 * only raise a value that is too low, and they write nothing.
 */
#include "menus/progression/HeroStatTables.h"

#include <algorithm>

// clang-format off
const int _AggressivityNum[kHeroCount * kStatLevels] = {
    35,  42,  54,  71,  94,  124,  162,  210,  268,  337,
    67,  85,  109, 140, 180, 229,  288,  359,  441,  537,
    88,  126, 174, 232, 301, 382,  476,  584,  707,  846,
    110, 204, 312, 435, 575, 731,  905,  1098, 1312, 1546,
    150, 311, 491, 690, 909, 1149, 1411, 1697, 2007, 2342,
    230, 446, 683, 942, 1225, 1531, 1862, 2219, 2604, 3016,
};

const int _defenseNum[kHeroCount * kStatLevels] = {
    30,  33,  39,  48,  60,  75,  93,  114, 138, 165,
    45,  49,  57,  69,  85,  105, 129, 157, 189, 225,
    60,  65,  75,  90,  110, 135, 165, 200, 240, 285,
    80,  86,  98,  116, 140, 170, 206, 248, 296, 350,
    135, 142, 156, 177, 205, 240, 282, 331, 387, 450,
    220, 228, 244, 268, 300, 340, 388, 444, 508, 580,
};

const int _playerHPNum[kHeroCount * kStatLevels] = {
    680,  726,  770,  821,  887,  978,  1104,  1279,  1519,  1846,
    1250, 1337, 1424, 1527, 1658, 1828, 2052,  2344,  2723,  3212,
    1860, 1952, 2065, 2213, 2410, 2671, 3011,  3450,  4008,  4708,
    2600, 2682, 2827, 3053, 3374, 3810, 4380,  5108,  6018,  7138,
    3800, 3959, 4295, 4839, 5623, 6684, 8061,  9797,  11937, 14532,
    5800, 6047, 6518, 7247, 8270, 9625, 11354, 13502, 16116, 19247,
};

const int JiaoSeZhanLiNum[kHeroCount * kPowerLevels] = {
    1300, 1500, 1800, 2200, 2700,
    1500, 1800, 2250, 2850, 3600,
    1700, 2060, 2600, 3320, 4220,
    2200, 2600, 3200, 4000, 5000,
    2800, 3260, 3950, 4870, 6020,
    3200, 3800, 4700, 5900, 7400,
};

// The last five entries of a row follow level 5, which has no next level;
// nothing reads them.
const int needNum[kHeroCount * kPriceLevels] = {
    0,    4000, 80, 100, 0, 0, 0, 0, 0,
    2000, 4000, 80, 100, 0, 0, 0, 0, 0,
    2000, 4000, 80, 100, 0, 0, 0, 0, 0,
    2000, 4000, 80, 100, 0, 0, 0, 0, 0,
    2000, 4000, 80, 100, 0, 0, 0, 0, 0,
    2000, 4000, 80, 100, 0, 0, 0, 0, 0,
};
// clang-format on

namespace HeroStats {

namespace {

// The highest level whose level-up is paid in coins.
constexpr int kLastCoinLevel = 2;

const int* tableOf(Stat stat) {
    switch (stat) {
        case Stat::Attack:
            return _AggressivityNum;
        case Stat::Defense:
            return _defenseNum;
        // HitPoints leaves the switch, so the return below also covers a value outside the enum
        // and every path yields a table.
        case Stat::HitPoints:
            break;
    }
    return _playerHPNum;
}

}  // namespace

int clampHero(int hero) {
    return std::clamp(hero, 1, kHeroCount);
}

// Heroes 4 and 5 give 1 and 2; heroes 3 and 6 leave remainder 0, which stands for type 3.
int baseType(int hero) {
    const int type = clampHero(hero) % 3;
    return type == 0 ? 3 : type;
}

int clampLevel(int level) {
    return std::clamp(level, 1, kHeroMaxLevel);
}

// Hero 2 at level 3 reads index 1 * 10 + 2 = 12, so its attack is 109. Levels up to 10 pass here,
// unlike in clampLevel, because maxStarValue needs the tenth column.
int statAt(Stat stat, int hero, int level) {
    return tableOf(stat)[(clampHero(hero) - 1) * kStatLevels + std::clamp(level, 1, kStatLevels) - 1];
}

int combatPower(int hero, int level) {
    return JiaoSeZhanLiNum[(clampHero(hero) - 1) * kPowerLevels + clampLevel(level) - 1];
}

LevelUpPrice levelUpPrice(int hero, int level) {
    // Tested before the clamp, which would turn level 6 into 5 and read the fifth entry, which is
    // no price.
    if (level >= kHeroMaxLevel) return {0, Currency::Diamonds};
    const int from = clampLevel(level);
    const int amount = needNum[(clampHero(hero) - 1) * kPriceLevels + from - 1];
    return {amount, from <= kLastCoinLevel ? Currency::Coins : Currency::Diamonds};
}

int maxStarValue(Stat stat, int hero) {
    int value = statAt(stat, hero, kStatLevels);
    // Truncating at every step matters: hero 1's attack goes 337, 505, 757, 1135, while one
    // multiplication by 3.375 would give 1137.
    for (int i = 0; i < 3; ++i) value = static_cast<int>(value * 1.5);
    return value;
}

// A saved 7 comes back as 7, so a caller asking for the last level must test for 5 or more.
int readLevel(int storedLevel) {
    return storedLevel <= 1 ? 1 : storedLevel;
}

int readStarGrade(int storedGrade) {
    return storedGrade <= 0 ? 0 : storedGrade;
}

int readStat(Stat stat, int hero, int storedValue) {
    const int least = statAt(stat, hero, 1);
    return storedValue <= least ? least : storedValue;
}

}  // namespace HeroStats

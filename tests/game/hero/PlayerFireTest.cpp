// The hero's automatic fire: a 300-frame log of every shot for each hero and
// star rank, compared with the firing table (main shots every 6 frames, a
// heavy one every 60, doubled at +-35 ordinary shots first, none during the
// ultimate, side weapons by kind and rank); the damage of a main shot; the
// counter that only runs while fire is enabled; and the hero's look for a
// star rank the armature has no movement for.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "HeroBattle.h"
#include "assets/Texture2D.h"
#include "battle/weapons/KolPlayerBullet1.h"
#include "battle/weapons/LJ_Bt.h"
#include "scene/Sprite.h"

namespace {

using engine::Vec2;
using herotest::BattleSetup;
using herotest::HeroBattle;
using Vantor::KolPlayerBullet1;
using Vantor::KolPlayerBulletBase;
using Vantor::LJ_Bt;

struct Shot {
    int frame;
    std::string image;
    Vec2 at;
    float angle;
    float speed;
    float target;
    float damage;
};

std::string describe(const Shot& s) {
    std::ostringstream out;
    out << "frame " << s.frame << " " << s.image << " at (" << s.at.x << "," << s.at.y << ") angle " << s.angle
        << " speed " << s.speed << "->" << s.target << " damage " << s.damage;
    return out.str();
}

// The side-weapon table as the weapons were designed: kind, rank, movement,
// damage, then (angle, speed) pairs.
struct SideRow {
    int kind;
    int star;
    const char* image;
    float damage;
    std::vector<std::pair<float, float>> shots;
};
const std::vector<SideRow>& sideTable() {
    static const std::vector<SideRow> rows = {
        {1, 3, "fwq1_3", 13, {{220, 12}, {140, 12}, {210, 10}, {150, 10}}},
        {1, 2, "fwq1_2", 12, {{210, 10}, {150, 10}}},
        {1, 1, "fwq1_1", 8, {{210, 10}, {150, 10}}},
        {2, 3, "fwq2_3", 13, {{220, 12}, {140, 12}, {210, 10}, {150, 10}}},
        {2, 2, "fwq2_2", 12, {{220, 12}, {140, 12}}},
        {2, 1, "fwq2_1", 10, {{220, 12}, {140, 12}}},
        {3, 3, "fwq3_3", 13, {{220, 12}, {140, 12}, {210, 10}, {150, 10}}},
        {3, 2, "fwq3_2", 12, {{220, 12}, {140, 12}}},
        {3, 1, "fwq3_1", 8, {{210, 10}, {150, 10}}},
    };
    return rows;
}

bool sideFires(int kind, int frame) {
    if (kind == 1) return frame % 150 == 1;
    if (kind == 2) return frame % 200 == 1;
    if (kind == 3) return frame % 300 == 5;
    return false;
}

// The windows in which the test holds double fire and an ultimate.
bool doubleFireFrame(int f) {
    return f >= 100 && f < 160;
}
bool ultimateFrame(int f) {
    return f >= 200 && f < 230;
}

// What the firing table says frame f fires with the hero at `at`.
void expectedShots(int frame, const Vec2& at, int hero, int heroLevel, int star, float power, std::vector<Shot>& out) {
    int kind = star > 0 ? (hero % 3 == 0 ? 3 : hero % 3) : -1;
    if (sideFires(kind, frame)) {
        for (const SideRow& row : sideTable()) {
            if (row.kind != kind || row.star != star) continue;
            for (auto& s : row.shots) out.push_back({frame, row.image, at, s.first, s.second, 0, row.damage});
        }
    }
    if (ultimateFrame(frame)) return;
    std::vector<Vec2> from =
        doubleFireFrame(frame) ? std::vector<Vec2>{at + Vec2(-35, 0), at + Vec2(35, 0)} : std::vector<Vec2>{at};
    if (frame % 6 == 1)
        for (const Vec2& p : from)
            out.push_back({frame, "danmu" + std::to_string(hero) + "_" + std::to_string(heroLevel) + ".png", p, 0, 20,
                           20, power});
    if (frame % 60 == 1)
        for (const Vec2& p : from)
            out.push_back({frame, "danmu" + std::to_string(hero) + "_6.png", p, 0, 15, 15, power * 3});
}

// A bullet that has not had its first update yet was made in the last frame.
bool isNew(const KolPlayerBulletBase* b) {
    return b->cachedPosition == Vec2::ZERO && b->velocity == Vec2::ZERO;
}

Shot observed(int frame, KolPlayerBulletBase* b) {
    Shot s{frame, "?", b->getPosition(), 0, b->speedNow, b->speedTarget, b->damage};
    // The launch angle, back from the heading.
    s.angle = std::round((b->direction / 0.017453292f - 90.0f) * 1000.0f) / 1000.0f;
    if (auto* side = dynamic_cast<LJ_Bt*>(b)) {
        s.image = "fwq" + std::to_string((side->weaponIndex - 1) / 3 + 1) + "_" +
                  std::to_string((side->weaponIndex - 1) % 3 + 1);
    } else if (dynamic_cast<KolPlayerBullet1*>(b)) {
        auto* sprite = dynamic_cast<engine::Sprite*>(b->getChildren().at(0));
        if (sprite && sprite->getTexture()) s.image = sprite->getTexture()->getName();
        EXPECT_FLOAT_EQ(b->getRotation(), s.angle);
    }
    return s;
}

void expectSameShot(const Shot& want, const Shot& got) {
    SCOPED_TRACE("want " + describe(want) + "\n got " + describe(got));
    EXPECT_EQ(want.frame, got.frame);
    EXPECT_EQ(want.image, got.image);
    EXPECT_FLOAT_EQ(want.at.x, got.at.x);
    EXPECT_FLOAT_EQ(want.at.y, got.at.y);
    EXPECT_NEAR(want.angle, got.angle, 1e-3);
    EXPECT_FLOAT_EQ(want.speed, got.speed);
    EXPECT_FLOAT_EQ(want.target, got.target);
    EXPECT_FLOAT_EQ(want.damage, got.damage);
}

class PlayerFireTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    HeroBattle battle{fixture};
};

struct FireCase {
    int hero;
    int star;
};

class FireLogTest : public PlayerFireTest, public ::testing::WithParamInterface<FireCase> {};

// The fight is started at once, so the log also covers the rise, when the
// cached heroPosition is still (0, 0): every shot must start from where the
// armature is in that frame.
TEST_P(FireLogTest, ThreeHundredFramesMatchTheFiringTable) {
    const FireCase c = GetParam();
    const int heroLevel = c.hero % 5 + 1;
    BattleSetup setup;
    setup.level = 2;
    setup.hero = c.hero;
    setup.heroLevel = heroLevel;
    setup.starRank = c.star;
    ASSERT_NO_FATAL_FAILURE(battle.open(setup));
    Vantor::KolPlayerLayer* hero = battle.hero();
    const float power = hero->attackPower;
    EXPECT_FLOAT_EQ(power, Vantor::KolPlayerLayer::attackPowerFor(c.hero, heroLevel));

    hero->startFight(nullptr);
    std::vector<Shot> want, got;
    for (int f = 1; f <= 300; ++f) {
        timeOfDoubleFire = doubleFireFrame(f) ? 1.0f : 0.0f;
        timeOfDaZhao = ultimateFrame(f) ? 1.0f : 0.0f;
        fixture.step();
        ASSERT_EQ(hero->fireFrame, f);
        expectedShots(f, battle.heroAt(), c.hero, heroLevel, c.star, power, want);
        for (engine::Node* n : battle.bullets()->getChildren()) {
            auto* b = dynamic_cast<KolPlayerBulletBase*>(n);
            if (b && isNew(b)) got.push_back(observed(f, b));
        }
    }
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) expectSameShot(want[i], got[i]);
}

INSTANTIATE_TEST_SUITE_P(EveryHeroAndRank, FireLogTest,
                         ::testing::Values(FireCase{1, 0}, FireCase{1, 1}, FireCase{1, 2}, FireCase{1, 3},
                                           FireCase{2, 0}, FireCase{2, 1}, FireCase{2, 2}, FireCase{2, 3},
                                           FireCase{3, 0}, FireCase{3, 1}, FireCase{3, 2}, FireCase{3, 3},
                                           FireCase{4, 1}, FireCase{4, 3}, FireCase{5, 2}, FireCase{6, 1},
                                           FireCase{6, 3},
                                           // A rank past the table fires no side weapon.
                                           FireCase{2, 4}),
                         [](const ::testing::TestParamInfo<FireCase>& info) {
                             return "Hero" + std::to_string(info.param.hero) + "Star" + std::to_string(info.param.star);
                         });

TEST_F(PlayerFireTest, MainShotDamageFollowsHeroAndLevel) {
    struct Case {
        int hero;
        int level;
        float power;
    };
    const Case cases[] = {
        {1, 1, 1.1f * 1.3f},
        {6, 5, 7.75f},
        {4, 5, 2.3f * 2.5f},
        {3, 2, 1.9f * 1.6f},
        // No saved level: the weapon factor is 1.
        {1, 0, 1.1f},
        {5, 0, 2.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " level " << c.level);
        EXPECT_FLOAT_EQ(Vantor::KolPlayerLayer::attackPowerFor(c.hero, c.level), c.power);
    }
    EXPECT_NEAR(Vantor::KolPlayerLayer::attackPowerFor(1, 1), 1.43f, 1e-5);
    EXPECT_NEAR(Vantor::KolPlayerLayer::attackPowerFor(4, 5), 5.75f, 1e-5);

    // The battle's hero takes its level from the store: hero 4 at level 5.
    BattleSetup setup;
    setup.hero = 4;
    setup.heroLevel = 5;
    ASSERT_NO_FATAL_FAILURE(battle.open(setup));
    EXPECT_EQ(battle.hero()->weaponLevel, 5);
    EXPECT_FLOAT_EQ(battle.hero()->attackPower, Vantor::KolPlayerLayer::attackPowerFor(4, 5));
}

// The counter stands while fire is disabled (as the director and the tutorial
// hold it) and picks up where it stopped; nothing resets it.
TEST_F(PlayerFireTest, CounterRunsOnlyWhileFireIsEnabled) {
    BattleSetup setup;
    setup.hero = 1;
    setup.starRank = 1;
    ASSERT_NO_FATAL_FAILURE(battle.open(setup));
    Vantor::KolPlayerLayer* hero = battle.hero();
    hero->startFight(nullptr);
    fixture.step(10);
    EXPECT_EQ(hero->fireFrame, 10);
    hero->fireEnabled = false;
    size_t before = battle.bullets()->bullets.size();
    fixture.step(20);
    EXPECT_EQ(hero->fireFrame, 10);
    // Nothing new was fired (bullets only leave).
    EXPECT_LE(battle.bullets()->bullets.size(), before);
    hero->fireEnabled = true;
    fixture.step(3);
    EXPECT_EQ(hero->fireFrame, 13);
    // Frame 13 is an ordinary-shot frame (13 mod 6 = 1).
    int fresh = 0;
    for (auto* b : battle.bullets()->bullets) fresh += isNew(b) ? 1 : 0;
    EXPECT_EQ(fresh, 1);
}

// Shots leave from where the armature is at the moment of the shot, not from
// the position the hero layer cached at the start of the frame.
TEST_F(PlayerFireTest, ShotsLeaveFromTheArmatureNotTheCachedPosition) {
    BattleSetup setup;
    setup.hero = 2;
    setup.starRank = 1;
    ASSERT_NO_FATAL_FAILURE(battle.open(setup));
    ASSERT_TRUE(battle.stepToFight());
    Vantor::KolPlayerLayer* hero = battle.hero();
    // Stop the timer's own shots; call the fire step by hand.
    hero->unschedule(schedule_selector(Vantor::KolPlayerLayer::playerFire));
    // Frame 601 fires everything of kind 2: side weapons, ordinary and heavy shot.
    hero->fireFrame = 600;
    const Vec2 cached = hero->heroPosition;
    hero->heroArmature->setPosition(Vec2(123, 456));
    battle.bullets()->removeAllChildren();
    battle.bullets()->bullets.clear();
    hero->playerFire(0);
    EXPECT_EQ(hero->heroPosition, cached);
    ASSERT_EQ(battle.bullets()->bullets.size(), 4u);  // two side shots, ordinary, heavy
    for (auto* b : battle.bullets()->bullets) EXPECT_EQ(b->getPosition(), Vec2(123, 456));
}

// A stored rank above the armature's movements shows the plain movement
// instead of none; the stored rank stays as it was.
TEST(PlayerRankLook, RankWithoutAMovementShowsThePlainOne) {
    struct Case {
        int star;
        int movement;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {9, 0}, {-2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.star);
        engine::test::Fixture f;
        HeroBattle b(f);
        BattleSetup setup;
        setup.hero = 3;
        setup.starRank = c.star;
        ASSERT_NO_FATAL_FAILURE(b.open(setup));
        engine::ArmatureAnimation* animation = b.hero()->heroArmature->getAnimation();
        EXPECT_EQ(animation->getCurrentMovementIndex(), c.movement);
        EXPECT_TRUE(animation->isPlaying());
        EXPECT_EQ(b.scene()->starRank, c.star);
        if (c.star > 3) {
            EXPECT_TRUE(f.logged("star rank"));
        }
        Global::getInstance()->openToskSql();
        EXPECT_EQ(Global::getInstance()->searchDataFromTable("PlayerXingJi3"), std::to_string(c.star));
        Global::getInstance()->closeToskSql();
    }
}

}  // namespace

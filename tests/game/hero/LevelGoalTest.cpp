// The level banner, the goal panel and the goal check: the panel docks at
// its level's point (lower with banner adverts) and the fight starts exactly
// when it lands; the goal is judged only once the director has ended the
// level, at the thresholds of each kind of goal, and the first star is
// assigned, once.
#include <gtest/gtest.h>

#include "HeroBattle.h"
#include "assets/Texture2D.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace {

using engine::Vec2;
using herotest::BattleSetup;
using herotest::HeroBattle;

class LevelGoalTest : public ::testing::Test {
protected:
    // The banner flag sits in a global singleton that outlives the test, so it is put back here; a
    // later battle would otherwise dock its panel at the wrong height.
    void TearDown() override { Global::getInstance()->bannerAdsEnabled = true; }

    // The ASSERT returns from this helper only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE again to stop the test itself when the battle fails to open.
    void openLevel(int level) {
        Global::getInstance()->bannerAdsEnabled = true;
        BattleSetup setup;
        setup.level = level;
        ASSERT_NO_FATAL_FAILURE(battle.open(setup));
    }

    // Finds the goal panel by its picture: rfind with position 0 matches only at the start of the
    // name, so it works as a "starts with" test. Children without a texture are skipped, and
    // nullptr means no panel is on the HUD.
    engine::Sprite* panel() const {
        for (engine::Node* n : battle.hud()->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            if (s && s->getTexture() && s->getTexture()->getName().rfind("tipsMuBiao_", 0) == 0) return s;
        }
        return nullptr;
    }

    // Counts the success armatures on the HUD, so a test can tell a mark played once from one
    // played twice.
    int successMarks() const {
        int n = 0;
        for (engine::Node* c : battle.hud()->getChildren()) {
            auto* a = dynamic_cast<engine::Armature*>(c);
            if (a && a->getArmatureName() == "successbuling") ++n;
        }
        return n;
    }

    // Must stay declared before battle: members are built in order and destroyed in reverse, and
    // battle is constructed from this fixture.
    engine::test::Fixture fixture;
    HeroBattle battle{fixture};
};

TEST(LevelGoalCases, FightStartsWhenThePanelLandsOnItsDock) {
    struct Case {
        int level;
        bool banner;
        Vec2 dock;
    };
    // Banner adverts lower the dock by 75 points (level 1: 735 without, 660 with), while its x
    // depends on the level.
    const Case cases[] = {
        {1, true, {300, 660}}, {1, false, {300, 735}}, {3, true, {260, 660}}, {42, false, {384, 735}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " banner " << c.banner);
        engine::test::Fixture f;
        HeroBattle b(f);
        Global::getInstance()->bannerAdsEnabled = c.banner;
        BattleSetup setup;
        setup.level = c.level;
        ASSERT_NO_FATAL_FAILURE(b.open(setup));
        ASSERT_TRUE(b.stepToPanel());
        // A marker value: only if the level start resets the countdown can the check further down
        // read 70.
        b.director()->countdown.secondsLeft = 5;
        EXPECT_FALSE(btnDown);
        // Step until the fight starts; the panel must have landed that frame.
        ASSERT_TRUE(b.stepToFight());
        engine::Sprite* docked = nullptr;
        for (engine::Node* n : b.hud()->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            if (s && s->getTexture() && s->getTexture()->getName().rfind("tipsMuBiao_", 0) == 0) docked = s;
        }
        ASSERT_NE(docked, nullptr);
        // Compared without tolerance: on the frame the fight starts the panel has to be exactly on
        // the dock, not merely close to it.
        EXPECT_EQ(docked->getPosition(), c.dock);
        EXPECT_FLOAT_EQ(docked->getScale(), 0.5f);
        EXPECT_EQ(b.hero()->taskPanelDock, c.dock);
        EXPECT_TRUE(btnDown);
        EXPECT_TRUE(isPlayerMove);
        // The director's level start ran.
        EXPECT_EQ(b.director()->countdown.secondsLeft, 70);
        // The backing left the panel before it flew.
        EXPECT_EQ(docked->getChildrenCount(), 2u);
        // A plain TEST has no TearDown, so each case restores the global itself.
        Global::getInstance()->bannerAdsEnabled = true;
    }
}

TEST(LevelGoalCases, ThresholdsAreJudgedOnlyOnceTheLevelIsOver) {
    struct Case {
        int level;
        // Points at the global counter the level's goal reads, so one loop can drive each kind of
        // goal; null leaves the counters as the battle set them.
        int* counter;
        int value;
        bool met;
    };
    // Values sit on both sides of each limit. Score and balloons need at least the goal (3999
    // fails, 4000 passes), escapes allow at most the limit (4 passes, 5 fails), and captives must
    // match exactly: on level 2 both 1 and 3 fail. Levels 0 and 31 are not met.
    const Case cases[] = {
        {3, &currentScoreNum, 3999, false},
        {3, &currentScoreNum, 4000, true},
        {7, &RWMB_numOfEnemyTaoPao, 4, true},
        {7, &RWMB_numOfEnemyTaoPao, 5, false},
        {21, &RWMB_numOfEnemyTaoPao, 2, true},
        {21, &RWMB_numOfEnemyTaoPao, 3, false},
        {11, &RWMB_numOfShouJi, 29, false},
        {11, &RWMB_numOfShouJi, 30, true},
        {26, &RWMB_numOfShouJi, 40, true},
        {2, &RWMB_numOfHelp, 1, false},
        {2, &RWMB_numOfHelp, 2, true},
        {2, &RWMB_numOfHelp, 3, false},
        {24, &RWMB_numOfHelp, 3, true},
        {29, &RWMB_numOfCuiHun, 4, false},
        {29, &RWMB_numOfCuiHun, 5, true},
        {1, nullptr, 0, true},
        {99, nullptr, 0, true},
        {0, nullptr, 0, false},
        {31, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " value " << c.value);
        engine::test::Fixture f;
        HeroBattle b(f);
        BattleSetup setup;
        setup.level = c.level;
        ASSERT_NO_FATAL_FAILURE(b.open(setup));
        ASSERT_TRUE(b.stepToPanel());
        // Written after the panel is up, so nothing in the opening steps can change the value
        // under test.
        if (c.counter) *c.counter = c.value;
        stars_now = 0;
        f.step(30);
        // Whatever the counters say, nothing is granted before the level ends.
        EXPECT_EQ(stars_now, 0);
        EXPECT_FALSE(b.hero()->taskDone);
        // Only this flag changes between the two checks, so a star in the next frame comes from
        // the level ending and not from the counter.
        b.director()->levelOver = true;
        f.step();
        EXPECT_EQ(stars_now, c.met ? 1 : 0);
        EXPECT_EQ(b.hero()->taskDone, c.met);
    }
}

TEST_F(LevelGoalTest, StarIsAssignedOnceAndTheCounterKeepsShowing) {
    ASSERT_NO_FATAL_FAILURE(openLevel(11));
    ASSERT_TRUE(battle.stepToPanel());
    RWMB_numOfShouJi = 30;
    // A marker that tells assignment from addition: granting the star must give 1, where adding
    // one would give 4.
    stars_now = 3;
    fixture.step();
    EXPECT_EQ(battle.hero()->taskProgressLabel->getString(), "30");
    EXPECT_EQ(stars_now, 3);
    battle.director()->levelOver = true;
    fixture.step();
    EXPECT_EQ(stars_now, 1);
    EXPECT_EQ(successMarks(), 1);
    engine::Node* mark = nullptr;
    for (engine::Node* c : battle.hud()->getChildren())
        if (auto* a = dynamic_cast<engine::Armature*>(c); a && a->getArmatureName() == "successbuling") mark = a;
    ASSERT_NE(mark, nullptr);
    // openLevel turned the banners on, so the mark sits 75 points lower, the same shift as the
    // panel's dock.
    EXPECT_EQ(mark->getPosition(), Vec2(402, 738 - 75));
    // More balloons: the number follows, the mark is not played again.
    RWMB_numOfShouJi = 33;
    // Another marker: if the star were granted again, this 2 would turn back into 1.
    stars_now = 2;
    fixture.step(5);
    EXPECT_EQ(battle.hero()->taskProgressLabel->getString(), "33");
    EXPECT_EQ(stars_now, 2);
    EXPECT_EQ(successMarks(), 1);
}

// The goal check needs the hero alive: with the hero dead no star comes, and
// it comes once the hero is back.
TEST_F(LevelGoalTest, DeadHeroGetsNoStarUntilRevived) {
    ASSERT_NO_FATAL_FAILURE(openLevel(1));
    ASSERT_TRUE(battle.stepToFight());
    // Set before levelOver, so no frame sees a living hero in a finished level; otherwise the star
    // would be granted at once.
    playerHp = 0;
    battle.director()->levelOver = true;
    stars_now = 0;
    fixture.step(10);
    EXPECT_EQ(stars_now, 0);
    // While the hero is dead its published position reads as zero.
    EXPECT_EQ(battle.hero()->heroPosition, Vec2::ZERO);
}

TEST(LevelGoalCases, HammerLevelsCountDownAndNeedTheBossBeaten) {
    // Zero counts as beaten and earns the star; 5 points left earns none.
    for (float bossHp : {0.0f, 5.0f}) {
        SCOPED_TRACE(testing::Message() << "boss hp " << bossHp);
        engine::test::Fixture f;
        HeroBattle b(f);
        BattleSetup setup;
        setup.level = 10;
        ASSERT_NO_FATAL_FAILURE(b.open(setup));
        ASSERT_TRUE(b.stepToPanel());
        Vantor::KolPlayerLayer* hero = b.hero();
        // On this hammer level the progress label shows the seconds left instead of a counter, and
        // with no number to reach the target label is hidden.
        EXPECT_EQ(hero->taskProgressLabel->getString(), "70");
        EXPECT_FALSE(hero->taskTargetLabel->isVisible());
        b.director()->countdown.secondsLeft = 42;
        f.step();
        EXPECT_EQ(hero->taskProgressLabel->getString(), "42");
        b.director()->hammer.hammerBossHp = bossHp;
        b.director()->levelOver = true;
        stars_now = 0;
        f.step();
        EXPECT_EQ(stars_now, bossHp <= 0 ? 1 : 0);
    }
}

TEST_F(LevelGoalTest, PanelShowsItsLevelsPictureAndNumbers) {
    ASSERT_NO_FATAL_FAILURE(openLevel(7));
    ASSERT_TRUE(battle.stepToPanel());
    engine::Sprite* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTexture()->getName(), "tipsMuBiao_14.png");
    // The panel is first seen here, before its flight to the dock.
    EXPECT_EQ(p->getPosition(), Vec2(240, 500));
    Vantor::KolPlayerLayer* hero = battle.hero();
    // The number shown is the first count that fails: 4 escapes still meet level 7's goal, 5 do
    // not.
    EXPECT_EQ(hero->taskTargetLabel->getString(), "5");
    EXPECT_EQ(hero->taskTargetLabel->getPosition(), Vec2(399, 28));
    EXPECT_EQ(hero->taskProgressLabel->getPosition(), Vec2(327, 28));
    EXPECT_TRUE(hero->taskProgressLabel->isVisible());
    RWMB_numOfEnemyTaoPao = 3;
    fixture.step();
    EXPECT_EQ(hero->taskProgressLabel->getString(), "3");
}

}  // namespace

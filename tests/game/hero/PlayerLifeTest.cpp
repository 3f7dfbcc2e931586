// The hero over a battle: the fly-in, the blink after a hit
// and its end, the fly-off after a won level that leads to the victory, the
// death fall that leads to the revive offer, and the revive.
#include <gtest/gtest.h>

#include "HeroBattle.h"

namespace {

using engine::Vec2;
using herotest::BattleSetup;
using herotest::HeroBattle;

class PlayerLifeTest : public ::testing::Test {
protected:
    void open(int level = 1) {
        BattleSetup setup;
        setup.level = level;
        setup.hero = 5;
        setup.heroLevel = 3;
        ASSERT_NO_FATAL_FAILURE(battle.open(setup));
    }
    int soundsNamed(const std::string& fragment) const {
        int n = 0;
        for (const auto& e : fixture.events("sound")) n += e.details.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    engine::test::Fixture fixture;
    HeroBattle battle{fixture};
};

TEST_F(PlayerLifeTest, FlyInRisesSpeaksAndCachesOnlyOnceTheUpdateRuns) {
    ASSERT_NO_FATAL_FAILURE(open());
    Vantor::KolPlayerLayer* hero = battle.hero();
    EXPECT_EQ(battle.heroAt(), Vec2(240, -200));
    EXPECT_EQ(hero->hitBoxSize, engine::Size(60, 100));
    ASSERT_TRUE(fixture.stepUntil([&] { return battle.heroAt() == Vec2(240, 300); }, 200));
    EXPECT_EQ(soundsNamed("sfx_RWKS.mp3"), 1);
    // Risen, but the per-frame update has not started: nothing cached yet.
    EXPECT_EQ(hero->heroPosition, Vec2::ZERO);
    ASSERT_TRUE(battle.stepToPanel());
    fixture.step();
    EXPECT_EQ(hero->heroPosition, Vec2(240, 300));
    EXPECT_EQ(soundsNamed("sfx_toskSecond.ogg"), 1);
    EXPECT_FALSE(hero->fireEnabled);
    EXPECT_FALSE(isPlayerMove);
}

TEST_F(PlayerLifeTest, HitBlinksTwelveFadesThenTheHeroIsHittableAgain) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(battle.stepToFight());
    Vantor::KolPlayerLayer* hero = battle.hero();
    hero->invincibleTimer = 100;
    fixture.step();
    EXPECT_EQ(hero->invincibleTimer, 99);
    int frames = 0;
    while (hero->invincibleTimer != 0 && frames < 200) {
        fixture.step();
        ++frames;
        // Only one blink: the update never starts a second one.
        if (hero->invincibleTimer != 0) {
            EXPECT_EQ(hero->invincibleTimer, 99);
        }
    }
    // 12 fades of 0.1 s.
    EXPECT_GE(frames, 72);
    EXPECT_LE(frames, 73);
    EXPECT_EQ(hero->heroArmature->getOpacity(), 255);
}

TEST_F(PlayerLifeTest, WonLevelFliesTheHeroOffToTheVictory) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(battle.stepToFight());
    Vantor::KolPlayerLayer* hero = battle.hero();
    hero->heroArmature->setPosition(Vec2(100, 400));
    stars_now = 1;
    battle.director()->bonus.awardFinished = true;
    fixture.step();
    EXPECT_TRUE(hero->exitStarted);
    EXPECT_FALSE(btnDown);
    EXPECT_FALSE(isPlayerMove);
    fixture.stepSeconds(0.5);
    EXPECT_EQ(battle.heroAt(), Vec2(100, 340));
    EXPECT_EQ(soundsNamed("qom_fly.mp3"), 1);
    fixture.stepSeconds(1.0);
    EXPECT_EQ(battle.heroAt(), Vec2(100, 900));
    // The victory comes 0.8 s after the hero is off the screen.
    Global::getInstance()->openToskSql();
    EXPECT_EQ(Global::getInstance()->searchDataFromTable("XingUnlock1"), "0");
    Global::getInstance()->closeToskSql();
    fixture.stepSeconds(0.85);
    Global::getInstance()->openToskSql();
    EXPECT_NE(Global::getInstance()->searchDataFromTable("XingUnlock1"), "0");
    Global::getInstance()->closeToskSql();
}

TEST_F(PlayerLifeTest, DeathFallsThenOffersTheReviveAndTheReviveFliesBack) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(battle.stepToFight());
    Vantor::KolPlayerLayer* hero = battle.hero();
    fixture.step(20);
    const int firedFrames = hero->fireFrame;
    playerHp = 0;
    fixture.step();
    EXPECT_EQ(hero->heroPosition, Vec2::ZERO);
    EXPECT_FALSE(isPlayerMove);
    // The fall: 0.1 + 0.2 + 0.4 s.
    fixture.stepSeconds(0.75);
    EXPECT_EQ(hero->heroArmature->getOpacity(), 0);
    EXPECT_FLOAT_EQ(hero->heroArmature->getScale(), 0.2f);
    EXPECT_FLOAT_EQ(hero->heroArmature->getRotation(), 280.0f);
    EXPECT_TRUE(hero->deathHandled);
    // Fire stopped with the death, before that frame's shot; its counter stands.
    EXPECT_EQ(hero->fireFrame, firedFrames);
    EXPECT_EQ(soundsNamed("sfx_reviveBoxOut"), 0);
    fixture.stepSeconds(1.0);
    EXPECT_EQ(soundsNamed("sfx_reviveBoxOut"), 1);
    EXPECT_EQ(hero->heroPosition, Vec2::ZERO);

    // The revive flow: the hero comes back shielded, with the battle's hit points.
    battle.hud()->revivePlayer();
    EXPECT_EQ(playerHp, static_cast<float>(battle.hud()->initialHp));
    EXPECT_TRUE(hero->shieldActive);
    EXPECT_EQ(battle.heroAt(), Vec2(240, -200));
    EXPECT_FLOAT_EQ(hero->heroArmature->getScale(), 0.9f);
    EXPECT_EQ(hero->heroArmature->getOpacity(), 255);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(battle.hud()->heartSprites.at(i)->isVisible(), i < battle.hud()->initialHp) << i;
    fixture.stepSeconds(0.5);
    // No fire and no cache during the flight back.
    EXPECT_EQ(hero->fireFrame, firedFrames);
    EXPECT_EQ(hero->heroPosition, Vec2::ZERO);
    fixture.stepSeconds(0.55);
    EXPECT_EQ(battle.heroAt(), Vec2(240, 200));
    EXPECT_FALSE(hero->shieldActive);
    fixture.step(2);
    EXPECT_EQ(hero->heroPosition, Vec2(240, 200));
    EXPECT_GT(hero->fireFrame, firedFrames);
}

}  // namespace

// The battle root: the battle globals and hero data after its set-up, the
// level music by the previous level's parity, the nine layers in drawing
// order under the opening cloud, the sounds and their switch, the hit-sound
// cool-down, the screen shake, the power-up clocks, the whole-battle pause and
// the singleton's life.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "BattleRootSupport.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPlayerBulletBase.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"

namespace {

using battleroot::BattleSetup;
using battleroot::countSound;
using battleroot::openBattle;
using battleroot::soundLog;
using Vantor::KolGameScene;

// Opens whole battles through openBattle and checks what set-up leaves behind and how the battle
// root behaves as frames pass. openBattle clears the recorder before the battle starts, so a sound
// log begins with that battle's own first sound. Tests that loop over cases open one battle after
// another on the same fixture, each replacing the last. Results are read from the scene's fields,
// its child nodes, the battle globals and the recorded sounds. Time moves only when the fixture is
// stepped, and the expected counts assume 60 frames a second.
class BattleSceneTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
};

TEST_F(BattleSceneTest, GlobalsAndHeroDataAfterInit) {
    struct Case {
        const char* what;
        BattleSetup setup;
        int playerId;
        float hpRate;
        int heroLevel;
        int starRank;
        int baseType;
        int petId;
    };
    // The hit point rate is 1 + 0.2 x level: level 12 gives 1 + 2.4 = 3.4 and level -10 gives 1 -
    // 2 = -1. The tutorial, level 99, is the exception and stays at 1. The base type is -1 without
    // a star; with one, heroes 4, 5 and 6 give 1, 2 and 3. A pet that is not equipped reads as -1.
    const Case cases[] = {
        {"level 1, hero 2 without star or pet", {1, 2, 3, 0, 2, false}, 2, 1.2f, 3, 0, -1, -1},
        {"level 30 gives seven times the hit points", {30, 5, 5, 2, 3, true}, 5, 7.0f, 5, 2, 2, 3},
        {"hero 6 with a star has base type 3", {12, 6, 4, 3, 4, true}, 6, 3.4f, 4, 3, 3, 4},
        {"hero 4 with a star has base type 1", {8, 4, 2, 1, 1, true}, 4, 2.6f, 2, 1, 1, 1},
        // The tutorial flies hero 1 against plain enemies, but keeps the
        // saved data of the hero the menus chose.
        {"tutorial with hero 5 chosen", {99, 5, 4, 2, 2, true}, 1, 1.0f, 4, 2, 2, 2},
        // Level 0 and a negative level are not refused.
        {"level 0", {0, 3, 1, 0, 1, false}, 3, 1.0f, 1, 0, -1, -1},
        {"level -10", {-10, 3, 1, 0, 1, false}, 3, -1.0f, 1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clocks and the flag get non-zero values first, so the zeros expected below prove
        // that set-up resets them and not merely that they were never touched.
        timeOfMagnet = 3.0f;
        timeOfDoubleFire = 2.0f;
        timeOfDaZhao = 1.0f;
        zhanShiNow = true;
        KolGameScene* scene = openBattle(fixture, c.setup);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(currentLevelID, c.setup.level);
        EXPECT_EQ(currentPlayerID, c.playerId);
        EXPECT_FLOAT_EQ(npcHpRate, c.hpRate);
        EXPECT_EQ(scene->heroLevel, c.heroLevel);
        EXPECT_EQ(scene->starRank, c.starRank);
        EXPECT_EQ(scene->heroBaseType, c.baseType);
        EXPECT_EQ(scene->equippedPetId, c.petId);
        EXPECT_EQ(timeOfMagnet, 0.0f);
        EXPECT_EQ(timeOfDoubleFire, 0.0f);
        EXPECT_EQ(timeOfDaZhao, 0.0f);
        EXPECT_FALSE(zhanShiNow);
        // Six counters, all at zero: a battle must not inherit the items collected in the one
        // before it.
        EXPECT_EQ(scene->collectedItemCounts, std::vector<int>(6, 0));
        EXPECT_EQ(scene->effectSoundCooldown, 0);
    }
}

TEST_F(BattleSceneTest, FreshInstallHasNoPetSoTheTutorialHasNoWingman) {
    BattleSetup setup;
    setup.level = 99;
    setup.hero = 1;
    setup.pet = 1;
    // The setup still names hero 1 and pet 1, but nothing is written to the store. What the scene
    // reads must then be the defaults for absent keys.
    setup.writeHeroKeys = false;
    setup.writePetKey = false;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->equippedPetId, -1);
    EXPECT_EQ(scene->heroLevel, 0);
    EXPECT_EQ(scene->starRank, 0);
    EXPECT_EQ(scene->heroBaseType, -1);
}

TEST_F(BattleSceneTest, PetSelectedButNotEquippedIsDropped) {
    // Pet 2 is equipped, pet 3 is the one the menus left selected.
    battleroot::writeKey("CW_ZhuangBei2", 1);
    BattleSetup setup;
    setup.pet = 3;
    // Only the selected pet counts. Pet 3 is not equipped, so the battle has no pet at all and
    // does not fall back to the equipped pet 2.
    setup.petEquipped = false;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->equippedPetId, -1);
}

TEST_F(BattleSceneTest, StarRankAboveThreeIsKeptAsStoredAndNotRewritten) {
    BattleSetup setup;
    setup.hero = 2;
    setup.starRank = 7;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->starRank, 7);
    EXPECT_EQ(scene->heroBaseType, 2);
    // The stored value is read back to show that opening a battle neither limits the rank nor
    // saves a changed one.
    EXPECT_EQ(battleroot::readKey("PlayerXingJi2"), "7");
    // The battle runs on with it.
    fixture.stepSeconds(3.0);
    EXPECT_EQ(KolGameScene::getInstance(), scene);
}

TEST_F(BattleSceneTest, MusicFollowsTheParityOfThePreviousLevel) {
    struct Case {
        int previousLevel;
        const char* music;
    };
    // Odd levels expect BGM1 and even ones BGM2, but negative odd levels expect BGM2 too. In C++
    // -3 % 2 is -1 and not 1, so a parity test that treats negative odd numbers as odd would fail
    // the last two rows.
    const Case cases[] = {
        {3, "BGM1"},                                            // the first battle after launch
        {7, "BGM1"},  {4, "BGM2"}, {0, "BGM2"}, {100, "BGM2"},  // after the firing preview with a background
        {-1, "BGM2"},                                           // and without
        {-3, "BGM2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previousLevel);
        BattleSetup setup;
        setup.level = 2;
        setup.previousLevel = c.previousLevel;
        ASSERT_NE(openBattle(fixture, setup), nullptr);
        const std::vector<std::string> log = soundLog(fixture);
        // Other sounds may follow during the opening frame, so only the first two entries are
        // fixed: everything is stopped, then the music starts.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "stopAll");
        EXPECT_EQ(log[1], std::string("play qom_audio/Bgm/") + c.music + ".mp3 loop");
    }
}

TEST_F(BattleSceneTest, SoundSwitchOffPlaysAndStopsNothing) {
    BattleSetup setup;
    setup.sound = false;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    scene->playMusic("qom_audio/Bgm/BGM_boss.mp3");
    scene->playEffectSound("qom_audio/Sfx/sfx_hitNpc.ogg", true);
    fixture.step();
    // An empty log also covers the battle's opening. With the switch off not even the stopAll
    // before the level music is sent.
    EXPECT_TRUE(soundLog(fixture).empty());

    // The switch is a global read at each call, so turning it on in mid-battle works at once.
    ShengYin = true;
    // The same sound was asked for one frame ago while muted. It plays now, so a muted request
    // must not use up the cool-down.
    scene->playEffectSound("qom_audio/Sfx/sfx_hitNpc.ogg", true);
    scene->playMusic("qom_audio/Bgm/BGM_boss.mp3");
    const std::vector<std::string> expected = {"play qom_audio/Sfx/sfx_hitNpc.ogg", "stopAll",
                                               "play qom_audio/Bgm/BGM_boss.mp3 loop"};
    EXPECT_EQ(soundLog(fixture), expected);
}

TEST_F(BattleSceneTest, NineLayersInDrawingOrderUnderTheCloud) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    const auto& children = scene->getChildren();
    ASSERT_EQ(children.size(), 10u);
    // From back to front. All nine share local order 0, so the order in which they were added
    // decides what covers what, and adding a layer elsewhere would change the picture.
    const engine::Node* expected[] = {scene->backgroundLayer,     scene->obstaclePropManager, scene->enemyManager,
                                      scene->playerBulletManager, scene->playerLayer,         scene->propManager,
                                      scene->effectManager,       scene->enemyBulletManager,  scene->uiLayer};
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(expected[i], nullptr);
        EXPECT_EQ(children.at(i), expected[i]);
        EXPECT_EQ(children.at(i)->getLocalZOrder(), 0);
        EXPECT_EQ(children.at(i)->getPosition(), engine::Vec2::ZERO);
    }
    // The two prop managers lie at different depths, one behind the enemies and one above the
    // hero, so they must be separate objects.
    EXPECT_NE(scene->propManager, scene->obstaclePropManager);
    EXPECT_NE(dynamic_cast<Vantor::KolGameBackground*>(children.at(0)), nullptr);
    EXPECT_NE(dynamic_cast<Vantor::KolEnemyManager*>(children.at(2)), nullptr);
    EXPECT_NE(dynamic_cast<Vantor::KolGameUiLayer*>(children.at(8)), nullptr);

    auto* cloud = dynamic_cast<engine::Armature*>(children.at(9));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getArmatureName(), "vekcloud");
    EXPECT_EQ(cloud->getLocalZOrder(), 999999);
    EXPECT_EQ(cloud->getPosition(), engine::Vec2(240.0f, 400.0f));
    EXPECT_FLOAT_EQ(cloud->getAnimation()->getSpeedScale(), 2.0f);

    // The cloud waits 0.2 s, plays at double speed and removes itself when
    // its movement completes.
    fixture.stepSeconds(0.1);
    // No movement has been started yet, so the id is still empty. At about 0.3 seconds, past the
    // wait of 0.2, it must be set.
    EXPECT_EQ(cloud->getAnimation()->getCurrentMovementID(), "");
    fixture.stepSeconds(0.2);
    EXPECT_NE(cloud->getAnimation()->getCurrentMovementID(), "");
    // Allows at most 120 frames, two seconds. The cloud has removed itself by then, so its pointer
    // must not be used after this line.
    ASSERT_TRUE(fixture.stepUntil([&] { return scene->getChildren().size() == 9u; }, 120));
    EXPECT_EQ(scene->getChildren().back(), scene->uiLayer);
}

TEST_F(BattleSceneTest, LaterLayersFindTheEarlierOnesDuringSetUp) {
    // The HUD's set-up, the last of the nine, reads the hero level the root
    // stored before any layer was made: hero 5 at level 4 gets 4 hit points.
    BattleSetup setup;
    setup.hero = 5;
    setup.heroLevel = 4;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->uiLayer->initialHp, 4);
    EXPECT_FLOAT_EQ(playerHp, 4.0f);
}

TEST_F(BattleSceneTest, WholeBattlePauseLeavesTheRootRunning) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    fixture.stepSeconds(2.0);  // past the cloud
    const float columnY = scene->backgroundLayer->getChildren().at(0)->getPositionY();
    scene->setPauseState(true);
    // Set by hand after the pause: five frames take it from 8 to 3, which shows that the root's
    // own update still runs.
    scene->effectSoundCooldown = 8;
    fixture.step(5);
    // The background stands still; the root's own cool-down still counts.
    EXPECT_EQ(scene->backgroundLayer->getChildren().at(0)->getPositionY(), columnY);
    EXPECT_EQ(scene->effectSoundCooldown, 3);
    scene->setPauseState(false);
    fixture.step(1);
    // Scrolling lowers the column, so one frame after the pause its height must be less than
    // before.
    EXPECT_LT(scene->backgroundLayer->getChildren().at(0)->getPositionY(), columnY);
}

// An enemy that stands still and only keeps its block up to date.
class StillEnemy : public Vantor::KolEnemyBase {
public:
    ENGINE_CREATE_FUNC(StillEnemy)
    void onEnter() override {
        KolEnemyBase::onEnter();
        // Without this the update below would not be called and cachedPosition would not follow
        // the node.
        scheduleUpdate();
    }
    // Replaces the base class's update without calling it, so no base behaviour can move the enemy
    // or act for it during the test.
    void update(float) override { cachedPosition = getPosition(); }
};

TEST_F(BattleSceneTest, HitSoundsShareOneCoolDownOfEightFrames) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    StillEnemy* enemy = StillEnemy::create();
    enemy->setPosition(engine::Vec2(240.0f, 600.0f));
    enemy->hitSize = engine::Size(100.0f, 100.0f);
    // High enough that 240 points of damage cannot kill it. A float near one million still holds
    // whole steps of 1 exactly, so the final sum can be checked.
    enemy->hp = 1.0e6f;
    scene->enemyManager->addChild(enemy);
    // Being a child makes the enemy run, while the list is the manager's own record of its
    // enemies. The test fills both by hand because it does not go through the manager's spawning.
    scene->enemyManager->enemies.pushBack(enemy);
    fixture.step();
    // Removes the opening sounds, so that the count below starts with the first hit.
    engine::Recorder::instance().clear();
    // Three bullets land on the enemy in each of 80 frames: 240 hits, one
    // sound every 8 frames.
    for (int frame = 0; frame < 80; ++frame) {
        for (int i = 0; i < 3; ++i) {
            Vantor::PlayerShot shot;
            shot.image = "danmu1_1.png";
            shot.position = engine::Vec2(240.0f, 600.0f);
            shot.damage = 1.0f;
            scene->playerBulletManager->createPlayerBullet(shot);
        }
        fixture.step();
    }
    // One extra frame for the shots made in the last round, in case they land only in the frame
    // after they were created.
    fixture.step();
    EXPECT_FLOAT_EQ(enemy->hp, 1.0e6f - 240.0f);
    // 80 frames / 8 = 10 sounds, although there were 240 hits. A separate cool-down for each
    // bullet or each enemy hit would give a different count.
    EXPECT_EQ(countSound(fixture, "play qom_audio/Sfx/sfx_hitNpc.ogg"), 10);
    // The cool-down never goes below 0.
    fixture.step(20);
    EXPECT_EQ(scene->effectSoundCooldown, 0);
}

TEST_F(BattleSceneTest, OverlappingShakesEndAtTheOrigin) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    scene->screenShake(6.0f);
    fixture.step(1);
    EXPECT_NE(scene->getPosition(), engine::Vec2::ZERO);
    fixture.step(4);
    // Starts five frames, about 0.083 seconds, into the first shake, and the third starts two
    // frames later. Each one therefore begins while the scene is still displaced.
    scene->screenShake(3.5f);
    fixture.step(2);
    scene->screenShake(10.0f);
    // 0.18 s each: the last one ends about 11 frames after it started.
    fixture.step(11);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    // If a new shake took the displaced position as its resting point, the scene would stay off
    // centre for the rest of the battle.
    EXPECT_EQ(scene->getPosition(), engine::Vec2::ZERO);
}

TEST_F(BattleSceneTest, ShakeTakesTwelveMovesOverAbout018Seconds) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    scene->screenShake(6.0f);
    fixture.step(10);  // 0.1667 s: still shaking
    // The whole shake counts as one running action, however many moves it is made of.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u);
    // Twelve frames are 0.2 seconds, past the 0.18 the shake lasts.
    fixture.step(2);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(scene->getPosition(), engine::Vec2::ZERO);
}

// Ticks of a clock until it ends: the number of decrements of its global.
int decrementsUntilEnd(engine::test::Fixture& fixture, KolGameScene* scene, float& clock,
                       engine::SEL_SCHEDULE selector) {
    // clock is a reference to the global, so each step can change it. Changes are counted rather
    // than frames, since a tick comes only about every sixth frame.
    int decrements = 0;
    float last = clock;
    // Stops after 1800 frames, 30 seconds, so a clock that never ends fails the count instead of
    // hanging the test. The longest case needs 15 seconds.
    for (int frame = 0; frame < 60 * 30 && scene->isScheduled(selector); ++frame) {
        fixture.step();
        if (clock != last) ++decrements;
        last = clock;
    }
    return decrements;
}

TEST_F(BattleSceneTest, PowerUpClocksTickEveryTenthOfASecondUntilTheyEnd) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    struct Case {
        int which;
        float seconds;
        int decrements;
    };
    // One tick takes off 0.1, which has no exact float value. From 5 seconds a tiny rest is left
    // after 50 ticks, so a 51st is needed, while 10 and 15 seconds end on 100 and 150. Changing
    // the step or the end test would shift these numbers.
    const Case cases[] = {{0, 5.0f, 51}, {1, 15.0f, 150}, {0, 10.0f, 100}, {1, 5.0f, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        float& clock = c.which == 0 ? timeOfDoubleFire : timeOfMagnet;
        const engine::SEL_SCHEDULE selector = c.which == 0 ? schedule_selector(KolGameScene::doubleFireUpdate)
                                                           : schedule_selector(KolGameScene::magnetUpdate);
        // cutDown only starts the ticking; the time has to be in the global before the call. Each
        // case runs its clock to the end, so the next one using the same clock starts unscheduled.
        clock = c.seconds;
        scene->cutDown(c.which);
        ASSERT_TRUE(scene->isScheduled(selector));
        EXPECT_EQ(decrementsUntilEnd(fixture, scene, clock, selector), c.decrements);
        // The last tick may take the clock slightly below zero, so the test asks for at most 0 and
        // not for exactly 0.
        EXPECT_LE(clock, 0.0f);
        EXPECT_FALSE(scene->isScheduled(selector));
    }
}

TEST_F(BattleSceneTest, ClockTimeIsSecondsAtTheEngineTimeScale) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    timeOfDoubleFire = 5.0f;
    scene->cutDown(0);
    fixture.step(60);  // one second: ten ticks
    EXPECT_NEAR(timeOfDoubleFire, 4.0f, 1e-4f);
    // Started again while it runs: only the interval is renewed, it does not
    // tick twice as fast.
    scene->cutDown(0);
    fixture.step(60);
    // The restart can shift the ticks by one, which is why 0.11 is allowed. Ticking twice as fast
    // would end near 2.0 and fail clearly.
    EXPECT_NEAR(timeOfDoubleFire, 3.0f, 0.11f);
}

TEST_F(BattleSceneTest, MagnetEndRemovesTheMarkFromTheHero) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->playerLayer->heroArmature, nullptr);
    engine::Node* mark = engine::Node::create();
    // A plain node is enough, because the mark is found by its name and not by its type.
    scene->playerLayer->heroArmature->addChild(mark, 10, "ciTie");
    timeOfMagnet = 0.5f;
    scene->cutDown(1);
    // About three of the five ticks have passed, so the mark must still be there. After 0.75
    // seconds in all the clock has run out and the mark is gone.
    fixture.stepSeconds(0.35);
    EXPECT_NE(scene->playerLayer->heroArmature->getChildByName("ciTie"), nullptr);
    fixture.stepSeconds(0.4);
    EXPECT_EQ(scene->playerLayer->heroArmature->getChildByName("ciTie"), nullptr);
    EXPECT_FALSE(scene->isScheduled(schedule_selector(KolGameScene::magnetUpdate)));
}

TEST_F(BattleSceneTest, CutDownOfAnyOtherClockDoesNothing) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    timeOfDoubleFire = 5.0f;
    timeOfMagnet = 5.0f;
    // Only 0 and 1 name a clock. Both globals hold time here, so a wrong match would show up as a
    // changed value or a scheduled selector.
    for (int which : {2, -1, 3}) scene->cutDown(which);
    fixture.stepSeconds(1.0);
    EXPECT_EQ(timeOfDoubleFire, 5.0f);
    EXPECT_EQ(timeOfMagnet, 5.0f);
    EXPECT_FALSE(scene->isScheduled(schedule_selector(KolGameScene::doubleFireUpdate)));
    EXPECT_FALSE(scene->isScheduled(schedule_selector(KolGameScene::magnetUpdate)));
}

TEST_F(BattleSceneTest, InstanceIsNullOnceTheBattleIsGone) {
    // No battle has been opened in this test yet, so a pointer left over from an earlier one would
    // show here.
    EXPECT_EQ(KolGameScene::getInstance(), nullptr);
    ASSERT_NE(openBattle(fixture, BattleSetup{}), nullptr);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The director swaps scenes when it runs a frame, not inside replaceScene, so frames must pass
    // before the old battle is gone.
    fixture.step(2);
    EXPECT_EQ(KolGameScene::getInstance(), nullptr);

    // A second battle layer made while one lives takes over; the first one's
    // end does not clear the second.
    KolGameScene* first = openBattle(fixture, BattleSetup{});
    ASSERT_NE(first, nullptr);
    KolGameScene* second = KolGameScene::create();
    ASSERT_NE(second, nullptr);
    fixture.runningScene()->addChild(second);
    EXPECT_EQ(KolGameScene::getInstance(), second);
    // The first battle goes while the second is the current one. Its clean-up must clear the
    // instance only if that is still itself; otherwise the living battle could no longer be found.
    first->removeFromParentAndCleanup(true);
    fixture.step();
    EXPECT_EQ(KolGameScene::getInstance(), second);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    fixture.step(2);
    // The second battle, as the current instance, does clear the pointer when it goes.
    EXPECT_EQ(KolGameScene::getInstance(), nullptr);
}

}  // namespace

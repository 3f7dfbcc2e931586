// The hammer levels 3, 10, 18, 25 and 28: each boss kind's set-up, entry,
// charging and end (its lines, or its flight); hammer time slowed to 0.2 from
// the boss's arrival, the bar draining by scaled time, the strikes and the
// third strike's speed; the time scale back to 1 at every end of hammer time
// and when the battle is quit; a strike ending after hammer time; the set-up
// once across the countdown's end; every enemy removed at once; the boss's
// lines and the level-end test after them; the mid-level offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "armature/Armature.h"
#include "assets/Texture2D.h"
#include "battle/enemies/QOM_hummar.h"
#include "battle/enemies/VEK_npcSmall.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGamePauseLayer.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPropManager.h"
#include "battle/weapons/QOM_prop_fen_award.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace {

using engine::Vec2;
using Vantor::KolEnemyManager;

float timeScale() {
    return engine::Director::getInstance()->getTimeScale();
}

// Gives an empty string for a null node, for a node that is not a sprite and for a sprite without
// a texture, so callers can pass children of mixed kinds and compare the name directly.
std::string textureOf(const engine::Node* node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

// Matches by substring, so a bare "sfx_hammerHitNormal.mp3" also finds the event logged with its
// "qom_audio/Sfx/" folder. Callers that wait for a new sound take the count first and watch it
// rise.
int soundsOf(const engine::test::Fixture& fixture, const std::string& file) {
    int n = 0;
    for (const std::string& sound : battletest::eventDetails(fixture, "sound"))
        if (sound.find(file) != std::string::npos) ++n;
    return n;
}

int poseOf(const engine::Armature* armature) {
    return armature->getAnimation()->getCurrentMovementIndex();
}

class HammerModeTest : public ::testing::Test {
protected:
    // Declared before the battle, which is built from a reference to it: members are initialised
    // in the order of declaration.
    engine::test::Fixture fixture;
    battletest::Battle battle{fixture};
    // Null until fight() has opened a battle, and fetched anew by each fight(). Pointers taken
    // from it in an earlier round of a loop belong to the earlier battle.
    KolEnemyManager* director = nullptr;

    // The fight of a hammer level; the hero out of the enemies' way and not
    // firing, so that the energy is the test's.
    void fight(int level) {
        // The globals and the score outlive a battle, and several tests open one battle after
        // another, so they are reset here before the next is opened.
        battletest::resetGlobal();
        battletest::resetBattleGlobals();
        Global::getInstance()->freeGiftPacks = false;
        currentScoreNum = 0;
        battletest::BattleSetup setup;
        setup.level = level;
        // An ASSERT in a helper leaves only that helper. This wrapper ends fight() as well, before
        // the director is fetched from a battle that did not open; the tests wrap fight() for the
        // same reason.
        ASSERT_NO_FATAL_FAILURE(battle.openFight(setup));
        director = battletest::BattleLayers::director();
        director->setPlayerFire(false);
        battletest::BattleLayers::hero()->heroArmature->stopAllActions();
        battletest::Battle::parkHero();
    }
    // Runs until the boss stands in its place. The energy is -1 during the entry and becomes 0
    // when charging may begin, so 0 together with an existing boss marks the arrival.
    void enterBoss() {
        // (The energy is 0 before the set-up too.)
        ASSERT_TRUE(
            fixture.stepUntil([&] { return director->hammer.hammerBoss && director->hammer.hammerEnergy == 0; }, 200));
    }
    // Full energy, then frames until the boss has come down.
    int startHammerTime(int energy = 10) {
        // Written straight into the field, which skips the charging by tokens. The boss must
        // already have entered, or the entry's own change of the energy would interfere.
        director->hammer.hammerEnergy = energy;
        int frames = 0;
        fixture.stepUntil(
            [&] {
                ++frames;
                return timeScale() == 0.2f;
            },
            200);
        // The result of the wait is dropped above, so a wait that timed out is reported here.
        EXPECT_FLOAT_EQ(timeScale(), 0.2f);
        return frames;
    }
    // Goes through a real tap at the button's place on screen, so visibility is a precondition:
    // between strikes the button is hidden, and it moves after each one.
    void tapHammer() {
        ASSERT_TRUE(director->hammer.hammerButton->isVisible());
        fixture.tap(battletest::onScreen(director->hammer.hammerButton));
    }
    // Pose 2 is the swing and pose 1 the rest. The pose index alone does not say whether the swing
    // is still going, hence the second condition.
    bool striking() const {
        return poseOf(director->hammer.hammerStrike) == 2 &&
               !director->hammer.hammerStrike->getAnimation()->isComplete();
    }
    // Pose 1 is also the pose before the first strike, so the swing must have begun when this is
    // called; otherwise the wait is over at once.
    void stepToStrikeEnd() {
        ASSERT_TRUE(fixture.stepUntil([&] { return poseOf(director->hammer.hammerStrike) == 1; }, 200));
    }
    // Counts the nodes themselves. The director's boss pointer could be null while the armature
    // still hangs on the background, or point to one boss while a second stands beside it.
    int bossesOnBackground(const std::string& name) const {
        int n = 0;
        for (engine::Node* child : battletest::BattleLayers::scene()->backgroundLayer->getChildren()) {
            auto* armature = dynamic_cast<engine::Armature*>(child);
            if (armature && armature->getArmatureName() == name) ++n;
        }
        return n;
    }
    // Looks the box up by its texture among the boss's direct children, and gives null when the
    // boss has gone or is not speaking, so it can be polled on every frame. The static_cast holds
    // because textureOf() names a texture only for sprites.
    engine::Sprite* speechBox() const {
        if (!director->hammer.hammerBoss) return nullptr;
        for (engine::Node* child : director->hammer.hammerBoss->getChildren())
            if (textureOf(child) == "dialogueBox.png") return static_cast<engine::Sprite*>(child);
        return nullptr;
    }
    // Picks the award items out of the prop list by their dynamic type. The pointers returned hold
    // no reference, so they are for immediate use only.
    std::vector<Vantor::KolPropBase*> awardItems() const {
        std::vector<Vantor::KolPropBase*> items;
        for (Vantor::KolPropBase* prop : battletest::BattleLayers::scene()->propManager->props)
            if (dynamic_cast<Vantor::QOM_prop_fen_award*>(prop)) items.push_back(prop);
        return items;
    }
    // The award items the strike now swinging throws out, counted on its hit.
    int itemsOfTheStrike() {
        // Held, so that no new item can take the address of one gone meanwhile.
        const engine::Vector<Vantor::KolPropBase*> before = battletest::BattleLayers::scene()->propManager->props;
        // The count must be taken while the swing is under way and before its hit. Called after
        // the hit, the wait would run out and give -1, which no expected number of items can
        // equal.
        const int hits = soundsOf(fixture, "sfx_hammerHitNormal.mp3");
        if (!fixture.stepUntil([&] { return soundsOf(fixture, "sfx_hammerHitNormal.mp3") > hits; }, 100)) return -1;
        // Only items absent from the earlier list count. Comparing list sizes would go wrong when
        // an older item leaves during the swing: 20 thrown and 3 gone would look like 17.
        int added = 0;
        for (Vantor::KolPropBase* item : awardItems())
            if (std::find(before.begin(), before.end(), item) == before.end()) ++added;
        return added;
    }
};

// The kinds' set-up, entry, charging and wander.
TEST_F(HammerModeTest, EachBossKindEntersAndChargesByItsOwnRules) {
    // One row for each hammer level. The rows hold only what differs between the kinds; what they
    // share is checked in the loop.
    struct Case {
        int level;
        const char* armature;
        // Where the boss stands right after the set-up, before it moves to x 240.
        Vec2 entry;
        int entryPose;
        // A value of 1 means a boss without a hit-point bar; the two kinds with 25 have one.
        float hitPoints;
        // The seconds on the clock when the boss has arrived.
        int countdown;
        int enemyLook;
        int wanderPose;  // -1: kept
    } cases[] = {
        {3, "vek_boss5", {720, 500}, 0, 1, 75, 1, 2},   {10, "vektuq", {720, -300}, 2, 25, 70, 2, 2},
        {18, "vek_boss2", {720, 500}, 0, 1, 70, 1, 0},  {25, "vek_boss6", {720, 500}, 0, 25, 70, 1, -1},
        {28, "vek_boss1", {720, 500}, 0, 1, 70, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(fight(c.level));
        fixture.step();  // the driver's frame 1: the set-up
        engine::Armature* boss = director->hammer.hammerBoss;
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->getArmatureName(), c.armature);
        EXPECT_EQ(boss->getParent(), battletest::BattleLayers::scene()->backgroundLayer);
        EXPECT_EQ(boss->getLocalZOrder(), 99);
        EXPECT_EQ(boss->getPosition(), c.entry);
        EXPECT_EQ(poseOf(boss), c.entryPose);
        // -1 marks the entry: the hammer is set up but not yet charging.
        EXPECT_EQ(director->hammer.hammerEnergy, -1);
        EXPECT_FLOAT_EQ(director->hammer.hammerBossHp, c.hitPoints);
        // The bar pointer stays null for kinds with 1 hit point, so code that touches the bar has
        // to allow for null.
        EXPECT_EQ(director->hammer.hammerBossHpBar != nullptr, c.hitPoints > 1);
        EXPECT_EQ(director->hammer.beltSprites.size(), c.level == 3 ? 2u : 0u);
        EXPECT_FALSE(director->hammer.hammerButton->isVisible());
        EXPECT_EQ(director->hammer.hammerButton->getParent(), director);
        EXPECT_EQ(director->hammer.hammerStrike->getLocalZOrder(), 6999);
        EXPECT_EQ(director->hammer.energyBarFrame->getParent(), battletest::BattleLayers::hud());
        EXPECT_FLOAT_EQ(director->hammer.energyBar->getPercentage(), 0.0f);
        EXPECT_FLOAT_EQ(director->targetBgSpeed, 6.0f);

        // No energy, no enemy and no countdown while the boss enters.
        fixture.step(100);
        // After 101 frames the boss is still on its way, so enemies and energy must wait for its
        // arrival and not for a frame number.
        EXPECT_EQ(director->hammer.hammerEnergy, -1);
        EXPECT_TRUE(director->enemies.empty());
        ASSERT_NO_FATAL_FAILURE(enterBoss());
        EXPECT_EQ(boss->getPositionX(), 240.0f);
        EXPECT_EQ(poseOf(boss), 0);
        // Still the full time: the entry has not cost the player a second.
        EXPECT_EQ(director->countdown.secondsLeft, c.countdown);
        EXPECT_TRUE(director->isScheduled(schedule_selector(KolEnemyManager::checkHammerWinOrNot)));
        EXPECT_EQ(director->hammer.energyBarFrame->getPosition(), Vec2(440, 430));

        // A hammer enemy of the kind's look every 80 frames, from y 860.
        ASSERT_TRUE(fixture.stepUntil([&] { return !director->enemies.empty(); }, 100));
        // Enemies come on frames 1, 81, 161 and so on, so the wait of 100 frames above spans at
        // least one of them.
        EXPECT_EQ(director->scriptFrame % 80, 1);
        auto* enemy = dynamic_cast<Vantor::QOM_hummar*>(director->enemies.back());
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->look, c.enemyLook);
        // Where it starts: nothing has moved it on the frame it came.
        EXPECT_EQ(enemy->getPositionY(), 860.0f);
        // The x is drawn anew for each enemy, so only its range of 80 to 400 can be checked.
        EXPECT_GE(enemy->getPositionX(), 80.0f);
        EXPECT_LE(enemy->getPositionX(), 400.0f);
        const int frame = director->scriptFrame;
        fixture.step(80);
        EXPECT_EQ(director->scriptFrame, frame + 80);
        // One period later exactly one enemy has been added, and the first is still listed.
        EXPECT_EQ(director->enemies.size(), 2u);

        // The wander, on a frame 59 of 200, and back to pose 0 at its end.
        ASSERT_TRUE(fixture.stepUntil([&] { return director->hammer.bossWandering == -1; }, 220));
        EXPECT_EQ(director->scriptFrame % 200, 59);
        EXPECT_EQ(poseOf(boss), c.wanderPose >= 0 ? c.wanderPose : 0);
        ASSERT_TRUE(fixture.stepUntil([&] { return director->hammer.bossWandering == 0; }, 95));
        EXPECT_EQ(poseOf(boss), 0);
        // The wander ends at a random point, within 60 of x 240 and between 300 and 600 in y.
        EXPECT_GE(boss->getPositionX(), 180.0f);
        EXPECT_LE(boss->getPositionX(), 300.0f);
        EXPECT_GE(boss->getPositionY(), 300.0f);
        EXPECT_LE(boss->getPositionY(), 600.0f);
    }
}

// Kind 1's belt runs under the boss while it walks or jumps, and stands still
// in its other poses.
TEST_F(HammerModeTest, TheBeltOfLevelThreeRunsWhileItsBossWalksOrJumps) {
    ASSERT_NO_FATAL_FAILURE(fight(3));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    ASSERT_EQ(director->hammer.beltSprites.size(), 2u);
    engine::Sprite* belt = director->hammer.beltSprites[0];
    engine::Armature* boss = director->hammer.hammerBoss;
    struct Case {
        int pose;
        bool runs;
    } cases[] = {{0, true}, {2, true}, {1, false}, {3, false}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        // The pose is set by hand, so the belt is seen to follow the boss's pose and not the
        // reason for it.
        boss->getAnimation()->playWithIndex(c.pose);
        belt->setPositionX(100);
        fixture.step(10);
        // The belt moves 3 a frame while it runs: 100 + 10 * 3 = 130.
        EXPECT_FLOAT_EQ(belt->getPositionX(), c.runs ? 130.0f : 100.0f);
        // The height follows the boss in every pose, also while the belt stands still.
        EXPECT_FLOAT_EQ(belt->getPositionY(), boss->getPositionY() - 35.0f);
    }
    boss->getAnimation()->playWithIndex(0);
    // Two steps before the wrap: 714 + 3 = 717 is kept, and the next step reaches 720 and puts the
    // belt back at -240.
    belt->setPositionX(714);
    fixture.step(2);
    EXPECT_FLOAT_EQ(belt->getPositionX(), -240.0f);
}

// How each kind ends: the lines of its set, or, for the bosses with hit
// points at time-up, the flight; then the level-end test.
TEST_F(HammerModeTest, EachBossKindEndsWithItsLinesOrItsFlight) {
    // One row for each way a kind can end. Levels 10 and 25 appear twice, because being beaten and
    // running out of time end differently there.
    struct Case {
        int level;
        bool beaten;                     // else time-up
        int pose;                        // the beaten or time-up pose
        std::vector<std::string> pages;  // none: it flees
        int exitPose;
        int stars;  // levels 10 and 25: the beaten boss is the goal
    } cases[] = {
        {3, false, 6, {"vekdialogue_5_03.png", "vekdialogue_5_04.png"}, 0, 0},
        {18, false, 2, {"vekdialogue_2_01.png", "vekdialogue_2_02.png"}, 2, 0},
        {28, false, 3, {"vekdialogue_6_04.png", "vekdialogue_6_05.png"}, 3, 0},
        {10, true, 3, {"vekdialogue_3_01.png", "vekdialogue_3_02.png"}, 3, 1},
        {25, true, 2, {"vekdialogue_3_01.png", "vekdialogue_3_02.png"}, 2, 1},
        {10, false, 3, {}, 0, 0},
        {25, false, 1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << (c.beaten ? " beaten" : " time-up"));
        ASSERT_NO_FATAL_FAILURE(fight(c.level));
        ASSERT_NO_FATAL_FAILURE(enterBoss());
        engine::Armature* boss = director->hammer.hammerBoss;
        const std::string bossName = boss->getArmatureName();
        ASSERT_EQ(bossesOnBackground(bossName), 1);
        if (c.beaten) {
            // Emptied directly, without strikes; the end check sees it on the next frame.
            director->hammer.hammerBossHp = 0.0f;
            fixture.step();
        } else {
            // The countdown's own last tick.
            director->countdown.secondsLeft = 1;
            // One tick of the countdown takes 60 frames, so 70 are enough for the last second to
            // run out.
            ASSERT_TRUE(fixture.stepUntil([&] { return director->countdown.secondsLeft <= 0; }, 70));
            // Time-up has set the script frame back to 0, and the end check has yet to act; that
            // takes the step below.
            EXPECT_EQ(director->scriptFrame, 0);
            fixture.step();
        }
        // The driver, the end check and the countdown must all stop. If the end check went on, it
        // would find the same condition again on the next frame and start a second ending.
        EXPECT_FALSE(director->isScheduled(schedule_selector(KolEnemyManager::updateHammer)));
        EXPECT_FALSE(director->isScheduled(schedule_selector(KolEnemyManager::checkHammerWinOrNot)));
        EXPECT_FALSE(director->isScheduled(schedule_selector(KolEnemyManager::jiShiQi)));
        EXPECT_EQ(poseOf(boss), c.pose);
        EXPECT_FALSE(director->countdown.countdownArmature->isVisible());
        EXPECT_FALSE(director->hammer.energyBarFrame->isVisible());
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);

        std::vector<std::string> pages;
        // Stays -1 when no speech box appears, which is what a flight is recognised by below.
        long boxFrame = -1;
        long frames = 0;
        bool passedRight = false;
        ASSERT_TRUE(fixture.stepUntil(
            [&] {
                ++frames;
                // Watched on every frame, because the boss pointer is null by the time the level
                // is over. The x of 600 lies far beyond the wander's limit of 300, so only a
                // flight gets there.
                if (director->hammer.hammerBoss && director->hammer.hammerBoss->getPositionX() > 600.0f)
                    passedRight = true;
                engine::Sprite* box = speechBox();
                // Checked once, on the box's first frame: the boss must be back at x 240 before it
                // speaks, wherever its wander had left it. The box's position is relative to the
                // boss.
                if (box && boxFrame < 0) {
                    boxFrame = frames;
                    EXPECT_EQ(director->hammer.hammerBoss->getPositionX(), 240.0f);
                    EXPECT_EQ(box->getPosition(), Vec2(-60, 100));
                    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.0f));
                }
                // A page is noted only while the box is open. It stays for many frames, so a
                // repeat of the last name is skipped and the list keeps the order in which the
                // pages were shown.
                if (box && box->getScale() > 0.0f) {
                    const std::string page = textureOf(box->getChildren().at(0));
                    if (pages.empty() || pages.back() != page) pages.push_back(page);
                }
                return director->levelOver;
            },
            900));
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(director->hammer.hammerBoss, nullptr) << "the boss has left";
        EXPECT_EQ(bossesOnBackground(bossName), 0) << "and left the background";
        if (c.pages.empty()) {
            EXPECT_TRUE(passedRight) << "fled to the right";
            EXPECT_EQ(boxFrame, -1);
        } else {
            // Two pages of 2.6 s each, then the 1-second exit.
            EXPECT_NEAR(frames - boxFrame, 372, 2);
            EXPECT_FALSE(passedRight);
        }
        // The stars are read one frame after levelOver, when the level-end test has had its turn.
        fixture.step();
        EXPECT_EQ(stars_now, c.stars);
        if (c.level == 3) {
            // The belt outlasts the boss and takes about a second to sink, so it is looked for
            // only after 65 frames.
            fixture.step(65);
            int belts = 0;
            for (engine::Node* child : battletest::BattleLayers::scene()->backgroundLayer->getChildren())
                if (textureOf(child) == "vek_boss5_22.png") ++belts;
            EXPECT_EQ(belts, 0) << "the belt sank away";
        }
        EXPECT_EQ(director->hammer.hammerBossHpBar, nullptr) << "the bar went with the boss";
    }
}

TEST_F(HammerModeTest, HammerTimeSlowsTheGameFromTheBossArrivalAndTheBarDrainsByScaledTime) {
    ASSERT_NO_FATAL_FAILURE(fight(18));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    // An enemy placed by hand, so that there is one to be struck down when hammer time begins.
    director->QOM_createNpc(3, 1, 0, Vec2(240, 600), Vec2(0, 0), false, 0);
    Vantor::KolEnemyBase* enemy = director->enemies.back();
    Vantor::KolGameScene* scene = battletest::BattleLayers::scene();

    director->hammer.hammerEnergy = 10;
    fixture.step();
    EXPECT_TRUE(director->hammer.hammerTimeActive);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "full speed while the boss comes down";
    // On the first frame the enemy has lost its hit points but can still be read; the list is
    // empty by the time the boss has come down.
    EXPECT_LE(enemy->hp, 0.0f);
    EXPECT_FALSE(scene->playerLayer->isVisible());
    EXPECT_FALSE(scene->effectManager->isVisible());
    EXPECT_FALSE(scene->playerLayer->fireEnabled);
    EXPECT_TRUE(director->hammer.energyFullFlash->isVisible());
    EXPECT_EQ(soundsOf(fixture, "qom_audio/Sfx/sfx_slowDownMoment.mp3"), 1);
    EXPECT_FALSE(director->hammer.hammerButton->isVisible());

    // 0.8 s later the boss stands at (240, 400) and the game slows to 0.2.
    int frames = 0;
    ASSERT_TRUE(fixture.stepUntil(
        [&] {
            ++frames;
            return timeScale() == 0.2f;
        },
        100));
    // 0.8 s at 60 frames a second is 48 frames.
    EXPECT_NEAR(frames, 48, 1);
    EXPECT_EQ(director->hammer.hammerBoss->getPositionX(), 240.0f);
    EXPECT_NEAR(director->hammer.hammerBoss->getPositionY(), 400.0f, 1.0f);
    EXPECT_TRUE(director->hammer.hammerButton->isVisible());
    EXPECT_TRUE(director->hammer.hammerStrike->isVisible());
    EXPECT_EQ(poseOf(director->hammer.hammerStrike), 1);
    EXPECT_TRUE(director->enemies.empty());
    // The energy counts down in seconds of game time, and the descent already costs some: 10 - 0.8
    // = 9.2.
    EXPECT_NEAR(director->hammer.energyShown, 10.0f - 0.8f, 0.05f);

    // Drained by the scaled frame time: five times slower at 0.2.
    const float slowStart = director->hammer.energyShown;
    fixture.step(60);
    // 60 frames are one real second, which at a scale of 0.2 takes 0.2 from the energy.
    EXPECT_NEAR(slowStart - director->hammer.energyShown, 0.2f, 1e-3f);
    // The bar is one frame behind the energy: it shows the value before the last drain of 0.2 / 60
    // = 1/300. The factor 10 turns an energy of 10 into 100 percent.
    EXPECT_NEAR(director->hammer.energyBar->getPercentage(), (director->hammer.energyShown + 1.0f / 300.0f) * 10.0f,
                0.01f);
    tapHammer();
    // This frame lets the strike set the scale to 1 before the measurement starts.
    fixture.step();
    const float fastStart = director->hammer.energyShown;
    fixture.step(12);
    // At full speed 12 frames are enough for the 0.2 that took 60 frames in slow motion.
    EXPECT_NEAR(fastStart - director->hammer.energyShown, 0.2f, 1e-3f);

    // Tokens can push the energy above 10: the bar stays full longer.
    ASSERT_NO_FATAL_FAILURE(fight(18));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    startHammerTime(13);
    // 13 - 0.8 = 12.2 is left after the descent. That would make 122 percent, and the bar stops at
    // 100.
    EXPECT_GT(director->hammer.energyShown, 12.0f);
    EXPECT_FLOAT_EQ(director->hammer.energyBar->getPercentage(), 100.0f);
}

TEST_F(HammerModeTest, StrikesDropAwardItemsAndFromTheThirdOnTheGameStaysAtFullSpeed) {
    ASSERT_NO_FATAL_FAILURE(fight(3));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    startHammerTime();
    // Four strikes give two on each side of the change at the third.
    for (int strike = 1; strike <= 4; ++strike) {
        SCOPED_TRACE(strike);
        tapHammer();
        fixture.step();
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_FALSE(director->hammer.hammerButton->isVisible());
        EXPECT_EQ(director->hammer.hammerHits, strike);
        EXPECT_EQ(director->combo.comboCount, strike);
        EXPECT_TRUE(striking());
        // Each strike on this kind throws out 20 items, which must be counted here, between the
        // tap and the hit.
        EXPECT_EQ(itemsOfTheStrike(), 20);
        stepToStrikeEnd();
        EXPECT_TRUE(director->hammer.hammerButton->isVisible());
        const Vec2 button = director->hammer.hammerButton->getPosition();
        // The button comes back at a random place in this range, and the strike armature goes with
        // it so that the next swing lands where the player taps.
        EXPECT_GE(button.x, 120.0f);
        EXPECT_LE(button.x, 360.0f);
        EXPECT_GE(button.y, 250.0f);
        EXPECT_LE(button.y, 550.0f);
        EXPECT_EQ(director->hammer.hammerStrike->getPosition(), button);
        EXPECT_EQ(poseOf(director->hammer.hammerBoss), 1);
        // After the first two strikes the game falls back to slow motion; from the third on it
        // stays at normal speed.
        EXPECT_FLOAT_EQ(timeScale(), strike <= 2 ? 0.2f : 1.0f);
        // The third strike gives 3 * 0.1 + 2 = 2.3 and the fourth 2.4. Before that the animations
        // keep their speed of 1.
        const float speed = strike <= 2 ? 1.0f : strike * 0.1f + 2.0f;
        EXPECT_FLOAT_EQ(director->hammer.hammerStrike->getAnimation()->getSpeedScale(), speed);
        EXPECT_FLOAT_EQ(director->hammer.hammerButtonIcon->getAnimation()->getSpeedScale(), speed);
    }
    EXPECT_EQ(soundsOf(fixture, "qom_audio/Sfx/sfx_hammerHitNormal.mp3"), 4);
    // The boss goes back to pose 0 80 frames after the last strike.
    fixture.step(77);
    EXPECT_EQ(poseOf(director->hammer.hammerBoss), 1);
    fixture.step(2);
    EXPECT_EQ(poseOf(director->hammer.hammerBoss), 0);
    EXPECT_FALSE(director->combo.comboBox->isVisible());
}

TEST_F(HammerModeTest, StrikesOnABossWithHitPointsBeatItAndTheButtonStaysAway) {
    ASSERT_NO_FATAL_FAILURE(fight(10));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    startHammerTime();
    // Two hit points for two strikes: the first leaves 1 and the second beats the boss.
    director->hammer.hammerBossHp = 2.0f;
    tapHammer();
    stepToStrikeEnd();
    EXPECT_FLOAT_EQ(director->hammer.hammerBossHp, 1.0f);
    EXPECT_TRUE(director->hammer.hammerBossHpBar->isVisible());
    // Against a boss with hit points a strike takes one of them and throws out no items.
    EXPECT_TRUE(awardItems().empty());
    tapHammer();
    ASSERT_TRUE(fixture.stepUntil([&] { return director->hammer.hammerBossHp <= 0.0f; }, 100));
    EXPECT_FALSE(director->hammer.hammerStrike->isVisible());
    // Long enough for the end of the last swing to pass; were it still to bring the button back,
    // the check below would see it.
    fixture.step(60);
    EXPECT_FALSE(director->hammer.hammerButton->isVisible());
    EXPECT_FALSE(director->hammer.hammerTimeActive);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(director->hammer.hammerBossHpBar->isVisible());
    // The beaten boss goes on to its lines, so the box must appear although the last strike was
    // cut short.
    ASSERT_TRUE(fixture.stepUntil([&] { return speechBox() != nullptr; }, 120));
}

// A strike still swinging when time runs out lands after the fleeing boss
// (and its bar) has gone: it touches neither.
TEST_F(HammerModeTest, AStrikeLandingAfterTheBossFledTouchesNoBar) {
    ASSERT_NO_FATAL_FAILURE(fight(10));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    startHammerTime();
    director->hammer.hammerBossHp = 2.0f;
    tapHammer();
    fixture.step();
    ASSERT_TRUE(striking());
    // A long swing: the hit comes after the 1.5 s flight.
    director->hammer.hammerStrike->getAnimation()->setSpeedScale(0.02f);
    const int hits = soundsOf(fixture, "sfx_hammerHitNormal.mp3");
    director->countdown.secondsLeft = 1;
    ASSERT_TRUE(fixture.stepUntil([&] { return director->hammer.hammerBoss == nullptr; }, 400));
    EXPECT_EQ(soundsOf(fixture, "sfx_hammerHitNormal.mp3"), hits) << "the strike has not hit yet";
    EXPECT_EQ(director->hammer.hammerBossHpBar, nullptr);
    // Normal speed again, so that the hit comes within the wait, now with both the boss and its
    // bar gone.
    director->hammer.hammerStrike->getAnimation()->setSpeedScale(1.0f);
    ASSERT_TRUE(fixture.stepUntil([&] { return soundsOf(fixture, "sfx_hammerHitNormal.mp3") > hits; }, 300));
    // Runs out whatever follows the hit. There is nothing to compare here: the test holds if these
    // frames pass without touching the boss or the bar.
    fixture.step(60);
}

// Every way out of hammer time puts the clock back to normal speed.
TEST_F(HammerModeTest, TheTimeScaleIsBackToOneAtEveryEndOfHammerTimeAndOnQuit) {
    enum class End { Drained, Beaten, TimeUp, Quit };
    struct Case {
        const char* name;
        int level;
        End end;
    } cases[] = {{"drained", 18, End::Drained},
                 {"boss beaten", 10, End::Beaten},
                 {"time up, lines", 28, End::TimeUp},
                 {"time up, flight", 25, End::TimeUp},
                 {"quit from the pause panel", 3, End::Quit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(fight(c.level));
        ASSERT_NO_FATAL_FAILURE(enterBoss());
        startHammerTime();
        switch (c.end) {
            case End::Drained:
                // Less than the 1/300 that one slowed frame drains, so the next frame empties the
                // bar and ends hammer time.
                director->hammer.energyShown = 0.001f;
                fixture.step();
                EXPECT_FALSE(director->hammer.hammerTimeActive);
                // Back at 0 and not -1: charging can start over without a new entry.
                EXPECT_EQ(director->hammer.hammerEnergy, 0);
                EXPECT_TRUE(battletest::BattleLayers::hero()->isVisible());
                // fight() had switched the firing off, so this shows that the end of hammer time
                // switches it on.
                EXPECT_TRUE(battletest::BattleLayers::hero()->fireEnabled);
                EXPECT_FALSE(director->hammer.hammerButton->isVisible());
                EXPECT_FALSE(director->hammer.energyFullFlash->isVisible());
                break;
            case End::Beaten:
                director->hammer.hammerBossHp = 0.0f;
                fixture.step();
                break;
            case End::TimeUp:
                // Set to 0 directly, so the end check finds the time used up on the next frame
                // without waiting for a tick.
                director->countdown.secondsLeft = 0;
                fixture.step();
                break;
            case End::Quit: {
                auto* hud = battletest::BattleLayers::hud();
                fixture.tap(battletest::onScreen(hud->heartPanel->getChildByTag(0)));
                auto* panel = fixture.findByType<Vantor::KolGamePauseLayer>(hud);
                ASSERT_NE(panel, nullptr);
                // Gives the panel time to finish coming in before its button is tapped; the
                // confirmation below gets the same.
                fixture.stepSeconds(4.0);
                fixture.tap(battletest::onScreen(panel->panelSprite->getChildByTag(1)));
                auto* confirmation = fixture.findByType<Vantor::KolGamePauseAffirmLayer>(hud);
                ASSERT_NE(confirmation, nullptr);
                fixture.stepSeconds(4.0);
                fixture.tap(battletest::onScreen(confirmation->panelSprite->getChildByTag(1)));
                ASSERT_TRUE(
                    fixture.stepUntil([&] { return battletest::screenName(fixture) == "XuanGuanLayer"; }, 60 * 30));
                fixture.step(2);
                // The battle is gone here, and the director with it. Nothing after this may use
                // that pointer; the scale below is read from the engine.
                EXPECT_EQ(Vantor::KolGameScene::getInstance(), nullptr);
                break;
            }
        }
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    }
}

// A strike still swinging when hammer time ends (the bar drained, or time
// up) neither slows the game again nor brings the button back.
TEST_F(HammerModeTest, AStrikeEndingAfterHammerTimeLeavesTheScaleAtOneAndTheButtonAway) {
    // Both ends leave the swing running, but only time-up also gives the boss a new pose, which
    // the swing's end must not replace.
    for (bool timeUp : {false, true}) {
        SCOPED_TRACE(timeUp ? "time up" : "drained");
        ASSERT_NO_FATAL_FAILURE(fight(18));
        ASSERT_NO_FATAL_FAILURE(enterBoss());
        startHammerTime();
        tapHammer();
        // A few frames into the swing, well before its end, so that hammer time ends in the middle
        // of it.
        fixture.step(3);
        ASSERT_TRUE(striking());
        if (timeUp) {
            director->countdown.secondsLeft = 0;
        } else {
            director->hammer.energyShown = 0.001f;
        }
        fixture.step();
        ASSERT_FALSE(director->hammer.hammerTimeActive);
        // The swing plays on although hammer time is over, so its end still has to find out that
        // it may no longer slow the game or show the button.
        stepToStrikeEnd();
        fixture.step();
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_FALSE(director->hammer.hammerButton->isVisible());
        if (timeUp) {
            EXPECT_EQ(poseOf(director->hammer.hammerBoss), 2) << "the time-up pose stays";
        }
    }
}

// The countdown's end sets the script frame back to 0; were the mode's end
// check not to run before the driver's next frame 1, the set-up must still
// not run again.
TEST_F(HammerModeTest, TheSetUpRunsOnceABattleEvenWhenTheScriptFrameStartsOver) {
    ASSERT_NO_FATAL_FAILURE(fight(28));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    // A mark that the set-up does not produce: if it is still 5 afterwards, the mode's state was
    // not built anew.
    director->hammer.hammerHits = 5;
    engine::Armature* boss = director->hammer.hammerBoss;
    engine::ui::Button* button = director->hammer.hammerButton;
    // The next frame is then frame 1 again, the one on which the set-up ran at the start of the
    // battle.
    director->scriptFrame = 0;
    fixture.step(3);
    // Same pointers and a single boss on the background: nothing was replaced, and nothing was
    // added next to it.
    EXPECT_EQ(director->hammer.hammerBoss, boss);
    EXPECT_EQ(director->hammer.hammerButton, button);
    EXPECT_EQ(bossesOnBackground("vek_boss1"), 1);
    EXPECT_EQ(director->hammer.hammerHits, 5);
    EXPECT_EQ(director->hammer.hammerEnergy, 0);

    // And across the real end of time.
    director->countdown.secondsLeft = 1;
    ASSERT_TRUE(fixture.stepUntil([&] { return director->countdown.secondsLeft <= 0; }, 70));
    fixture.step(3);
    EXPECT_EQ(bossesOnBackground("vek_boss1"), 1);
    EXPECT_EQ(director->hammer.hammerHits, 5);
}

// Every enemy leaves at once, whatever kinds are listed; one that later
// erases itself finds itself gone.
TEST_F(HammerModeTest, EveryEnemyIsRemovedAtOnceAndALateSelfEraseIsHarmless) {
    for (bool beaten : {false, true}) {
        SCOPED_TRACE(beaten ? "beaten" : "time up");
        ASSERT_NO_FATAL_FAILURE(fight(beaten ? 10 : 18));
        ASSERT_NO_FATAL_FAILURE(enterBoss());
        // Several kinds are mixed in the list, so a removal that handled only one kind, or skipped
        // entries while erasing, would leave some behind.
        for (int i = 0; i < 2; ++i) director->QOM_createNpc(3, 1, 0, Vec2(100.0f + 100 * i, 600), Vec2(), false, 0);
        director->QOM_createNpc(1, 1, 1, Vec2(240, 700), Vec2(240, 500), false, 0);
        director->QOM_createNpc(3, 2, 0, Vec2(360, 600), Vec2(), false, 0);
        ASSERT_EQ(director->enemies.size(), 4u);
        // The copy holds a reference to each enemy, so they can still be read after the director
        // has dropped them.
        engine::Vector<Vantor::KolEnemyBase*> held = director->enemies;
        if (beaten) {
            director->hammer.hammerBossHp = 0.0f;
        } else {
            director->countdown.secondsLeft = 0;
        }
        fixture.step();
        EXPECT_TRUE(director->enemies.empty());
        for (Vantor::KolEnemyBase* enemy : held) {
            EXPECT_EQ(enemy->getParent(), nullptr);
            // Only a beaten boss is checked to take the enemies' lives too; at time-up their
            // leaving is what counts.
            if (beaten) {
                EXPECT_LE(enemy->hp, 0.0f);
                EXPECT_FALSE(enemy->isAlive);
            }
        }
        // A new enemy in the emptied list shows whether the late erase below takes out the wrong
        // entry.
        director->QOM_createNpc(3, 1, 0, Vec2(240, 600), Vec2(), false, 0);
        // The first enemy created is at index 0, and the cast relies on its being a QOM_hummar. It
        // is no longer listed, so its own removal must find nothing to erase.
        static_cast<Vantor::QOM_hummar*>(held.at(0))->thisRemove();
        EXPECT_EQ(director->enemies.size(), 1u) << "the new enemy stays listed";
    }
}

TEST_F(HammerModeTest, TheBossLinesEmptyTheListAndTheLevelEndsAfterThem) {
    ASSERT_NO_FATAL_FAILURE(fight(18));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    // Without the driver and the end check, the lines started by hand below are the only thing
    // that can end the level, and no new enemy joins the list.
    director->unschedule(schedule_selector(KolEnemyManager::updateHammer));
    director->unschedule(schedule_selector(KolEnemyManager::checkHammerWinOrNot));
    director->QOM_createNpc(3, 1, 0, Vec2(240, 600), Vec2(), false, 0);
    director->addBossDialogue(5, 3, 2);
    EXPECT_TRUE(director->enemies.empty());
    // The lines start at page 3 and move on by one for each of the two pages, so the count stands
    // at 5 when they are done.
    EXPECT_EQ(director->hammer.dialoguePage, 3);
    int frames = 0;
    ASSERT_TRUE(fixture.stepUntil(
        [&] {
            ++frames;
            return director->levelOver;
        },
        600));
    EXPECT_NEAR(frames, 372, 2);
    EXPECT_EQ(director->hammer.dialoguePage, 5);
    // The sound is played once for each page.
    EXPECT_EQ(soundsOf(fixture, "qom_audio/Sfx/openBox.ogg"), 2);
    EXPECT_EQ(director->scriptStep, -1);
}

TEST_F(HammerModeTest, TheMidLevelOfferComesOnceAtAScoreOf2500WhileCharging) {
    auto offers = [&] { return battletest::countEvents(fixture, "host", "GuangGaoTanChu_ChaPing(1)"); };
    ASSERT_NO_FATAL_FAILURE(fight(10));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    // One below the limit, held for several frames, must not bring the offer.
    currentScoreNum = 2499;
    fixture.step(5);
    EXPECT_EQ(offers(), 0);
    EXPECT_FALSE(director->hammer.levelMidOfferShown);
    // 2500 itself opens it.
    currentScoreNum = 2500;
    fixture.step();
    EXPECT_EQ(offers(), 1);
    EXPECT_TRUE(director->hammer.levelMidOfferShown);
}

TEST_F(HammerModeTest, TheMidLevelOfferWaitsWhileHammerTimeRuns) {
    auto offers = [&] { return battletest::countEvents(fixture, "host", "GuangGaoTanChu_ChaPing(1)"); };
    ASSERT_NO_FATAL_FAILURE(fight(10));
    ASSERT_NO_FATAL_FAILURE(enterBoss());
    // Not during hammer time.
    startHammerTime();
    // Above the limit from the start, so only the running hammer time holds the offer back.
    currentScoreNum = 2600;
    fixture.step(5);
    EXPECT_EQ(offers(), 0);
    EXPECT_FALSE(director->hammer.levelMidOfferShown);
    director->hammer.energyShown = 0.001f;
    // Once hammer time has ended the offer is made up, since the score still meets the limit.
    fixture.step(2);
    EXPECT_EQ(offers(), 1);
    EXPECT_TRUE(director->hammer.levelMidOfferShown);
    // The score stays above 2500 for all these frames, so it is the flag that keeps the offer from
    // coming again.
    fixture.step(200);
    EXPECT_EQ(offers(), 1);
}

}  // namespace

// The pet screen and its purchase confirmation: the prices at their
// boundaries, buying, the one equipped pet, the carousel and its wraps, the
// idle specials, start with a locked pet, the confirmation's buy and cancel
// (charged once under a double tap), and the way back. The banner adverts
// are off unless a test says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "StoreHelpers.h"
#include "armature/Armature.h"
#include "assets/Texture2D.h"
#include "battle/scene/KolGameScene.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/ChongWuBuyTiShiLayer.h"
#include "menus/progression/ChongWuLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "storage/UserDefault.h"

namespace {

using storetest::prefs;
using storetest::setPrefs;
using storetest::setStore;
using storetest::storeInt;
// Key of the flag that says a pet is bought, e.g. "CW_JieSuo3" for pet 3. The tests store 0 to
// lock a pet again and read 1 after a purchase.
std::string unlockKey(int pet) {
    return "CW_JieSuo" + std::to_string(pet);
}
// Each pet has a flag of its own, so the store could hold several equipped pets at once. That at
// most one is set is the screen's doing and is tested below.
std::string equipKey(int pet) {
    return "CW_ZhuangBei" + std::to_string(pet);
}
// Gives "" for a null node, a node that is no sprite and a sprite without a texture, so it can be
// run over every node of the tree.
std::string textureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

// Where the controls rest once the screen has come in (no banner).
const engine::Vec2 kAction(240, 213);
const engine::Vec2 kPrevArrow(30, 460);
// The arrows lie 210 points either side of x 240, where the shown pet stands.
const engine::Vec2 kNextArrow(450, 460);
const engine::Vec2 kStart(240, 80);
const engine::Vec2 kBack(35, 762);
// The confirmation's buttons on its panel.
const engine::Vec2 kCancel(207, 51);
const engine::Vec2 kBuy(357, 51);

// Slot 0 is a filler so that pet ids 1 to 4 index the table directly. The pet armatures, in
// contrast, are indexed by id - 1.
const char* const kVoices[5] = {"", "MainUI/sound/CW1.ogg", "MainUI/sound/CW2.ogg", "MainUI/sound/CW3.ogg",
                                "MainUI/sound/CW4.ogg"};

class PetScreenTest : public ::testing::Test {
protected:
    // These are globals and outlive a test, so they are reset both before and after each one.
    // XuanGuan_Type is written last so that the reset cannot override it.
    static void resetScreenGlobals() {
        screentest::resetToLaunch();
        XuanGuan_Type = 1;
    }
    void SetUp() override {
        resetScreenGlobals();
        // Must follow the reset, which could otherwise change it again. The layout test turns the
        // banner on for itself.
        Global::getInstance()->bannerAdsEnabled = false;
        engine::Clock::setLocal(2026, 3, 10, 12, 0, 0);
    }
    void TearDown() override {
        resetScreenGlobals();
        // The fixture is a member and is destroyed only after TearDown, so autoreleased objects
        // are let go while it still exists.
        engine::AutoreleasePool::instance().drain();
    }
    // The screen on a pet, once it takes input; the slides of the buttons
    // have ended.
    ChongWuLayer* open(int pet) {
        // Written before the scene is made, because the screen takes the pet it opens on from this
        // global.
        ChongWu_ID = pet;
        fixture.runScene(ChongWuLayer::createScene());
        fixture.step();
        ChongWuLayer* layer = fixture.findByType<ChongWuLayer>();
        // The screen takes input within 0.3 s of entry; the rest of the second is for the button
        // slides. When no layer was found the wait is skipped and null goes back, which the
        // callers assert on.
        if (layer) fixture.stepSeconds(1.0);
        return layer;
    }
    int played(const std::string& file) const {
        // The count runs over the whole event log, including earlier rows of a table, so the tests
        // compare it with a count taken before the action.
        return battletest::countEvents(fixture, "sound", "effect play " + file);
    }
    int scenesOf(const std::string& name) const { return battletest::countEvents(fixture, "scene", name); }
    // In the order they were reported, so back() is the latest purchase.
    std::vector<std::string> spends() const { return battletest::eventDetails(fixture, "spend"); }
    // A sideways swipe: one move, then the finger leaves.
    void swipe(float fromX, float toX) {
        // The y stays at 400, so only the sideways change counts: 300 to 100 brings the next pet,
        // 200 to 300 the previous one.
        fixture.touchDown(engine::Vec2(fromX, 400));
        fixture.touchMove(engine::Vec2(toX, 400));
        fixture.touchUp(engine::Vec2(toX, 400));
        fixture.step();
    }
    // The tip pictures shown so far.
    int tipsOf(const std::string& image) const {
        // Counts the nodes in the tree now. A tip that has risen and been removed drops out again,
        // which is how the shortage rows see it go.
        return static_cast<int>(fixture.findAll([&](engine::Node* x) { return textureOf(x) == image; }).size());
    }
    engine::test::Fixture fixture;
};

// Each row writes the money and the lock afresh and opens a new screen, so no row depends on what
// an earlier one bought. A pet is tried with enough money and with one coin or diamond too few.
TEST_F(PetScreenTest, EachPetIsSoldAtItsPriceAndAShortageHoldsTheScreenUntilItsTipHasGone) {
    // Pets 1 and 2 cost coins, 3 and 4 diamonds, and the other currency must stay as it was. With
    // 1989 coins and 5000 diamonds pet 1 is refused, as diamonds do not make up for a missing
    // coin; with 121 diamonds pet 4 leaves 121 - 120 = 1.
    const struct {
        int pet;
        int coins, diamonds;
        bool bought;
        int coinsAfter, diamondsAfter;
        const char* spend;     // the analytics report of a purchase
        const char* shortTip;  // the not-enough tip
    } cases[] = {
        {1, 1990, 5, true, 0, 5, "coins 1990", nullptr},
        {1, 1989, 5000, false, 1989, 5000, nullptr, "MainUI/xinx_tanchu_04.png"},
        {2, 6600, 0, true, 0, 0, "coins 6600", nullptr},
        {2, 6599, 0, false, 6599, 0, nullptr, "MainUI/xinx_tanchu_04.png"},
        {3, 7, 90, true, 7, 0, "diamonds 90", nullptr},
        {3, 90000, 89, false, 90000, 89, nullptr, "MainUI/xinx_tanchu_05.png"},
        {4, 0, 121, true, 0, 1, "diamonds 120", nullptr},
        {4, 0, 119, false, 0, 119, nullptr, "MainUI/xinx_tanchu_05.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pet " + std::to_string(c.pet) + " coins " + std::to_string(c.coins) + " diamonds " +
                     std::to_string(c.diamonds));
        setPrefs("Game_JinBiNum", c.coins);
        setPrefs("Game_ZuanShiNum", c.diamonds);
        // Needed because a pet comes up in two rows: the first has just bought it, and a tap on an
        // owned pet would equip it instead of trying a purchase.
        setStore(unlockKey(c.pet), 0);
        ChongWuLayer* layer = open(c.pet);
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->priceSprite->isVisible()) << "a locked pet shows its price";
        EXPECT_EQ(layer->actionItem->getOpacity(), 255);
        // Taken before the tap, since the log still holds the purchases of earlier rows.
        const size_t spent = spends().size();
        const int unlockSounds = played("MainUI/sound/jiesuo.ogg");
        fixture.tap(kAction);
        fixture.step();
        EXPECT_EQ(storeInt(unlockKey(c.pet)), c.bought ? 1 : 0);
        EXPECT_EQ(storeInt(equipKey(c.pet)), 0) << "bought, not equipped";
        EXPECT_EQ(prefs("Game_JinBiNum"), c.coinsAfter);
        EXPECT_EQ(prefs("Game_ZuanShiNum"), c.diamondsAfter);
        EXPECT_EQ(played("MainUI/sound/jiesuo.ogg"), unlockSounds + (c.bought ? 1 : 0));
        if (c.bought) {
            ASSERT_EQ(spends().size(), spent + 1);
            EXPECT_EQ(spends().back(), c.spend);
            EXPECT_EQ(tipsOf("MainUI/text_JieSuoHuoBan.png"), 1);
            EXPECT_EQ(textureOf(layer->stateLabel), "MainUI/ChongWu/Menu_zhuangBei.png");
            EXPECT_EQ(layer->stateLabel->getOpacity(), 255);
            EXPECT_FALSE(layer->priceSprite->isVisible());
            // A purchase does not hold the input; only the shortage tip does.
            EXPECT_TRUE(layer->inputEnabled);
        } else {
            EXPECT_EQ(spends().size(), spent);
            EXPECT_EQ(tipsOf(c.shortTip), 1);
            EXPECT_FALSE(layer->inputEnabled);
            // Held while the tip is up: the arrows do nothing.
            fixture.tap(kNextArrow);
            // The two waits bracket the life of the tip: still holding the screen after about 1.0
            // s, gone after about 1.2 s.
            fixture.stepSeconds(1.0);
            EXPECT_EQ(ChongWu_ID, c.pet);
            EXPECT_FALSE(layer->inputEnabled);
            fixture.stepSeconds(0.2);
            EXPECT_TRUE(layer->inputEnabled) << "back once the tip has risen";
            EXPECT_EQ(tipsOf(c.shortTip), 0);
        }
        // An empty scene takes the pet screen away, so that findByType in the next row cannot meet
        // the old layer.
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
}

// Pet 1 and the stray pet 3 are both flagged when pet 2 is tapped. Equipping therefore has to
// clear every other flag, not just that of one previously equipped pet.
TEST_F(PetScreenTest, OnePetAtMostIsEquippedAndASecondTapUnequipsIt) {
    setStore(unlockKey(1), 1);
    setStore(unlockKey(2), 1);
    setStore(equipKey(1), 1);
    setStore(equipKey(3), 1);  // a stray flag from an older save
    setPrefs("Game_JinBiNum", 100000);
    ChongWuLayer* layer = open(2);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(textureOf(layer->stateLabel), "MainUI/ChongWu/Menu_zhuangBei.png");
    EXPECT_EQ(layer->actionItem->getOpacity(), 0) << "unseen, still tappable";

    fixture.tap(kAction);
    fixture.step();
    // Goes over all four pets: the flags must read 0, 1, 0, 0, with the stray one of pet 3 cleared
    // as well.
    for (int pet = 1; pet <= 4; ++pet) EXPECT_EQ(storeInt(equipKey(pet)), pet == 2 ? 1 : 0) << "pet " << pet;
    EXPECT_EQ(played("MainUI/sound/shengjianjian.ogg"), 1);
    EXPECT_EQ(tipsOf("MainUI/text_ZhuangBei.png"), 1);
    EXPECT_EQ(textureOf(layer->stateLabel), "MainUI/ChongWu/Menu_yizhuangBei.png");
    EXPECT_EQ(prefs("Game_JinBiNum"), 100000) << "an owned pet is not paid again";

    fixture.tap(kAction);
    fixture.step();
    for (int pet = 1; pet <= 4; ++pet) EXPECT_EQ(storeInt(equipKey(pet)), 0) << "pet " << pet;
    EXPECT_EQ(tipsOf("MainUI/text_XieZai.png"), 1);
    EXPECT_EQ(textureOf(layer->stateLabel), "MainUI/ChongWu/Menu_zhuangBei.png");
    EXPECT_TRUE(spends().empty());

    // The pictures follow flags written elsewhere, frame by frame.
    setStore(equipKey(2), 1);
    fixture.step();
    EXPECT_EQ(textureOf(layer->stateLabel), "MainUI/ChongWu/Menu_yizhuangBei.png");
}

// Covers all eight moves, each on a newly opened screen, so the places left by one wrap do not
// carry over into the next row.
TEST_F(PetScreenTest, TheCarouselMovesByOneAndWrapsBothWays) {
    const struct {
        int from;
        bool next;  // else previous
        int to;
    } cases[] = {{1, true, 2},  {2, true, 3},  {3, true, 4},  {4, true, 1},
                 {1, false, 4}, {2, false, 1}, {3, false, 2}, {4, false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        ChongWuLayer* layer = open(c.from);
        ASSERT_NE(layer, nullptr);
        for (int pet = 1; pet <= 4; ++pet) {
            EXPECT_FLOAT_EQ(layer->petArmatures[pet - 1]->getPositionX(), ChongWuLayer::restingX(pet, c.from));
            EXPECT_FLOAT_EQ(layer->petArmatures[pet - 1]->getPositionY(), 389);
        }
        const int voices = played(kVoices[c.to]);
        fixture.tap(c.next ? kNextArrow : kPrevArrow);
        fixture.step();
        EXPECT_EQ(ChongWu_ID, c.to);
        EXPECT_EQ(played(kVoices[c.to]), voices + 1);
        // The move stops every effect before the new voice.
        const auto sounds = battletest::eventDetails(fixture, "sound");
        ASSERT_GE(sounds.size(), 2u);
        // The last event is the voice, so the stop must be the one before it. In the opposite
        // order stopAll would cut off the voice just started.
        EXPECT_EQ(sounds[sounds.size() - 2], "effect stopAll");
        // The dots are 26 points apart from x 203: pet 4 puts the marker at 203 + 26 * 3 = 281.
        EXPECT_FLOAT_EQ(layer->pageMarker->getPositionX(), 203 + 26 * (c.to - 1));
        // A second press during the 0.16 s move does nothing.
        fixture.tap(c.next ? kNextArrow : kPrevArrow);
        // Long enough for the move to end, so the places below are final. Had the second press
        // counted, the row "1 next" would now show pet 3 instead of 2.
        fixture.stepSeconds(0.2);
        EXPECT_EQ(ChongWu_ID, c.to);
        for (int pet = 1; pet <= 4; ++pet) {
            // After a wrap the pet that left stays where its slide ended, 560 points from the
            // centre: 240 - 560 = -320 for pet 4 going on to pet 1, 240 + 560 = 800 for pet 1
            // going back to pet 4. The other pets are at their resting places for the new pet.
            const float expected = c.from == 4 && c.next && pet == 4    ? -320.0f
                                   : c.from == 1 && !c.next && pet == 1 ? 800.0f
                                                                        : ChongWuLayer::restingX(pet, c.to);
            EXPECT_FLOAT_EQ(layer->petArmatures[pet - 1]->getPositionX(), expected) << "pet " << pet;
            EXPECT_FLOAT_EQ(layer->petArmatures[pet - 1]->getScale(), pet == c.to ? 1.0f : 0.99f) << "pet " << pet;
        }
    }
}

// The screen stays open through all the steps, so each part starts from the pet and the places the
// part before it left.
TEST_F(PetScreenTest, ASwipeMovesTheCarouselOncePerTouchAndItsFirstMoveDecides) {
    ChongWuLayer* layer = open(4);
    ASSERT_NE(layer, nullptr);
    // Finger to the left on pet 4: pet 1 comes in from x 800.
    fixture.touchDown(engine::Vec2(300, 400));
    fixture.touchMove(engine::Vec2(200, 400));
    fixture.step();
    EXPECT_EQ(ChongWu_ID, 1);
    EXPECT_GT(layer->petArmatures[0]->getPositionX(), 240);
    EXPECT_LE(layer->petArmatures[0]->getPositionX(), 800);
    // Lets the move end first. The next touchMove can then be refused only because this touch has
    // already swiped, not because a move is still running.
    fixture.stepSeconds(0.3);
    // The same touch cannot swipe again.
    fixture.touchMove(engine::Vec2(100, 400));
    fixture.step();
    fixture.touchUp(engine::Vec2(100, 400));
    fixture.step();
    EXPECT_EQ(ChongWu_ID, 1);
    EXPECT_FLOAT_EQ(layer->petArmatures[3]->getPositionX(), -320);

    // Finger to the right on pet 1: pet 4.
    swipe(200, 300);
    fixture.stepSeconds(0.3);
    EXPECT_EQ(ChongWu_ID, 4);
    EXPECT_FLOAT_EQ(layer->petArmatures[0]->getPositionX(), 800);
    EXPECT_FLOAT_EQ(layer->petArmatures[3]->getPositionX(), 240);

    // A first move with no sideways change uses the touch up.
    fixture.touchDown(engine::Vec2(300, 400));
    fixture.touchMove(engine::Vec2(300, 300));
    // The first move changed x by 300 - 300 = 0 and used up the touch, so these 200 points to the
    // left come too late and pet 4 stays.
    fixture.touchMove(engine::Vec2(100, 300));
    fixture.touchUp(engine::Vec2(100, 300));
    fixture.stepSeconds(0.3);
    EXPECT_EQ(ChongWu_ID, 4);
    // The next touch swipes again.
    swipe(300, 100);
    // Checked without waiting for the slide: the id changes when the move starts, not when it
    // ends.
    EXPECT_EQ(ChongWu_ID, 1);
}

// Opens the scene by hand, as open() waits a second and would step past the short time in which
// input is still refused.
TEST_F(PetScreenTest, NothingMovesBeforeTheCarouselIsShown) {
    ChongWu_ID = 2;
    fixture.runScene(ChongWuLayer::createScene());
    fixture.step();
    ChongWuLayer* layer = fixture.findByType<ChongWuLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(played(kVoices[2]), 1) << "the entry voice";
    // The entry voice plays without the stop that goes before the voice of a carousel move.
    EXPECT_EQ(battletest::countEvents(fixture, "sound", "effect stopAll"), 0);
    // Called directly, so the refusal must come from the callback itself and not from the arrow
    // being out of reach of a touch.
    layer->menuSpriteCallback(layer->rightArrowItem);
    swipe(300, 100);
    EXPECT_EQ(ChongWu_ID, 2);
    EXPECT_FALSE(layer->inputEnabled);
    EXPECT_FLOAT_EQ(layer->petArmatures[1]->getScale(), 0);
    // The same wait that frees the input also brings the shown pet from scale 0 to 1.
    fixture.stepSeconds(0.3);
    EXPECT_TRUE(layer->inputEnabled);
    EXPECT_FLOAT_EQ(layer->petArmatures[1]->getScale(), 1.0f);
    // The next pet waits off the screen, 600 points to the right of the shown one at 240.
    EXPECT_FLOAT_EQ(layer->petArmatures[2]->getPositionX(), 840);
}

TEST_F(PetScreenTest, EverySpecialPlaysTwiceThenThePetIdles) {
    ChongWuLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    // open() has already used the first second: 1.0 + 5.5 = 6.5 s, so the specials are under way
    // but not yet over.
    fixture.stepSeconds(5.5);  // the specials start 6 s after entry
    const char* const specials[3] = {"pilka_fei", "dorodoro_jiesongguo", "tuvu_zhangwang"};
    const char* const idles[3] = {"pilka_daiji", "dorodoro_daiji", "tuvu_daiji"};
    for (int pet = 1; pet <= 3; ++pet) {
        const auto& history = layer->petArmatures[pet - 1]->getAnimation()->getPlayHistory();
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.back(), specials[pet - 1]) << "pet " << pet;
    }
    fixture.stepSeconds(3.0);
    for (int pet = 1; pet <= 3; ++pet) {
        const auto& history = layer->petArmatures[pet - 1]->getAnimation()->getPlayHistory();
        // The whole history is compared, so a third special or a missing return to the idle would
        // fail.
        const std::vector<std::string> expected = {idles[pet - 1], specials[pet - 1], specials[pet - 1],
                                                   idles[pet - 1]};
        EXPECT_EQ(history, expected) << "pet " << pet;
    }
    EXPECT_EQ(layer->specialCount1 + layer->specialCount2 + layer->specialCount3, 0);
    // Pet 4 has no special: the movement it started with is the only one it ever played.
    EXPECT_EQ(layer->petArmatures[3]->getAnimation()->getPlayHistory(), std::vector<std::string>{"Animation1"});
}

TEST_F(PetScreenTest, StartGoesOnAndTheBattleTakesThePetOnlyWhenItIsEquipped) {
    const struct {
        const char* what;
        bool bought, equipped;
        bool cancel;  // a locked pet: cancel on the confirmation
        int battlePet;
    } cases[] = {
        {"equipped", true, true, false, 3},
        {"bought, not equipped", true, false, false, -1},
        {"locked, cancelled", false, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Pet 1 is bought too, and equipped while pet 3 is not: another
        // pet's flag does not count.
        for (int pet = 1; pet <= 4; ++pet) {
            setStore(unlockKey(pet), pet == 1 || (pet == 3 && c.bought));
            // Pet 1 gets the opposite of the row's equipped flag. In the second row pet 1 is
            // equipped and pet 3 is not, and the battle must still get -1, which shows that it
            // reads the flag of the pet on show.
            setStore(equipKey(pet), pet == 1 ? !c.equipped : pet == 3 && c.equipped);
        }
        ChongWuLayer* layer = open(3);
        ASSERT_NE(layer, nullptr);
        // Both are set to 1 so that the zeros checked further down must have been written by the
        // start.
        XuanGuan_Type = 1;
        MainMenu_music_type = 1;
        const int levelSelects = scenesOf("XuanGuanLayer");
        fixture.tap(kStart);
        fixture.step(2);
        if (c.cancel) {
            ChongWuBuyTiShiLayer* popup = fixture.findByType<ChongWuBuyTiShiLayer>();
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(ChongWuBuyTiShiLayer_type, 3);
            EXPECT_FALSE(layer->inputEnabled);
            // With a locked pet the level select has to wait for the answer on the confirmation.
            EXPECT_EQ(scenesOf("XuanGuanLayer"), levelSelects);
            // The dimmed area around the panel takes the touches.
            fixture.tap(kNextArrow);
            fixture.stepSeconds(0.7);
            EXPECT_EQ(ChongWu_ID, 3);
            fixture.tap(kCancel);
            fixture.step(2);
            EXPECT_EQ(played("MainUI/sound/tankuang2.ogg"), 1);
        }
        // Cancelling goes on to the level select just as a direct start does; only the pet is left
        // behind.
        EXPECT_EQ(scenesOf("XuanGuanLayer"), levelSelects + 1);
        EXPECT_NE(fixture.findByType<XuanGuanLayer>(), nullptr);
        EXPECT_EQ(XuanGuan_Type, 0);
        EXPECT_EQ(MainMenu_music_type, 0);
        EXPECT_EQ(ChongWu_ID, 3);

        battletest::BattleSetup setup;
        setup.pet = ChongWu_ID;
        // The battle has to see the equip flags stored by this row, so the setup is kept from
        // writing its own.
        setup.writePetKey = false;
        Vantor::KolGameScene* battle = battletest::startBattle(fixture, setup);
        ASSERT_NE(battle, nullptr);
        // -1 stands for a battle without a pet.
        EXPECT_EQ(battle->equippedPetId, c.battlePet);
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
}

TEST_F(PetScreenTest, TheConfirmationBuysOnceUnderADoubleTapAndHandsTheInputBack) {
    // The 13200 row is the telling one. With 6600 coins a second charge would fail for lack of
    // money anyway; with 13200 it could go through and leave 0, so 6600 left over proves that the
    // second press was refused.
    const struct {
        int pet;
        int coins, diamonds;
        bool bought;
        int coinsAfter, diamondsAfter;
    } cases[] = {
        {2, 6600, 3, true, 0, 3},
        {2, 13200, 3, true, 6600, 3},  // enough for two: still charged once
        {4, 50000, 119, false, 50000, 119},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pet " + std::to_string(c.pet) + " coins " + std::to_string(c.coins));
        setStore(unlockKey(c.pet), 0);
        setPrefs("Game_JinBiNum", c.coins);
        setPrefs("Game_ZuanShiNum", c.diamonds);
        ChongWuLayer* layer = open(c.pet);
        ASSERT_NE(layer, nullptr);
        // With a locked pet, start opens the confirmation instead of the level select.
        fixture.tap(kStart);
        fixture.stepSeconds(0.7);
        ChongWuBuyTiShiLayer* popup = fixture.findByType<ChongWuBuyTiShiLayer>();
        ASSERT_NE(popup, nullptr);
        const size_t spent = spends().size();
        const int clicks = played("MainUI/sound/logo2.ogg");
        fixture.tap(kBuy);
        fixture.step(3);
        fixture.tap(kBuy);
        // A third try that skips the touch handling. It has to come this soon: the popup is gone
        // 0.2 s later and the pointer must not be used after that.
        popup->menuSpriteCallback(popup->buyItem);
        fixture.step();
        EXPECT_EQ(storeInt(unlockKey(c.pet)), c.bought ? 1 : 0);
        EXPECT_EQ(prefs("Game_JinBiNum"), c.coinsAfter);
        EXPECT_EQ(prefs("Game_ZuanShiNum"), c.diamondsAfter);
        EXPECT_EQ(spends().size(), spent + (c.bought ? 1 : 0));
        EXPECT_EQ(played("MainUI/sound/logo2.ogg"), clicks + (c.bought ? 0 : 1)) << "a shortage only clicks";
        // The input comes back after a shortage as well as after a purchase; otherwise the pet
        // screen would stay locked once the popup had closed.
        EXPECT_TRUE(layer->inputEnabled);
        EXPECT_EQ(fixture.findByType<ChongWuLayer>(), layer) << "the pet screen stays";
        fixture.stepSeconds(0.2);
        EXPECT_EQ(fixture.findByType<ChongWuBuyTiShiLayer>(), nullptr);
        if (c.bought) {
            EXPECT_EQ(textureOf(layer->stateLabel), "MainUI/ChongWu/Menu_zhuangBei.png");
            EXPECT_EQ(storeInt(equipKey(c.pet)), 0);
        }
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
    // A double tap on cancel opens one level select.
    setStore(unlockKey(3), 0);
    ChongWuLayer* layer = open(3);
    ASSERT_NE(layer, nullptr);
    fixture.tap(kStart);
    fixture.stepSeconds(0.7);
    ChongWuBuyTiShiLayer* popup = fixture.findByType<ChongWuBuyTiShiLayer>();
    ASSERT_NE(popup, nullptr);
    const int levelSelects = scenesOf("XuanGuanLayer");
    popup->menuSpriteCallback(popup->cancelItem);
    // No frame passes between the two calls, so the scene change cannot have removed the popup yet
    // and the callback itself must ignore the second one.
    popup->menuSpriteCallback(popup->cancelItem);
    fixture.stepSeconds(0.3);
    EXPECT_EQ(scenesOf("XuanGuanLayer"), levelSelects + 1);
}

TEST_F(PetScreenTest, TheBackButtonLeavesOnceAndOnlyWhileTheScreenTakesInput) {
    ChongWuLayer* layer = open(2);
    ASSERT_NE(layer, nullptr);
    // Stands in for any state that holds the screen, such as a shortage tip or the open
    // confirmation.
    layer->inputEnabled = false;
    fixture.tap(kBack);
    fixture.stepSeconds(0.2);
    EXPECT_EQ(scenesOf("XuanMurraLayer"), 0);
    layer->inputEnabled = true;
    MainMenu_music_type = 1;
    fixture.tap(kBack);
    // The tap has already started the way back. This second request must not open another scene,
    // hence the count of exactly 1.
    layer->cloae_layer();
    fixture.stepSeconds(0.2);
    EXPECT_EQ(scenesOf("XuanMurraLayer"), 1);
    EXPECT_NE(fixture.findByType<XuanMurraLayer>(), nullptr);
    EXPECT_EQ(MainMenu_music_type, 0);
    EXPECT_EQ(FanHuiXuanMurra, 1);
    EXPECT_EQ(ChongWu_ID, 2) << "the pet shown stays for the next visit";
    // The screen enters itself here while it is open and must clear the entry on leaving, or the
    // global would point to a destroyed layer.
    EXPECT_EQ(Global::getInstance()->chongWuLayer, nullptr);
}

TEST_F(PetScreenTest, TheLayoutWithAndWithoutTheBanner) {
    for (bool banner : {false, true}) {
        SCOPED_TRACE(banner ? "banner" : "no banner");
        // Set before open(), since the screen is laid out as it is built.
        Global::getInstance()->bannerAdsEnabled = banner;
        ChongWuLayer* layer = open(1);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(Global::getInstance()->chongWuLayer, layer);
        EXPECT_EQ(up_tiao_type, 13);
        EXPECT_EQ(fixture.findByType<UpTiaoLayer>()->getParent(), layer);
        // The banner pushes the portrait down by 680 - 626 = 54 points. The controls checked below
        // keep the same places in both runs.
        EXPECT_FLOAT_EQ(layer->portraitSprite->getPositionY(), banner ? 626 : 680);
        EXPECT_EQ(fixture.findAll([](engine::Node* n) { return textureOf(n) == "kuang.png"; }).size(),
                  banner ? 1u : 0u);
        EXPECT_EQ(textureOf(layer->portraitSprite), "MainUI/ChongWu/chongwu_touxiang1.png");
        EXPECT_EQ(textureOf(layer->priceSprite), "MainUI/ChongWu/1990jinbi.png");
        // Compared as places on the screen, because the other tests tap at these same constants.
        EXPECT_EQ(battletest::onScreen(layer->actionItem), kAction);
        EXPECT_EQ(battletest::onScreen(layer->stateLabel), kAction);
        EXPECT_EQ(battletest::onScreen(layer->leftArrowItem), kPrevArrow);
        EXPECT_EQ(battletest::onScreen(layer->rightArrowItem), kNextArrow);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(layer->pageDots[i]->getPositionY(), 148.5f);
        EXPECT_EQ(layer->pageMarker->getPosition(), engine::Vec2(203, 148.5f));
        fixture.tap(kNextArrow);
        fixture.stepSeconds(0.3);
        EXPECT_EQ(textureOf(layer->portraitSprite), "MainUI/ChongWu/chongwu_touxiang2.png");
        EXPECT_EQ(textureOf(layer->priceSprite), "MainUI/ChongWu/6600jinbi.png");
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
}

// The id is corrected in the global itself and not just for display: 0 becomes 1 and 9 becomes 4.
// Code that later indexes by ChongWu_ID - 1 then stays inside the four pets.
TEST_F(PetScreenTest, APetIdOutsideTheTableShowsTheNearestPet) {
    for (const int id : {0, 9}) {
        SCOPED_TRACE("pet " + std::to_string(id));
        // Without this, the message logged for id 0 would also satisfy the check for id 9.
        fixture.clearLogs();
        ChongWuLayer* layer = open(id);
        ASSERT_NE(layer, nullptr);
        const int shown = id < 1 ? 1 : 4;
        EXPECT_EQ(ChongWu_ID, shown);
        EXPECT_TRUE(fixture.logged("does not exist"));
        EXPECT_FLOAT_EQ(layer->petArmatures[shown - 1]->getPositionX(), 240);
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
}

}  // namespace

// The HUD of a running battle: the hit points a battle starts with (read from
// the store through the battle's own start), the hearts, the score roll, the
// item buttons that spend a stock into its store at the moment of use, the
// empty stock that opens the shop, and the buttons that stay dead (not even a
// click) before the fight, after the level and once the hero is down.
#include <gtest/gtest.h>

#include <string>

#include "HudBattle.h"
#include "battle/scene/KolGamePauseLayer.h"
#include "battle/scene/QOM_PropShop.h"

namespace {

using hudtest::BattleSetup;
using Vantor::KolGameUiLayer;

const char* const kClick = "qom_audio/Sfx/sfx_button.ogg";

class HudTest : public hudtest::HudTest {};

TEST_F(HudTest, StartingHitPointsFollowTheHeroAndItsStoredLevel) {
    struct Case {
        int hero;
        const char* storedLevel;  // "" leaves the key unwritten
        int hp;
        const char* hearts;
    };
    const Case cases[] = {
        {1, "5", 3, "11100"},  {2, "5", 4, "11110"},
        {3, "5", 4, "11110"},  // follows hero 2, whose first four levels it shares
        {4, "2", 1, "10000"},  {5, "5", 5, "11111"},
        {6, "4", 4, "11110"},  {1, "6", 1, "10000"},  // heroes 1 to 4 above level 5
        {4, "9", 1, "10000"},  {6, "7", 7, "11111"},  // heroes 5 and 6 take their level, whatever it is
        {5, "0", 1, "10000"},                         // a level below 1 must not leave the hero without hit points
        {6, "", 1, "10000"},                          // a missing key reads "0"
        {5, "-2", 1, "10000"}, {7, "3", 1, "10000"},  // a hero outside 1 to 6
    };
    for (const Case& c : cases) {
        BattleSetup setup;
        setup.hero = c.hero;
        setup.heroLevel = c.storedLevel;
        if (!*c.storedLevel) writeStore("LevelNum" + std::to_string(c.hero), "0");
        ASSERT_NO_FATAL_FAILURE(openBattle(setup));
        const std::string label = "hero " + std::to_string(c.hero) + " level '" + c.storedLevel + "'";
        EXPECT_EQ(hud()->initialHp, c.hp) << label;
        EXPECT_EQ(playerHp, static_cast<float>(c.hp)) << label;
        EXPECT_EQ(hearts(), c.hearts) << label;
    }
}

TEST_F(HudTest, HeartIShowsWhileIIsBelowTheFloatHitPoints) {
    ASSERT_NO_FATAL_FAILURE(openBattle(BattleSetup()));
    struct Case {
        float hp;
        const char* hearts;
    };
    const Case cases[] = {{2.5f, "11100"}, {0.5f, "10000"},  {0.0f, "00000"}, {-1.0f, "00000"},
                          {4.0f, "11110"}, {4.01f, "11111"}, {9.0f, "11111"}};
    for (const Case& c : cases) {
        playerHp = c.hp;
        hud()->refreshHearts();
        EXPECT_EQ(hearts(), c.hearts) << c.hp;
    }
}

TEST_F(HudTest, ScoreRollsUpBy111AFrameAndNeverFollowsItDown) {
    ASSERT_NO_FATAL_FAILURE(openBattle(BattleSetup()));
    ASSERT_TRUE(stepToFight());
    EXPECT_EQ(hud()->scoreLabel->getString(), "0");
    currentScoreNum = 1000;
    for (int shown = 111; shown <= 999; shown += 111) {
        fixture.step();
        EXPECT_EQ(hud()->shownScore, shown);
        EXPECT_EQ(hud()->scoreLabel->getString(), std::to_string(shown));
    }
    fixture.step();
    EXPECT_EQ(hud()->scoreLabel->getString(), "1000");
    fixture.step(5);
    EXPECT_EQ(hud()->shownScore, 1000);

    // A small rise lands at once; a fall is not followed.
    currentScoreNum = 1050;
    fixture.step();
    EXPECT_EQ(hud()->scoreLabel->getString(), "1050");
    currentScoreNum = 10;
    fixture.step(3);
    EXPECT_EQ(hud()->shownScore, 1050);
    EXPECT_EQ(hud()->scoreLabel->getString(), "1050");

    // The roll stands still with the battle.
    currentScoreNum = 2000;
    scene()->setPauseState(true);
    fixture.step(5);
    EXPECT_EQ(hud()->shownScore, 1050);
    scene()->setPauseState(false);
    fixture.step();
    EXPECT_EQ(hud()->shownScore, 1161);
}

TEST_F(HudTest, ItemsUsedAreWrittenToTheirStoresAtOnce) {
    BattleSetup setup;
    setup.hero = 2;
    setup.shields = 2;
    setup.ultimates = 1;
    setup.magnets = 3;
    prefs()->setIntegerForKey(SavedKeys::Game_DaZhao1Num, 7);
    ASSERT_NO_FATAL_FAILURE(openBattle(setup));
    EXPECT_EQ(hud()->shieldCountLabel->getString(), "2");
    EXPECT_EQ(hud()->ultimateCountLabel->getString(), "1");
    EXPECT_EQ(hud()->magnetCountLabel->getString(), "3");
    EXPECT_EQ(hud()->ultimateButton->getNormalFile(), "vek_ui_btnDaZhao2.png");
    ASSERT_TRUE(stepToFight());
    clearEvents();

    // Shield: the preferences store, before any frame has run.
    tapNode(hud()->shieldButton);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), 1);
    EXPECT_EQ(hud()->shieldCount, 1);
    EXPECT_EQ(hud()->shieldCountLabel->getString(), "1");
    EXPECT_TRUE(hero()->shieldActive);
    engine::Node* shieldMark = hero()->heroArmature->getChildByName("huDunNow");
    ASSERT_NE(shieldMark, nullptr);
    EXPECT_EQ(shieldMark->getLocalZOrder(), 100);

    // Magnet: the key/value store, as decimal text.
    tapNode(hud()->magnetButton);
    EXPECT_EQ(readStore(SavedKeys::Game_CiTieNum), "2");
    EXPECT_EQ(hud()->magnetCountLabel->getString(), "2");
    EXPECT_FLOAT_EQ(timeOfMagnet, 15.0f);
    engine::Node* magnetMark = hero()->heroArmature->getChildByName("ciTie");
    ASSERT_NE(magnetMark, nullptr);
    EXPECT_EQ(magnetMark->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(magnetMark->getRotation(), 90.0f);

    // Ultimate: the hero's own key only.
    tapNode(hud()->ultimateButton);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao2Num), 0);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao1Num), 7);
    EXPECT_EQ(hud()->ultimateCountLabel->getString(), "0");
    EXPECT_TRUE(hud()->ultimateActive);

    EXPECT_EQ(soundCount(kClick), 3);
    EXPECT_EQ(soundCount("qom_audio/Sfx/sfx_ciTie.ogg"), 1);
    EXPECT_EQ(soundCount("qom_audio/Sfx/Music_skill.ogg"), 1);

    // The spent items stay spent in the next battle.
    BattleSetup next;
    next.hero = 2;
    next.shields = prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum);
    next.magnets = std::atoi(readStore(SavedKeys::Game_CiTieNum).c_str());
    ASSERT_NO_FATAL_FAILURE(openBattle(next));
    EXPECT_EQ(hud()->shieldCount, 1);
    EXPECT_EQ(hud()->magnetCount, 2);
    EXPECT_EQ(hud()->ultimateCount, 0);
}

TEST_F(HudTest, MagnetRunsFifteenSecondsAndARefreshOfTheStocksLeavesItAlone) {
    BattleSetup setup;
    setup.hero = 6;
    setup.magnets = 1;
    ASSERT_NO_FATAL_FAILURE(openBattle(setup));
    ASSERT_TRUE(stepToFight());
    tapNode(hud()->magnetButton);
    ASSERT_NE(hero()->heroArmature->getChildByName("ciTie"), nullptr);

    // Credited from outside the battle (a gift pack), then refreshed.
    prefs()->setIntegerForKey(SavedKeys::Game_DaZhao3Num, 4);
    prefs()->setIntegerForKey(SavedKeys::Game_HuDunNum, 2);
    writeStore(SavedKeys::Game_CiTieNum, "5");
    fixture.step(30);
    const float magnetLeft = timeOfMagnet;
    hud()->updateVelua();
    EXPECT_EQ(hud()->ultimateCount, 4);
    EXPECT_EQ(hud()->shieldCount, 2);
    EXPECT_EQ(hud()->magnetCount, 5);
    EXPECT_EQ(hud()->ultimateCountLabel->getString(), "4");
    EXPECT_EQ(hud()->shieldCountLabel->getString(), "2");
    EXPECT_EQ(hud()->magnetCountLabel->getString(), "5");
    EXPECT_EQ(timeOfMagnet, magnetLeft);
    EXPECT_NE(hero()->heroArmature->getChildByName("ciTie"), nullptr);

    // The clock ends the magnet and takes its mark away.
    ASSERT_TRUE(
        fixture.stepUntil([this] { return hero()->heroArmature->getChildByName("ciTie") == nullptr; }, 16 * 60));
    EXPECT_LE(timeOfMagnet, 0.0f);
}

// The magnet and shield buttons hang their mark only when the hero wears
// none: a magnet pressed after its clock ran out but before the countdown's
// next tick took the old mark away, and a shield raised after one that broke
// while the hero could not move (which leaves its mark).
TEST_F(HudTest, MagnetAndShieldButtonsNeverHangASecondMark) {
    BattleSetup setup;
    setup.shields = 2;
    setup.magnets = 2;
    ASSERT_NO_FATAL_FAILURE(openBattle(setup));
    ASSERT_TRUE(stepToFight());
    auto marks = [this](const std::string& name) {
        int n = 0;
        for (engine::Node* c : hero()->heroArmature->getChildren()) n += c->getName() == name;
        return n;
    };

    tapNode(hud()->magnetButton);
    ASSERT_TRUE(fixture.stepUntil([] { return timeOfMagnet <= 0.0f; }, 16 * 60));
    ASSERT_EQ(marks("ciTie"), 1);
    tapNode(hud()->magnetButton);
    EXPECT_FLOAT_EQ(timeOfMagnet, 15.0f);
    EXPECT_EQ(marks("ciTie"), 1);
    ASSERT_TRUE(fixture.stepUntil([&] { return marks("ciTie") == 0; }, 16 * 60));

    tapNode(hud()->shieldButton);
    ASSERT_EQ(marks("huDunNow"), 1);
    isPlayerMove = false;
    hud()->playerBeiGongJi();
    isPlayerMove = true;
    ASSERT_FALSE(hero()->shieldActive);
    ASSERT_EQ(marks("huDunNow"), 1);
    hero()->invincibleTimer = 0;
    tapNode(hud()->shieldButton);
    EXPECT_TRUE(hero()->shieldActive);
    EXPECT_EQ(hud()->shieldCount, 0);
    EXPECT_EQ(marks("huDunNow"), 1);
}

TEST_F(HudTest, PressesWhileAnItemRunsOnlyClick) {
    BattleSetup setup;
    setup.shields = 3;
    setup.ultimates = 3;
    setup.magnets = 3;
    ASSERT_NO_FATAL_FAILURE(openBattle(setup));
    ASSERT_TRUE(stepToFight());
    tapNode(hud()->shieldButton);
    tapNode(hud()->ultimateButton);
    // Past the transformation, which holds the whole battle (its buttons too).
    ASSERT_TRUE(fixture.stepUntil([] { return timeOfDaZhao > 0.0f; }, 400));
    // A magnet from a pickup is running.
    timeOfMagnet = 5.0f;
    clearEvents();

    tapNode(hud()->shieldButton);
    tapNode(hud()->ultimateButton);
    tapNode(hud()->magnetButton);
    EXPECT_EQ(sounds(), std::vector<std::string>(3, kClick));
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), 2);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao1Num), 2);
    EXPECT_EQ(readStore(SavedKeys::Game_CiTieNum), "3");
    EXPECT_EQ(hero()->heroArmature->getChildByName("ciTie"), nullptr);
    EXPECT_FLOAT_EQ(timeOfMagnet, 5.0f);
}

TEST_F(HudTest, ButtonsAreDeadUnlessTheHeroLivesAndTheButtonsAreOn) {
    struct Case {
        const char* when;
        bool fight;  // step to the fight first
        bool buttonsOn;
        float hp;
    };
    const Case cases[] = {
        {"during the fly-in", false, false, 3.0f},
        {"after the level's end", true, false, 3.0f},
        {"with the hero down", true, true, 0.0f},
    };
    for (const Case& c : cases) {
        BattleSetup setup;
        setup.shields = 1;
        setup.ultimates = 1;
        setup.magnets = 1;
        ASSERT_NO_FATAL_FAILURE(openBattle(setup));
        if (c.fight) {
            ASSERT_TRUE(stepToFight()) << c.when;
        }
        btnDown = c.buttonsOn;
        playerHp = c.hp;
        clearEvents();
        engine::Node* buttons[] = {pauseButton(), hud()->ultimateButton, hud()->shieldButton, hud()->magnetButton};
        const size_t childrenBefore = hud()->getChildrenCount();
        for (engine::Node* button : buttons) {
            ASSERT_NE(button, nullptr);
            hero()->touchActive = true;
            tapNode(button);
            // The press frees the drag, and does nothing else.
            EXPECT_FALSE(hero()->touchActive) << c.when << " tag " << button->getTag();
        }
        EXPECT_TRUE(sounds().empty()) << c.when;
        EXPECT_EQ(hud()->getChildrenCount(), childrenBefore) << c.when;
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), 1) << c.when;
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao1Num), 1) << c.when;
        EXPECT_EQ(readStore(SavedKeys::Game_CiTieNum), "1") << c.when;
        EXPECT_FALSE(hero()->shieldActive) << c.when;
        EXPECT_FALSE(hud()->ultimateActive) << c.when;
        EXPECT_FLOAT_EQ(timeOfMagnet, 0.0f) << c.when;
        EXPECT_FALSE(enemyLayerPaused()) << c.when;
    }
}

TEST_F(HudTest, AnEmptyStockPausesTheBattleAndOpensTheShop) {
    const int tags[] = {KolGameUiLayer::kTagUltimate, KolGameUiLayer::kTagShield, KolGameUiLayer::kTagMagnet};
    for (int tag : tags) {
        ASSERT_NO_FATAL_FAILURE(openBattle(BattleSetup()));
        ASSERT_TRUE(stepToFight());
        clearEvents();
        engine::Node* button = tag == KolGameUiLayer::kTagUltimate ? static_cast<engine::Node*>(hud()->ultimateButton)
                               : tag == KolGameUiLayer::kTagShield ? static_cast<engine::Node*>(hud()->shieldButton)
                                                                   : static_cast<engine::Node*>(hud()->magnetButton);
        tapNode(button);
        auto* shop = fixture.findByType<Vantor::QOM_PropShop>(hud());
        ASSERT_NE(shop, nullptr) << "tag " << tag;
        EXPECT_EQ(shop->getParent(), hud());
        EXPECT_EQ(shop->getLocalZOrder(), 999999);
        EXPECT_EQ(soundCount(kClick), 1) << "tag " << tag;
        EXPECT_TRUE(enemyLayerPaused()) << "tag " << tag;
        // Nothing spent, nothing started.
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), 0);
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao1Num), 0);
        EXPECT_EQ(readStore(SavedKeys::Game_CiTieNum), "0");
        EXPECT_FALSE(hud()->ultimateActive);
        EXPECT_FALSE(hero()->shieldActive);
        EXPECT_FLOAT_EQ(timeOfMagnet, 0.0f);
    }
}

TEST_F(HudTest, PauseButtonPausesTheBattleUnderThePausePanel) {
    ASSERT_NO_FATAL_FAILURE(openBattle(BattleSetup()));
    ASSERT_TRUE(stepToFight());
    clearEvents();
    tapNode(pauseButton());
    auto* panel = fixture.findByType<Vantor::KolGamePauseLayer>(hud());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), hud());
    EXPECT_EQ(hud()->getChildren().back(), panel);
    EXPECT_EQ(soundCount(kClick), 1);
    EXPECT_TRUE(enemyLayerPaused());
    // The paused HUD takes no more presses.
    clearEvents();
    tapNode(hud()->shieldButton);
    EXPECT_EQ(soundCount(kClick), 0);
}

TEST_F(HudTest, TutorialHidesEveryButtonAndBannerAdvertsLowerTheHud) {
    BattleSetup tutorial;
    tutorial.level = 99;
    ASSERT_NO_FATAL_FAILURE(openBattle(tutorial));
    EXPECT_FALSE(pauseButton()->isVisible());
    EXPECT_FALSE(hud()->shieldButton->isVisible());
    EXPECT_FALSE(hud()->ultimateButton->isVisible());
    EXPECT_FALSE(hud()->magnetButton->isVisible());

    BattleSetup banner;
    banner.banner = true;
    ASSERT_NO_FATAL_FAILURE(openBattle(banner));
    EXPECT_TRUE(pauseButton()->isVisible());
    EXPECT_EQ(hud()->heartPanel->getPosition(), engine::Vec2(75, 697));
    EXPECT_EQ(hud()->shieldButton->getPosition(), engine::Vec2(44, 94));
    EXPECT_EQ(hud()->ultimateButton->getPosition(), engine::Vec2(436, 94));
    EXPECT_EQ(hud()->magnetButton->getPosition(), engine::Vec2(44, 188));
    bool frameShown = false;
    for (engine::Node* child : hud()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getTexture() && sprite->getTexture()->getName().find("kuang.png") != std::string::npos) {
            frameShown = sprite->getPosition() == engine::Vec2(240, 762) && sprite->getLocalZOrder() == 2;
        }
    }
    EXPECT_TRUE(frameShown);
}

}  // namespace

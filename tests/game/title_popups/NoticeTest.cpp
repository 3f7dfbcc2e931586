// The notice popups: the three notices and their buttons, and the toy
// notice's keys across three days of boots and titles with a set clock.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "Fixture.h"
#include "LoadingScene.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "assets/Texture2D.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/XiangQingLayer.h"
#include "storage/UserDefault.h"

namespace {

std::string textureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

// The toy picture of a notice ("" for the building notice).
std::string toyArt(GongGaoLayer* notice) {
    for (engine::Node* child : notice->getChildren()) {
        const std::string name = textureOf(child);
        if (name.find("gonggao_lip_") != std::string::npos) return name;
    }
    return "";
}

std::string itemImage(engine::MenuItemSprite* item) {
    return item ? textureOf(item->getNormalImage()) : "";
}

class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        prefs = engine::UserDefault::getInstance();
    }
    void TearDown() override { screentest::resetToLaunch(); }

    GongGaoLayer* openNotice(int type) {
        GongGao_type = type;
        engine::Scene* scene = fixture.runScene();
        GongGaoLayer* notice = GongGaoLayer::create();
        scene->addChild(notice, 1000);
        fixture.step(40);
        return notice;
    }
    // Presses an item and lets the board pop out.
    void press(GongGaoLayer* notice, engine::MenuItemSprite* item) {
        notice->menuSpriteCallback(item);
        fixture.step(10);
    }
    int pref(const char* key) { return prefs->getIntegerForKey(key, 0); }

    engine::test::Fixture fixture;
    engine::UserDefault* prefs = nullptr;
};

TEST_F(NoticeTest, EachTypeShowsItsBoardAndButtonsAndOnlyTheBuildingNoticeCanBeClosed) {
    const struct {
        int type;
        int artKey;  // "genghuan"
        const char* board;
        const char* toy;
        const char* action;
        bool closeButton;
    } cases[] = {
        {1, 0, "MainUI/gonggao/gonggao_001.png", "", "MainUI/gonggao/gonggao_btn2.png", true},
        {2, 0, "MainUI/gonggao/gonggao_002.png", "MainUI/gonggao/gonggao_lip_003.png", "MainUI/gonggao/gonggao_btn.png",
         false},
        {2, 1, "MainUI/gonggao/gonggao_002.png", "MainUI/gonggao/gonggao_lip_001.png", "MainUI/gonggao/gonggao_btn.png",
         false},
        {3, 0, "MainUI/gonggao/gonggao_002.png", "MainUI/gonggao/gonggao_lip_004.png",
         "MainUI/gonggao/gonggao_lqbtn.png", false},
        {3, 1, "MainUI/gonggao/gonggao_002.png", "MainUI/gonggao/gonggao_lip_002.png",
         "MainUI/gonggao/gonggao_lqbtn.png", false},
        // A type the menus never set: the plain toy notice, which can be left.
        {9, 0, "MainUI/gonggao/gonggao_002.png", "MainUI/gonggao/gonggao_lip_003.png", "MainUI/gonggao/gonggao_btn.png",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", art " << c.artKey);
        prefs->setIntegerForKey("genghuan", c.artKey);
        GongGaoLayer* notice = openNotice(c.type);
        EXPECT_EQ(GongGao_TianShu, c.artKey);
        EXPECT_EQ(textureOf(notice->noticeBoard), c.board);
        EXPECT_FLOAT_EQ(notice->noticeBoard->getScale(), 1);
        EXPECT_EQ(toyArt(notice), c.toy);
        EXPECT_EQ(itemImage(notice->actionItem), c.action);
        EXPECT_EQ(notice->closeItem != nullptr, c.closeButton);
        EXPECT_EQ(notice->actionItem->getNumberOfRunningActions() > 0, c.type == 1)
            << "only the building button pulses";
    }
    EXPECT_TRUE(fixture.logged("notice type 9"));
}

TEST_F(NoticeTest, TheBuildingNoticeClosesOrLeavesTheScreenItIsOn) {
    prefs->setIntegerForKey("genghuan", 0);
    prefs->setIntegerForKey("diertian", 1);
    GongGaoLayer* notice = openNotice(1);
    engine::Scene* scene = fixture.runningScene();
    press(notice, notice->closeItem);
    EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr);

    // The button leads to the building screen with its music, every time.
    for (int i = 0; i < 2; ++i) {
        notice = openNotice(1);
        scene = fixture.runningScene();
        MainMenu_music_type = 0;
        press(notice, notice->actionItem);
        EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr);
        EXPECT_NE(fixture.runningScene(), scene);
        EXPECT_EQ(battletest::screenName(fixture), "NewJianZaoLayer");
        EXPECT_EQ(MainMenu_music_type, 1);
    }
    EXPECT_EQ(pref("genghuan"), 0);
    EXPECT_EQ(pref("diertian"), 1) << "only the toy claim touches the toy keys";
}

class ToyNoticeDaysTest : public NoticeTest {
protected:
    // A boot on that day (the loading screen's day check), then the title.
    MainScene* bootAndOpenTitle(int day) {
        engine::Clock::setLocal(2026, 3, day, 10, 0, 0);
        LoadingScene* loader = LoadingScene::create();
        EXPECT_NE(loader, nullptr);
        if (loader) loader->checkToyNoticeDay();
        // Today's login reward already taken.
        battletest::writeStore("yearMr", "2026");
        battletest::writeStore("monthMr", "3");
        battletest::writeStore("dayMr", std::to_string(day));
        battletest::writeStore("continue", "1");
        fixture.runScene(MainScene::createScene());
        fixture.step(40);
        return fixture.findByType<MainScene>();
    }
    struct Keys {
        int shown, secondDay, claimDay, art;
    };
    Keys keys() { return {pref("WanJuLingMei"), pref("diertian"), pref("WanJu_Ri"), pref("genghuan")}; }
    void expectKeys(const Keys& expected) {
        const Keys now = keys();
        EXPECT_EQ(now.shown, expected.shown) << "WanJuLingMei";
        EXPECT_EQ(now.secondDay, expected.secondDay) << "diertian";
        EXPECT_EQ(now.claimDay, expected.claimDay) << "WanJu_Ri";
        EXPECT_EQ(now.art, expected.art) << "genghuan";
    }
    // Claims on the type-3 notice, then follows the details back to the toy
    // notice and leaves it.
    void claimAndFollowDetails(GongGaoLayer* notice, int claimDay, int newArt) {
        press(notice, notice->actionItem);
        EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr);
        XiangQingLayer* details = fixture.findByType<XiangQingLayer>();
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->getParent(), fixture.runningScene());
        EXPECT_EQ(details->getLocalZOrder(), 996);
        expectKeys({1, 0, claimDay, newArt});

        details->menuSpriteCallback(details->detailsItem);
        details->menuSpriteCallback(details->detailsItem);  // a second press changes nothing
        fixture.step(10);
        EXPECT_EQ(fixture.findByType<XiangQingLayer>(), nullptr);
        GongGaoLayer* again = fixture.findByType<GongGaoLayer>();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(fixture.findAllByType<GongGaoLayer>().size(), 1u);
        EXPECT_EQ(GongGao_type, 2);
        EXPECT_EQ(again->getParent(), fixture.runningScene());
        EXPECT_EQ(again->getLocalZOrder(), 1410065407);
        EXPECT_EQ(toyArt(again), newArt ? "MainUI/gonggao/gonggao_lip_001.png" : "MainUI/gonggao/gonggao_lip_003.png");
        EXPECT_EQ(again->closeItem, nullptr);
        press(again, again->actionItem);
        EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr);
        expectKeys({1, 0, claimDay, newArt});
    }
};

TEST_F(ToyNoticeDaysTest, TheToyNoticeCycleAcrossThreeDays) {
    battletest::writeStore("GameZhiYin", "1");
    Global::getInstance()->toyClaimShown = true;

    // Day 1: the first boot stores the day; the title shows the plain notice once.
    MainScene* title = bootAndOpenTitle(14);
    GongGaoLayer* notice = fixture.findByType<GongGaoLayer>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParent(), title);
    EXPECT_EQ(toyArt(notice), "MainUI/gonggao/gonggao_lip_003.png");
    EXPECT_EQ(itemImage(notice->actionItem), "MainUI/gonggao/gonggao_btn.png");
    expectKeys({1, 0, 14, 0});
    // Taps beside the board reach neither the notice nor the title under it.
    FanHuiXuanMurra = 5;
    fixture.tap(engine::Vec2(8, 20));
    fixture.tap(engine::Vec2(470, 780));
    fixture.step();
    EXPECT_EQ(FanHuiXuanMurra, 5);
    EXPECT_EQ(fixture.findByType<GongGaoLayer>(), notice);
    press(notice, notice->actionItem);
    EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr);
    expectKeys({1, 0, 14, 0});
    bootAndOpenTitle(14);
    EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr) << "seen today";

    // Day 2: the notice with the claim button; claiming flips the art.
    bootAndOpenTitle(15);
    notice = fixture.findByType<GongGaoLayer>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(GongGao_type, 3);
    EXPECT_EQ(toyArt(notice), "MainUI/gonggao/gonggao_lip_004.png");
    EXPECT_EQ(itemImage(notice->actionItem), "MainUI/gonggao/gonggao_lqbtn.png");
    expectKeys({1, 1, 14, 0});
    ASSERT_NO_FATAL_FAILURE(claimAndFollowDetails(notice, 15, 1));
    bootAndOpenTitle(15);
    EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr);

    // Day 3: the claim notice again, in the other art; claiming flips it back.
    bootAndOpenTitle(16);
    notice = fixture.findByType<GongGaoLayer>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(GongGao_type, 3);
    EXPECT_EQ(toyArt(notice), "MainUI/gonggao/gonggao_lip_002.png");
    expectKeys({1, 1, 15, 1});
    notice->menuSpriteCallback(notice->actionItem);                 // pressed twice before the board is gone:
    ASSERT_NO_FATAL_FAILURE(claimAndFollowDetails(notice, 16, 0));  // one claim, one flip
}

}  // namespace

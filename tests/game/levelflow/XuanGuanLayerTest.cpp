// The level select's first form: its scene, its registry slot, its music when
// the screen before asks for it, and the cloud entry that keeps touches off
// until the cloud has lifted.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "armature/Armature.h"
#include "menus/levelflow/XuanGuanLayer.h"

namespace {

class XuanGuanLayerTest : public ::testing::Test {
protected:
    void TearDown() override {
        XuanGuan_Type = 0;
        MainMenu_music_type = 1;
        engine::AutoreleasePool::instance().drain();
    }
    XuanGuanLayer* open() {
        fixture.runScene(XuanGuanLayer::createScene());
        return fixture.findByType<XuanGuanLayer>();
    }
    engine::test::Fixture fixture;
};

TEST_F(XuanGuanLayerTest, EntersUnderTheCloudAndTakesTouchesOnceItHasLifted) {
    XuanGuan_Type = 1;
    MainMenu_music_type = 0;
    XuanGuanLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Global::getInstance()->xuanGuanLayer, screen);
    EXPECT_FALSE(screen->_getXuanGuanTouch());
    ASSERT_NE(screen->entryCloud, nullptr);
    EXPECT_EQ(screen->entryCloud->getArmatureName(), "vekcloud01");
    EXPECT_TRUE(fixture.events("music").empty()) << "music only when asked for";

    ASSERT_TRUE(fixture.stepUntil([screen] { return screen->_getXuanGuanTouch(); }, 300));
    EXPECT_EQ(screen->entryCloud, nullptr);
    EXPECT_TRUE(fixture.findAllByType<engine::Armature>(screen).empty());

    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    fixture.step();
    EXPECT_EQ(Global::getInstance()->xuanGuanLayer, nullptr) << "the slot is cleared when the screen goes";
}

TEST_F(XuanGuanLayerTest, EntersPlainlyAndStartsItsMusicWhenAskedFor) {
    XuanGuan_Type = 0;
    MainMenu_music_type = 1;
    XuanGuanLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->_getXuanGuanTouch());
    EXPECT_EQ(screen->entryCloud, nullptr);
    const auto music = fixture.events("music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().details, "play MainUI/sound/xuanrenMusic.ogg loop");
}

}  // namespace

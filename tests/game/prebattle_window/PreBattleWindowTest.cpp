// The pre-battle popup and the stamina refill over it, drawn by the window
// backend under SDL's offscreen driver with placeholder art: the screenshot
// shows the dimmed level select, the panel, and the start and level-up
// buttons where their taps land. With TARVOQUEST_SHOT_DIR set the
// screenshots are also kept there ("prebattle.png", "refill.png"), to look at.
#include <gtest/gtest.h>

#ifdef TARVOQUEST_HAVE_SDL

#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "WindowShot.h"
#include "menus/levelflow/NewBuChongTiLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/levelflow/ZhanQianLayer.h"

namespace {

using windowtest::designPixel;
using windowtest::Rgb;

// The level select with the popup for level 3 over it, hero 2 at level 3;
// with `refill` the refill popup is opened over the popup too.
class PreBattleApp : public engine::Application {
public:
    explicit PreBattleApp(bool refill) : _refill(refill) {}
    bool applicationDidFinishLaunching() override {
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(480, 800,
                                                                                  engine::ResolutionPolicy::ExactFit);
        XuanGuan_Type = 0;
        MainMenu_music_type = 0;
        engine::Scene* scene = XuanGuanLayer::createScene();
        // Something bright behind the popup, so the dimming shows.
        scene->addChild(engine::LayerColor::create(engine::Color4B(200, 200, 200, 255)), -1);
        engine::Director::getInstance()->runWithScene(scene);
        XuanGuanLayer* levelSelect = Global::getInstance()->xuanGuanLayer;
        Game_GuanKa = 3;
        ZhanQianLayer* popup = ZhanQianLayer::create();
        levelSelect->addChild(popup, 99999999);
        levelSelect->popupOpen = true;
        if (_refill) popup->addChild(NewBuChongTiLiLayer::create(), 99999);
        return true;
    }

private:
    bool _refill;
};

class PreBattleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        battletest::writeStore(SavedKeys::GameTiLi, "117");
        battletest::writeStore(SavedKeys::GameZhiYin, "17");
        battletest::writeStore(SavedKeys::formatKey(SavedKeys::XingUnlock, 3), "2");
        battletest::writeStore(SavedKeys::formatKey(SavedKeys::LevelNum, 2), "3");
        RenWu_ID = 2;
        Global::getInstance()->staminaMinutes = 4;
        Global::getInstance()->staminaSeconds = 5;
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    // Runs 1.5 s and loads the screenshot; null when SDL cannot open.
    SDL_Surface* shoot(bool refill, const std::string& name) {
        PreBattleApp app(refill);
        return windowtest::shootWindow(app, 1.5, fixture.dataDir(), name);
    }
    engine::test::Fixture fixture;
};

TEST_F(PreBattleWindowTest, ThePopupDimsTheScreenAndShowsItsPanelAndButtons) {
    SDL_Surface* shot = shoot(false, "prebattle.png");
    if (!shot) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
    const Rgb corner = designPixel(shot, 5, 400);
    EXPECT_LT(corner.brightness(), 200 * 3 * 60 / 255 + 12) << "the level select is dimmed to about a fifth";
    EXPECT_GT(corner.brightness(), 0) << "and still shows through";
    // The panel and the two buttons are drawn over the dimming.
    for (const engine::Vec2& p : {engine::Vec2(230, 425), engine::Vec2(344, 193), engine::Vec2(128, 192)})
        EXPECT_NE(designPixel(shot, p.x, p.y).brightness(), corner.brightness()) << p.x << "," << p.y;
    SDL_FreeSurface(shot);
}

TEST_F(PreBattleWindowTest, TheRefillOpensOverThePopup) {
    SDL_Surface* shot = shoot(true, "refill.png");
    if (!shot) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
    const Rgb corner = designPixel(shot, 5, 400);
    EXPECT_LT(corner.brightness(), 40) << "dimmed twice";
    EXPECT_NE(designPixel(shot, 238, 424).brightness(), corner.brightness()) << "the refill's panel";
    SDL_FreeSurface(shot);
}

}  // namespace

#else

TEST(PreBattleWindowTest, SkippedWithoutSdl) {
    GTEST_SKIP() << "built without the SDL2 window backend";
}

#endif

// The victory screen once its count has ended and the defeat overlay, drawn
// by the window backend under SDL's offscreen driver with placeholder art:
// the screenshots show the panels and the buttons where their taps land.
// With TARVOQUEST_SHOT_DIR set the screenshots are also kept there
// ("victory.png", "defeat.png"), to look at.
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
#include "battle/scene/BattleGlobals.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"

namespace {

using windowtest::designPixel;
using windowtest::Rgb;

class ResultsApp : public engine::Application {
public:
    explicit ResultsApp(bool victory) : _victory(victory) {}
    bool applicationDidFinishLaunching() override {
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(480, 800,
                                                                                  engine::ResolutionPolicy::ExactFit);
        if (_victory) {
            engine::Director::getInstance()->runWithScene(NewShengLiLayer::createScene());
            return true;
        }
        // The defeat overlay lies over the battle; something bright stands in for it.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(200, 200, 200, 255)));
        scene->addChild(NewShiBaiLayer::create(), 999999);
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }

private:
    bool _victory;
};

class ResultsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        Global::getInstance()->bannerAdsEnabled = false;
        battletest::writeStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, 4), "1");
        battletest::writeStore(SavedKeys::Game_HongBaoNum, "3");
        battletest::writeStore(SavedKeys::Game_YaoShi, "2");
        Game_GuanKa = currentLevelID = 4;
        stars_now = 3;
        currentScoreNum = 4321;
        currentHongBaoNum = 1;
    }
    void TearDown() override {
        screentest::resetToLaunch();
        currentLevelID = 3;
        stars_now = 0;
        currentHongBaoNum = 0;
        isInLevel = false;
        engine::AutoreleasePool::instance().drain();
    }
    // Runs the seconds given and loads the screenshot; null when SDL cannot open.
    SDL_Surface* shoot(bool victory, double seconds, const std::string& name) {
        ResultsApp app(victory);
        return windowtest::shootWindow(app, seconds, fixture.dataDir(), name);
    }
    engine::test::Fixture fixture;
};

TEST_F(ResultsWindowTest, TheSettledVictoryShowsItsPanelAndItsThreeButtons) {
    SDL_Surface* shot = shoot(true, 3.0, "victory.png");
    if (!shot) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
    const Rgb background = designPixel(shot, 470, 420);
    for (const engine::Vec2& p :
         {engine::Vec2(228, 337), engine::Vec2(76, 58), engine::Vec2(212, 58), engine::Vec2(384, 58)})
        EXPECT_NE(designPixel(shot, p.x, p.y), background) << p.x << "," << p.y;
    SDL_FreeSurface(shot);
}

TEST_F(ResultsWindowTest, TheDefeatOverlayShowsItsPanelAndButtons) {
    SDL_Surface* shot = shoot(false, 1.0, "defeat.png");
    if (!shot) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
    const Rgb background = designPixel(shot, 470, 100);
    // The panel, the retry button (10, -25) and the back button (169, 241) on it.
    for (const engine::Vec2& p : {engine::Vec2(240, 397), engine::Vec2(250, 372), engine::Vec2(409, 638)})
        EXPECT_NE(designPixel(shot, p.x, p.y), background) << p.x << "," << p.y;
    SDL_FreeSurface(shot);
}

}  // namespace

#else

TEST(ResultsWindowTest, SkippedWithoutSdl) {
    GTEST_SKIP() << "built without the SDL2 window backend";
}

#endif

// Hero select drawn by the window backend under SDL's offscreen driver with
// placeholder art, banner adverts off: every control is drawn where its tap
// lands. With TARVOQUEST_SHOT_DIR set the screenshot is also kept there
// ("heroselect.png"), to look at.
#include <gtest/gtest.h>

#ifdef TARVOQUEST_HAVE_SDL

#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "WindowShot.h"
#include "menus/title/XuanMurraLayer.h"

namespace {

using windowtest::designPixel;
using windowtest::Rgb;

class HeroSelectApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(480, 800,
                                                                                  engine::ResolutionPolicy::ExactFit);
        engine::Director::getInstance()->runWithScene(XuanMurraLayer::createScene());
        return true;
    }
};

class HeroSelectWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        Global::getInstance()->bannerAdsEnabled = false;
        MainMenu_music_type = 0;
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    engine::test::Fixture fixture;
};

TEST_F(HeroSelectWindowTest, EveryControlIsDrawnWhereItsTapLands) {
    HeroSelectApp app;
    SDL_Surface* shot = windowtest::shootWindow(app, 1.5, fixture.dataDir(), "heroselect.png");
    if (!shot) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
    // An empty stretch of the background, between the power panel and the heroes.
    const Rgb background = designPixel(shot, 240, 640);
    const struct {
        const char* control;
        engine::Vec2 at;
    } controls[] = {
        {"start", {240, 60}},    {"level-up", {100, 190}},    {"star-up", {380, 190}},  {"previous", {30, 330}},
        {"next", {450, 330}},    {"power panel", {460, 700}}, {"activity", {175, 700}}, {"complaint", {56, 710}},
        {"preview", {450, 560}}, {"back", {20, 780}},
    };
    for (const auto& c : controls)
        EXPECT_NE(designPixel(shot, c.at.x, c.at.y), background) << c.control << " at " << c.at.x << "," << c.at.y;
    SDL_FreeSurface(shot);
}

}  // namespace

#else

TEST(HeroSelectWindowTest, SkippedWithoutSdl) {
    GTEST_SKIP() << "built without the SDL2 window backend";
}

#endif

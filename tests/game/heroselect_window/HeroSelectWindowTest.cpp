// Hero select drawn by the window backend under SDL's offscreen driver with
// placeholder art, banner adverts off: every control is drawn where its tap
// lands. With TARVOQUEST_SHOT_DIR set the screenshot is also kept there
// ("heroselect.png"), to look at.
#include <gtest/gtest.h>

#ifdef TARVOQUEST_HAVE_SDL

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "menus/title/XuanMurraLayer.h"
#include "platform/sdl/SdlBackend.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver that SDL loads for a window keeps allocations it never frees.
extern "C" const char* __lsan_default_options() {
    return "leak_check_at_exit=0";
}
#endif

namespace {

// The pixel under a design-space point (y up) of a 480 x 800 screenshot.
Uint32 designPixel(SDL_Surface* s, float x, float y) {
    Uint32 value = 0;
    SDL_LockSurface(s);
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<int>(800 - y) * s->pitch;
    std::memcpy(&value, row + static_cast<int>(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    return value;
}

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
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        battletest::resetGlobal();
        Global::getInstance()->bannerAdsEnabled = false;
        RenWu_ID = 1;
        MainMenu_music_type = 0;
    }
    void TearDown() override {
        battletest::resetGlobal();
        MainMenu_music_type = 1;
        engine::AutoreleasePool::instance().drain();
    }
    engine::test::Fixture fixture;
};

TEST_F(HeroSelectWindowTest, EveryControlIsDrawnWhereItsTapLands) {
    HeroSelectApp app;
    engine::SdlOptions options;
    options.seconds = 1.5;
    options.screenshot = fixture.dataDir() + "/heroselect.png";
    options.realTime = false;
    options.software = true;
    engine::SdlBackend backend(options);
    if (!backend.open()) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
    ASSERT_EQ(backend.run(app), 0);
    if (const char* keep = std::getenv("TARVOQUEST_SHOT_DIR")) {
        std::ifstream from(options.screenshot, std::ios::binary);
        std::ofstream to(std::string(keep) + "/heroselect.png", std::ios::binary);
        to << from.rdbuf();
    }
    SDL_Surface* shot = IMG_Load(options.screenshot.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // An empty stretch of the background, between the power panel and the heroes.
    const Uint32 background = designPixel(shot, 240, 640);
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

// The window backend under SDL's offscreen driver: a scene with a
// placeholder sprite becomes a 480 x 800 screenshot, pictures land the right
// way up with their flips and turns, and blend, clip and layer calls act on
// the pixels they should.
#include <gtest/gtest.h>

#ifdef TARVOQUEST_HAVE_SDL

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Fixture.h"
#include "assets/Texture2D.h"
#include "assets/TextureCache.h"
#include "host/DesktopHost.h"
#include "host/JniHelper.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

// Sanitizer builds: the GL driver SDL loads for a window (Mesa, through
// EGL, with threads of its own) keeps allocations it never frees, and their
// frames cannot be named in a suppression once the library is unloaded. So
// there is no leak check at exit; the tests that draw into memory, with no
// window and no driver, check for leaks themselves when they end.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
extern "C" const char* __lsan_default_options() {
    return "leak_check_at_exit=0";
}
#define CHECK_NO_LEAKS() EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks: see the report above"
#else
#define CHECK_NO_LEAKS() (void)0
#endif

namespace {

using namespace engine;

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    SDL_LockSurface(s);
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

// The pixel under a design-space point of a 480 x 800 output (y up).
Rgb designPixel(SDL_Surface* s, float x, float y) {
    return pixelAt(s, static_cast<int>(x * s->w / 480.0f), static_cast<int>((800.0f - y) * s->h / 800.0f));
}

std::set<Uint32> coloursIn(SDL_Surface* s, int x0, int y0, int x1, int y1) {
    std::set<Uint32> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb p = pixelAt(s, x, y);
            colours.insert(static_cast<Uint32>(p.r << 16 | p.g << 8 | p.b));
        }
    return colours;
}

::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance = 8) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << "," << actual.g << "," << actual.b << ") expected ("
                                         << expected.r << "," << expected.g << "," << expected.b << ")";
}

// Launching runs a scene with a dark background and one sprite whose file
// does not exist.
class PlaceholderApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(20, 30, 60, 255)));
        Sprite* sprite = Sprite::create("ui/missing_boss.png");
        sprite->setName("boss");
        sprite->setPosition(240, 500);
        scene->addChild(sprite);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
};

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never a real window from a test, whatever the desktop offers.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        _dir = _fixture.dataDir();
    }
    engine::test::Fixture _fixture;
    std::string _dir;
};

TEST_F(SdlBackendTest, ScreenshotOfAScenePlaceholderShowsItsBoxAndName) {
    PlaceholderApp app;
    SdlOptions options;
    options.seconds = 3.0 / 60.0;
    options.screenshot = _dir + "/shot.png";
    options.realTime = false;
    options.software = true;
    SdlBackend backend(options);
    if (!backend.open()) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
    ASSERT_EQ(backend.run(app), 0);
    EXPECT_EQ(Director::currentFrame(), 3);

    SDL_Surface* shot = IMG_Load(options.screenshot.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 480);
    EXPECT_EQ(shot->h, 800);

    Node* boss = _fixture.findByName("boss");
    ASSERT_NE(boss, nullptr);
    Size size = boss->getContentSize();
    ASSERT_GT(size.width, 20);
    ASSERT_GT(size.height, 20);
    int x0 = static_cast<int>(240 - size.width / 2), x1 = static_cast<int>(240 + size.width / 2);
    int y0 = static_cast<int>(800 - 500 - size.height / 2), y1 = static_cast<int>(800 - 500 + size.height / 2);

    // Outside the box: only the background.
    EXPECT_TRUE(near(pixelAt(shot, 10, 10), {20, 30, 60}, 0));
    EXPECT_EQ(coloursIn(shot, 0, 0, 480, y0 - 2).size(), 1u);
    // The box is tinted, framed, and carries its name in text: a fill colour
    // that is not the background and many shades of the text's edges.
    Rgb centre = pixelAt(shot, (x0 + x1) / 2, y0 + 3);
    EXPECT_FALSE(near(centre, {20, 30, 60}, 4)) << "the box is drawn";
    EXPECT_GT(coloursIn(shot, x0 + 2, y0 + 2, x1 - 2, y1 - 2).size(), 4u) << "the name is written in the box";
    SDL_FreeSurface(shot);
}

#ifdef TARVOQUEST_APP_PATH
// The program as a person starts it, without a display.
TEST_F(SdlBackendTest, ProgramWritesAScreenshotWithTheOffscreenDriver) {
    std::string shot = _dir + "/app_shot.png";
    std::string command = std::string("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_VIDEODRIVER=offscreen '") +
                          TARVOQUEST_APP_PATH + "' --screenshot '" + shot + "' --seconds 1 --data-dir '" + _dir +
                          "/data' > '" + _dir + "/app.log' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << command;
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 480);
    EXPECT_EQ(image->h, 800);
    // Not one flat colour: at least a placeholder box with its name.
    EXPECT_GT(coloursIn(image, 0, 0, image->w, image->h).size(), 8u);
    SDL_FreeSurface(image);
}
#endif

TEST_F(SdlBackendTest, EndsWhenTheDirectorEnds) {
    struct EndingApp : Application {
        bool applicationDidFinishLaunching() override {
            Scene* scene = Scene::create();
            scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 0.1f, "end");
            Director::getInstance()->runWithScene(scene);
            return true;
        }
    } app;
    SdlOptions options;
    options.realTime = false;
    options.software = true;
    options.seconds = -1;  // no time limit: only the director ends it
    SdlBackend backend(options);
    if (!backend.open()) GTEST_SKIP() << SDL_GetError();
    ASSERT_EQ(backend.run(app), 0);
    EXPECT_GE(Director::currentFrame(), 6);
    EXPECT_LE(Director::currentFrame(), 8);
}

TEST_F(SdlBackendTest, TheHostsExitCallEndsTheWindowedProgram) {
    struct ExitingApp : Application {
        bool applicationDidFinishLaunching() override {
            Scene* scene = Scene::create();
            scene->scheduleOnce([](float) { JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "exitAppFunc", "()V"); },
                                0.1f, "exit");
            Director::getInstance()->runWithScene(scene);
            return true;
        }
    } app;
    SdlOptions options;
    options.realTime = false;
    options.software = true;
    options.seconds = 5;  // without the exit: 300 frames
    SdlBackend backend(options);
    if (!backend.open()) GTEST_SKIP() << SDL_GetError();
    ASSERT_EQ(backend.run(app), 0);
    EXPECT_LE(Director::currentFrame(), 8);
    EXPECT_EQ(DesktopHost::instance().calls().back().methodName, "exitAppFunc");
}

// Window events become touches and keys in design space, between frames.
TEST_F(SdlBackendTest, MouseFingersAndKeysReachTheListenersInDesignSpace) {
    std::vector<std::string> seen;
    struct InputApp : Application {
        std::vector<std::string>* seen;
        bool applicationDidFinishLaunching() override {
            Scene* scene = Scene::create();
            auto* touches = EventListenerTouchOneByOne::create();
            auto note = [this](const char* phase, Touch* t) {
                char line[64];
                std::snprintf(line, sizeof line, "%s %d %.0f,%.0f", phase, t->getId(), t->getLocation().x,
                              t->getLocation().y);
                seen->push_back(line);
            };
            touches->onTouchBegan = [note](Touch* t, Event*) {
                note("began", t);
                return true;
            };
            touches->onTouchMoved = [note](Touch* t, Event*) { note("moved", t); };
            touches->onTouchEnded = [note](Touch* t, Event*) { note("ended", t); };
            touches->onTouchCancelled = [note](Touch* t, Event*) { note("cancelled", t); };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
            auto* keys = EventListenerKeyboard::create();
            keys->onKeyPressed = [this](KeyCode k, Event*) { seen->push_back("pressed " + std::to_string(int(k))); };
            keys->onKeyReleased = [this](KeyCode k, Event*) { seen->push_back("released " + std::to_string(int(k))); };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
            Director::getInstance()->runWithScene(scene);
            return true;
        }
        void applicationDidEnterBackground() override { seen->push_back("background"); }
        void applicationWillEnterForeground() override { seen->push_back("foreground"); }
    } app;
    app.seen = &seen;
    SdlOptions options;
    options.realTime = false;
    options.software = true;
    SdlBackend backend(options);
    if (!backend.open()) GTEST_SKIP() << SDL_GetError();
    ASSERT_TRUE(backend.launch(app));
    ASSERT_TRUE(backend.frame());

    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    auto mouse = [&](Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    };
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    };
    auto key = [&](Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        push(e);
    };

    mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 240, 200);
    mouse(SDL_MOUSEMOTION, 250, 210);
    mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);  // imitated by a touch screen: ignored
    mouse(SDL_MOUSEBUTTONUP, 250, 210);
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 78, 0.75f, 0.25f);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 79, 0.5f, 1.0f);  // takes the free id again
    finger(SDL_FINGERUP, 79, 0.5f, 1.0f);
    finger(SDL_FINGERUP, 78, 0.75f, 0.25f);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, 1);  // auto-repeat: not a new press
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_F5);  // not a key the game knows
    ASSERT_TRUE(backend.frame());

    const std::string back = std::to_string(int(KeyCode::Back));
    const std::vector<std::string> expected = {
        "began 0 240,600", "moved 0 250,590",  "ended 0 250,590",                     // the mouse
        "began 1 120,400", "began 2 360,600",  "moved 1 240,400", "ended 1 240,400",  // two fingers
        "began 1 240,0",   "ended 1 240,0",    "ended 2 360,600",                     // a third one
        "pressed " + back, "released " + back,
    };
    EXPECT_EQ(seen, expected);

    // A window resized to half: the design space still covers all of it.
    SDL_SetWindowSize(backend.window(), 240, 400);
    ASSERT_TRUE(backend.frame());
    seen.clear();
    mouse(SDL_MOUSEBUTTONDOWN, 120, 100);
    mouse(SDL_MOUSEBUTTONUP, 60, 300);
    ASSERT_TRUE(backend.frame());
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 240,600", "ended 0 120,200"}));
    SDL_Surface* shot = backend.renderer()->capture();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 240) << "drawing follows the window's size";
    SDL_FreeSurface(shot);

    // Minimising the window sends the game to the background, once.
    seen.clear();
    auto windowEvent = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    };
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    mouse(SDL_MOUSEBUTTONDOWN, 120, 100);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // the button may come up elsewhere
    ASSERT_TRUE(backend.frame());
    EXPECT_EQ(seen, (std::vector<std::string>{"background", "foreground", "began 0 240,600", "cancelled 0 240,600"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(backend.frame()) << "closing the window ends the program";
}

// A picture of n x n pixels in four quadrants: red top-left, green
// top-right, blue bottom-left, white bottom-right (rows from the top, as in
// the file).
std::string writeQuadrantPng(const std::string& dir, int n = 2) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    Uint32* px = static_cast<Uint32*>(s->pixels);
    int stride = s->pitch / 4;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool right = x >= n / 2, bottom = y >= n / 2;
            bool white = right && bottom;
            Uint8 r = (!right && !bottom) || white ? 255 : 0;
            Uint8 g = (right && !bottom) || white ? 255 : 0;
            Uint8 b = (!right && bottom) || white ? 255 : 0;
            px[y * stride + x] = SDL_MapRGBA(s->format, r, g, b, 255);
        }
    std::string path = dir + "/quadrants" + std::to_string(n) + ".png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

AffineTransform placed(float x, float y, float degreesCounterClockwise, float scaleX, float scaleY) {
    float r = degreesCounterClockwise * 3.14159265f / 180.0f;
    AffineTransform t;
    t.a = std::cos(r) * scaleX;
    t.b = std::sin(r) * scaleX;
    t.c = -std::sin(r) * scaleY;
    t.d = std::cos(r) * scaleY;
    t.tx = x;
    t.ty = y;
    return t;
}

// Drawing into memory with SDL's software renderer, or into an offscreen
// window with the accelerated renderer when the machine has one.
class SdlRendererTest : public SdlBackendTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SdlBackendTest::SetUp();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        // Exact texels, whatever an earlier window asked for.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        if (GetParam()) {
            _window = SDL_CreateWindow("test", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
            if (_window) _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (!_sdl) GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
        } else {
            _canvas = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
            _sdl = SDL_CreateSoftwareRenderer(_canvas);
        }
        ASSERT_NE(_sdl, nullptr) << SDL_GetError();
        _renderer.reset(new SdlRenderer(_sdl));
        _renderer->beginFrame(Size(480, 800));
    }
    void TearDown() override {
        if (_shot) SDL_FreeSurface(_shot);
        _renderer.reset();
        if (_sdl) SDL_DestroyRenderer(_sdl);
        if (_canvas) SDL_FreeSurface(_canvas);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!GetParam()) {
            // The fixture's textures and the director go first.
            Director::reset();
            CHECK_NO_LEAKS();
        }
    }
    // What the output shows now.
    SDL_Surface* shot() {
        _renderer->endFrame();
        if (_shot) SDL_FreeSurface(_shot);
        _shot = _renderer->capture();
        return _shot;
    }
    Rgb at(float x, float y) { return designPixel(shot(), x, y); }

    SDL_Window* _window = nullptr;
    SDL_Surface* _canvas = nullptr;
    SDL_Surface* _shot = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
};

INSTANTIATE_TEST_SUITE_P(Renderers, SdlRendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Accelerated" : "Software";
                         });

TEST_P(SdlRendererTest, PicturesLandUprightWithFlipsTurnsAndMirrors) {
    std::string path = writeQuadrantPng(_dir);
    Texture2D* texture = Texture2D::createWithImage("quadrants.png", path, 2, 2);
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    struct Case {
        const char* what;
        AffineTransform transform;
        bool flipX, flipY;
        Rgb topLeft, topRight, bottomLeft, bottomRight;  // on screen
    };
    // The picture is 2 x 2 local units, scaled to 100 x 100 points around (240, 400).
    const Case cases[] = {
        {"upright", placed(190, 350, 0, 50, 50), false, false, red, green, blue, white},
        {"flipX", placed(190, 350, 0, 50, 50), true, false, green, red, white, blue},
        {"flipY", placed(190, 350, 0, 50, 50), false, true, blue, white, red, green},
        {"both flips", placed(190, 350, 0, 50, 50), true, true, white, blue, green, red},
        {"turned 90 left", placed(290, 350, 90, 50, 50), false, false, green, white, red, blue},
        {"turned 180", placed(290, 450, 180, 50, 50), false, false, white, blue, green, red},
        {"mirrored by scale -1", placed(290, 350, 0, -50, 50), false, false, green, red, white, blue},
        {"stretched", placed(140, 375, 0, 100, 25), false, false, red, green, blue, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _renderer->beginFrame(Size(480, 800));
        _renderer->drawTexture(c.transform, Rect(0, 0, 2, 2), texture, Rect(0, 0, 2, 2), Color4B::WHITE, c.flipX,
                               c.flipY, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        float dx = std::string(c.what) == "stretched" ? 80 : 25, dy = std::string(c.what) == "stretched" ? 12 : 25;
        EXPECT_TRUE(near(at(240 - dx, 400 + dy), c.topLeft));
        EXPECT_TRUE(near(at(240 + dx, 400 + dy), c.topRight));
        EXPECT_TRUE(near(at(240 - dx, 400 - dy), c.bottomLeft));
        EXPECT_TRUE(near(at(240 + dx, 400 - dy), c.bottomRight));
        EXPECT_TRUE(near(at(240, 400 + 2 * dy + 10), {0, 0, 0})) << "nothing drawn outside";
    }
    // A part of the picture (its right column), tinted and half transparent.
    _renderer->beginFrame(Size(480, 800));
    _renderer->drawColorRect(AffineTransform(), Rect(0, 0, 480, 800), Color4B(0, 0, 200, 255));
    _renderer->drawTexture(placed(200, 400, 0, 40, 40), Rect(0, 0, 1, 2), texture, Rect(1, 0, 1, 2),
                           Color4B(255, 255, 255, 128), false, false, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_TRUE(near(at(220, 460), {0, 128, 100}, 10)) << "green over blue at half opacity";
    EXPECT_TRUE(near(at(220, 420), {128, 128, 228}, 10)) << "white over blue at half opacity";
    EXPECT_EQ(_renderer->cachedTextureCount(), 1u) << "the file is loaded once";
}

TEST_P(SdlRendererTest, BlendClipAndLayerActOnTheRightPixels) {
    std::string path = writeQuadrantPng(_dir);
    Texture2D* texture = Texture2D::createWithImage("quadrants.png", path, 2, 2);
    AffineTransform identity;

    // Additive light brightens what is below; normal blending covers it.
    _renderer->drawColorRect(identity, Rect(0, 0, 480, 800), Color4B(200, 0, 0, 255));
    _renderer->drawTexture(placed(0, 0, 0, 100, 100), Rect(0, 0, 2, 2), texture, Rect(0, 0, 2, 2),
                           Color4B(255, 255, 255, 255), false, false, BlendFunc::ADDITIVE);
    _renderer->drawTexture(placed(200, 0, 0, 100, 100), Rect(0, 0, 2, 2), texture, Rect(0, 0, 2, 2),
                           Color4B(255, 255, 255, 255), false, false, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_TRUE(near(at(150, 150), {200, 255, 0})) << "green added to red";
    EXPECT_TRUE(near(at(350, 150), {0, 255, 0})) << "green covers red";
    EXPECT_TRUE(near(at(50, 50), {200, 0, 255})) << "blue added to red";

    // A clip keeps drawing inside it; nested clips intersect; popping restores.
    _renderer->beginFrame(Size(480, 800));
    _renderer->pushClipRect(Rect(100, 100, 200, 200));
    _renderer->pushClipRect(Rect(200, 0, 200, 250));
    _renderer->drawColorRect(identity, Rect(0, 0, 480, 800), Color4B(0, 255, 0, 255));
    _renderer->popClipRect();
    _renderer->drawColorRect(identity, Rect(0, 600, 480, 200), Color4B(0, 0, 255, 255));
    _renderer->popClipRect();
    _renderer->pushClipRect(Rect(0, 0, 0, 0));  // an empty clip hides everything
    _renderer->drawColorRect(identity, Rect(0, 0, 480, 800), Color4B(255, 255, 255, 255));
    _renderer->popClipRect();
    EXPECT_TRUE(near(at(250, 200), {0, 255, 0}));
    EXPECT_TRUE(near(at(150, 200), {0, 0, 0})) << "outside the inner clip";
    EXPECT_TRUE(near(at(250, 280), {0, 0, 0})) << "outside the inner clip";
    EXPECT_TRUE(near(at(250, 700), {0, 0, 0})) << "outside the outer clip";
    EXPECT_TRUE(near(at(250, 20), {0, 0, 0})) << "outside the outer clip";

    // A layer: drawn into, a hole cut with (ZERO, ONE_MINUS_SRC_ALPHA) where
    // the renderer can, then shown at a place and an opacity.
    _renderer->beginFrame(Size(480, 800));
    _renderer->beginLayer(Size(100, 100), Color4B(0, 0, 0, 0));
    _renderer->drawColorRect(identity, Rect(0, 0, 50, 100), Color4B(255, 0, 0, 255));
    _renderer->endLayer(placed(300, 300, 0, 1, 1), Rect(0, 0, 100, 100), 255);
    EXPECT_TRUE(near(at(320, 350), {255, 0, 0})) << "the layer's left half, moved to (300, 300)";
    EXPECT_TRUE(near(at(380, 350), {0, 0, 0})) << "the layer's clear right half shows what is below";
    EXPECT_TRUE(near(at(20, 50), {0, 0, 0})) << "nothing drawn at the layer's own origin";

    // A stencil cuts the layer: (ZERO, ONE_MINUS_SRC_ALPHA) removes it where
    // the stencil is opaque. The software renderer cannot, and draws nothing
    // rather than the stencil's own picture.
    _renderer->beginFrame(Size(480, 800));
    _renderer->drawColorRect(identity, Rect(0, 0, 480, 800), Color4B(0, 0, 255, 255));
    _renderer->beginLayer(Size(480, 800), Color4B(0, 0, 0, 0));
    _renderer->drawColorRect(identity, Rect(0, 0, 200, 200), Color4B(255, 0, 0, 255));
    _renderer->drawTexture(placed(0, 0, 0, 50, 100), Rect(0, 0, 2, 2), texture, Rect(0, 0, 2, 2), Color4B::WHITE, false,
                           false, BlendFunc{blend::ZERO, blend::ONE_MINUS_SRC_ALPHA});
    _renderer->endLayer(identity, Rect(0, 0, 480, 800), 255);
    EXPECT_TRUE(near(at(150, 100), {255, 0, 0})) << "the layer where the stencil is not";
    if (_renderer->canComposeBlendModes()) {
        EXPECT_TRUE(near(at(50, 100), {0, 0, 255})) << "a hole where the stencil is";
    } else {
        EXPECT_TRUE(near(at(50, 150), {255, 0, 0})) << "no stencil picture drawn";
    }
}

TEST_P(SdlRendererTest, TrianglesFillOrSampleTheirTexture) {
    // (SDL's software triangles cannot sample a 2 x 2 picture exactly.)
    std::string path = writeQuadrantPng(_dir, 16);
    Texture2D* texture = Texture2D::createWithImage("quadrants.png", path, 16, 16);
    // The lower-left half of a 200 x 200 square at (100, 100), plain yellow.
    std::vector<TexturedVertex> plain = {{{100, 100}, {0, 0}}, {{300, 100}, {0, 0}}, {{100, 300}, {0, 0}}};
    _renderer->drawTriangles(AffineTransform(), nullptr, plain, Color4B(255, 255, 0, 255),
                             BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_TRUE(near(at(140, 140), {255, 255, 0}));
    EXPECT_TRUE(near(at(260, 260), {0, 0, 0})) << "beyond the diagonal";

    // The whole picture on two triangles, moved by the transform to (300, 500);
    // texture points are pixels with y down, so (0, 0) is the red corner.
    _renderer->beginFrame(Size(480, 800));
    std::vector<TexturedVertex> quad = {
        {{0, 0}, {0, 16}}, {{100, 0}, {16, 16}},  {{100, 100}, {16, 0}},
        {{0, 0}, {0, 16}}, {{100, 100}, {16, 0}}, {{0, 100}, {0, 0}},
    };
    _renderer->drawTriangles(placed(300, 500, 0, 1, 1), texture, quad, Color4B::WHITE,
                             BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_TRUE(near(at(320, 580), {255, 0, 0}, 40)) << "top-left";
    EXPECT_TRUE(near(at(380, 580), {0, 255, 0}, 40)) << "top-right";
    EXPECT_TRUE(near(at(320, 520), {0, 0, 255}, 40)) << "bottom-left";
    EXPECT_TRUE(near(at(380, 520), {255, 255, 255}, 40)) << "bottom-right";
}

TEST_P(SdlRendererTest, PlaceholdersAndTextFollowTheirBoxes) {
    // A box with a name at a turn: tinted, framed, its text inside it.
    _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), Rect(-80, -30, 160, 60), "enemy_plane.png",
                               Color4B(200, 60, 60, 255));
    SDL_Surface* s = shot();
    std::set<Uint32> inside = coloursIn(s, 170, 380, 310, 420);
    EXPECT_GT(inside.size(), 4u) << "fill, and the anti-aliased text";
    EXPECT_TRUE(near(designPixel(s, 240, 400 + 25), {150, 45, 45}, 10)) << "three quarters of the tint over black";
    EXPECT_TRUE(near(designPixel(s, 240, 400 + 29.5f), {100, 30, 30}, 10)) << "the frame";
    EXPECT_TRUE(near(designPixel(s, 240, 400 + 40), {0, 0, 0})) << "nothing above the box";

    // A box too small for legible text is a solid dot with no text at all.
    _renderer->beginFrame(Size(480, 800));
    _renderer->drawPlaceholder(placed(100, 100, 0, 1, 1), Rect(0, 0, 10, 10), "bullet_small.png",
                               Color4B(255, 255, 255, 255));
    s = shot();
    EXPECT_LE(coloursIn(s, 100, 690, 110, 700).size(), 3u);
    EXPECT_TRUE(near(designPixel(s, 105, 105), {255, 255, 255}, 10)) << "solid, not see-through";
    EXPECT_TRUE(near(designPixel(s, 100.5f, 109.5f), {0, 0, 0})) << "round: the box's corner stays empty";

    // Label digits fill their box.
    _renderer->beginFrame(Size(480, 800));
    _renderer->drawText(placed(100, 100, 0, 1, 1), Rect(0, 0, 120, 40), "12345", Color4B(255, 255, 0, 255));
    s = shot();
    int lit = 0;
    for (int y = 660; y < 700; ++y)
        for (int x = 100; x < 220; ++x) lit += pixelAt(s, x, y).r > 128;
    EXPECT_GT(lit, 300) << "the digits are drawn in the label's box";
    EXPECT_EQ(coloursIn(s, 0, 0, 480, 640).size(), 1u) << "and nowhere else";
}

TEST_P(SdlRendererTest, ANameCoveredByWhatIsDrawnAboveItIsLeftOut) {
    // A wide box whose long name runs under a smaller box drawn after it, or
    // under a label's digits: the lower name is left out rather than drawn
    // over the other, the upper box keeps its own name, and the digits show.
    const Rect wide(-150, -30, 300, 60);
    const Color4B blue(60, 60, 200, 255);
    auto strip = [&](SDL_Surface* s) { return coloursIn(s, 95, 378, 215, 422).size(); };

    _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), wide, "a_long_placeholder_name.png", blue);
    EXPECT_GT(strip(shot()), 3u) << "alone, the name runs through the strip left of the centre";

    _renderer->beginFrame(Size(480, 800));
    _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), wide, "a_long_placeholder_name.png", blue);
    _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), Rect(-22, -22, 44, 44), "b.png", Color4B(220, 220, 80, 255));
    SDL_Surface* s = shot();
    EXPECT_LE(strip(s), 2u) << "the lower name is left out";
    EXPECT_GT(coloursIn(s, 220, 380, 260, 420).size(), 3u) << "the upper box shows its name";

    // Digits drawn on the box: the name moves to the box's top edge, clear
    // of them, and the digits show.
    _renderer->beginFrame(Size(480, 800));
    _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), wide, "a_long_placeholder_name.png", blue);
    _renderer->drawText(placed(240, 400, 0, 1, 1), Rect(-20, -10, 40, 20), "42", Color4B(255, 255, 0, 255));
    s = shot();
    EXPECT_LE(coloursIn(s, 95, 389, 215, 411).size(), 2u) << "no name beside the label's digits";
    EXPECT_GT(coloursIn(s, 95, 371, 215, 388).size(), 3u) << "the name along the box's top edge";
    int lit = 0;
    for (int y = 390; y < 410; ++y)
        for (int x = 220; x < 260; ++x) lit += pixelAt(s, x, y).r > 200 && pixelAt(s, x, y).b < 100;
    EXPECT_GT(lit, 30) << "the digits are drawn";
}

// The white pixels of a light name on a dark box: where the name is written.
std::set<std::pair<int, int>> whiteIn(SDL_Surface* s, int x0, int y0, int x1, int y1) {
    std::set<std::pair<int, int>> white;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb p = pixelAt(s, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) white.insert({x, y});
        }
    return white;
}

TEST_P(SdlRendererTest, ANameStaysUprightAndReadableUnderDarknessLightsAndWeather) {
    // A dark box whose name is written in white, alone: where the name goes.
    const Rect box(-100, -30, 200, 60);
    const Color4B blue(60, 60, 200, 255);
    const std::string name = "Kaishiyouxi_anniu.png";
    auto written = [&] { return whiteIn(shot(), 140, 370, 340, 430); };
    _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), box, name, blue);
    const std::set<std::pair<int, int>> alone = written();
    ASSERT_GT(alone.size(), 30u) << "the name is written";

    AffineTransform identity;
    struct Case {
        const char* what;
        std::function<void()> before, after;  // drawn under and over the box
        AffineTransform transform;
    };
    const Case cases[] = {
        {"under a popup's darkness", nullptr,
         [&] { _renderer->drawColorRect(identity, Rect(0, 0, 480, 800), Color4B(0, 0, 0, 200)); },
         placed(240, 400, 0, 1, 1)},
        {"under a darkness layer with a hole cut into it elsewhere", nullptr,
         [&] {
             _renderer->beginLayer(Size(480, 800), Color4B(0, 0, 0, 180));
             std::vector<TexturedVertex> hole = {{{20, 20}, {}}, {{80, 20}, {}}, {{20, 80}, {}}};
             _renderer->drawTriangles(identity, nullptr, hole, Color4B::WHITE,
                                      BlendFunc{blend::ZERO, blend::ONE_MINUS_SRC_ALPHA});
             _renderer->endLayer(identity, Rect(0, 0, 480, 800), 255);
         },
         placed(240, 400, 0, 1, 1)},
        {"under a glow armature of its own name", nullptr,
         [&] {
             _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), Rect(-100, -50, 200, 100), "shengji shengji_01",
                                        Color4B(200, 120, 60, 255), PlaceholderKind::Effect);
         },
         placed(240, 400, 0, 1, 1)},
        {"under weather over the whole screen", nullptr,
         [&] {
             _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), Rect(-240, -400, 480, 800), "snow mv0",
                                        Color4B(230, 230, 250, 255), PlaceholderKind::Effect);
         },
         placed(240, 400, 0, 1, 1)},
        {"over a text under the box",
         [&] { _renderer->drawText(placed(240, 400, 0, 1, 1), box, "101 / 4:53", Color4B(255, 255, 0, 255)); }, nullptr,
         placed(240, 400, 0, 1, 1)},
        {"on a mirrored node", nullptr, nullptr, placed(240, 400, 0, -1, 1)},
        {"on a node upside down", nullptr, nullptr, placed(240, 400, 0, 1, -1)},
        {"on a node turned half round", nullptr, nullptr, placed(240, 400, 180, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _renderer->beginFrame(Size(480, 800));
        if (c.before) c.before();
        _renderer->drawPlaceholder(c.transform, box, name, blue);
        if (c.after) c.after();
        // The same pixels but for a few at the letters' soft edges, over
        // another ground.
        std::set<std::pair<int, int>> now = written(), both;
        for (const auto& p : now)
            if (alone.count(p)) both.insert(p);
        EXPECT_GE(both.size() * 10, (alone.size() + now.size() - both.size()) * 7)
            << "the same name in the same place, upright: " << both.size() << " of " << alone.size() << " and "
            << now.size() << " pixels";
    }
}

TEST_P(SdlRendererTest, AnEnabledItemWhoseMissingPictureIsInvisibleIsOutlinedAndNamed) {
    const Rgb ring{255, 220, 40};
    auto item = [](const char* file) {
        MenuItemSprite* made = MenuItemSprite::create(Sprite::create(file), Sprite::create(file));
        Menu* menu = Menu::create(made);
        menu->setPosition(240, 400);
        menu->retain();
        return std::make_pair(menu, made);
    };
    // The close of a panel: its picture is missing and drawn at opacity 0.
    auto close = item("ui/missing_close.png");
    close.first->setOpacity(0);
    Size size = close.second->getContentSize();
    ASSERT_GT(size.width, 30);
    close.first->visit(_renderer.get(), AffineTransform());
    SDL_Surface* s = shot();
    EXPECT_TRUE(near(designPixel(s, 240, 400 - size.height / 2 + 0.5f), ring)) << "the ring along its bottom edge";
    EXPECT_TRUE(near(designPixel(s, 240 - size.width / 2 + 0.5f, 400), ring)) << "and its left edge";
    EXPECT_GT(whiteIn(s, 240 - size.width / 2 + 2, 400 - size.height / 2 + 2, 240 + size.width / 2 - 2,
                      400 + size.height / 2 - 2)
                  .size(),
              10u)
        << "its name in it";
    EXPECT_TRUE(near(designPixel(s, 240, 400 + size.height / 2 + 3), {0, 0, 0})) << "nothing outside";

    // Disabled, it takes no tap: nothing to find.
    _renderer->beginFrame(Size(480, 800));
    close.second->setEnabled(false);
    close.first->visit(_renderer.get(), AffineTransform());
    s = shot();
    EXPECT_EQ(coloursIn(s, 0, 0, 480, 800).size(), 1u);

    // A missing picture that shows is its own box, without a ring.
    _renderer->beginFrame(Size(480, 800));
    auto shown = item("ui/missing_open.png");
    shown.first->visit(_renderer.get(), AffineTransform());
    s = shot();
    Size shownSize = shown.second->getContentSize();
    EXPECT_FALSE(near(designPixel(s, 240, 400 - shownSize.height / 2 + 0.5f), ring, 30));

    // A touch shield over the whole screen is not outlined.
    _renderer->beginFrame(Size(480, 800));
    ui::Button* shield = ui::Button::create("ui/missing_shield.png");
    shield->retain();
    shield->setPosition(Vec2(240, 400));
    shield->setScale(100.0f);
    shield->setOpacity(0);
    shield->visit(_renderer.get(), AffineTransform());
    s = shot();
    EXPECT_EQ(coloursIn(s, 0, 0, 480, 800).size(), 1u);
    // The same button at its own size is.
    _renderer->beginFrame(Size(480, 800));
    shield->setScale(1.0f);
    shield->visit(_renderer.get(), AffineTransform());
    s = shot();
    Size shieldSize = shield->getContentSize();
    EXPECT_TRUE(near(designPixel(s, 240, 400 - shieldSize.height / 2 + 0.5f), ring));
    shield->release();
    close.first->release();
    shown.first->release();
}

TEST_P(SdlRendererTest, APopupsPanelOverADarknessIsOpaque) {
    // A panel over a slot of the screen below: see-through on the screen,
    // opaque once a darkness over the whole screen has been drawn.
    AffineTransform identity;
    _renderer->drawColorRect(identity, Rect(200, 380, 80, 40), Color4B(255, 255, 255, 255));
    _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), Rect(-100, -60, 200, 120), "panel.png",
                               Color4B(120, 160, 120, 255));
    Rgb seeThrough = at(210, 385);
    EXPECT_GT(seeThrough.r, 140) << "the slot shows through a panel on the screen";

    _renderer->beginFrame(Size(480, 800));
    _renderer->drawColorRect(identity, Rect(200, 380, 80, 40), Color4B(255, 255, 255, 255));
    _renderer->drawColorRect(identity, Rect(0, 0, 480, 800), Color4B(0, 0, 0, 200));
    _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), Rect(-100, -60, 200, 120), "panel.png",
                               Color4B(120, 160, 120, 255));
    EXPECT_TRUE(near(at(210, 385), {120, 160, 120}, 4)) << "the popup's panel hides it";
}

TEST_P(SdlRendererTest, TypedTextWrapsInItsBoxAtAReadableSize) {
    // A long complaint in a box two lines high: broken into lines of at
    // least 12 pixels, not shrunk onto one line.
    const std::string text =
        "the level select shows the old stars after a win and the chest does not open when it should";
    _renderer->drawText(placed(100, 400, 0, 1, 1), Rect(0, 0, 280, 40), text, Color4B(255, 255, 255, 255), true);
    SDL_Surface* s = shot();
    // Rows with ink: in two bands (two lines), each at least 8 pixels high.
    std::vector<bool> inked(800, false);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480 && !inked[y]; ++x) inked[y] = pixelAt(s, x, y).r > 128;
    int bands = 0, tallest = 0, run = 0;
    for (int y = 0; y < 800; ++y) {
        if (inked[y]) {
            if (run++ == 0) ++bands;
            tallest = std::max(tallest, run);
        } else {
            run = 0;
        }
    }
    EXPECT_GE(bands, 2) << "more than one line";
    EXPECT_GE(tallest, 8) << "letters a person can read";
    for (int y = 0; y < 800; ++y) EXPECT_TRUE(!inked[y] || (y >= 360 && y < 400)) << "inside the box, row " << y;
    int outside = 0;
    for (int y = 360; y < 400; ++y)
        for (int x = 0; x < 480; ++x) outside += (x < 100 || x >= 380) && pixelAt(s, x, y).r > 128;
    EXPECT_EQ(outside, 0) << "nothing beside the box";
}

TEST_P(SdlRendererTest, TextKeepsDrawingWhenItsCacheFillsUp) {
    // A long run shows thousands of different scores and names; the text
    // cache is emptied when full, in the middle of drawing a label.
    for (int n = 0; n < 2500; ++n) {
        _renderer->drawText(placed(100, 100, 0, 1, 1), Rect(0, 0, 120, 40), std::to_string(n),
                            Color4B(255, 255, 0, 255));
        _renderer->drawPlaceholder(placed(240, 400, 0, 1, 1), Rect(-80, -30, 160, 60),
                                   "enemy_" + std::to_string(n) + ".png", Color4B(200, 60, 60, 255));
    }
    _renderer->beginFrame(Size(480, 800));
    _renderer->drawText(placed(100, 100, 0, 1, 1), Rect(0, 0, 120, 40), "12345", Color4B(255, 255, 0, 255));
    SDL_Surface* s = shot();
    int lit = 0;
    for (int y = 660; y < 700; ++y)
        for (int x = 100; x < 220; ++x) lit += pixelAt(s, x, y).r > 128;
    EXPECT_GT(lit, 300) << "the digits are still drawn";
}

}  // namespace

#else

TEST(SdlBackendTest, SkippedWithoutSdl) {
    GTEST_SKIP() << "built without the SDL2 window backend";
}

#endif

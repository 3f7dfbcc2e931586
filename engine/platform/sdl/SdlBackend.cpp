// The desktop window (see SdlBackend.h).
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "director/Application.h"
#include "director/Director.h"
#include "host/DesktopHost.h"
#include "input/Event.h"
#include "input/EventDispatcher.h"
#include "platform/InputScript.h"
#include "platform/sdl/SdlRenderer.h"
#include "ui/TextInput.h"

namespace engine {
namespace {

double nowSeconds() {
    // The counter has an arbitrary starting point, so only differences between two readings mean
    // anything; pace() uses it that way.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

KeyCode keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        // None tells handleEvent() to drop the key, so a new key reaches the game only once it has
        // a case here.
        default:
            return KeyCode::None;
    }
}

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace

SdlBackend::SdlBackend(const SdlOptions& options) : _options(options) {
    // A screenshot needs an end to be taken at, so an open-ended run becomes one second, which the
    // next step turns into 60 frames.
    if (!_options.screenshot.empty() && _options.seconds < 0) _options.seconds = 1.0;
    if (_options.seconds >= 0) {
        // Half a second gives 30 frames. With negative seconds the limit keeps its initial -1,
        // which frame() reads as no limit, whereas 0 makes run() return before drawing anything.
        _frameLimit = std::lround(_options.seconds * 60.0);
        // A screenshot needs at least one drawn frame.
        if (!_options.screenshot.empty()) _frameLimit = std::max(_frameLimit, 1L);
    }
    if (_options.width <= 0) _options.width = 480;
    if (_options.height <= 0) _options.height = 800;
}

SdlBackend::~SdlBackend() {
    // The handler calls SDL, so it is removed before SDL's video is shut down; a text field
    // gaining focus later then cannot reach a closed subsystem.
    if (_window) ui::TextInput::setKeyboardHandler(nullptr);
    // Order matters: the wrapper goes before the SDL renderer it draws with, and that renderer
    // goes before the canvas or window it targets.
    _renderer.reset();
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    if (_canvas) SDL_FreeSurface(_canvas);
    if (_window) SDL_DestroyWindow(_window);
    if (_window || _sdlRenderer) {
        IMG_Quit();
        // This class does not start SDL_ttf itself, so it is closed only if something else has
        // initialised it.
        if (TTF_WasInit()) TTF_Quit();
        // Audio (SDL2_mixer) keeps its own subsystem; only ours is closed.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

bool SdlBackend::open() {
    if (_window) return true;
    // The mouse is finger 0 and touch screens report their own fingers:
    // neither may imitate the other, or one tap would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads this hint when a texture is created, so it has to be set before any texture is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENGINE_LOG_ERROR(
            "SDL: cannot start video: %s (without a display, set SDL_VIDEODRIVER=offscreen or run with "
            "--headless)",
            SDL_GetError());
        return false;
    }
    // A window nobody can see (the offscreen or dummy driver, for scripted
    // screenshots) has no one to wait for: frames run as fast as they can.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        _options.realTime = false;
    _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width,
                               _options.height, SDL_WINDOW_RESIZABLE);
    if (!_window) {
        ENGINE_LOG_ERROR("SDL: cannot open the window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // The variable's presence alone counts, even with an empty value. Renderers are then tried in
    // order: accelerated, the window's software renderer, and last a surface in memory.
    bool forceSoftware = _options.software || std::getenv("TARVOQUEST_SDL_SOFTWARE") != nullptr;
    if (!forceSoftware)
        _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Reached both when software drawing was asked for and when the accelerated renderer could not
    // be made, since the pointer is null in either case.
    if (!_sdlRenderer) _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_sdlRenderer) {
        // No renderer for the window at all: draw into memory and copy it over.
        ENGINE_LOG_INFO("SDL: no window renderer (%s); drawing into memory", SDL_GetError());
        // The canvas takes its size from the options and keeps it; present() stretches it to
        // whatever size the window has.
        _canvas = SDL_CreateRGBSurfaceWithFormat(0, _options.width, _options.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_canvas) _sdlRenderer = SDL_CreateSoftwareRenderer(_canvas);
    }
    if (!_sdlRenderer) {
        ENGINE_LOG_ERROR("SDL: cannot make a renderer: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_sdlRenderer, &info) == 0) {
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || _canvas != nullptr;
        ENGINE_LOG_DEBUG("SDL: drawing with the %s renderer", info.name);
    }
    _renderer.reset(new SdlRenderer(_sdlRenderer));
    // Runs after the renderer is chosen, because the frame size depends on whether a canvas is in
    // use, and before launch() calls the application, which may already need the view's size.
    updateFrameSize();
    // Text fields ask for the keyboard while they have focus.
    SDL_StopTextInput();
    ui::TextInput::setKeyboardHandler([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
    return true;
}

void SdlBackend::updateFrameSize() {
    int w = _options.width, h = _options.height;
    // With a canvas the drawing area does not follow the window, so the frame stays at the size
    // from the options even after a resize.
    if (_window && !_canvas) SDL_GetWindowSize(_window, &w, &h);
    Director::getInstance()->getOpenGLView()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

Vec2 SdlBackend::toDesign(float windowX, float windowY) const {
    return Director::getInstance()->getOpenGLView()->frameToDesign(windowX, windowY);
}

// Maps SDL's finger ids to small ids that stay the same while the finger is down. An unknown
// finger gives -1 unless allocate is set, which only a finger going down does.
int SdlBackend::fingerFor(long long sdlFinger, bool allocate) {
    auto it = _fingers.find(sdlFinger);
    if (it != _fingers.end()) return it->second;
    if (!allocate) return -1;
    // The smallest id not in use; 0 belongs to the mouse.
    auto inUse = [this](int candidate) {
        for (const auto& f : _fingers)
            if (f.second == candidate) return true;
        return false;
    };
    // Ids are reused: with fingers 1 and 2 down, lifting 1 and touching again gives 1, not 3. The
    // search ends because the map holds finitely many ids.
    int id = 1;
    while (inUse(id)) ++id;
    _fingers[sdlFinger] = id;
    return id;
}

void SdlBackend::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Only a flag is set; frame() finishes emptying the event queue and then stops before
            // running another game frame.
            _quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _quit = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateFrameSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The _minimized flag pairs the two hooks: repeated minimise events call the
                    // background hook once, and a restore or maximise without an earlier minimise
                    // does not call the foreground hook.
                    if (!_minimized && _app) {
                        _minimized = true;
                        _app->applicationDidEnterBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (_minimized && _app) {
                        _minimized = false;
                        _app->applicationWillEnterForeground();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button may come up where we never hear of it.
                    if (_mouseDown) {
                        // Clearing the flag first means a late button-up is ignored, so the touch
                        // that was cancelled does not also end.
                        _mouseDown = false;
                        dispatcher()->touchCancelled(0, _mousePoint);
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes from touches are refused here as well as by the hints. A
            // second press while the button is held is dropped, so finger 0 never begins twice
            // through the mouse.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || _mouseDown) break;
            _mouseDown = true;
            _mousePoint = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            dispatcher()->touchBegan(0, _mousePoint);
            break;
        case SDL_MOUSEMOTION:
            // Movement with no button held is hovering, which has no touch equivalent, so it is
            // dropped.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
            _mousePoint = toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            dispatcher()->touchMoved(0, _mousePoint);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
            _mouseDown = false;
            _mousePoint = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            dispatcher()->touchEnded(0, _mousePoint);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            Size frame = Director::getInstance()->getOpenGLView()->getFrameSize();
            // In a frame 480 wide, an x of 0.5 becomes 240, and toDesign() then converts that as
            // it does a mouse position.
            Vec2 p = toDesign(e.tfinger.x * frame.width, e.tfinger.y * frame.height);
            long long key = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (fingerFor(key, false) >= 0) break;  // a repeated down
                dispatcher()->touchBegan(fingerFor(key, true), p);
            } else if (e.type == SDL_FINGERMOTION) {
                // A finger whose down was never seen has no id, so its moves are dropped, and
                // likewise its up below.
                int id = fingerFor(key, false);
                if (id >= 0) dispatcher()->touchMoved(id, p);
            } else {
                int id = fingerFor(key, false);
                if (id >= 0) {
                    // The id is released before listeners run, but the local copy still names the
                    // finger that ended.
                    _fingers.erase(key);
                    dispatcher()->touchEnded(id, p);
                }
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (ui::TextInput::focused()) ui::TextInput::insertText(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // While a text field has focus, editing keys belong to it.
            if (ui::TextInput::focused() && e.type == SDL_KEYDOWN) {
                // Only these keys are taken from the game; others, such as Escape, carry on to the
                // mapping below even while a field has focus.
                if (e.key.keysym.sym == SDLK_BACKSPACE) {
                    ui::TextInput::deleteBackward();
                    break;
                }
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                    ui::TextInput::pressReturn();
                    break;
                }
            }
            KeyCode code = keyCodeFor(e.key.keysym.sym);
            if (code == KeyCode::None) break;
            if (e.type == SDL_KEYUP) {
                // Holding a key makes SDL repeat its down event; the repeats are filtered out, so
                // the game gets one press and one release.
                dispatcher()->keyReleased(code);
            } else if (!e.key.repeat) {
                dispatcher()->keyPressed(code);
            }
            break;
        }
        default:
            break;
    }
}

void SdlBackend::playScript(long frame) {
    if (!_options.input) return;
    const auto& commands = _options.input->commands;
    // Commands must be sorted by frame, since the loop stops at the first one still in the future.
    // frame() counts from 1, so commands for frames 0 and 1 both play before the first frame, in
    // script order.
    while (_nextCommand < commands.size() && commands[_nextCommand].frame <= frame) {
        const InputCommand& c = commands[_nextCommand++];
        switch (c.kind) {
            case InputCommand::Kind::Tap:
                dispatcher()->touchBegan(0, c.point);
                // Began and ended arrive with no frame between them, as in the headless backend's
                // tap.
                dispatcher()->touchEnded(0, c.point);
                break;
            case InputCommand::Kind::Down:
                dispatcher()->touchBegan(0, c.point);
                break;
            case InputCommand::Kind::Move:
                dispatcher()->touchMoved(0, c.point);
                break;
            case InputCommand::Kind::Up:
                dispatcher()->touchEnded(0, c.point);
                break;
            case InputCommand::Kind::Back:
                dispatcher()->keyPressed(KeyCode::Back);
                dispatcher()->keyReleased(KeyCode::Back);
                break;
            case InputCommand::Kind::Background:
                if (_app) _app->applicationDidEnterBackground();
                break;
            case InputCommand::Kind::Foreground:
                if (_app) _app->applicationWillEnterForeground();
                break;
            case InputCommand::Kind::Text:
                typeScriptText(c);
                break;
        }
    }
}

void SdlBackend::present() {
    if (_canvas) {
        // Copy the memory canvas to the window when the window has a surface.
        SDL_Surface* surface = SDL_GetWindowSurface(_window);
        // If the window offers no surface, nothing is shown, but the run goes on and a screenshot
        // can still be captured from the renderer.
        if (surface) {
            SDL_BlitScaled(_canvas, nullptr, surface, nullptr);
            SDL_UpdateWindowSurface(_window);
        }
        return;
    }
    SDL_RenderPresent(_sdlRenderer);
}

// Sleeps until the next frame is due. Deadlines advance from the previous deadline, not from now,
// so a slow frame is made up by shorter waits. At 60 frames a second, being 3 ms late skips the
// sleep, and a following 5 ms frame waits about 8.7 ms instead of 11.7.
void SdlBackend::pace() {
    double interval = Director::getInstance()->getAnimationInterval();
    // Written as a negated test so that NaN, as well as zero and negative values, falls back to
    // 1/60 s.
    if (!(interval > 0.0)) interval = 1.0 / 60.0;
    // Keeps the pace between 240 frames a second and one, so an extreme interval can neither spin
    // the loop nor freeze the window for long.
    interval = std::min(std::max(interval, 1.0 / 240.0), 1.0);
    double now = nowSeconds();
    // Zero means no schedule yet; run() resets it after launching, so loading time does not count
    // as being late.
    if (_nextFrameTime <= 0.0) _nextFrameTime = now;
    _nextFrameTime += interval;
    double wait = _nextFrameTime - now;
    if (wait > 0.0) {
        // The cast drops the fraction, so 16.67 ms sleeps 16; the deadline keeps the exact value
        // and the remainder does not build up.
        SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    } else if (wait < -0.25) {
        // Far behind (a stall, a debugger): start counting again from now
        // rather than running a burst of frames.
        _nextFrameTime = now;
    }
}

// Input comes first, window events and then script commands, so the game reacts to both in the
// same frame. The result says whether another frame should follow, so a false can still come from
// a frame that was fully drawn.
bool SdlBackend::frame() {
    if (!_sdlRenderer || _quit) return false;
    Director* director = Director::getInstance();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    if (_quit) return false;
    // Frame numbers start at 1, and _framesRun is only raised once the frame has been drawn.
    long next = _framesRun + 1;
    playScript(next);

    // The director draws between beginFrame() and endFrame(), laid out in design coordinates
    // rather than window pixels.
    _renderer->beginFrame(director->getOpenGLView()->getDesignResolutionSize());
    director->mainLoop(_renderer.get());
    _renderer->endFrame();
    _framesRun = next;
    // With a limit of 60, the 60th call draws its frame and returns false, leaving run() to save
    // and present it.
    return !director->isEnded() && (_frameLimit < 0 || _framesRun < _frameLimit);
}

bool SdlBackend::saveScreenshot(const std::string& path) {
    if (!_renderer) return false;
    // The captured surface belongs to this function, which frees it on both the success and the
    // failure path below.
    SDL_Surface* shot = _renderer->capture();
    if (!shot) return false;
    bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok)
        ENGINE_LOG_ERROR("SDL: cannot write the screenshot %s: %s", path.c_str(), IMG_GetError());
    else
        ENGINE_LOG_INFO("SDL: screenshot written to %s (%dx%d)", path.c_str(), shot->w, shot->h);
    SDL_FreeSurface(shot);
    return ok;
}

bool SdlBackend::launch(Application& app) {
    if (!open()) return false;
    // The launch hooks run once per backend. The pointer kept below is used by later window and
    // script events, so the application must outlive this object.
    if (_app) return true;
    _app = &app;
    // The host's exit call (the game's exit button, its Back key on the
    // title) ends the windowed program as closing the window does. Headless
    // runs only record it.
    DesktopHost::instance().onCall("exitAppFunc",
                                   [](const HostCall&, const std::string&) { Director::getInstance()->end(); });
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        ENGINE_LOG_ERROR("SDL: the application failed to launch");
        return false;
    }
    return true;
}

int SdlBackend::run(Application& app) {
    if (!launch(app)) return 1;
    // A limit of zero launches the application but draws no frame; a screenshot rules this out, as
    // the constructor raises the limit to at least 1.
    if (_frameLimit == 0) return 0;
    _nextFrameTime = 0.0;
    for (;;) {
        bool more = frame();
        if (!more && _quit) break;  // closed: there is no finished frame to show
        // The back buffer is read before it is presented (afterwards its
        // content is undefined on accelerated renderers).
        if (!more && !_options.screenshot.empty() && !saveScreenshot(_options.screenshot)) return 1;
        // The last frame is presented too, even when frame() returned false, unless the window was
        // closed.
        present();
        if (!more) break;
        if (_options.realTime) pace();
    }
    return 0;
}

int runSdl(Application& app, const SdlOptions& options) {
    // The backend lives only for this call, so its destructor closes the window after run()
    // returns and before the caller gets the status.
    SdlBackend backend(options);
    return backend.run(app);
}

}  // namespace engine

// The desktop window: an SDL2 window of 480 x 800 (resizable) that runs the
// director's frames in real time at the director's animation interval,
// turns the mouse (finger 0) and touch screens (fingers 1, 2, ...) into
// touches in design space, Escape into the Back key, and ends the program
// when the window is closed, when the game ends the director, or after a
// given time, optionally writing a screenshot first. Works with SDL's
// offscreen video driver (SDL_VIDEODRIVER=offscreen) for runs without a
// display.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/Types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace engine {

class Application;
class SdlRenderer;
struct InputScript;

struct SdlOptions {
    std::string title = "Tarvoquest";
    int width = 480;
    int height = 800;
    // Game time to run: round(seconds * 60) frames. < 0: until the window is
    // closed or the director ends (with a screenshot: 1 s).
    double seconds = -1.0;
    // A PNG of the window written after the last frame ("" for none).
    std::string screenshot;
    // Timed taps and keys to play (may be null); not owned.
    const InputScript* input = nullptr;
    // Wait between frames so the game runs in real time. Off: as fast as possible.
    bool realTime = true;
    // Use SDL's software renderer even when an accelerated one exists.
    bool software = false;
};

class SdlBackend {
public:
    explicit SdlBackend(const SdlOptions& options);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and its renderer; false (logged) when SDL cannot.
    bool open();
    // Opens the window when needed and calls the application's launch hook
    // (once); the window's minimise and restore then reach its background
    // and foreground hooks. False when either fails.
    bool launch(Application& app);
    // Launches the application (once) and runs frames until the program
    // should end. Returns the process status: 0, or 1 when the launch or the
    // screenshot failed.
    int run(Application& app);
    // One frame: pending window events, the script's input for this frame,
    // the director's frame, drawing, presenting. False once the program
    // should end.
    bool frame();
    // Writes what the window shows now as a PNG; false (logged) on failure.
    bool saveScreenshot(const std::string& path);

    SdlRenderer* renderer() { return _renderer.get(); }
    SDL_Window* window() { return _window; }
    // Whether SDL's software renderer draws (no accelerated renderer was
    // available, or it was asked for).
    bool isSoftware() const { return _software; }

private:
    void handleEvent(const SDL_Event& event);
    void playScript(long frame);
    void updateFrameSize();
    Vec2 toDesign(float windowX, float windowY) const;
    int fingerFor(long long sdlFinger, bool allocate);
    void present();
    void pace();

    SdlOptions _options;
    Application* _app = nullptr;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    // When even the window's software renderer is refused: draw into a
    // surface and copy it to the window.
    SDL_Surface* _canvas = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    bool _software = false;
    bool _quit = false;
    bool _mouseDown = false;
    Vec2 _mousePoint;
    bool _minimized = false;
    std::map<long long, int> _fingers;  // SDL finger id -> our id
    size_t _nextCommand = 0;
    long _framesRun = 0;
    long _frameLimit = -1;
    double _nextFrameTime = 0.0;
};

// The window backend as one call: opens the window, runs the application
// until the end, closes the window. Returns the process status (1 when the
// window cannot be opened).
int runSdl(Application& app, const SdlOptions& options);

}  // namespace engine

// Screens drawn by the window backend under SDL's offscreen driver, for the
// window tests: run an application for some game seconds, keep its
// screenshot (also in TARVOQUEST_SHOT_DIR when that is set, to look at) and
// read its pixels in design space. Include it in one file of a test program
// built with the window backend (TARVOQUEST_HAVE_SDL).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/sdl/SdlBackend.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver that SDL loads for a window keeps allocations it never frees.
extern "C" const char* __lsan_default_options() {
    return "leak_check_at_exit=0";
}
#endif

namespace windowtest {

struct Rgb {
    int r, g, b;
    int brightness() const { return r + g + b; }
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// The pixel under a design-space point (y up) of a 480 x 800 screenshot.
inline Rgb designPixel(SDL_Surface* s, float x, float y) {
    Uint32 value = 0;
    SDL_LockSurface(s);
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<int>(800 - y) * s->pitch;
    std::memcpy(&value, row + static_cast<int>(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

// Runs `app` for `seconds` of game time in an offscreen software window and
// loads the screenshot written as `dir`/`name`; null when SDL cannot open a
// window (the caller skips). The caller frees the surface.
inline SDL_Surface* shootWindow(engine::Application& app, double seconds, const std::string& dir,
                                const std::string& name) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::SdlOptions options;
    options.seconds = seconds;
    options.screenshot = dir + "/" + name;
    options.realTime = false;
    options.software = true;
    engine::SdlBackend backend(options);
    if (!backend.open()) return nullptr;
    EXPECT_EQ(backend.run(app), 0);
    if (const char* keep = std::getenv("TARVOQUEST_SHOT_DIR")) {
        std::ifstream from(options.screenshot, std::ios::binary);
        std::ofstream to(std::string(keep) + "/" + name, std::ios::binary);
        to << from.rdbuf();
    }
    SDL_Surface* shot = IMG_Load(options.screenshot.c_str());
    EXPECT_NE(shot, nullptr) << IMG_GetError();
    return shot;
}

}  // namespace windowtest

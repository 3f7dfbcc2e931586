// Drawing speed of the window backend: 5,000 sprites of a scene drawn by
// SDL's software renderer into a 480 x 800 picture, one frame per iteration;
// the "fps" counter is frames per second. Upright sprites take SDL's plain
// scaled copy, turned ones its rotating copy; placeholders add a box, a frame
// and their name. Built only with the SDL window backend.
#include <benchmark/benchmark.h>

#ifdef TARVOQUEST_HAVE_SDL

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "assets/TextureCache.h"
#include "engine.h"
#include "platform/sdl/SdlRenderer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace {

// A 24 x 24 round bullet with soft edges, written once to a temporary folder.
std::string bulletPicture() {
    static std::string path;
    if (!path.empty()) return path;
    std::string dir = (std::filesystem::temp_directory_path() / "tarvoquest-sdl-bench").string();
    std::filesystem::create_directories(dir);
    path = dir + "/bullet.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            float d = std::hypot(x - 11.5f, y - 11.5f) / 12.0f;
            Uint8 a = d >= 1.0f ? 0 : static_cast<Uint8>(255 * (1.0f - d * d));
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, 255, 200, 80, a);
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

enum Kind { Upright = 0, Turned = 1, Placeholder = 2 };

void BM_SdlSoftwareDraw5000Sprites(benchmark::State& state) {
    Kind kind = static_cast<Kind>(state.range(0));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        SdlRenderer renderer(sdl);
        Director::reset();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        std::string file = kind == Placeholder ? std::string("bench/missing_bullet.png") : bulletPicture();
        for (int i = 0; i < 5000; ++i) {
            Sprite* s = Sprite::create(file);
            s->setPosition(static_cast<float>((i * 37) % 480), static_cast<float>((i * 91) % 800));
            if (kind == Turned) {
                s->setRotation(static_cast<float>((i * 13) % 360));
                s->setScale(0.8f + 0.1f * (i % 5));
            }
            if (i % 4 == 0) s->setBlendFunc(BlendFunc::ADDITIVE);
            scene->addChild(s);
        }
        Director::getInstance()->mainLoop(nullptr);  // enter the scene, drain the pool
        for (auto _ : state) {
            renderer.beginFrame(Size(480, 800));
            Director::getInstance()->mainLoop(&renderer);
            renderer.endFrame();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        Director::reset();
        TextureCache::getInstance()->removeAllTextures();
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(canvas);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BM_SdlSoftwareDraw5000Sprites)
    ->ArgName("upright0_turned1_placeholder2")
    ->Arg(Upright)
    ->Arg(Turned)
    ->Arg(Placeholder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#endif

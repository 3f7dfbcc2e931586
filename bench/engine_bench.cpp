// The cost of one frame of the engine core: 5,000 sprites, each with a running
// action and a per-frame update. Target: under 2 ms a frame on one core.
#include <benchmark/benchmark.h>

#include "actions/Actions.h"
#include "engine.h"
#include "scene/Sprite.h"

using namespace engine;

namespace {

class BenchSprite : public Sprite {
public:
    static BenchSprite* create() {
        auto* s = new BenchSprite();
        if (s->initWithFile("bench_sprite.png")) {
            s->autorelease();
            return s;
        }
        delete s;
        return nullptr;
    }
    void update(float dt) override { _phase += dt; }

private:
    float _phase = 0.0f;
};

void BM_FrameWith5000Sprites(benchmark::State& state) {
    Director::reset();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 5000; ++i) {
        BenchSprite* s = BenchSprite::create();
        s->setPosition(static_cast<float>(i % 480), static_cast<float>((i * 7) % 800));
        s->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
        s->scheduleUpdate();
        scene->addChild(s);
    }
    Director::getInstance()->mainLoop();
    for (auto _ : state) Director::getInstance()->mainLoop();
    state.SetLabel("one frame, headless");
    Director::reset();
}
BENCHMARK(BM_FrameWith5000Sprites)->Unit(benchmark::kMillisecond);

}  // namespace

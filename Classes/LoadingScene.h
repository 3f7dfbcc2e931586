// The screen between the splash and the title menu (boot mode), and between
// the pre-battle popup and the battle (pre-battle mode); Global's
// loadForBattle chooses the mode.
//
// This is the start of the class: its members and factory. The loading
// itself, the bar and the running figure come with the resource lists.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine.h"

namespace engine {
class Armature;
class ProgressTimer;
}  // namespace engine

class LoadingScene : public engine::Layer {
public:
    // A new scene holding one LoadingScene. Callers set loadForBattle first.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(LoadingScene)
    ~LoadingScene() override;
    bool init() override;

    // The bar that shows the percentage.
    engine::ProgressTimer* progressBar = nullptr;
    // Boot mode: loads that have reported; pre-battle mode: frames counted.
    // Atomic: the sound-preload task reads it from the worker thread.
    std::atomic<int> m_nResAddCount{0};
    // The boot texture list.
    std::vector<std::string> bootTextureFiles;
    // The number of asynchronous loads boot mode starts and waits for.
    int totalLoads = 0;
    // Every load has reported and the sound preload has finished.
    bool readyToLeave = false;
    // The running figure that moves along the bar.
    engine::Armature* runnerArmature = nullptr;
    // The per-frame sound check may still fire (it fires once).
    bool readyCheckArmed = true;
};

// The screen between the splash and the title menu (boot mode), and between
// the pre-battle popup and the battle (pre-battle mode); Global's
// loadForBattle, read one second after the screen is shown, chooses the mode.
//
// Boot mode loads the menu pictures and animations asynchronously, runs the
// first-run step, asks the host for the device identifiers and preloads the
// sounds on the worker; the bar counts every load started and the screen
// leaves once all have reported and the worker is done: for the title menu,
// or on the very first launch for the tutorial battle. Pre-battle mode loads
// the battle's animations at once and opens the battle after 100 frames.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine.h"

namespace engine {
class Armature;
class ProgressTimer;
}  // namespace engine

class MyAsync;

class LoadingScene : public engine::Layer {
public:
    // A new scene holding one LoadingScene. Callers set loadForBattle first.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(LoadingScene)
    ~LoadingScene() override;
    bool init() override;

    // Boot mode: requests the boot pictures, starts the three delayed
    // animation batches (0.3 s, 0.7 s and 1.3 s from now), runs the toy-notice
    // day check and schedules the boot update.
    void initResource();
    // Battle mode: loads the battle's animation exports now and schedules
    // the battle update.
    void GameinitResource();
    // The three batches that initResource's action sequence runs; the third
    // also writes the first-run defaults and asks for the device identifiers.
    void loadArmatureBatch1();
    void loadArmatureBatch2();
    void loadArmatureBatch3AndDefaults();
    // A later day of the month than the stored notice day raises the toy
    // notice again; until then the notice day follows today.
    void checkToyNoticeDay();

    // The sound-preload task that boot mode hands to the worker thread.
    void initMusic();

    // Counts one reported load.
    void checkAysnCount();
    // Completion of a picture load and of an animation load (the progress
    // argument is ignored): each counts one load.
    void asynCallBack();
    void asynArmatureCallBack(float progress);

    // Boot update, every frame in boot mode.
    void _update(float dt);
    // Battle update, every frame in pre-battle mode and before the tutorial.
    void _update2(float dt);
    // Per-frame check in boot mode: every load reported and the worker done.
    void checkLoadSoud(float dt);
    // Runs one second after the set-up: chooses the mode.
    void startLoadingAfterDelay();

    // Adds the stamina earned while the game was closed, from the stamina
    // clock's saved countdown and the stamp of its last tick; nothing across
    // midnight, never above the maximum.
    void applyOfflineStamina();

    // The bar that shows the percentage.
    engine::ProgressTimer* progressBar = nullptr;
    // Boot mode: loads that have reported; pre-battle mode: frames counted.
    // Atomic: the sound-preload task reads it from the worker thread.
    std::atomic<int> m_nResAddCount{0};
    // The boot texture list.
    std::vector<std::string> bootTextureFiles;
    // The number of asynchronous loads boot mode starts and waits for: the
    // running figure's own load and every load of the boot lists.
    int totalLoads = 0;
    // Every load has reported and the sound preload has finished.
    bool readyToLeave = false;
    // The running figure that moves along the bar; null until its data has
    // arrived.
    engine::Armature* runnerArmature = nullptr;
    // The per-frame sound check may still fire (it fires once).
    bool readyCheckArmed = true;

private:
    // The worker this screen handed its preload task to; the screen does not
    // go before that task has returned.
    MyAsync* soundWorker = nullptr;

    // Completion of the running figure's own load: makes the figure from the
    // data just loaded, then counts the load.
    void runnerDataArrived(float progress);
    void loadArmatureBatch(int batch);
    void placeRunner(float percent);
};

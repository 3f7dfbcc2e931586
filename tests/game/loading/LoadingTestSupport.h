// Shared set-up of the loading-screen tests: the core-services base (fresh
// stores, data folder, recorder and Global), the screen-parameter globals at
// their launch values, and helpers to run a loading screen and follow it.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "LoadingScene.h"
#include "MyAsync.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "armature/ArmatureDataManager.h"
#include "base/Clock.h"

namespace loadingtest {

class LoadingTest : public coretest::CoreTest {
protected:
    LoadingTest() {
        screentest::resetScreenGlobals();
        engine::Clock::setLocal(2026, 3, 14, 12, 0, 0);
    }
    ~LoadingTest() override { screentest::resetScreenGlobals(); }

    // Runs a fresh loading screen (the mode comes from loadForBattle).
    LoadingScene* runLoading() {
        fixture.runScene(LoadingScene::createScene());
        return loading();
    }
    LoadingScene* loading() const { return fixture.findByType<LoadingScene>(); }

    // The class name of the running screen: the running scene's first child.
    std::string screen() const { return battletest::screenName(fixture); }

    // Steps until the screen has chosen its mode (one second after its
    // set-up); returns the frame that did it.
    long stepToModeChoice(LoadingScene* screen) {
        bool chosen = fixture.stepUntil(
            [&] {
                return screen->isScheduled(schedule_selector(LoadingScene::_update)) ||
                       screen->isScheduled(schedule_selector(LoadingScene::_update2));
            },
            120);
        EXPECT_TRUE(chosen) << "the loading screen never chose its mode";
        return engine::Director::currentFrame();
    }

    // Frames run far faster than real time, so a test that wants the boot
    // to leave first lets the sound worker finish its task (a bounded poll);
    // false when it did not.
    bool waitForSoundWorker() {
        MyAsync* worker = Global::getInstance()->getMyAsync();
        for (int i = 0; i < 5000 && !worker->getIsProcessOver(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return worker->getIsProcessOver();
    }
    // Runs a boot-mode loading screen up to the hand-over of the sound
    // preload, and waits for the worker; null (a failure) when it did not finish.
    LoadingScene* runBootToWorkerDone() {
        LoadingScene* screen = runLoading();
        stepToModeChoice(screen);
        if (!waitForSoundWorker()) {
            ADD_FAILURE() << "the sound worker did not finish";
            return nullptr;
        }
        return screen;
    }

    std::vector<std::string> hostEvents() const { return battletest::eventDetails(fixture, "host"); }
    long sceneFrame(const std::string& name) const {
        for (const auto& event : fixture.events("scene"))
            if (event.details == name) return event.frame;
        return -1;
    }
};

}  // namespace loadingtest

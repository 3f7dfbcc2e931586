/*
 * Turns calls from the host into work queued for the engine thread, where the game's globals, the
 * running battle and the save are touched. Every entry point captures its arguments by value and
 * goes through onEngineThread; the switches share setSwitch, and activity grants are looked up in
 * a table. On desktop runs the same entry points are registered as the answers to identifier
 * requests, so both hosts take one path.
 */
#include "JniTestHelper.h"

#include <climits>
#include <cstdint>
#include <functional>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "engine.h"
#include "host/DesktopHost.h"
#include "host/JniHelper.h"
#include "storage/UserDefault.h"

namespace JniTestHelper {

namespace {

// The work outlives the calling function, so callers must capture by value: a reference to a host
// argument would be dead by the time the task runs.
void onEngineThread(std::function<void()> work) {
    engine::Director::getInstance()->runOnEngineThread(std::move(work));
}

// The pointer to member lets one function serve every flag. A value equal to neither offValue nor
// onValue leaves the flag as it was: with off 0 and on 1, a 7 changes nothing.
void setSwitch(bool Global::*member, int value, int offValue, int onValue) {
    onEngineThread([member, value, offValue, onValue] {
        if (value == offValue)
            Global::getInstance()->*member = false;
        else if (value == onValue)
            Global::getInstance()->*member = true;
    });
}

void setOnOffSwitch(bool Global::*member, int value) {
    setSwitch(member, value, 0, 1);
}

// What each activity type grants: an amount added to a counter, or an unlock.
struct ActivityGrant {
    // Matched by search and not used as an index, so the order of the rows carries no meaning.
    int type;
    const char* key;
    // When true the key is set to 1 and the amount is ignored.
    bool unlock;
};

constexpr ActivityGrant kActivityGrants[] = {
    {0, SavedKeys::Game_JinBiNum, false},
    {1, SavedKeys::Game_ZuanShiNum, false},
    {2, SavedKeys::Game_DaZhao1Num, false},
    {3, SavedKeys::Game_DaZhao2Num, false},
    {4, SavedKeys::Game_DaZhao3Num, false},
    {5, SavedKeys::Game_HuDunNum, false},
    {6, "JieSuo3", true},
    {7, "JieSuo6", true},
};

}  // namespace

void GamePause() {
    onEngineThread([] {
        // Tested inside the task, not before queueing, because the level may end between the
        // host's call and the frame that runs it.
        if (!isInLevel) return;
        if (Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance()) battle->setPauseState(true);
    });
}

void GameResume() {
    onEngineThread([] {
        if (!isInLevel) return;
        Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance();
        if (!battle) return;
        battle->setPauseState(false);
        // Resuming also clears the player's touch flag; a battle without a player layer is still
        // resumed.
        if (battle->playerLayer) battle->playerLayer->touchActive = false;
    });
}

void endProgram() {
    onEngineThread([] { engine::Director::getInstance()->end(); });
}

void writeIMEI(const std::string& text) {
    // The lambda holds its own copy of the text, as the parameter is only a reference to the
    // caller's string.
    onEngineThread([text] { Global::getInstance()->deviceImei = text; });
}

void writeChannelID(const std::string& text) {
    onEngineThread([text] { Global::getInstance()->channelId = text; });
}

// The library keeps none of these three; the calls are still taken in turn
// with the others.
void writeIMSI(const std::string&) {
    onEngineThread([] {});
}
void writeMAC(const std::string&) {
    onEngineThread([] {});
}
void writeVersionCode(const std::string&) {
    onEngineThread([] {});
}

void getActivity(int type, int amount) {
    onEngineThread([type, amount] {
        // For example, type 0 with amount 100 adds 100 to Game_JinBiNum, while type 6 with any
        // amount sets JieSuo3 to 1.
        for (const ActivityGrant& grant : kActivityGrants) {
            if (grant.type != type) continue;
            // One grant: an add saturates at the int range, so a large grant
            // cannot wrap a balance negative; a negative amount still subtracts.
            SaveGrant given;
            if (grant.unlock) {
                given.setPreference(grant.key, 1);
            } else {
                given.addPreference(grant.key, amount);
            }
            // The change counts as granted only when commit succeeds; a failure is logged and not
            // tried again here.
            if (!given.commit())
                engine::logMessage(engine::LogLevel::Error, "getActivity: type %d was not granted", type);
            // One call grants at most one row; leaving here also skips the unknown-type warning
            // below the loop.
            return;
        }
        engine::logMessage(engine::LogLevel::Warning, "getActivity: unknown type %d; nothing granted", type);
    });
}

void setADchaPing(int value) {
    setOnOffSwitch(&Global::interstitialAdsEnabled, value);
}
void setADbanner(int value) {
    setOnOffSwitch(&Global::bannerAdsEnabled, value);
}
void setDropPackA(int value) {
    setOnOffSwitch(&Global::dropPackA, value);
}
void setDropPackB(int value) {
    setOnOffSwitch(&Global::dropPackB, value);
}
void setDropPackC(int value) {
    setOnOffSwitch(&Global::dropPackC, value);
}
void setDropPackE(int value) {
    setOnOffSwitch(&Global::dropPackE, value);
}
void setMianFeiLiBao(int value) {
    setOnOffSwitch(&Global::freeGiftPacks, value);
}
void setMoreGameShow(int value) {
    setOnOffSwitch(&Global::moreGameShown, value);
}
void setKeFuShow(int value) {
    setOnOffSwitch(&Global::customerServiceShown, value);
}
void setLingWanJu(int value) {
    setOnOffSwitch(&Global::toyClaimShown, value);
}
void setOpenActivity(int value) {
    setOnOffSwitch(&Global::activityShown, value);
}
void setBanHaoID(int value) {
    // Off is 2 here, not 0, so 0 leaves the edition unchanged, unlike the other switches.
    setSwitch(&Global::editionArt, value, 2, 1);
}

void setADxinXiLiu(int) {
    onEngineThread([] {});
}
void setADjili(int) {
    onEngineThread([] {});
}

void answerIdentifierRequestsOnDesktop() {
    // With a Java VM the real host answers, so no desktop handlers are registered beside it.
    if (engine::JniHelper::hasJavaVM()) return;
    using Export = void (*)(const std::string&);
    // The names must equal the method strings GameAndroidManager passes to the host, such as
    // "getChannelID", or the request finds no handler here.
    const std::pair<const char*, Export> answers[] = {
        {"getIMEI", &writeIMEI},
        {"getIMSI", &writeIMSI},
        {"getMAC", &writeMAC},
        {"getVersionCode", &writeVersionCode},
        {"getChannelID", &writeChannelID},
    };
    for (const auto& answer : answers) {
        // Copied out so that the handler keeps the function pointer itself; the answers array is
        // gone once this function returns.
        Export deliver = answer.second;
        engine::DesktopHost::instance().onCall(
            answer.first, [deliver](const engine::HostCall&, const std::string& text) { deliver(text); });
    }
}

}  // namespace JniTestHelper

#include "LoadingScene.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include "LoadingResourceLists.h"
#include "MyAsync.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "assets/TextureCache.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Clock.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "menus/title/MainScene.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

namespace {

constexpr float kStartDelay = 1.0f;
// The gaps before the three animation batches: they start 0.3 s, 0.7 s and
// 1.3 s after the pictures, one after the other.
constexpr float kBatchGaps[] = {0.3f, 0.4f, 0.6f};

// The running figure runs from x = 85 (0 %) to x = 403 (100 %).
constexpr float kRunnerStartX = 85.0f;
constexpr float kRunnerStep = 3.18f;
constexpr float kRunnerY = 110.0f;
constexpr int kRunnerZ = 9;

// The battle opens once the frame count of pre-battle mode passes this.
constexpr int kBattleFrames = 99;

constexpr int kStaminaMax = 120;
// A stamina point every five minutes.
constexpr int kStaminaMinutesPerPoint = 5;

const char* const kRunnerImage = "MainUI/loadingloading/loadingloading0.png";
const char* const kRunnerSheet = "MainUI/loadingloading/loadingloading0.plist";
const char* const kRunnerExport = "MainUI/loadingloading/loadingloading.ExportJson";
const char* const kRunnerArmature = "loadingloading";

// Keeps the screen alive until the last picture completion that names it
// has run or been dropped (a director reset runs what is still queued).
class ScreenHold {
public:
    explicit ScreenHold(LoadingScene* screen) : _screen(screen) { _screen->retain(); }
    ~ScreenHold() { _screen->release(); }
    ScreenHold(const ScreenHold&) = delete;
    ScreenHold& operator=(const ScreenHold&) = delete;
    LoadingScene* screen() const { return _screen; }

private:
    LoadingScene* _screen;
};

// One key/value batch around one read, held to [low, high].
int readStoredInt(const char* key, int low = INT_MIN, int high = INT_MAX) {
    Global* global = Global::getInstance();
    global->openToskSql();
    int value = SavedKeys::storedInt(global->searchDataFromTable(key), low, high);
    global->closeToskSql();
    return value;
}

// Adds to the stored stamina, never above the maximum: one grant.
void addStamina(int gain) {
    const int stamina = readStoredInt(SavedKeys::GameTiLi, 0, kStaminaMax);
    if (!SaveGrant().setData(SavedKeys::GameTiLi, std::min(stamina + std::max(gain, 0), kStaminaMax)).commit())
        ENGINE_LOG_WARN("LoadingScene: the stamina earned while away was not saved");
}

// The sounds the preload task loads, by the count of finished loads it sees.
struct PreloadMark {
    int count;
    std::vector<int> effects;
    std::vector<int> music;
};

const std::vector<PreloadMark>& preloadMarks() {
    static const std::vector<PreloadMark> marks = {
        {10, {kSoundClick}, {}},
        {20, {kSoundBack}, {}},
        {30, {kSoundCoinFlies}, {}},
        {40, {kSoundDiamondFlies}, {}},
        {50, {kSoundYear}, {}},
        {60, {kSoundHeroVoice1}, {}},
        {70, {kSoundHeroVoice2}, {}},
        {80, {kSoundHeroVoice3}, {}},
        {90, {kSoundHeroVoice4}, {}},
        {100, {kSoundHeroVoice5}, {}},
        {110, {kSoundHeroVoice6}, {}},
        {120, {kSoundEquip}, {}},
        {130, {kSoundUnlocked}, {}},
        {140, {kSoundLevelUp}, {}},
        {150,
         {kSoundRewardShown, kSoundStarStamp, kSoundStar2, kSoundStar3, kSoundHammerKnock2, kSoundHammerKnock,
          kSoundVictoryKaqor, kSoundVictoryKazeth, kSoundVictoryBrannoc, kSoundTill, kSoundRain, kSoundSlowDown,
          kSoundBuildingTone, kSoundCheer1, kSoundCheer2, kSoundPet2},
         {}},
        {160, {kSoundPet3}, {}},
        {170, {kSoundPet1, kSoundPet4}, {}},
        {180, {kSoundGiftShown}, {}},
        {190, {kSoundObtain, kSoundDefeat, kSoundPopupOpen, kSoundPopupClose}, {}},
        {200, {kSoundCoinCredited}, {}},
        {210, {kSoundDiamondCredited}, {}},
        {220, {kSoundWelcome}, {}},
        {230, {kSoundCoinButton}, {}},
        {240, {kSoundDiamondButton}, {}},
        {250, {kSoundStaminaPlus}, {}},
        {260, {kSoundPromote}, {}},
        {270, {kSoundStrengthenVarik}, {}},
        {280, {kSoundStrengthenKaqor}, {}},
        {290, {kSoundStrengthenKazeth}, {}},
        {300, {}, {kMusicTitle}},
        {310, {}, {kMusicMenu, kMusicBuildingForest, kMusicBuildingOcean}},
    };
    return marks;
}

}  // namespace

engine::Scene* LoadingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (LoadingScene* layer = LoadingScene::create()) scene->addChild(layer);
    return scene;
}

LoadingScene::~LoadingScene() {
    // The task reads this screen. The screen normally leaves only after the
    // task has returned; a screen torn down earlier (a reset) waits for the
    // task, which takes no more than a few preloads.
    if (soundWorker)
        while (!soundWorker->getIsProcessOver()) std::this_thread::yield();
}

bool LoadingScene::init() {
    if (!Layer::init()) return false;
    m_nResAddCount = 0;
    readyCheckArmed = true;
    readyToLeave = false;

    engine::Sprite* background = engine::Sprite::create("MainUI/loadingtieshi_08.jpg");
    engine::Sprite* picture = engine::Sprite::create("MainUI/xuanguanka_xr0666.png");
    engine::Sprite* notice = engine::Sprite::create("MainUI/xxjkyxzg.png");
    engine::Sprite* barPicture = engine::Sprite::create("MainUI/loadingtieshi_09.png");
    if (!background || !picture || !notice || !barPicture) return false;
    background->setPosition(240, 400);
    picture->setPosition(240, 153);
    notice->setPosition(240, 51);
    notice->setScale(0.49f);
    addChild(background);
    addChild(picture);
    addChild(notice);

    if (!Global::getInstance()->editionArt) {
        background->setTexture("MainUI/loadingtieshi_09.jpg");
        notice->setTexture("MainUI/mirnxinban.png");
    }

    progressBar = engine::ProgressTimer::create(barPicture);
    if (!progressBar) return false;
    progressBar->setType(engine::ProgressTimer::Type::BAR);
    progressBar->setBarChangeRate(engine::Vec2(1, 0));
    progressBar->setMidpoint(engine::Vec2(0, 0.5f));
    progressBar->setPercentage(0);
    background->addChild(progressBar);
    progressBar->setPosition(239, 120);

    // The figure can only be made once its data is in, so it is made in its
    // own load's completion; that load is the first of the counted ones.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
        kRunnerImage, kRunnerSheet, kRunnerExport, this, schedule_selector(LoadingScene::runnerDataArrived));

    totalLoads = 1 + LoadingResourceLists::bootLoadCount();

    background->runAction(engine::Sequence::create(engine::DelayTime::create(kStartDelay),
                                                   engine::CallFunc::create([this] { startLoadingAfterDelay(); }),
                                                   nullptr));
    return true;
}

void LoadingScene::runnerDataArrived(float progress) {
    (void)progress;
    if (!runnerArmature) {
        runnerArmature = engine::Armature::create(kRunnerArmature);
        runnerArmature->setPosition(kRunnerStartX, kRunnerY);
        runnerArmature->getAnimation()->playWithIndex(0);
        addChild(runnerArmature, kRunnerZ);
    }
    checkAysnCount();
}

void LoadingScene::placeRunner(float percent) {
    if (runnerArmature) runnerArmature->setPosition(percent * kRunnerStep + kRunnerStartX, kRunnerY);
}

void LoadingScene::startLoadingAfterDelay() {
    Global* global = Global::getInstance();
    if (global->loadForBattle != 0) {
        GameinitResource();
        return;
    }
    initResource();
    if (global->soundPreloadPending) {
        soundWorker = global->getMyAsync();
        soundWorker->openOnceProcess([this] { initMusic(); });
        schedule(schedule_selector(LoadingScene::checkLoadSoud));
        global->soundPreloadPending = false;
    }
}

// ------------------------------------------------------------------ boot mode

void LoadingScene::initResource() {
    bootTextureFiles = LoadingResourceLists::bootTextures();
    auto hold = std::make_shared<ScreenHold>(this);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const std::string& file : bootTextureFiles)
        textures->addImageAsync(file, [hold](engine::Texture2D*) { hold->screen()->asynCallBack(); });

    runAction(engine::Sequence::create(
        engine::DelayTime::create(kBatchGaps[0]), engine::CallFunc::create([this] { loadArmatureBatch1(); }),
        engine::DelayTime::create(kBatchGaps[1]), engine::CallFunc::create([this] { loadArmatureBatch2(); }),
        engine::DelayTime::create(kBatchGaps[2]), engine::CallFunc::create([this] { loadArmatureBatch3AndDefaults(); }),
        nullptr));

    checkToyNoticeDay();
    schedule(schedule_selector(LoadingScene::_update));
}

void LoadingScene::loadArmatureBatch(int batch) {
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    for (const LoadingResourceLists::ArmatureLoad& load : LoadingResourceLists::bootArmatureBatch(batch))
        manager->addArmatureFileInfoAsync(load.imagePath, load.plistPath, load.exportPath, this,
                                          schedule_selector(LoadingScene::asynArmatureCallBack));
}

void LoadingScene::loadArmatureBatch1() {
    loadArmatureBatch(1);
}

void LoadingScene::loadArmatureBatch2() {
    loadArmatureBatch(2);
}

void LoadingScene::loadArmatureBatch3AndDefaults() {
    loadArmatureBatch(3);
    // Before any of the loads just started can report, so the screen never
    // leaves without the first-run values.
    SavedKeys::writeFirstRunDefaults();
    SavedKeys::requestDeviceIdentifiers();
}

void LoadingScene::checkToyNoticeDay() {
    std::tm now = engine::Clock::localTime();
    int today = now.tm_mday;
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    // Only the day of the month is compared: a notice day late in one month
    // is not "earlier" than an early day of the next.
    int noticeDay = preferences->getIntegerForKey(SavedKeys::WanJu_Ri, 0);
    if (noticeDay > 0 && today > noticeDay) {
        preferences->setIntegerForKey(SavedKeys::Diertian, 1);
        preferences->setIntegerForKey(SavedKeys::WanJuLingMei, 0);
    }
    if (preferences->getIntegerForKey(SavedKeys::Diertian, 0) == 0)
        preferences->setIntegerForKey(SavedKeys::WanJu_Ri, today);
}

void LoadingScene::initMusic() {
    Global* global = Global::getInstance();
    if (!global->getIsFirstLoadSound()) return;
    // One look at the count, which the engine thread keeps raising.
    int count = m_nResAddCount.load();
    for (const PreloadMark& mark : preloadMarks()) {
        if (mark.count != count) continue;
        for (int effect : mark.effects) global->dealSoundEffect(effect, 0, false, 0);
        for (int music : mark.music) global->dealSoundMusic(music, 0, false);
    }
    global->setFirstLoadSoundOver();
}

void LoadingScene::checkAysnCount() {
    int count = ++m_nResAddCount;
    engine::log("m_nResAddCount==========%d", count);
}

void LoadingScene::asynCallBack() {
    checkAysnCount();
}

void LoadingScene::asynArmatureCallBack(float progress) {
    (void)progress;
    checkAysnCount();
}

void LoadingScene::checkLoadSoud(float dt) {
    (void)dt;
    MyAsync* worker = Global::getInstance()->getMyAsync();
    bool workerDone = !worker || worker->getIsProcessOver();
    if (m_nResAddCount >= totalLoads && workerDone && readyCheckArmed) {
        readyToLeave = true;
        readyCheckArmed = false;
    }
}

void LoadingScene::_update(float dt) {
    (void)dt;
    float percent = static_cast<float>(m_nResAddCount.load() * 100) / static_cast<float>(totalLoads);
    placeRunner(percent);
    if (percent >= 100.0f) {
        progressBar->setPercentage(100);
        if (readyToLeave) {
            applyOfflineStamina();
            if (readStoredInt(SavedKeys::GameZhiYin) != 0)
                engine::Director::getInstance()->replaceScene(MainScene::createScene());
            else
                GameinitResource();
            readyToLeave = false;
        }
        percent = 100.0f;
    }
    progressBar->setPercentage(percent);
}

void LoadingScene::applyOfflineStamina() {
    if (readStoredInt(SavedKeys::GameTiLi, 0, kStaminaMax) >= kStaminaMax) return;

    Global* global = Global::getInstance();
    // A countdown is 0:00 to 5:00; anything else (a damaged or edited save)
    // restarts from a full period.
    const int savedMinutes = readStoredInt(SavedKeys::TiliFenNum);
    const int savedSeconds = readStoredInt(SavedKeys::TiliMiaoNum);
    const bool countdownValid =
        savedMinutes >= 0 && savedSeconds >= 0 && savedSeconds <= 59 &&
        (savedMinutes < kStaminaMinutesPerPoint || (savedMinutes == kStaminaMinutesPerPoint && savedSeconds == 0));
    if (!countdownValid)
        ENGINE_LOG_WARN("LoadingScene: stamina countdown %d:%d is out of range; it starts again at %d:00", savedMinutes,
                        savedSeconds, kStaminaMinutesPerPoint);
    global->staminaMinutes = countdownValid ? savedMinutes : kStaminaMinutesPerPoint;
    global->staminaSeconds = countdownValid ? savedSeconds : 0;

    std::tm now = engine::Clock::localTime();
    const int year = now.tm_year + 1900, month = now.tm_mon + 1, day = now.tm_mday;
    const int hour = now.tm_hour, minute = now.tm_min, second = now.tm_sec;

    const int savedYear = readStoredInt(SavedKeys::TiLi_Nian);
    const int savedMonth = readStoredInt(SavedKeys::TiLi_Yue);
    const int savedDay = readStoredInt(SavedKeys::TiLi_Ri);
    const int savedHour = readStoredInt(SavedKeys::TiLi_Shi);
    const int savedMinute = readStoredInt(SavedKeys::TiLi_Fen);
    const int savedSecond = readStoredInt(SavedKeys::TiLi_Miao);

    // Nothing is added for a gap that crosses midnight (a missing stamp reads
    // 0 and so never matches today), nor for a stamp whose time is no time
    // of day.
    if (year != savedYear || month != savedMonth || day != savedDay) return;
    if (savedHour < 0 || savedHour > 23 || savedMinute < 0 || savedMinute > 59 || savedSecond < 0 || savedSecond > 59) {
        ENGINE_LOG_WARN("LoadingScene: stamina stamp %d:%d:%d is no time of day; nothing is credited", savedHour,
                        savedMinute, savedSecond);
        return;
    }

    if (hour == savedHour) {
        if (minute > savedMinute) {
            int minutes = minute - savedMinute;
            if (minutes > 4) addStamina(minutes / 5);
            global->staminaMinutes = std::max(global->staminaMinutes - minutes, 0);
        } else if (minute == savedMinute && second > savedSecond) {
            global->staminaSeconds = std::max(global->staminaSeconds - (second - savedSecond), 0);
        }
    } else if (hour > savedHour) {
        int hours = hour - savedHour;
        addStamina(hours == 1 ? (minute + 60 - savedMinute) / 5 : hours * 12);
    }
}

// ------------------------------------------------------------------ battle mode

void LoadingScene::GameinitResource() {
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    for (const std::string& exportPath : LoadingResourceLists::battleArmatureExports())
        manager->addArmatureFileInfo(exportPath);
    schedule(schedule_selector(LoadingScene::_update2));
}

void LoadingScene::_update2(float dt) {
    (void)dt;
    int count = ++m_nResAddCount;
    // Before the tutorial the count still holds the boot loads; the figure
    // stays at the end of the bar.
    placeRunner(static_cast<float>(std::min(count, 100)));
    if (count > kBattleFrames) {
        progressBar->setPercentage(100);
        if (readStoredInt(SavedKeys::GameZhiYin) == 0) {
            RenWu_ID = 1;
            ChongWu_ID = 1;
            Game_GuanKa = kTutorialLevel;
        }
        engine::SimpleAudioEngine::getInstance()->stopBackgroundMusic(true);
        engine::Director::getInstance()->replaceScene(Vantor::KolGameScene::createScene());
        m_nResAddCount = 100;
    }
    progressBar->setPercentage(static_cast<float>(m_nResAddCount.load()));
}

/*
 * Plays the aftermath of a won battle as a timed chain in which each step starts the next. After
 * init has built the screen, the stars are stamped, then openThreeStarRewardOrSettle either starts
 * the coin count or opens the reward popup, which starts the count itself when it ends. The last
 * tick of the count leads to finishVictorySettlement, which unlocks the buttons or puts a tutorial
 * overlay up. The battle's result arrives through globals such as stars_now, currentLevelID and
 * currentHongBaoNum, so these must still hold their values while the chain runs.
 */
#include "menus/levelflow/NewShengLiLayer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "GameAndroidManager.h"
#include "LoadingResourceLists.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/levelflow/NewShengLiSanXingJiangLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/rewards/NewHongBaoLayer.h"
#include "menus/rewards/NewJianZaoLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"

namespace {

constexpr int kTopBarZ = 88;
constexpr int kTopBarHost = 17;
// Divides each coin reward without remainder: 80, 160 and 280 give ticks of 16, 32 and 56. A
// reward that is no multiple of 5 would leave a rest on the label.
constexpr int kTicks = 5;
constexpr float kTickInterval = 0.16f;
constexpr float kStampPause = 0.2f;
// Slightly longer than the 0.4 s flight of the envelope, so the badge blinks once the envelope has
// landed.
constexpr float kUnlockDelay = 0.43f;
constexpr int kWonState = 2;
constexpr int kEndOfBattleAdvert = 2;
// The stored tutorial progress at which a win of level 1 opens the envelope step;
// finishVictorySettlement moves it on to 6.
constexpr int kTutorialProgressBeforeEnvelopes = 5;
// Lets a new shake find and stop the one before it without touching other actions of the panel.
constexpr int kShakeTag = 0x5ae;

const char* const kFolder = "MainUI/zhanqian_shengli_shibai/";
const engine::Vec2 kStarPositions[3] = {{-87, 129}, {10, 153}, {107, 127}};
const float kStarRotations[3] = {-13, 0, 13};
const engine::Vec2 kCoinFrom(145, 260);
const engine::Vec2 kCoinTo(125, 767);
const engine::Vec2 kEnvelopeButton(67, 62);

std::string picture(const char* name) {
    return std::string(kFolder) + name;
}

// The data table must be open: callers put openToskSql and closeToskSql around it. Text that does
// not start with a number, empty text included, counts as 0.
int readStoreInt(Global* global, const std::string& key) {
    return std::atoi(global->searchDataFromTable(key).c_str());
}

// An invisible menu item of the sprite frame in its own menu at `position`,
// z 6 on the screen.
engine::MenuItemSprite* addHitArea(NewShengLiLayer* screen, const char* frame, const engine::Vec2& position) {
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(frame), engine::Sprite::createWithSpriteFrameName(frame), nullptr,
        [screen](engine::Ref* sender) { screen->menuSpriteCallback(sender); });
    // Hidden through opacity and not through setVisible, because the item still has to take
    // touches; what the player sees is the separate armature face.
    item->setOpacity(0);
    item->setPosition(engine::Vec2::ZERO);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    screen->addChild(menu, 6);
    return item;
}

engine::Armature* addButtonFace(NewShengLiLayer* screen, const char* movement, const engine::Vec2& position) {
    engine::Armature* face = engine::Armature::create("vek_x_xg_lb");
    face->getAnimation()->play(movement);
    face->setPosition(position);
    screen->addChild(face);
    return face;
}

// The pulsing red badge with a count on a button face; shown only while the
// count is above 0.
engine::Sprite* addBadge(engine::Node* face, int count, engine::LabelAtlas** label) {
    engine::Sprite* badge = engine::Sprite::create("MainUI/RedIcon.png");
    badge->setPosition(engine::Vec2(40, 24));
    // The badge grows from 0 the first time and then swings between 0.88 and 1, one round taking
    // 0.25 + 0.3 + 0.25 = 0.8 s. The pulse is started even when the count is 0, so a badge shown
    // later is already moving.
    badge->setScale(0.0f);
    badge->setVisible(count > 0);
    face->addChild(badge, 99999);
    badge->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 1.0f), engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.25f, 0.88f))));
    *label = createIntAtlas(count, "MainUI/RedIcon_num.png", 12, 15, 18, 21, 0.5f, 0.5f);
    badge->addChild(*label);
    return badge;
}

}  // namespace

// Static with everything passed in, because the reward popup uses it for the key badge as well.
// The badge is made visible here since addBadge leaves it hidden at a count of 0.
void NewShengLiLayer::blinkButtonWithBadge(engine::Armature* face, engine::Sprite* badge, engine::LabelAtlas* label,
                                           int count) {
    if (face)
        face->runAction(engine::Sequence::create(engine::FadeTo::create(0.2f, 50), engine::FadeTo::create(0.2f, 255)));
    if (badge) {
        badge->setVisible(true);
        badge->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 2.0f), engine::ScaleTo::create(0.2f, 1.0f)));
    }
    setIntString(label, count, 0);
}

engine::Scene* NewShengLiLayer::createScene(int coinsGranted) {
    engine::Scene* scene = engine::Scene::create();
    NewShengLiLayer* layer = NewShengLiLayer::create();
    if (layer) {
        // Set after create(), so init() has already run and cannot use it; the first reader in the
        // layer is the coin count. A negative amount becomes 0, which means that no icons fly.
        layer->coinsGranted = std::max(coinsGranted, 0);
        scene->addChild(layer, 0);
    }
    // Has to be in place before the bar is created, so that the bar is built for this host.
    up_tiao_type = kTopBarHost;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) {
        scene->addChild(bar, kTopBarZ);
        // The first argument is the currency, 1 for coins as in Create_CaiFu. The bar holds back
        // the amount that was stored, which need not equal coinReward.
        if (layer) bar->holdBack(1, layer->coinsGranted);
    }
    return scene;
}

NewShengLiLayer::~NewShengLiLayer() {
    Global::unregisterScreen(Global::getInstance()->newShengLiLayer, this);
}

// One star and any value outside 2 and 3 give 80, so no input yields a win without coins. Keep the
// amounts multiples of kTicks.
int NewShengLiLayer::coinReward(int starsWon) {
    switch (starsWon) {
        case 3:
            return 280;
        case 2:
            return 160;
        default:
            return 80;
    }
}

bool NewShengLiLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();

    ClearGuGe();
    // The tutorial level is reported under the number 0.
    GameAndroidManager::UmengLevel(currentLevelID == kTutorialLevel ? 0 : currentLevelID, kWonState);
    engine::SimpleAudioEngine::getInstance()->stopBackgroundMusic(true);
    // Everything is silenced before the menu music starts; the other way round the new music would
    // be stopped too.
    engine::AudioEngine::stopAll();
    global->dealSoundMusic(kMusicMenu, kPlay, true);
    Global::registerScreen(global->newShengLiLayer, this);

    // The battle's count is clamped because it sizes the stamping loop and indexes three sprites:
    // 0 is shown and paid as 1, 5 as 3. A changed value is logged.
    stars = std::min(std::max(stars_now, 1), 3);
    if (stars != stars_now) ENGINE_LOG_WARN("NewShengLiLayer: %d stars won, shown as %d", stars_now, stars);

    // The order matters: addBadges hangs its badges on the faces made by addButtons,
    // addResultNumbers adds to the panel made by addResultPanel, and startStamping uses the star
    // sprites made by addResultNumbers.
    addResultPanel();
    addButtons();
    const bool rewardPaid = addBadges();
    addResultNumbers();
    // Needs both three stars and an unset paid flag, so replaying a level that has already paid
    // goes straight to the coin count.
    firstThreeStarWin = stars == 3 && !rewardPaid;
    inputEnabled = false;
    startStamping();
    return true;
}

// The dimmed backdrop and the result panel with the hero's victory voice.
void NewShengLiLayer::addResultPanel() {
    Global* global = Global::getInstance();
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    dim->setPosition(engine::Vec2::ZERO);
    addChild(dim);
    popup_look::addTouchShield(this);
    engine::Sprite* background = engine::Sprite::create(picture("sl_bjt.jpg"));
    background->setPosition(engine::Vec2(240, 400));
    addChild(background);

    // With the banner the panel sits 45 lower (292 against 337). The position is kept in a field
    // because each shake must end exactly there.
    panelHome = global->bannerAdsEnabled ? engine::Vec2(228, 292) : engine::Vec2(228, 337);
    resultPanel = engine::Armature::create("zhanqian_shengli_shibai0");
    resultPanel->setPosition(panelHome);
    addChild(resultPanel);
    // The hero's victory voice: one movement and one sound per hero pair.
    static const int kVoiceMovement[3] = {6, 7, 5};
    static const int kVoiceSound[3] = {kSoundVictoryKaqor, kSoundVictoryKazeth, kSoundVictoryBrannoc};
    // Folds the ids 1 to 6 into three pairs: 1 and 4 give index 0, 2 and 5 give 1, 3 and 6 give 2.
    // The clamp comes first, so an id of 0 counts as 1 and 9 as 6, and the index stays within both
    // arrays.
    const int pair = (std::min(std::max(RenWu_ID, 1), 6) - 1) % 3;
    resultPanel->getAnimation()->playWithIndex(kVoiceMovement[pair]);
    global->dealSoundEffect(kVoiceSound[pair], kPlay, false, 0);
    if (global->bannerAdsEnabled) popup_look::addBannerFrame(this);
}

// The envelope, next-level and building buttons: hit areas under their
// animated faces.
void NewShengLiLayer::addButtons() {
    redEnvelopeItem = addHitArea(this, "xx_x_dzan.png", engine::Vec2(64, 53));
    nextLevelItem = addHitArea(this, "xx_lb_ddz.png", engine::Vec2(377, 53));
    buildingItem = addHitArea(this, "xx_x_dzan.png", engine::Vec2(200, 53));
    redEnvelopeButtonArmature = addButtonFace(this, "Animation1", engine::Vec2(76, 58));
    buildingButtonArmature = addButtonFace(this, "Animation1_Copy1_Copy2_Copy3", engine::Vec2(212.5f, 58));
    // This face is not stored, as nothing blinks it or hangs a badge on it later.
    addButtonFace(this, "Animation1_Copy1_Copy2_Copy2_Copy4_Copy1", engine::Vec2(384, 58));
}

// The envelope and key counts on their buttons; true when the level's
// three-star reward has been paid.
bool NewShengLiLayer::addBadges() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int envelopes = readStoreInt(global, SavedKeys::Game_HongBaoNum);
    const int keys = readStoreInt(global, SavedKeys::Game_YaoShi);
    // The flag has its own key for each level; the reward popup writes 1 there when the reward is
    // collected.
    const bool rewardPaid = readStoreInt(global, SavedKeys::formatKey(SavedKeys::Xing3Guan, currentLevelID)) != 0;
    global->closeToskSql();
    redEnvelopeBadge = addBadge(redEnvelopeButtonArmature, envelopes, &redEnvelopeBadgeLabel);
    keyBadge = addBadge(buildingButtonArmature, keys, &keyBadgeLabel);
    return rewardPaid;
}

// The score, the coin reward, the battle's envelopes and the stars still to
// be stamped.
void NewShengLiLayer::addResultNumbers() {
    // The label starts at the full reward and is counted down, so coinsToPay is what remains to be
    // shown and not a sum still owed to the player.
    coinTick = 0;
    coinsToPay = coinReward(stars);
    engine::LabelAtlas* score =
        createIntAtlas(currentScoreNum, picture("fenshu_zhanli_NO.png").c_str(), 24, 31, 30, -28, 0.5f, 0.5f);
    resultPanel->addChild(score, 66);
    coinRewardLabel = createIntAtlas(coinsToPay, picture("jiangli_jinbi_NO.png").c_str(), 18, 23, -30, -80, 0.5f, 0.5f);
    resultPanel->addChild(coinRewardLabel, 66);
    battleEnvelopeLabel =
        createIntAtlas(currentHongBaoNum, picture("jiangli_jinbi_NO.png").c_str(), 18, 23, 80, -82, 0.5f, 0.5f);
    resultPanel->addChild(battleEnvelopeLabel, 66);
    // Three stars are prepared whatever the result. They start invisible at three times their
    // size, ready for stampStar to shrink them into place; those not won simply stay at opacity 0.
    for (int i = 0; i < 3; ++i) {
        starSprites[i] = engine::Sprite::create(picture("xxxx.png"));
        starSprites[i]->setPosition(kStarPositions[i]);
        starSprites[i]->setRotation(kStarRotations[i]);
        starSprites[i]->setScale(3.0f);
        starSprites[i]->setOpacity(0);
        resultPanel->addChild(starSprites[i], 66);
    }
}

// The stamping: each star after a 0.2 s pause (the first of a one-star win at
// once), then the reward popup or the count.
void NewShengLiLayer::startStamping() {
    // Three stars are stamped at 0.2, 0.4 and 0.6 s and the chain goes on at 0.8 s. A single star
    // is stamped at 0 s and the chain goes on at 0.2 s.
    engine::Vector<engine::FiniteTimeAction*> steps;
    for (int i = 0; i < stars; ++i) {
        if (i > 0 || stars > 1) steps.pushBack(engine::DelayTime::create(kStampPause));
        steps.pushBack(engine::CallFunc::create([this, i] { stampStar(i); }));
    }
    steps.pushBack(engine::DelayTime::create(kStampPause));
    steps.pushBack(engine::CallFunc::create([this] { openThreeStarRewardOrSettle(); }));
    runAction(engine::Sequence::create(steps));
}

void NewShengLiLayer::stampStar(int index) {
    Global::getInstance()->dealSoundEffect(kSoundStarStamp, kPlay, false, 0);
    engine::Sprite* star = starSprites[index];
    // The burst is only decoration: if the particle file does not load, the star is stamped
    // without it.
    if (engine::ParticleSystem* burst = engine::ParticleSystemQuad::create(picture("pingfenbaozhatexiao.plist"))) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(star->getPosition());
        resultPanel->addChild(burst, 999);
    }
    // The star shrinks and fades in together over 0.12 s; the shake waits for the end of that, so
    // the panel jolts at the moment of impact.
    star->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.12f, 1.0f), engine::FadeIn::create(0.12f), nullptr),
        engine::CallFunc::create([this] { shakeResultPanel(); })));
}

// Stopping the old shake and resetting the position first keeps a shake cut off halfway from
// shifting the panel for good.
void NewShengLiLayer::shakeResultPanel() {
    resultPanel->stopActionByTag(kShakeTag);
    resultPanel->setPosition(panelHome);
    // The moves add up to zero on both axes (x: 10 - 20 - 10 + 20, y: 10 - 20 - 10 + 20) and last
    // 8 x 0.02 = 0.16 s. The MoveTo at the end removes any rounding left over.
    static const engine::Vec2 kMoves[8] = {{10, 0}, {0, 10}, {-20, 0}, {0, -20}, {-10, 0}, {0, -10}, {20, 0}, {0, 20}};
    engine::Vector<engine::FiniteTimeAction*> moves;
    for (const engine::Vec2& move : kMoves) moves.pushBack(engine::MoveBy::create(0.02f, move));
    moves.pushBack(engine::MoveTo::create(0.0001f, panelHome));
    engine::Action* shake = engine::Sequence::create(moves);
    shake->setTag(kShakeTag);
    resultPanel->runAction(shake);
}

void NewShengLiLayer::openThreeStarRewardOrSettle() {
    if (!firstThreeStarWin) {
        ShengLi_JieSuan();
        return;
    }
    inputEnabled = false;
    // Must be set before create(), because the popup's init() picks its animation and pictures by
    // it. No count is started here: the popup calls ShengLi_JieSuan when it is done.
    ChengGong_xingXingJiangLiNum = 3;
    if (NewShengLiSanXingJiangLiLayer* reward = NewShengLiSanXingJiangLiLayer::create()) addChild(reward, 666);
}

void NewShengLiLayer::ShengLi_JieSuan() {
    inputEnabled = false;
    schedule(schedule_selector(NewShengLiLayer::Add_jinBi_update), kTickInterval);
}

void NewShengLiLayer::Add_jinBi_update(float) {
    // For three stars a tick is 280 / 5 = 56, and the label runs 224, 168, 112, 56, 0.
    const int tick = coinReward(stars) / kTicks;
    coinsToPay = std::max(coinsToPay - tick, 0);
    setIntString(coinRewardLabel, coinsToPay, 0);
    ++coinTick;
    // The coins are in the stores already: the icons only show them.
    UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer;
    // Without a top bar, or with no coins stored, the label still counts down and the chain still
    // goes on; only the icons are left out.
    if (bar && coinsGranted > 0) bar->Create_CaiFu(1, kCoinFrom, kCoinTo, 1, 1, tick, 0, 0);
    if (coinTick < kTicks) return;

    // The fifth tick ends the schedule; what follows in this method therefore runs once per count.
    unschedule(schedule_selector(NewShengLiLayer::Add_jinBi_update));
    coinTick = 0;
    if (currentHongBaoNum > 0) {
        setIntString(battleEnvelopeLabel, 0, 0);
        engine::Sprite* envelope = engine::Sprite::create(picture("hongbao.png"));
        envelope->setPosition(engine::Vec2(274, 255));
        envelope->setScale(0.8f);
        // Added to the screen and not to the result panel, so the flight's target is in the same
        // space as the buttons. Growing and shrinking take 0.25 + 0.15 = 0.4 s, the same as the
        // move.
        addChild(envelope, 66);
        envelope->runAction(engine::Sequence::create(
            engine::Spawn::create(
                engine::Sequence::create(engine::ScaleTo::create(0.25f, 3.0f), engine::ScaleTo::create(0.15f, 1.0f)),
                engine::MoveTo::create(0.4f, kEnvelopeButton), nullptr),
            engine::RemoveSelf::create()));
    }
    // Only now is the battle over for the host: its pause and resume found no
    // battle since the battle scene went.
    isInLevel = false;
    runAction(engine::Sequence::create(engine::DelayTime::create(kUnlockDelay),
                                       engine::CallFunc::create([this] { finishVictorySettlement(); })));
}

// The end of the chain. The tutorial level leaves by its own branch with input still off; level 1
// and all other levels switch it on.
void NewShengLiLayer::finishVictorySettlement() {
    Global* global = Global::getInstance();
    if (currentHongBaoNum > 0) {
        global->openToskSql();
        // The badge shows the count as stored now; the battle's number only decides whether to
        // blink.
        const int envelopes = readStoreInt(global, SavedKeys::Game_HongBaoNum);
        global->closeToskSql();
        blinkButtonWithBadge(redEnvelopeButtonArmature, redEnvelopeBadge, redEnvelopeBadgeLabel, envelopes);
    }
    if (Game_GuanKa == kTutorialLevel) {
        // The buttons stay off: the overlay is the one way on.
        JiaoXueLayer_type = 1;
        addChild(JiaoXueLayer::create(), 999999);
        GameAndroidManager::GuangGaoTanChu(kEndOfBattleAdvert);
        return;
    }
    if (Game_GuanKa == 1) {
        global->openToskSql();
        const bool envelopesStepNext = readStoreInt(global, SavedKeys::GameZhiYin) == kTutorialProgressBeforeEnvelopes;
        // Stored before the overlay opens, so a later win of level 1 finds 6 and does not open it
        // again. The read and the write share one opening of the table.
        if (envelopesStepNext) global->setDataValue(SavedKeys::GameZhiYin, "6");
        global->closeToskSql();
        if (envelopesStepNext) {
            JiaoXueLayer_type = 7;
            // Added to the scene and not to this layer, so that at z 999999 it also lies above the
            // top bar, which is this layer's sibling at z 88.
            if (engine::Scene* running = engine::Director::getInstance()->getRunningScene())
                running->addChild(JiaoXueLayer::create(), 999999);
        }
        inputEnabled = true;
        GameAndroidManager::GuangGaoTanChu(kEndOfBattleAdvert);
        return;
    }
    GameAndroidManager::GuangGaoTanChu(kEndOfBattleAdvert);
    inputEnabled = true;
}

void NewShengLiLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!inputEnabled) return;
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    MainMenu_music_type = 1;
    if (sender == nextLevelItem) {
        // Cleared before the scene change so that another press cannot ask for a second one.
        inputEnabled = false;
        XuanGuan_Type = 0;
        engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
    } else if (sender == redEnvelopeItem) {
        engine::Director::getInstance()->replaceScene(NewHongBaoLayer::createScene());
    } else if (sender == buildingItem) {
        inputEnabled = false;
        engine::Director::getInstance()->replaceScene(NewJianZaoLayer::createScene());
    }
}

void NewShengLiLayer::ClearGuGe() {
    LoadingResourceLists::releaseBattleArmatures();
}

#include "battle/scene/KolGameUiLayer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KolTools.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGamePauseLayer.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/scene/QOM_PropShop.h"
#include "battle/scene/ReviveLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "menus/title/PopupLook.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"
#include "ui/Button.h"

namespace Vantor {

namespace {

constexpr int kHeartCount = 5;
// With banner adverts the top of the HUD moves down to make room.
constexpr float kBannerDrop = 75.0f;
// The shop draws above every other HUD child.
constexpr int kShopZOrder = 999999;
// Seconds of beam an ultimate gives, and its clock's step.
constexpr float kUltimateSeconds = 10.0f;
constexpr float kUltimateTick = 0.1f;
// Seconds of magnet the magnet button gives.
constexpr float kMagnetSeconds = 15.0f;

// The tutorial's button hints, as the director numbers them.
constexpr int kHintShield = 12;
constexpr int kHintUltimate = 13;
constexpr int kHintMagnet = 14;

const char* const kButtonSound = "qom_audio/Sfx/sfx_button.ogg";
const char* const kUltimateSound = "qom_audio/Sfx/Music_skill.ogg";
const char* const kMagnetSound = "qom_audio/Sfx/sfx_ciTie.ogg";
const char* const kShieldBreakSound = "qom_audio/Sfx/sfx_shiledBreak.ogg";
const char* const kHitSound = "qom_audio/Sfx/sfx_roleBeHit.mp3";
const char* const kDieSound = "qom_audio/Sfx/sfx_roleDie.mp3";
const char* const kReviveBoxSound = "qom_audio/Sfx/sfx_reviveBoxOut.mp3";
const char* const kReviveViewSound = "qom_audio/Sfx/sfx_reviveViewOut.ogg";

// Node names shared with the hero layer, the pickups and the director.
const char* const kShieldMark = "huDunNow";
const char* const kMagnetMark = "ciTie";
const char* const kHintFinger = "zhiYinXiaoShou";
const char* const kHintPicture = "spr_zhiYin_tips";

// Starting hit points of heroes 1 to 4 at levels 1 to 5. Hero 3 at level 5
// gets 4: its first four levels match hero 2's, and no row ever falls.
constexpr int kHpTable[4][5] = {
    {1, 2, 2, 3, 3},
    {1, 2, 2, 3, 4},
    {1, 2, 2, 3, 4},
    {1, 1, 2, 3, 4},
};

std::string decimal(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void showCount(engine::Label* label, int value) {
    if (label) label->setString(decimal(value));
}

// Whether the tutorial waits for the press of this hint's button.
bool tutorialAwaits(const KolEnemyManager* director, int hint) {
    return currentLevelID == kTutorialLevel && director && director->tutorialHint == hint;
}

int tagOf(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? node->getTag() : -1;
}

int readMagnetStock() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int magnets = SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::Game_CiTieNum), 0, INT_MAX);
    global->closeToskSql();
    return magnets;
}

// The stock left after a use, as one grant.
void saveStock(const char* key, int count, bool inPreferences) {
    SaveGrant use;
    if (inPreferences) {
        use.setPreference(key, count);
    } else {
        use.setData(key, count);
    }
    if (!use.commit()) ENGINE_LOG_WARN("KolGameUiLayer: the stock of %s was not saved", key);
}

// Scale to `to` and back to `back`, each half eased, for ever.
engine::Action* pulseForever(float half, const engine::Vec2& to, const engine::Vec2& back) {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseSineInOut::create(engine::ScaleTo::create(half, to.x, to.y)),
                                 engine::EaseSineInOut::create(engine::ScaleTo::create(half, back.x, back.y))));
}

}  // namespace

// ---- tables ------------------------------------------------------------------------

KolGameUiLayer::~KolGameUiLayer() = default;

const char* KolGameUiLayer::ultimateKeyFor(int heroId) {
    switch (heroId) {
        case 2:
        case 5:
            return SavedKeys::Game_DaZhao2Num;
        case 3:
        case 6:
            return SavedKeys::Game_DaZhao3Num;
        default:
            return SavedKeys::Game_DaZhao1Num;
    }
}

int KolGameUiLayer::ultimateKind(int heroId) {
    const int kind = ((heroId % 3) + 3) % 3;
    return kind == 0 ? 3 : kind;
}

int KolGameUiLayer::startingHp(int heroId, int heroLevel) {
    // A level below 1 (a missing or damaged key) must not leave the hero
    // without hit points.
    const int level = heroLevel < 1 ? 1 : heroLevel;
    if (heroId == 5 || heroId == 6) return level;
    if (heroId >= 1 && heroId <= 4) return level <= 5 ? kHpTable[heroId - 1][level - 1] : 1;
    return 1;
}

// ---- building ------------------------------------------------------------------------

KolGameScene* KolGameUiLayer::battle() const {
    if (auto* scene = dynamic_cast<KolGameScene*>(getParent())) return scene;
    return KolGameScene::getInstance();
}

KolPlayerLayer* KolGameUiLayer::hero() const {
    KolGameScene* scene = battle();
    return scene ? scene->playerLayer : nullptr;
}

KolEnemyManager* KolGameUiLayer::enemyDirector() const {
    KolGameScene* scene = battle();
    return scene ? scene->enemyManager : nullptr;
}

void KolGameUiLayer::playSound(const char* file) const {
    if (KolGameScene* scene = battle()) scene->playEffectSound(file, false);
}

engine::ui::Button* KolGameUiLayer::createItemButton(const std::string& image, int tag, const engine::Vec2& at,
                                                     engine::Label** countLabel) {
    engine::ui::Button* button = engine::ui::Button::create(image);
    button->setTag(tag);
    button->setPosition(at);
    button->addClickEventListener([this](engine::Ref* sender) { buttonCallBack(sender); });
    addChild(button);

    engine::Sprite* box = engine::Sprite::create("vek_ui_numBox.png");
    box->setPosition(engine::Vec2(13.0f, 70.0f));
    button->addChild(box);
    box->runAction(pulseForever(0.3f, engine::Vec2(0.8f, 0.8f), engine::Vec2(1.0f, 1.0f)));

    *countLabel = KolTools::createLabelNum("num_props.png", engine::Vec2(15.0f, 15.0f), engine::Size(13.0f, 16.0f));
    if (*countLabel) box->addChild(*countLabel);
    return button;
}

bool KolGameUiLayer::init() {
    if (!Layer::init()) return false;

    shownScore = 0;
    readStartingStocks();
    const bool banner = Global::getInstance()->bannerAdsEnabled;
    addHeartPanel(banner);
    addScoreAndEnvelopes();
    addButtons(banner);
    resetBattleTotals();
    showCount(ultimateCountLabel, ultimateCount);
    showCount(shieldCountLabel, shieldCount);
    showCount(magnetCountLabel, magnetCount);
    return true;
}

// The hero's hit points at its level and the item stocks the battle starts
// with.
void KolGameUiLayer::readStartingStocks() {
    KolGameScene* scene = KolGameScene::getInstance();
    if (!scene) ENGINE_LOG_WARN("KolGameUiLayer: made outside a battle; hero level read as 1");
    initialHp = startingHp(currentPlayerID, scene ? scene->heroLevel : 1);
    playerHp = static_cast<float>(initialHp);

    magnetCount = readMagnetStock();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    shieldCount = preferences->getIntegerForKey(SavedKeys::Game_HuDunNum, 0);
    ultimateCount = preferences->getIntegerForKey(ultimateKeyFor(currentPlayerID), 0);
}

// The panel at the top: the hero's portrait and its hearts.
void KolGameUiLayer::addHeartPanel(bool banner) {
    heartPanel = engine::Sprite::create("vek_ui_heart_di.png");
    heartPanel->setPosition(banner ? engine::Vec2(75.0f, 772.0f - kBannerDrop) : engine::Vec2(75.0f, 772.0f));
    addChild(heartPanel);

    if (banner) popup_look::addBannerFrame(this);

    engine::Armature* portrait = engine::Armature::create("Quell_yxz_tx");
    int portraitMovement = currentPlayerID - 1;
    if (portraitMovement < 0 || portraitMovement >= portrait->getAnimation()->getMovementCount()) {
        ENGINE_LOG_WARN("KolGameUiLayer: no portrait for hero %d, showing the first", currentPlayerID);
        portraitMovement = 0;
    }
    portrait->getAnimation()->playWithIndex(portraitMovement);
    portrait->setPosition(engine::Vec2(40.0f, -50.0f));
    heartPanel->addChild(portrait);

    for (int i = 0; i < kHeartCount; ++i) {
        engine::Sprite* heart = engine::Sprite::create("vek_ui_heart.png");
        heart->setPosition(engine::Vec2(19.0f + 25.0f * static_cast<float>(i), 17.0f));
        heart->setVisible(false);
        heartPanel->addChild(heart);
        heartSprites.pushBack(heart);
    }
    refreshHearts();
}

void KolGameUiLayer::addScoreAndEnvelopes() {
    engine::Sprite* scoreTitle = engine::Sprite::create("vek_ui_score.png");
    scoreTitle->setPosition(engine::Vec2(275.0f, 15.0f));
    heartPanel->addChild(scoreTitle);
    scoreLabel = KolTools::createLabelNum("num_scoreN.png", engine::Vec2(302.0f, 16.0f), engine::Size(24.0f, 32.0f));
    if (scoreLabel) {
        scoreLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        heartPanel->addChild(scoreLabel);
    }

    engine::Sprite* envelopeIcon = engine::Sprite::create("kol_prop_11.png");
    envelopeIcon->setPosition(engine::Vec2(30.0f, -110.0f));
    heartPanel->addChild(envelopeIcon);
    redEnvelopeLabel =
        KolTools::createLabelNum("num_hongBaoN.png", engine::Vec2(45.0f, 5.0f), engine::Size(19.0f, 24.0f));
    if (redEnvelopeLabel) envelopeIcon->addChild(redEnvelopeLabel);
}

// The pause button and the three item buttons.
void KolGameUiLayer::addButtons(bool banner) {
    engine::ui::Button* pauseButton = engine::ui::Button::create("vek_ui_btnPause.png");
    pauseButton->setTag(kTagPause);
    pauseButton->setPosition(engine::Vec2(446.0f, 10.0f));
    pauseButton->addClickEventListener([this](engine::Ref* sender) { buttonCallBack(sender); });
    heartPanel->addChild(pauseButton);

    const float lowLine = banner ? 94.0f : 66.0f;
    magnetButton = createItemButton("vek_ui_btnCiTie.png", kTagMagnet, engine::Vec2(44.0f, banner ? 188.0f : 162.0f),
                                    &magnetCountLabel);
    shieldButton =
        createItemButton("vek_ui_btnShield.png", kTagShield, engine::Vec2(44.0f, lowLine), &shieldCountLabel);
    ultimateButton = createItemButton("vek_ui_btnDaZhao" + decimal(ultimateKind(currentPlayerID)) + ".png",
                                      kTagUltimate, engine::Vec2(436.0f, lowLine), &ultimateCountLabel);

    // The tutorial shows the item buttons one at a time as it teaches them;
    // it never shows the pause button.
    if (currentLevelID == kTutorialLevel) {
        shieldButton->setVisible(false);
        ultimateButton->setVisible(false);
        pauseButton->setVisible(false);
        magnetButton->setVisible(false);
    }
}

// Every battle starts from here.
void KolGameUiLayer::resetBattleTotals() {
    ultimateActive = false;
    currentGoldNum = 0;
    currentScoreNum = 0;
    currentHongBaoNum = 0;
    RWMB_secondOfTongGuan = 0;
    stars_now = 0;
    RWMB_playerHadBeHurt = false;
    RWMB_numOfEnemyTaoPao = 0;
    RWMB_numOfHelp = 0;
    RWMB_numOfCuiHun = 0;
    RWMB_numOfShouJi = 0;
    BeiJingSpeed = 1.0f;
    // The buttons stay dead until the hero layer starts the fight.
    btnDown = false;
}

void KolGameUiLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
}

// ---- every frame ----------------------------------------------------------------------

void KolGameUiLayer::update(float /*dt*/) {
    // The label is touched only while the shown score is behind; a score that
    // went down is not followed.
    if (shownScore >= currentScoreNum) return;
    shownScore += kScoreStep;
    if (shownScore >= currentScoreNum) shownScore = currentScoreNum;
    if (scoreLabel) scoreLabel->setString(decimal(shownScore));
}

void KolGameUiLayer::refreshHearts() {
    for (size_t i = 0; i < heartSprites.size(); ++i) {
        engine::Sprite* heart = heartSprites.at(i);
        heart->setVisible(false);
        if (static_cast<float>(i) < playerHp) heart->setVisible(true);
    }
}

// ---- buttons ----------------------------------------------------------------------------

void KolGameUiLayer::buttonCallBack(engine::Ref* sender) {
    // The finger that pressed a button must not stay registered as a drag.
    if (KolPlayerLayer* player = hero()) player->touchActive = false;

    const int tag = tagOf(sender);
    // Before the fight, after the level's end and once the hero is down the
    // buttons are dead: not even a click.
    if (!(playerHp > 0.0f) || !btnDown) return;

    switch (tag) {
        case kTagPause:
            playSound(kButtonSound);
            pauseGame();
            if (KolGamePauseLayer* panel = KolGamePauseLayer::create()) addChild(panel);
            break;
        case kTagUltimate:
            playSound(kButtonSound);
            useUltimate();
            break;
        case kTagShield:
            playSound(kButtonSound);
            useShield();
            break;
        case kTagMagnet:
            playSound(kButtonSound);
            useMagnet();
            break;
        default:
            break;
    }
}

void KolGameUiLayer::pauseGame() {
    if (KolGameScene* scene = battle()) scene->setPauseState(true);
}

void KolGameUiLayer::openShop() {
    pauseGame();
    if (QOM_PropShop* shop = QOM_PropShop::create()) addChild(shop, kShopZOrder);
}

void KolGameUiLayer::useUltimate() {
    if (ultimateCount <= 0) {
        openShop();
    } else if (!ultimateActive) {
        playSound(kUltimateSound);
        --ultimateCount;
        showCount(ultimateCountLabel, ultimateCount);
        saveStock(ultimateKeyFor(currentPlayerID), ultimateCount, true);
        playerDaZhao();
        ultimateActive = true;
    }
    if (tutorialAwaits(enemyDirector(), kHintUltimate)) answerHint(kHintUltimate);
}

void KolGameUiLayer::useShield() {
    KolPlayerLayer* player = hero();
    if (shieldCount <= 0) {
        openShop();
    } else if (player && !player->shieldActive) {
        --shieldCount;
        showCount(shieldCountLabel, shieldCount);
        saveStock(SavedKeys::Game_HuDunNum, shieldCount, true);
        player->shieldActive = true;
        // A shield broken while the hero could not move left its mark.
        if (player->heroArmature && !player->heroArmature->getChildByName(kShieldMark)) {
            engine::Sprite* mark = engine::Sprite::create("huDun.png");
            mark->setName(kShieldMark);
            player->heroArmature->addChild(mark, 100);
            mark->runAction(pulseForever(0.5f, engine::Vec2(1.0f, 0.9f), engine::Vec2(0.9f, 1.0f)));
        }
    }
    KolEnemyManager* director = enemyDirector();
    if (tutorialAwaits(director, kHintShield)) {
        director->tutorialHint = 0;
        answerHint(kHintShield);
    }
}

void KolGameUiLayer::useMagnet() {
    if (magnetCount <= 0) {
        openShop();
    } else if (timeOfMagnet <= 0.0f) {
        playSound(kMagnetSound);
        --magnetCount;
        showCount(magnetCountLabel, magnetCount);
        saveStock(SavedKeys::Game_CiTieNum, magnetCount, false);
        KolGameScene* scene = battle();
        if (scene) scene->cutDown(1);
        KolPlayerLayer* player = hero();
        // A mark the countdown has not taken away yet stays the only one.
        if (player && player->heroArmature && !player->heroArmature->getChildByName(kMagnetMark)) {
            engine::Armature* mark = engine::Armature::create("Daoju_1");
            mark->setRotation(90.0f);
            mark->getAnimation()->playWithIndex(1);
            mark->setName(kMagnetMark);
            player->heroArmature->addChild(mark, 10);
        }
        timeOfMagnet = kMagnetSeconds;
    }
    if (tutorialAwaits(enemyDirector(), kHintMagnet)) answerHint(kHintMagnet);
}

void KolGameUiLayer::updateVelua() {
    ultimateCount = engine::UserDefault::getInstance()->getIntegerForKey(ultimateKeyFor(currentPlayerID), 0);
    shieldCount = engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_HuDunNum, 0);
    magnetCount = readMagnetStock();
    showCount(ultimateCountLabel, ultimateCount);
    showCount(shieldCountLabel, shieldCount);
    showCount(magnetCountLabel, magnetCount);
}

// ---- tutorial hints --------------------------------------------------------------------

void KolGameUiLayer::answerHint(int hint) {
    KolEnemyManager* director = enemyDirector();
    engine::LayerColor* dim = director ? director->tutorialDimLayer : nullptr;
    if (!dim) {
        // Without the dim layer there is nothing to fade: go on at once.
        ENGINE_LOG_WARN("KolGameUiLayer: hint %d answered without its dim layer", hint);
        finishHint(hint);
        return;
    }
    if (engine::Node* picture = dim->getChildByName(kHintPicture)) picture->removeFromParentAndCleanup(true);
    // The fade runs even when the ultimate has just paused the battle: the dim
    // layer holds no other action by now.
    dim->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f),
                                            engine::CallFunc::create([this, hint] { finishHint(hint); })));
}

void KolGameUiLayer::finishHint(int hint) {
    KolGameScene* scene = battle();
    if (!scene) return;
    KolEnemyManager* director = scene->enemyManager;
    KolPlayerLayer* player = scene->playerLayer;
    auto removeFinger = [](engine::Node* button) {
        if (!button) return;
        if (engine::Node* finger = button->getChildByName(kHintFinger)) finger->removeFromParentAndCleanup(true);
    };
    auto resumeHeldLayers = [scene] {
        KolTools::pauseOrResumeNode(scene->enemyManager, false);
        KolTools::pauseOrResumeNode(scene->enemyBulletManager, false);
        KolTools::pauseOrResumeNode(scene->propManager, false);
    };

    switch (hint) {
        case kHintUltimate:
            // With an ultimate under way the battle stays paused until its own
            // "changeNow" resumes it.
            if (ultimateCount <= 0) scene->setPauseState(false);
            if (director) director->tutorialHint = 0;
            isPlayerMove = true;
            if (player) player->fireEnabled = true;
            removeFinger(ultimateButton);
            break;
        case kHintShield:
            resumeHeldLayers();
            isPlayerMove = true;
            if (player) player->fireEnabled = true;
            removeFinger(shieldButton);
            break;
        case kHintMagnet:
            // Taught during the award stage, where the hero does not fire.
            if (director) director->tutorialHint = 0;
            resumeHeldLayers();
            isPlayerMove = true;
            removeFinger(magnetButton);
            break;
        default:
            break;
    }
}

// ---- the ultimate ------------------------------------------------------------------------

void KolGameUiLayer::playerDaZhao() {
    pauseGame();
    // Made after the pause, so it plays while the battle stands still.
    engine::Armature* transformation = engine::Armature::create("Dazhaobianshen");
    transformation->setPosition(engine::Vec2(240.0f, 400.0f));
    addChild(transformation);
    transformation->getAnimation()->playWithIndex(ultimateKind(currentPlayerID) - 1);
    transformation->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* armature, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::COMPLETE) afterTransformation(armature);
        });
}

void KolGameUiLayer::afterTransformation(engine::Armature* transformation) {
    KolGameScene* scene = battle();
    if (scene && scene->enemyBulletManager) scene->enemyBulletManager->markAllOwnerDead();

    KolPlayerLayer* player = hero();
    engine::Armature* texture = engine::Armature::create("Dazhao_texture");
    addChild(texture);
    texture->getAnimation()->playWithIndex(0);
    texture->setPosition(player ? player->heroPosition : engine::Vec2::ZERO);
    texture->getAnimation()->setFrameEventCallFunc([this](engine::Bone*, const std::string& event, int, int) {
        if (event != "changeNow") return;
        if (KolPlayerLayer* big = hero()) big->changePlayerTexture();
        if (KolGameScene* running = battle()) running->setPauseState(false);
    });
    texture->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* armature, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::COMPLETE) return;
            timeOfDaZhao = kUltimateSeconds;
            schedule(schedule_selector(KolGameUiLayer::playerDaZhaoChiXuShangHai), kUltimateTick);
            armature->removeFromParentAndCleanup(true);
        });
    transformation->removeFromParentAndCleanup(true);
}

void KolGameUiLayer::playerDaZhaoChiXuShangHai(float /*dt*/) {
    // Single precision: 10 s end after exactly 100 ticks.
    timeOfDaZhao -= kUltimateTick;
    if (timeOfDaZhao > 0.0f) return;
    ultimateActive = false;
    closeUltimate();
    unschedule(schedule_selector(KolGameUiLayer::playerDaZhaoChiXuShangHai));
}

void KolGameUiLayer::closeUltimate() {
    KolPlayerLayer* player = hero();
    // The same animation again, this time without its "changeNow" handler.
    engine::Armature* texture = engine::Armature::create("Dazhao_texture");
    addChild(texture);
    texture->setPosition(player ? player->heroPosition : engine::Vec2::ZERO);
    texture->getAnimation()->playWithIndex(0);
    texture->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* armature, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::COMPLETE) return;
            if (KolPlayerLayer* big = hero()) big->removeDaZhao();
            armature->removeFromParentAndCleanup(true);
        });
}

// ---- hits, death and revive ------------------------------------------------------------------

void KolGameUiLayer::playerBeiGongJi() {
    KolGameScene* scene = battle();
    KolPlayerLayer* player = scene ? scene->playerLayer : nullptr;
    if (!player) return;
    KolEnemyManager* director = scene->enemyManager;
    // A dead hero, a finished level and a running beam take no harm.
    if (!(playerHp > 0.0f)) return;
    if (director && director->levelOver) return;
    if (timeOfDaZhao > 0.0f) return;

    if (player->shieldActive) {
        // A shield taken during the blink stays until the blink is over.
        if (player->invincibleTimer >= 1) return;
        playSound(kShieldBreakSound);
        player->invincibleTimer = 100;
        player->shieldActive = false;
        if (scene->enemyBulletManager) scene->enemyBulletManager->markAllOwnerDead();
        // The mark bursts only while the hero can move; during a hint or a
        // dark stage of the director it stays on the hero.
        engine::Node* mark = player->heroArmature ? player->heroArmature->getChildByName(kShieldMark) : nullptr;
        if (isPlayerMove && mark) {
            mark->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeOut::create(0.15f), engine::ScaleTo::create(0.15f, 6.0f)),
                engine::RemoveSelf::create(true)));
        }
        return;
    }
    if (player->invincibleTimer >= 1) return;

    player->invincibleTimer = 100;
    // The tutorial's hero cannot die.
    if (currentLevelID != kTutorialLevel) playerHp -= 1.0f;
    playSound(playerHp > 0.0f ? kHitSound : kDieSound);
    RWMB_playerHadBeHurt = true;
    refreshHearts();
    if (player->heroArmature) {
        player->heroArmature->runAction(
            engine::Sequence::create(engine::EaseSineInOut::create(engine::ScaleTo::create(0.1f, 1.3f)),
                                     engine::EaseSineInOut::create(engine::ScaleTo::create(0.1f, 1.0f))));
    }
}

void KolGameUiLayer::showReviveScene() {
    KolGameScene* scene = battle();
    if (!scene) return;
    scene->setPauseState(true);
    playSound(kReviveBoxSound);
    // This wait runs on the HUD, which has just been paused holding no action
    // of its own, so it still runs.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.8f),
                                       engine::CallFunc::create([this] { playSound(kReviveViewSound); })));
    if (ReviveLayer* offer = ReviveLayer::create()) addChild(offer);
}

void KolGameUiLayer::revivePlayer() {
    KolGameScene* scene = battle();
    if (!scene) return;
    if (scene->playerLayer) scene->playerLayer->revivePlayer();
    scene->setPauseState(false);
    isPlayerMove = true;
    if (scene->playerLayer) scene->playerLayer->touchActive = false;
}

}  // namespace Vantor

/*
 * Turns the current level into a background kind, and the kind into a tile column, optional clouds
 * and optional weather. init builds the columns and the dark overlay inside this layer and only
 * sets timers for the weather. The timers run createBgLingJian, which hangs its armatures on the
 * HUD instead, so they draw over the fight, and does nothing while there is no HUD.
 */
#include "battle/scene/KolGameBackground.h"

#include "armature/Armature.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameBackGroundPavement.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "scene/Sprite.h"

namespace Vantor {

namespace {

constexpr float kTileSpeed = 0.5f;
constexpr float kCloudColumnSpeed = 1.2f;
constexpr float kGustInterval = 15.0f;
// Weather draws above every battle layer but below the HUD's own nodes.
constexpr int kWeatherZOrder = -1;
constexpr int kDarkOverlayZOrder = 2;
const char* const kWindSound = "qom_audio/Sfx/sfx_wind.ogg";

// The HUD of the running battle, or null outside one.
KolGameUiLayer* battleHud() {
    KolGameScene* battle = KolGameScene::getInstance();
    return battle ? battle->uiLayer : nullptr;
}

}  // namespace

KolGameBackground::~KolGameBackground() = default;

int KolGameBackground::kindForLevel(int levelId) {
    int kind = 2;
    // This value survives because 99 and 100 fail every range test below. A level such as 45 fails
    // them too and keeps the initial 2, while 10 is caught by its own test before the range up to
    // 15.
    if (levelId == 99 || levelId == 100) kind = 99;
    if (levelId <= 5) {
        kind = 1;
    } else if (levelId <= 9) {
        kind = 2;
    } else if (levelId == 10) {
        kind = 10;
    } else if (levelId <= 15) {
        kind = 3;
    } else if (levelId <= 20) {
        kind = 4;
    } else if (levelId <= 25) {
        kind = 5;
    } else if (levelId <= 30) {
        kind = 6;
    }
    return kind;
}

const char* KolGameBackground::tileImageForKind(int kind) {
    switch (kind) {
        case 1:
            return "newbg02.jpg";
        case 10:
            return "vek_bg3.jpg";
        case 3:
            return "beijing_shamo.jpg";
        case 4:
            return "beijing_xuedi.jpg";
        case 5:
            return "beijing_caodi.png";
        case 6:
            return "vekBg_6.jpg";
        case 2:
        case 99:
        default:
            return "vekbg04.jpg";
    }
}

void KolGameBackground::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
}

bool KolGameBackground::init() {
    if (!Layer::init()) return false;
    // The battle scene must set currentLevelID before it creates this layer; a later change does
    // not alter the background.
    backgroundKind = kindForLevel(currentLevelID);

    pavementLayer = KolGameBackGroundPavement::createBg(tileImageForKind(backgroundKind), kTileSpeed);
    if (pavementLayer) {
        pavementLayer->setPosition(engine::Vec2::ZERO);
        addChild(pavementLayer, 0);
    }

    if (backgroundKind == 3) {
        // The desert's clouds pass faster, above the sand.
        if (KolGameBackGroundPavement* clouds =
                KolGameBackGroundPavement::createBg("beijing_yun.png", kCloudColumnSpeed)) {
            clouds->setPosition(engine::Vec2::ZERO);
            // Same z as the sand, so being added second is what puts the clouds on top.
            addChild(clouds, 0);
        }
        schedule(schedule_selector(KolGameBackground::createBgLingJian), kGustInterval);
    } else if (backgroundKind == 4) {
        // Deferred to the first tick because the battle scene creates this layer first and the HUD
        // last: called from here, the step would find no HUD and the snow would not appear.
        scheduleOnce(schedule_selector(KolGameBackground::createBgLingJian), 0.0f);
    }

    darkOverlay = engine::Sprite::create("heidi.png");
    darkOverlay->setPosition(engine::Vec2(240.0f, 400.0f));
    // The z order counts only within this layer, so the overlay darkens the columns but not the
    // battle layers added after it.
    addChild(darkOverlay, kDarkOverlayZOrder);
    darkOverlay->setScale(10.0f);
    darkOverlay->setOpacity(0);
    return true;
}

void KolGameBackground::createBgLingJian(float) {
    if (backgroundKind == 3) {
        KolGameUiLayer* hud = battleHud();
        // Without a HUD this gust is skipped; the repeating timer tries again 15 seconds later.
        if (!hud) return;
        KolGameScene::getInstance()->playEffectSound(kWindSound, false);
        engine::Armature* wind = engine::Armature::create("vekbg05_wind");
        wind->setPosition(engine::Vec2(240.0f, 400.0f));
        wind->getAnimation()->playWithIndex(0);
        hud->addChild(wind, kWeatherZOrder);
        // The gust advances only when each of its three movements completes.
        wind->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* armature, engine::MovementEventType type, const std::string& movement) {
                if (type != engine::MovementEventType::COMPLETE) return;
                // The name of the finished movement picks the next one. The wind sound plays at
                // the gust's start and again with the third movement, whose end removes the
                // armature, so finished gusts do not pile up on the HUD.
                if (movement == "vekbg05_wind") {
                    armature->getAnimation()->playWithIndex(1);
                } else if (movement == "vekbg05_wind_02") {
                    armature->getAnimation()->playWithIndex(2);
                    if (KolGameScene* battle = KolGameScene::getInstance()) battle->playEffectSound(kWindSound, false);
                } else if (movement == "vekbg05_wind_03") {
                    armature->removeFromParentAndCleanup(true);
                }
            });
    } else if (backgroundKind == 4) {
        KolGameUiLayer* hud = battleHud();
        // A repeated call adds no second snow.
        if (!hud || snowArmature) return;
        snowArmature = engine::Armature::create("snow");
        snowArmature->getAnimation()->playWithIndex(0);
        snowArmature->setPosition(engine::Vec2(240.0f, 400.0f));
        hud->addChild(snowArmature, kWeatherZOrder);
    }
}

}  // namespace Vantor

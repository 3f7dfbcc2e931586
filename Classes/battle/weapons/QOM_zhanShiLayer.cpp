/*
 * Shows a hero (kinds 1 to 6), a partner (7 to 10) or a side weapon (11 to 13) firing in a loop.
 * init builds the managers and the figure for the kind; update counts frames and hands each one to
 * heroFire, LJ or FWQ. These decide by frame number what leaves and pass it through shoot to
 * playerBulletManager, which must exist before the first update. previewLevel picks a hero's shot
 * image or a side weapon's volley; the partners do not use it.
 */
#include "battle/weapons/QOM_zhanShiLayer.h"

#include <new>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"

using namespace engine;

namespace Vantor {

namespace {

// Both previews of a pair fire from here, so the side weapon's volleys seem
// to leave the hero of the other layer.
const Vec2 kFirePoint(240, 200);
// Below the bottom edge, so the partner flies in with its first move.
const Vec2 kPartnerStart(150, -50);
// The level value that gives the tutorial's background.
const int kPreviewLevel = 100;

struct SideShot {
    float angle;
    float speed;
};

struct SideVolley {
    const char* image;
    std::vector<SideShot> shots;
    float damage;
};

// The side weapons by weapon (kind - 11) and rank (1-3): images, launch
// angles and speeds in firing order, damage. Every shot brakes to 0.
const std::vector<SideShot> kPairWide = {{220, 12}, {140, 12}};
const std::vector<SideShot> kPairNarrow = {{210, 10}, {150, 10}};
const std::vector<SideShot> kFour = {{220, 12}, {140, 12}, {210, 10}, {150, 10}};
// Indexed by [kind - 11][rank - 1]: kind 12 at rank 3 is fwq2_3, four shots of damage 13. The shot
// lists above are copied in when the program starts, so they must stay defined before this table.
const SideVolley kSideVolleys[3][3] = {
    {{"fwq1_1", kPairNarrow, 8}, {"fwq1_2", kPairNarrow, 12}, {"fwq1_3", kFour, 13}},
    {{"fwq2_1", kPairWide, 10}, {"fwq2_2", kPairWide, 12}, {"fwq2_3", kFour, 13}},
    {{"fwq3_1", kPairNarrow, 8}, {"fwq3_2", kPairWide, 12}, {"fwq3_3", kFour, 13}},
};

// Each side weapon's firing period in frames and the frame of the period it
// fires on.
struct Period {
    int every;
    int on;
};
const Period kSidePeriods[3] = {{150, 1}, {200, 1}, {300, 5}};

// The partner's movement by kind 7-10 (pets 1-4).
const int kPartnerMovement[4] = {1, 2, 0, 3};

}  // namespace

QOM_zhanShiLayer* QOM_zhanShiLayer::createZhanShi(int kind, int level, int noBackground) {
    auto* layer = new (std::nothrow) QOM_zhanShiLayer();
    if (layer && layer->init(kind, level, noBackground)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

Scene* QOM_zhanShiLayer::createScene(int kind, int level, int noBackground) {
    Scene* scene = Scene::create();
    // A kind that init refuses still gives a scene, only an empty one.
    if (QOM_zhanShiLayer* layer = createZhanShi(kind, level, noBackground)) scene->addChild(layer);
    return scene;
}

QOM_zhanShiLayer::~QOM_zhanShiLayer() = default;

bool QOM_zhanShiLayer::init(int kind, int level, int noBackground) {
    if (!Layer::init()) return false;
    if (kind < 1 || kind > 13) {
        ENGINE_LOG_WARN("QOM_zhanShiLayer: no preview of kind %d (1 to 13)", kind);
        return false;
    }
    previewKind = kind;
    zhanShiNow = true;

    if (noBackground != 0) {
        currentLevelID = -1;
    } else {
        // Must be set before the background is created, since the level value decides which
        // background appears.
        currentLevelID = kPreviewLevel;
        backgroundLayer = KolGameBackground::create();
        if (backgroundLayer) addChild(backgroundLayer, -199);
    }

    playerBulletManager = KolPlayerBulletManager::create();
    addChild(playerBulletManager, 0);
    propManager = KolPropManager::create();
    addChild(propManager, 0);

    frameCount = 0;
    previewLevel = level;

    // Kinds 11 to 13 match neither branch and get no figure; their shots start from kFirePoint.
    if (kind <= 6) {
        heroArmature = Armature::create("Role_" + std::to_string(kind));
        heroArmature->getAnimation()->playWithIndex(0);
        heroArmature->setPosition(kFirePoint);
        addChild(heroArmature);
        heroArmature->setScale(0.8f);
    } else if (kind <= 10) {
        partnerArmature = Armature::create("xiaohuoban");
        partnerArmature->getAnimation()->playWithIndex(kPartnerMovement[kind - 7]);
        partnerArmature->setPosition(kPartnerStart);
        addChild(partnerArmature);
        // The partner asks for updates already here, while the other kinds wait for
        // onEnterTransitionDidFinish.
        scheduleUpdate();
        moveCount = 0;
        volleyFrame = 0;
        moveReady = true;
        moveTarget = Vec2::ZERO;
    }
    return true;
}

void QOM_zhanShiLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
}

void QOM_zhanShiLayer::update(float /*dt*/) {
    // Counted before firing, so the first frame is 1, the remainder that most of the firing tests
    // wait for.
    ++frameCount;
    if (previewKind <= 6) {
        heroFire();
    } else if (previewKind <= 10) {
        LJ();
    } else {
        FWQ();
    }
}

// With speed equal to speedTarget a shot keeps its pace; with different values it changes in
// flight, as the partners' fans do from 15 to 8.
void QOM_zhanShiLayer::shoot(int type, const std::string& image, const Vec2& from, float angle, float speed,
                             float speedTarget, float damage, bool additiveBlend) {
    PlayerShot shot;
    shot.type = type;
    shot.image = image;
    shot.position = from;
    shot.angle = angle;
    shot.speed = speed;
    shot.speedTarget = speedTarget;
    shot.damage = damage;
    shot.additiveBlend = additiveBlend;
    playerBulletManager->createPlayerBullet(shot);
}

void QOM_zhanShiLayer::heroFire() {
    const Vec2 from = heroArmature->getPosition();
    const std::string kind = std::to_string(previewKind);
    const float power = static_cast<float>(attack);
    // Fires on frames 1, 7, 13 and so on; kind 2 at level 3 uses danmu2_3.png. The level is not
    // checked here, so it must be one that has an image. On frames 1, 61 and 121 the big shot
    // leaves together with this one.
    if (frameCount % 6 == 1)
        shoot(kPlayerBulletOrdinary, "danmu" + kind + "_" + std::to_string(previewLevel) + ".png", from, 0, 20, 20,
              power);
    // The big shot once a second.
    if (frameCount % 60 == 1) shoot(kPlayerBulletOrdinary, "danmu" + kind + "_6.png", from, 0, 15, 15, 3 * power);
}

void QOM_zhanShiLayer::player1Fire() {
    if (!heroArmature) return;
    const Vec2 from = heroArmature->getPosition();
    const float power = static_cast<float>(attack);
    if (previewLevel >= 1 && previewLevel <= 4) {
        if (frameCount % 4 == 1)
            shoot(kPlayerBulletOrdinary, "QOM_danmu/danmu1_" + std::to_string(previewLevel + 1) + ".png", from, 2, 25,
                  25, power);
    } else if (previewLevel == 5) {
        if (frameCount % 2 == 1)
            shoot(kPlayerBulletOrdinary, "QOM_danmu/danmu1_6.png", from, 2, 37.5f, 37.5f, power, true);
    }
}

void QOM_zhanShiLayer::FWQ() {
    const int weapon = previewKind - 11;
    if (weapon < 0 || weapon > 2) return;
    const Period& period = kSidePeriods[weapon];
    // Kind 11 fires on frames 1, 151 and 301, kind 13 on frames 5, 305 and 605.
    if (frameCount % period.every != period.on) return;
    // Another rank (0 before the first star) fires nothing.
    if (previewLevel < 1 || previewLevel > 3) return;
    const SideVolley& volley = kSideVolleys[weapon][previewLevel - 1];
    for (const SideShot& shot : volley.shots)
        shoot(kPlayerBulletSide, volley.image, kFirePoint, shot.angle, shot.speed, 0, volley.damage);
}

// Alternates between three moves of 1 s to random spots and a volley phase of 60 frames. The
// volley has its own counter, because the moves end by time and not on a known value of
// frameCount.
void QOM_zhanShiLayer::LJ() {
    if (moveCount <= 2) {
        // Blocks a second move while one is running; the call at the end of the move counts it and
        // opens the way for the next.
        if (moveReady) {
            moveReady = false;
            const int dx = engine::random(-100, 100);
            const int dy = engine::random(-60, -10);
            // Gives a spot with x from 140 to 340 and y from 140 to 190, so the partner stays just
            // below the fire point.
            moveTarget = kFirePoint + Vec2(static_cast<float>(dx), static_cast<float>(dy));
            partnerArmature->runAction(
                Sequence::create(EaseSineInOut::create(MoveTo::create(1.0f, moveTarget)), CallFunc::create([this] {
                                     ++moveCount;
                                     moveReady = true;
                                 })));
        }
        return;
    }

    ++volleyFrame;
    const Vec2 from = partnerArmature->getPosition();
    switch (previewKind) {
        case 9:
            // Slides sideways for 0.3 s at its present height, so only the x of moveTarget counts.
            // Seven shots follow on frames 26, 31 and so on up to 56, each from where the partner
            // then is.
            if (volleyFrame == 1) {
                moveTarget = Vec2(static_cast<float>(engine::random(140, 340)), 0);
                partnerArmature->runAction(EaseSineInOut::create(MoveTo::create(0.3f, Vec2(moveTarget.x, from.y))));
            }
            if (volleyFrame >= 25 && volleyFrame <= 59 && volleyFrame % 5 == 1)
                shoot(kPlayerBulletOrdinary, "huobandanmu_1.png", from, 0, 15, 15, npcHpRate * 6);
            break;
        case 7:
            // Six shots straight ahead, on frames 1, 11, 21, 31, 41 and 51.
            if (volleyFrame <= 59 && volleyFrame % 10 == 1)
                shoot(kPlayerBulletOrdinary, "huobandanmu_2.png", from, 0, 15, 15, npcHpRate * 5);
            break;
        case 8:
            // Two fans of four. Subtracting 1.5 centres them on 0, which gives the angles -30,
            // -10, 10 and 30.
            if (volleyFrame == 30 || volleyFrame == 45)
                for (int i = 0; i < 4; ++i)
                    shoot(kPlayerBulletOrdinary, "huobandanmu_3.png", from, 20.0f * (static_cast<float>(i) - 1.5f), 15,
                          8, npcHpRate * 5);
            break;
        case 10:
            // Two fans of five at -30, -15, 0, 15 and 30; with an odd count the middle shot goes
            // straight.
            if (volleyFrame == 30 || volleyFrame == 45)
                for (int i = 0; i < 5; ++i)
                    shoot(kPlayerBulletOrdinary, "huobandanmu_4.png", from, 15.0f * (static_cast<float>(i) - 2.0f), 15,
                          8, npcHpRate * 6);
            break;
        default:
            break;
    }
    // Clearing moveCount starts the next three moves on the following update. volleyFrame must
    // return to 0 as well, or the next volley would count on from 60, fire nothing and never end.
    if (volleyFrame == 60) {
        moveCount = 0;
        moveReady = true;
        volleyFrame = 0;
    }
}

}  // namespace Vantor

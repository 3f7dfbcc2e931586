/*
 * Opens battles for tests and gives access to their layers, events and shared state. startBattle
 * writes the chosen hero, pet and level into the store and the globals, then builds the scene from
 * them. Tests then reach the battle through BattleLayers, which asks for the current scene on each
 * call, and run frames with stepToFight until the hero can move and shoot. Because Global and the
 * battle globals outlive a case, the two reset functions put them back between cases.
 */
#include "BattleFixture.h"

#include "PX_uiLayer/CommonFile.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"

namespace battletest {

// Screen pointers are only set to null, not deleted. Settings are copied from a newly built
// Global, so their defaults are kept in that class alone. A field added to Global needs a line
// here too, or its value carries over into the next case.
void resetGlobal() {
    Global fresh;
    Global* g = Global::getInstance();
    g->mainScene = nullptr;
    g->touSuScene = nullptr;
    g->xuanMurraLayer = nullptr;
    g->upTiaoLayer = nullptr;
    g->chongWuLayer = nullptr;
    g->shengJiLayer = nullptr;
    g->shengXingLayer = nullptr;
    g->xuanGuanLayer = nullptr;
    g->zhanQianLayer = nullptr;
    g->newHongBaoLayer = nullptr;
    g->newJianZaoLayer = nullptr;
    g->newBuChongTiLiLayer = nullptr;
    g->newShengLiLayer = nullptr;
    g->jiaoXueLayer = nullptr;
    g->liBaoJiHeLayer = nullptr;
    g->renWuBuyTiShiLayer = nullptr;
    g->loadForBattle = fresh.loadForBattle;
    g->soundPreloadPending = fresh.soundPreloadPending;
    g->complaintUsesEditBox = fresh.complaintUsesEditBox;
    g->activityShown = fresh.activityShown;
    g->coinGiftMinutes = fresh.coinGiftMinutes;
    g->coinGiftSeconds = fresh.coinGiftSeconds;
    g->coinGiftCount = fresh.coinGiftCount;
    g->staminaMinutes = fresh.staminaMinutes;
    g->staminaSeconds = fresh.staminaSeconds;
    g->deviceImei = fresh.deviceImei;
    g->channelId = fresh.channelId;
    g->gameName = fresh.gameName;
    g->dropPackA = fresh.dropPackA;
    g->dropPackB = fresh.dropPackB;
    g->dropPackC = fresh.dropPackC;
    g->dropPackE = fresh.dropPackE;
    g->freeGiftPacks = fresh.freeGiftPacks;
    g->moreGameShown = fresh.moreGameShown;
    g->customerServiceShown = fresh.customerServiceShown;
    g->editionArt = fresh.editionArt;
    g->toyClaimShown = fresh.toyClaimShown;
    g->bannerAdsEnabled = fresh.bannerAdsEnabled;
    g->interstitialAdsEnabled = fresh.interstitialAdsEnabled;
    g->infoFeedAdsEnabled = fresh.infoFeedAdsEnabled;
    g->rewardedAdsEnabled = fresh.rewardedAdsEnabled;
    g->isMusicOpen = fresh.isMusicOpen;
    g->isSoubdEffectOpen = fresh.isSoubdEffectOpen;
    g->isFirstLoadSound = fresh.isFirstLoadSound;
    // Close any batch a failed test left open.
    while (g->getToskBatchDepth() > 0) g->closeToskSql();
}

// createScene takes no arguments, so the store keys and globals must all be written before it is
// called. The keys carry the id at their end: hero 3 at level 20 is stored as LevelNum3 with the
// value 20.
Vantor::KolGameScene* startBattle(engine::test::Fixture& fixture, const BattleSetup& setup) {
    if (setup.writeHeroKeys) {
        writeStore("LevelNum" + std::to_string(setup.hero), std::to_string(setup.heroLevel));
        writeStore("PlayerXingJi" + std::to_string(setup.hero), std::to_string(setup.starRank));
    }
    if (setup.writePetKey) writeStore("CW_ZhuangBei" + std::to_string(setup.pet), setup.petEquipped ? "1" : "0");
    // Without a previousLevel, currentLevelID keeps whatever value it had.
    if (setup.previousLevel) currentLevelID = *setup.previousLevel;
    Game_GuanKa = setup.level;
    RenWu_ID = setup.hero;
    ChongWu_ID = setup.pet;
    ShengYin = setup.sound;
    Global::getInstance()->freeGiftPacks = setup.freeGiftPacks;
    engine::Scene* scene = Vantor::KolGameScene::createScene();
    // A test may open a second battle while a scene is running. That scene is then replaced, and
    // only the first one goes through the fixture.
    if (fixture.runningScene()) {
        engine::Director::getInstance()->replaceScene(scene);
    } else {
        fixture.runScene(scene);
    }
    return Vantor::KolGameScene::getInstance();
}

// The level, hero and pet are left alone here because startBattle sets them for every battle.
// currentLevelID is not reset either.
void resetBattleGlobals() {
    zhanShiNow = false;
    isInLevel = false;
    BeiJingSpeed = 1.0f;
    timeOfMagnet = timeOfDoubleFire = timeOfDaZhao = 0.0f;
    ShengYin = true;
}

// A failed ASSERT leaves only this function, not the test that called it, so callers wrap the call
// in ASSERT_NO_FATAL_FAILURE as openToFight does. The scene is checked first because every other
// lookup gives null without it.
void openAndCheck(engine::test::Fixture& fixture, const BattleSetup& setup) {
    startBattle(fixture, setup);
    ASSERT_NE(BattleLayers::scene(), nullptr);
    ASSERT_NE(BattleLayers::hero(), nullptr);
    ASSERT_NE(BattleLayers::director(), nullptr);
    ASSERT_NE(BattleLayers::hud(), nullptr);
    ASSERT_NE(BattleLayers::playerBullets(), nullptr);
    ASSERT_NE(BattleLayers::enemyBullets(), nullptr);
    ASSERT_NE(BattleLayers::scene()->propManager, nullptr);
}

void openToFight(engine::test::Fixture& fixture, const BattleSetup& setup) {
    ASSERT_NO_FATAL_FAILURE(openAndCheck(fixture, setup));
    ASSERT_TRUE(stepToFight(fixture)) << "the fight never started";
}

// The position is held twice, in the armature and in heroPosition, and both must be set or they
// disagree. A battle with a hero must already be open.
void placeHero(const engine::Vec2& at) {
    Vantor::KolPlayerLayer* hero = BattleLayers::hero();
    hero->heroArmature->setPosition(at);
    hero->heroPosition = at;
}

bool Battle::stepToFight(int maxFrames) {
    // The namespace is needed: the bare name would find this member function, which takes no
    // fixture.
    return battletest::stepToFight(fixture, maxFrames);
}

// Stops the level script and the hero's fire, so a test alone decides what appears. It needs an
// open battle, since the director is used without a null check.
void Battle::quietFight() {
    holdLevelScript();
    director()->setPlayerFire(false);
}

Vantor::KolGameScene* BattleLayers::scene() {
    return Vantor::KolGameScene::getInstance();
}
// This and the lookups below give null while no battle scene exists. Ask again after a new battle
// has started, because a pointer kept from the old one belongs to its scene.
Vantor::KolPlayerLayer* BattleLayers::hero() {
    return scene() ? scene()->playerLayer : nullptr;
}
Vantor::KolEnemyManager* BattleLayers::director() {
    return scene() ? scene()->enemyManager : nullptr;
}
Vantor::KolGameUiLayer* BattleLayers::hud() {
    return scene() ? scene()->uiLayer : nullptr;
}
Vantor::KolPlayerBulletManager* BattleLayers::playerBullets() {
    return scene() ? scene()->playerBulletManager : nullptr;
}
Vantor::KolEnemyBulletManager* BattleLayers::enemyBullets() {
    return scene() ? scene()->enemyBulletManager : nullptr;
}

// Fills the named fields only; any other field of the shot keeps the default that EnemyShot gives
// it.
Vantor::EnemyShot enemyShot(const std::string& image, const engine::Vec2& at, float angle, float speedStart,
                            float speedEnd, int ownerSerial, bool spin, bool pulse) {
    Vantor::EnemyShot shot;
    shot.image = image;
    shot.position = at;
    shot.angle = angle;
    shot.speedStart = speedStart;
    shot.speedEnd = speedEnd;
    shot.ownerSerial = ownerSerial;
    shot.spin = spin;
    shot.pulse = pulse;
    return shot;
}

Vantor::PlayerShot playerShot(int type, const std::string& image, const engine::Vec2& at, float angle, float speed,
                              float speedTarget, float damage) {
    Vantor::PlayerShot shot;
    shot.type = type;
    shot.image = image;
    shot.position = at;
    shot.angle = angle;
    shot.speed = speed;
    shot.speedTarget = speedTarget;
    shot.damage = damage;
    return shot;
}

// The hero is looked up on every frame, since it may not exist when the wait begins. All three
// conditions must hold on the same frame, and the result is false if maxFrames pass first.
bool stepToFight(engine::test::Fixture& fixture, int maxFrames) {
    return fixture.stepUntil(
        [] {
            Vantor::KolPlayerLayer* hero = BattleLayers::hero();
            return btnDown && isPlayerMove && hero && hero->fireEnabled;
        },
        maxFrames);
}

// Only the QOM_guanKa callback is taken off the schedule, so whatever else the director has
// scheduled goes on. Without a battle nothing happens.
void holdLevelScript() {
    if (Vantor::KolEnemyManager* director = BattleLayers::director())
        director->unschedule(schedule_selector(Vantor::KolEnemyManager::QOM_guanKa));
}

// A node's position is given in its parent's space, so the parent does the conversion. A node
// without a parent has its position returned unchanged.
engine::Vec2 onScreen(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The screen is taken to be the first child of the running scene. With no scene, or an empty one,
// the answer is the text none.
std::string screenName(const engine::test::Fixture& fixture) {
    engine::Scene* running = fixture.runningScene();
    if (!running || running->getChildren().empty()) return "none";
    return engine::classNameOf(running->getChildren().at(0));
}

std::vector<std::string> eventDetails(const engine::test::Fixture& fixture, const std::string& kind) {
    std::vector<std::string> details;
    for (const engine::RecordedEvent& event : fixture.events(kind)) details.push_back(event.details);
    return details;
}

// The whole text must match, so counting "hint 1" does not include "hint 12".
int countEvents(const engine::test::Fixture& fixture, const std::string& kind, const std::string& text) {
    int count = 0;
    for (const std::string& details : eventDetails(fixture, kind)) count += details == text ? 1 : 0;
    return count;
}

}  // namespace battletest

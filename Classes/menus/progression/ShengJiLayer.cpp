/*
 * Runs the level-up screen from its slide-in to the change of scene. init builds everything with
 * input off, and onLevelUpScreenReady turns input on when the stat panel has arrived. The button
 * leads to JiaoSe_shengJi, which saves price, level and stats together; the pictures are not told
 * of it but follow the store, which ShengJiShuXing_update reads again every frame. The saved
 * tutorial step changes what a press costs and which overlay opens. cloae_layer slides everything
 * out once, and leaveLevelUpScreen then picks the next scene.
 */
#include "menus/progression/ShengJiLayer.h"

#include <string>

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/HeroStatTables.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "storage/UserDefault.h"

namespace {

struct HeroLook {
    const char* armature;
    int movement;
    float x;
    const char* powerFrame;
    float powerFrameY;
};
// Row RenWu_ID - 1; the order must match the hero numbers, as in the stat tables.
const HeroLook kLooks[kHeroCount] = {
    {"Zhan_kq", 0, 197, "MainUI/jiaoseLevel/juese_kq1.png", 694},
    {"Zhan_kz", 2, 220, "MainUI/jiaoseLevel/juese_kz1.png", 694},
    {"Wex_zhanshi1", 0, 240, "MainUI/jiaoseLevel/juese_brn1.png", 694},
    {"Wex_zhanshi3", 0, 270, "MainUI/jiaoseLevel/juese_kaijiakq.png", 705},
    {"Wex_zhanshi4", 0, 270, "MainUI/jiaoseLevel/juese_kaijiakz.png", 705},
    {"Wex_zhanshi2", 0, 280, "MainUI/jiaoseLevel/juese_kaijiabrn.png", 694},
};

// Pips by hero: the row's maximum, then the lit count at levels 1 to 5.
struct PipRow {
    int max;
    int lit[kHeroMaxLevel];
};
// Hero 2 at level 3 lights 2 of its 4 upper pips. A lit count must not exceed the row's maximum,
// and no maximum may exceed 5, the number of sprites made for each row.
const PipRow kUpperPips[kHeroCount] = {{3, {1, 2, 2, 3, 3}}, {4, {1, 2, 2, 3, 4}}, {2, {1, 1, 2, 2, 2}},
                                       {4, {1, 1, 2, 3, 4}}, {5, {1, 2, 3, 4, 5}}, {5, {1, 2, 3, 4, 5}}};
const PipRow kLowerPips[kHeroCount] = {{3, {1, 1, 2, 2, 3}}, {2, {1, 1, 2, 2, 2}}, {4, {1, 2, 2, 3, 4}},
                                       {5, {1, 2, 3, 4, 5}}, {4, {1, 1, 2, 3, 4}}, {5, {1, 2, 3, 4, 5}}};
const float kUpperX[5] = {65, 92, 118, 146, 173};
const float kLowerX[5] = {66, 93, 120, 146, 173};
const float kUpperMaxX[5] = {267, 294, 320, 348, 375};
const float kLowerMaxX[5] = {269, 296, 323, 349, 376};
constexpr float kUpperY = 99;
constexpr float kLowerY = 47;

// Indexed by the current level minus 1, so level 5 has no entry and must be turned away before the
// look-up.
const char* const kPricePictures[4] = {
    "MainUI/jiaoseLevel/Shengji_jf_2000j.png", "MainUI/jiaoseLevel/Shengji_jf_4000j.png",
    "MainUI/jiaoseLevel/Shengji_jf_80z.png", "MainUI/jiaoseLevel/Shengji_jf_400z.png"};

// Overshoots the target and swings back to it, so what follows in a sequence waits for the swing
// to settle.
engine::ActionInterval* elastic(engine::ActionInterval* action) {
    return engine::EaseElasticOut::create(action, 0.3f);
}

// The tutorial step at which the level-up screen's overlay points at the
// button (the screen's slide-in moves 13 on to it).
constexpr int kTutorialLevelUpStep = 14;

// Opens and closes the store around a single value, so callers need no bracket of their own.
int readStoreInt(const std::string& key) {
    Global* g = Global::getInstance();
    g->openToskSql();
    const int value = SavedKeys::storedInt(g->searchDataFromTable(key));
    g->closeToskSql();
    return value;
}

engine::Sprite* addPip(engine::Node* panel, const char* image, float x, float y) {
    engine::Sprite* pip = engine::Sprite::create(image);
    pip->setPosition(engine::Vec2(x, y));
    panel->addChild(pip);
    return pip;
}

}  // namespace

// Both arguments are clamped, so a saved level of 7 lights the pips of level 5.
int ShengJiLayer::upperLit(int hero, int level) {
    return kUpperPips[HeroStats::clampHero(hero) - 1].lit[HeroStats::clampLevel(level) - 1];
}
int ShengJiLayer::lowerLit(int hero, int level) {
    return kLowerPips[HeroStats::clampHero(hero) - 1].lit[HeroStats::clampLevel(level) - 1];
}
int ShengJiLayer::upperMax(int hero) {
    return kUpperPips[HeroStats::clampHero(hero) - 1].max;
}
int ShengJiLayer::lowerMax(int hero) {
    return kLowerPips[HeroStats::clampHero(hero) - 1].max;
}

engine::Scene* ShengJiLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    ShengJiLayer* layer = ShengJiLayer::create();
    // A failed layer leaves an empty scene, not a null one, for the caller to show.
    if (!layer) return scene;
    scene->addChild(layer);
    // Set before the bar is created, since it selects the kind of bar.
    up_tiao_type = 9;
    // The bar hangs on the layer, not on the scene, so it goes when the layer goes.
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar, 0);
    return scene;
}

ShengJiLayer::~ShengJiLayer() {
    Global::unregisterScreen(Global::getInstance()->shengJiLayer, this);
}

// Read anew from the global on each call. RenWu_ID must not change while the screen lives, or keys
// and prices would move to another hero under the pictures already built.
int ShengJiLayer::hero() const {
    return HeroStats::clampHero(RenWu_ID);
}

// The order of the steps matters. The level must be read before addLevelUpButton, which disables
// the button by it. The panel, the button and the hero must exist before startEntrance moves them,
// and the power label and the price picture before the two calls that fill them.
bool ShengJiLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    Global::registerScreen(global->shengJiLayer, this);
    inputEnabled = false;
    // Only the value 1 starts the music here; leaveLevelUpScreen sets it back to 0.
    if (MainMenu_music_type == 1) RandMusic();
    if (hero() != RenWu_ID) ENGINE_LOG_WARN("ShengJiLayer: hero %d does not exist, showing hero %d", RenWu_ID, hero());
    addHeroAndPanel();
    GetDangQianShuXingShuZhi();
    addGlow();
    addLevelUpButton();
    startEntrance();
    addPowerFrame();
    InitJiaoSeZhanDouLi();
    JiaZhiIM_init();

    // The power frame is hidden rather than left out, so the per-frame update can keep writing its
    // label.
    if (global->bannerAdsEnabled) {
        powerFrame->setVisible(false);
        popup_look::addBannerFrame(this);
    }
    schedule([this](float dt) { ShengJiShuXing_update(dt); }, "ShengJiShuXing_update");
    return true;
}

// The backdrop, the hero (hidden until the entrance) and the stat panel with
// its pips: the bright ones blink up to the hero's current maximum.
void ShengJiLayer::addHeroAndPanel() {
    const HeroLook& look = kLooks[hero() - 1];
    engine::Sprite* background = engine::Sprite::create("MainUI/shengxingbj.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background, 0);
    engine::Sprite* pedestal = engine::Sprite::create("MainUI/taizi.png");
    pedestal->setPosition(engine::Vec2(240, 356));
    addChild(pedestal, 0);

    heroArmature = engine::Armature::create(look.armature);
    heroArmature->getAnimation()->playWithIndex(look.movement);
    // The entrance lifts the hero by 320, so it comes to rest 40 above its JiaoSeY entry.
    heroArmature->setPosition(engine::Vec2(look.x, static_cast<float>(JiaoSeY[hero() - 1] - 280)));
    heroArmature->setScale(0);
    addChild(heroArmature, 0);

    statPanel = engine::Sprite::create("MainUI/shengji/shengjiJinJiebj.png");
    // Waits below the screen; the entrance raises it by 350 to y 117.
    statPanel->setPosition(engine::Vec2(243, -233));
    addChild(statPanel, 0);
    const int upper = upperMax(hero());
    const int lower = lowerMax(hero());
    for (int i = 0; i < 5; ++i) {
        upperPips[i] = addPip(statPanel, "MainUI/shengji/xx_sml.png", kUpperX[i], kUpperY);
        lowerPips[i] = addPip(statPanel, "MainUI/shengji/xx_gjl.png", kLowerX[i], kLowerY);
        upperMaxPips[i] = addPip(statPanel, "MainUI/shengji/xx_sml.png", kUpperMaxX[i], kUpperY);
        lowerMaxPips[i] = addPip(statPanel, "MainUI/shengji/xx_gjl.png", kLowerMaxX[i], kLowerY);
        // Both rows start invisible. Pips below the maximum get an endless blink of 0.75 s a turn;
        // those from the maximum on keep opacity 0 for good.
        for (auto [pip, max] : {std::pair{upperPips[i], upper}, std::pair{lowerPips[i], lower}}) {
            pip->setOpacity(0);
            if (i >= max) continue;
            pip->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeTo::create(0.3f, 0), engine::DelayTime::create(0.15f), engine::FadeTo::create(0.3f, 255))));
        }
        // The right-hand pips do not depend on the level: they show the hero's maximum and stay as
        // set here.
        upperMaxPips[i]->setVisible(i < upper);
        lowerMaxPips[i]->setVisible(i < lower);
    }
}

// The glow over the button, started after a second.
void ShengJiLayer::addGlow() {
    engine::Armature* glow = engine::Armature::create("shengji");
    glow->setPosition(engine::Vec2(240, 129));
    // Kept at scale 0 until its animation starts, so no still picture shows during the wait.
    glow->setScale(0);
    addChild(glow, 999);
    glow->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([glow] {
                                                 glow->setScale(1);
                                                 glow->getAnimation()->play("shengji_01");
                                             })));
}

// The level-up button with its price, off from level 5.
void ShengJiLayer::addLevelUpButton() {
    engine::Sprite* pressed = engine::Sprite::create("MainUI/vek_x_btn_03.png");
    pressed->setScale(0.98f);
    engine::Sprite* disabled = engine::Sprite::create("MainUI/yijianmanji2.png");
    // A tint of zero duration colours the pressed and the disabled picture grey at once.
    for (engine::Sprite* image : {pressed, disabled})
        image->runAction(engine::TintTo::create(0, popup_look::kPressedGrey));
    levelUpButton = engine::MenuItemSprite::create(engine::Sprite::create("MainUI/vek_x_btn_03.png"), pressed, disabled,
                                                   [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    buttonMenu = engine::Menu::create(levelUpButton);
    // Begins off to the left; the entrance moves it by 300 to x 149.
    buttonMenu->setPosition(engine::Vec2(-151, 236));
    addChild(buttonMenu, 0);
    priceImage = engine::Sprite::create(kPricePictures[0]);
    priceImage->setPosition(engine::Vec2(72, 80));
    levelUpButton->addChild(priceImage);
    // Needed for a hero that is already at the last level when the screen opens; JiaoSe_shengJi
    // does the same when that level is reached here.
    if (heroLevel > 4) levelUpButton->setEnabled(false);
}

// The panel, the button and the hero slide in; the screen is ready once the
// panel has arrived.
void ShengJiLayer::startEntrance() {
    // The panel arrives after 0.7 s and its callback opens the input. The button settles at 0.8 s
    // and the hero at 0.83 s, so a press can come while those two are still moving.
    statPanel->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                  elastic(engine::MoveBy::create(0.6f, engine::Vec2(0, 350))),
                                                  engine::CallFunc::create([this] { onLevelUpScreenReady(); })));
    buttonMenu->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                   elastic(engine::MoveBy::create(0.6f, engine::Vec2(300, 0)))));
    // The hero was built at scale 0 and appears only when its rise begins.
    heroArmature->runAction(engine::Sequence::create(engine::DelayTime::create(0.23f),
                                                     engine::CallFunc::create([this] { heroArmature->setScale(1); }),
                                                     elastic(engine::MoveBy::create(0.6f, engine::Vec2(0, 320)))));
}

void ShengJiLayer::addPowerFrame() {
    const HeroLook& look = kLooks[hero() - 1];
    powerFrame = engine::Sprite::create(look.powerFrame);
    powerFrame->setPosition(engine::Vec2(395, look.powerFrameY));
    addChild(powerFrame, 0);
    // May be null, so this method and InitJiaoSeZhanDouLi both test the label before using it.
    powerLabel = createIntAtlas(0, "MainUI/jiaoseLevel/juesezhanli_NO.png", 16, 21, 82, 11, 0, 0.5f);
    if (powerLabel) powerFrame->addChild(powerLabel);
}

void ShengJiLayer::RandMusic() {
    Global::getInstance()->dealSoundMusic(kMusicMenu, kPlay, true);
}

void ShengJiLayer::GetDangQianShuXingShuZhi() {
    // A missing or zero level reads as 1, while one above 5 is kept; the tests for the last level
    // are therefore written as greater than 4.
    heroLevel = HeroStats::readLevel(readStoreInt(SavedKeys::formatKey(SavedKeys::LevelNum, hero())));
}

// Refreshes heroLevel as well as the label, and the rest of the frame's update relies on that.
void ShengJiLayer::InitJiaoSeZhanDouLi() {
    GetDangQianShuXingShuZhi();
    if (powerLabel) setIntString(powerLabel, HeroStats::combatPower(hero(), heroLevel), 0);
}

void ShengJiLayer::JiaZhiIM_init() {
    const int step = readStoreInt(SavedKeys::GameZhiYin);
    const int level = HeroStats::clampLevel(heroLevel);
    // From level 5 on there is no price, and the return also keeps the index below inside the four
    // pictures.
    if (level > 4) {
        priceImage->setVisible(false);
        return;
    }
    priceImage->setTexture(std::string(kPricePictures[level - 1]));
    // While the overlay points at the button the price is hidden. As this runs every frame, it
    // comes back by itself once the level-up saves step 15 or the overlay type changes to 16.
    const bool tutorialPoints = JiaoXueLayer_type == 15 && step == 14;
    priceImage->setScale(tutorialPoints ? 0.0f : 1.0f);
    priceImage->setOpacity(tutorialPoints ? 0 : 255);
    priceImage->setVisible(!tutorialPoints);
}

void ShengJiLayer::ShengJiShuXing_update(float) {
    // Has to come first: the price and the pips below use the heroLevel it has just read.
    InitJiaoSeZhanDouLi();
    JiaZhiIM_init();
    const int upper = upperLit(hero(), heroLevel);
    const int lower = lowerLit(hero(), heroLevel);
    // The blink still runs on lit pips, so full opacity is written again each frame to hold them
    // steady. For hero 2 at level 3 the first two upper pips stay bright, the third and fourth
    // blink and the fifth stays dark.
    for (int i = 0; i < upper; ++i) upperPips[i]->setOpacity(255);
    for (int i = 0; i < lower; ++i) lowerPips[i]->setOpacity(255);
}

void ShengJiLayer::onLevelUpScreenReady() {
    // Leaving may have begun before the panel arrived; input must not come on again then.
    if (leaving) return;
    inputEnabled = true;
    // Step 13 opens the overlay that points at the button; a run stopped
    // before that press (step 14 saved) is pointed at it again.
    const int step = readStoreInt(SavedKeys::GameZhiYin);
    if (step != kTutorialLevelUpStep - 1 && step != kTutorialLevelUpStep) return;
    // Set before the overlay is created, because it selects the overlay's content.
    JiaoXueLayer_type = 15;
    if (JiaoXueLayer* overlay = JiaoXueLayer::create()) addChild(overlay, 999999);
    // Written only when coming from step 13. If the save fails the step stays 13, which
    // JiaoSe_shengJi accepts as well.
    if (step == kTutorialLevelUpStep - 1 && !SaveGrant().setData(SavedKeys::GameZhiYin, kTutorialLevelUpStep).commit())
        ENGINE_LOG_WARN("ShengJiLayer: the tutorial step was not saved");
}

// Works in three stages: decide the price and who pays it, commit everything in one grant, then
// show the result. Nothing on the screen changes before the commit has succeeded.
void ShengJiLayer::JiaoSe_shengJi() {
    GetDangQianShuXingShuZhi();
    Global* g = Global::getInstance();
    // The tutorial's level-up (step 14, or 13 when the screen could not save
    // the step) always moves the step on, so the first run finishes whichever
    // hero is shown: a price the balance does not cover is the tutorial's own
    // (nothing is charged), and a hero with no level left only moves the step.
    const int step = readStoreInt(SavedKeys::GameZhiYin);
    const bool tutorial = step == kTutorialLevelUpStep || step == kTutorialLevelUpStep - 1;
    // At the last level a press outside the tutorial only clicks; inside it the method goes on, to
    // move the step.
    if (heroLevel > 4 && !tutorial) {
        g->dealSoundEffect(kSoundClick, kPlay, false, 0);
        return;
    }
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    const HeroStats::LevelUpPrice price = HeroStats::levelUpPrice(hero(), heroLevel);
    const bool inCoins = price.currency == HeroStats::Currency::Coins;
    const char* purse = inCoins ? SavedKeys::Game_JinBiNum : SavedKeys::Game_ZuanShiNum;
    const int balance = prefs->getIntegerForKey(purse, 0);
    // Hero 2 at level 1 with 500 coins faces a price of 2000. In the tutorial the charge becomes 0
    // and the 500 stay; otherwise the test below ends the call without a change.
    const bool tutorialPays = tutorial && price.amount > balance;
    const int charge = tutorialPays ? 0 : price.amount;
    if (charge > balance) return;

    // The price, the new level with its stats and the tutorial's step, all or
    // nothing.
    using HeroStats::Stat;
    // False only for a tutorial press at level 5 or above; the grant then holds nothing but the
    // step.
    const bool levels = heroLevel <= 4;
    const int level = levels ? heroLevel + 1 : heroLevel;
    SaveGrant grant;
    if (levels) {
        // These are full values, not increments. Hero 2 going from level 1 to 2 with 2500 coins is
        // saved with 500 coins, attack 85, defence 49 and 1337 hit points.
        grant.setPreference(purse, balance - charge)
            .setData(SavedKeys::formatKey(SavedKeys::LevelNum, hero()), level)
            .setData(SavedKeys::formatKey(SavedKeys::AggressivityNum, hero()),
                     HeroStats::statAt(Stat::Attack, hero(), level))
            .setData(SavedKeys::formatKey(SavedKeys::DefenseNum, hero()),
                     HeroStats::statAt(Stat::Defense, hero(), level))
            .setData(SavedKeys::formatKey(SavedKeys::PlayerHP, hero()),
                     HeroStats::statAt(Stat::HitPoints, hero(), level));
    }
    if (tutorial) grant.setData(SavedKeys::GameZhiYin, kTutorialLevelUpStep + 1);
    // On a failed save heroLevel, the button and the tutorial stay as they were, so the player can
    // press again.
    if (!grant.commit()) return;
    // A level-up paid by the tutorial is not reported; the first argument is 0 for coins and 1 for
    // diamonds.
    if (levels && !tutorialPays) GameAndroidManager::UmengPropsStatistics(inCoins ? 0 : 1, charge);

    if (levels) {
        g->dealSoundEffect(kSoundLevelUp, kPlay, false, 0);
        // Updated at once, because the tests below need the new level before the next frame reads
        // the store.
        heroLevel = level;
        if (heroLevel > 4) levelUpButton->setEnabled(false);

        engine::Armature* burst = engine::Armature::create("vek_shengjitx");
        burst->setPosition(engine::Vec2(240, 480));
        burst->getAnimation()->playWithIndex(0);
        addChild(burst, 99999999);
        // The burst removes itself after 3 s, or goes earlier with the screen when level 5 closes
        // it.
        burst->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::RemoveSelf::create()));
    }

    if (tutorial) {
        JiaoXueLayer_type = 16;
        if (JiaoXueLayer* overlay = JiaoXueLayer::create()) addChild(overlay, 999999);
    }

    // True only for a step from 4 to 5, so a tutorial press on a hero already at level 5 does not
    // close the screen.
    if (levels && heroLevel == kHeroMaxLevel) {
        inputEnabled = false;
        runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([] {
                                               // Looks the screen up in the registry when the
                                               // second is over instead of holding a pointer to it,
                                               // and does nothing if none is registered.
                                               if (ShengJiLayer* live = Global::getInstance()->shengJiLayer)
                                                   live->cloae_layer();
                                           })));
    }
}

void ShengJiLayer::menuSpriteCallback(engine::Ref* sender) {
    // Off during the entrance, after reaching level 5 and while leaving.
    if (!inputEnabled) return;
    if (sender == levelUpButton) JiaoSe_shengJi();
}

void ShengJiLayer::cloae_layer() {
    // The back button and the leave after level 5 may both ask.
    if (leaving) return;
    leaving = true;
    inputEnabled = false;
    UpTiaoLayer::slideAway();
    // The entrance may still be running, and its remaining move would otherwise mix with the one
    // that leaves.
    buttonMenu->stopAllActions();
    buttonMenu->runAction(engine::MoveBy::create(0.3f, engine::Vec2(-300, 0)));
    heroArmature->stopAllActions();
    // If the entrance was cut short before its callback, the scale would still be 0 and the hero
    // would leave unseen.
    heroArmature->setScale(1);
    heroArmature->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 0.5f), engine::MoveBy::create(0.3f, engine::Vec2(0, -330))),
        engine::MoveBy::create(0.3f, engine::Vec2(0, -330))));
    // This also drops the entrance's pending call of onLevelUpScreenReady.
    statPanel->stopAllActions();
    // The panel waits while the button slides out, then sinks. It ends at 0.6 s together with the
    // hero's second drop, so the scene changes when all three are gone.
    statPanel->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                  engine::MoveBy::create(0.3f, engine::Vec2(0, -350)),
                                                  engine::CallFunc::create([this] { leaveLevelUpScreen(); })));
}

void ShengJiLayer::leaveLevelUpScreen() {
    MainMenu_music_type = 0;
    if (ShengJiLayer_type == 2) {
        // The globals that tell the next screen how to open are set before its createScene builds
        // it.
        XuanGuan_Type = 0;
        engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
        return;
    }
    // An unknown value is logged and then treated like 1.
    if (ShengJiLayer_type != 1)
        ENGINE_LOG_WARN("ShengJiLayer: unknown return screen %d, going back to hero select", ShengJiLayer_type);
    FanHuiXuanMurra = 1;
    engine::Director::getInstance()->replaceScene(XuanMurraLayer::createScene());
}

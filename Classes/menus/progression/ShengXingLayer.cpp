/*
 * Runs the screen on which a hero's star rank goes up, either one rank at a time for fragments and
 * diamonds or straight to rank 3 through a purchase popup. Both routes re-read the saved level,
 * rank and stats first, then hand a SaveGrant holding the price to commitStar, which adds the new
 * rank and stats and commits it all together. The fields change after a successful commit, and the
 * stars, previews and effects are then redrawn from them. inputEnabled gates the buttons from the
 * end of the entrance, and reaching rank 3 closes the screen.
 */
#include "menus/progression/ShengXingLayer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/weapons/QOM_zhanShiLayer.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "menus/progression/BuyManXingLayer.h"
#include "menus/progression/HeroStatTables.h"
#include "menus/title/MainScene.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "storage/UserDefault.h"

namespace {

// Ranks run from 0 to 3. This also sizes the price table and bounds the star row, so a higher
// maximum needs a further price picture and star icon.
constexpr int kMaxRank = 3;
// Shared by the hero and its side weapon so that the two previews line up. Their z of 3 lies above
// the backdrop (0) and below the top bar (4).
const engine::Vec2 kPreviewAt(0, 188);
constexpr int kPreviewZ = 3;

// The fragment picture on the star-up button by hero, with the x of the
// owned and the needed figures.
struct FragmentArt {
    // The three x values are in the star-up button's own coordinates, because the icon and both
    // figures become its children.
    const char* picture;
    float iconX;
    int ownedX;
    int neededX;
};
const FragmentArt kFragmentArt[kHeroCount] = {
    {"MainUI/shengji/shengxing_suip_kq.png", 68, 93, 124},   {"MainUI/shengji/shengxing_suip_kz.png", 68, 93, 124},
    {"MainUI/shengji/shengxing_suip_brn.png", 64, 89, 119},  {"MainUI/shengji/shengxing_suip_kjkq.png", 64, 89, 119},
    {"MainUI/shengji/shengxing_suip_kjkz.png", 64, 89, 119}, {"MainUI/shengji/shengxing_suip_kjbrn.png", 64, 89, 119},
};
// The diamond price picture by rank 0 to 2.
const char* const kStarUpPrices[kMaxRank] = {"MainUI/jiaoseLevel/Shengxing_jifei_40.png",
                                             "MainUI/jiaoseLevel/Shengxing_jifei_60.png",
                                             "MainUI/jiaoseLevel/Shengxing_jifei_80.png"};

// The cost of going from this rank to the next: 10 fragments at rank 0, 20 at rank 1, 30 at rank
// 2.
int fragmentsNeeded(int rank) {
    return (rank + 1) * 10;
}
// Gives 40, 60 and 80 for ranks 0 to 2. The price pictures carry these figures as artwork, so a
// change here needs new pictures too.
int diamondPrice(int rank) {
    return (rank + 2) * 20;
}

// A star's x 1.5, in single precision and truncated toward zero; a stored
// value so large that the product leaves the int range stays at its top.
int timesOneAndAHalf(int value) {
    // For example, 15 gives 22.5 and returns 22. The limit below becomes 2147483648 as a float, so
    // a product that no int can hold is caught before the cast, where it would be undefined
    // behaviour.
    const float product = static_cast<float>(value) * 1.5f;
    if (product >= 2147483647.0f) return INT_MAX;
    return static_cast<int>(product);
}

// A stored rank above the highest reads as the highest.
int readRank(int stored) {
    // The cap keeps starRank from running past the end of the star row and lets the checks against
    // kMaxRank treat an oversized value as full.
    return std::min(kMaxRank, HeroStats::readStarGrade(stored));
}

engine::ActionInterval* elastic(engine::ActionInterval* action) {
    return engine::EaseElasticOut::create(action, 0.3f);
}

// The pressed look is the normal picture at 98 percent size with a grey tint, while both buttons
// share one disabled picture. Each state gets its own sprite, since scale and tint belong to the
// sprite.
engine::MenuItemSprite* makeButton(const char* picture, const engine::MenuCallback& callback) {
    engine::Sprite* pressed = engine::Sprite::create(picture);
    pressed->setScale(0.98f);
    engine::Sprite* disabled = engine::Sprite::create("MainUI/shengji/shengxingbutton22.png");
    for (engine::Sprite* image : {pressed, disabled})
        image->runAction(engine::TintTo::create(0, popup_look::kPressedGrey));
    return engine::MenuItemSprite::create(engine::Sprite::create(picture), pressed, disabled, callback);
}

}  // namespace

engine::Scene* ShengXingLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    ShengXingLayer* layer = ShengXingLayer::create();
    if (!layer) return scene;
    scene->addChild(layer);
    // A global, set before the bar is created. The bar is a child of the layer at z 4, so popups
    // added to the layer with a higher z cover it.
    up_tiao_type = 12;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar, 4);
    return scene;
}

ShengXingLayer::~ShengXingLayer() {
    Global::unregisterScreen(Global::getInstance()->shengXingLayer, this);
}

// Read from the global on each call, so RenWu_ID must not change while the screen is open: the
// pictures built in init would show one hero and the save keys name another. The clamped result is
// also what makes hero() - 1 usable as a table index.
int ShengXingLayer::hero() const {
    return HeroStats::clampHero(RenWu_ID);
}

// Fragments are stored under this number, while rank and stats are stored under hero(). Heroes
// with the same base type therefore draw on one stock of fragments.
int ShengXingLayer::baseType() const {
    return HeroStats::baseType(hero());
}

// Runs once in init and then every frame, so the figures follow the save without being told of a
// change. The labels must have been built by addFragmentsAndStars first. A negative stored count
// reads as 0.
void ShengXingLayer::readFragmentsAndRank() {
    Global* g = Global::getInstance();
    g->openToskSql();
    fragmentsOwned = std::max(
        0, SavedKeys::storedInt(g->searchDataFromTable(SavedKeys::formatKey(SavedKeys::JiaoSeSuiPian, baseType()))));
    starRank =
        readRank(SavedKeys::storedInt(g->searchDataFromTable(SavedKeys::formatKey(SavedKeys::PlayerXingJi, hero()))));
    g->closeToskSql();
    setIntString(fragmentsOwnedLabel, fragmentsOwned, 0);
    setIntString(fragmentsNeededLabel, fragmentsNeeded(starRank), 0);
}

bool ShengXingLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    Global::registerScreen(global->shengXingLayer, this);
    inputEnabled = false;
    if (hero() != RenWu_ID)
        ENGINE_LOG_WARN("ShengXingLayer: hero %d does not exist, showing hero %d", RenWu_ID, hero());
    addBackdrop();
    engine::Armature* glow = addGlow();
    addStarButtons([this](engine::Ref* sender) { menuSpriteCallback(sender); });
    addFragmentsAndStars();
    // The order matters from here: this needs the labels made just above, showRank needs the star
    // icons, and addPreviews needs the level and rank that showRank reads.
    readFragmentsAndRank();
    startEntrance(glow);
    schedule([this](float dt) { _GongGao_update(dt); }, "_GongGao_update");
    popup_look::listenToTouches(this, false, &ShengXingLayer::onTouchBegan, &ShengXingLayer::onTouchEnded);
    showRank();
    addPreviews();
    return true;
}

void ShengXingLayer::addBackdrop() {
    engine::Sprite* background = engine::Sprite::create("MainUI/shengxingbj.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background, 0);
    engine::Sprite* tray = engine::Sprite::create("MainUI/shengji/tuopanpoa.png");
    tray->setPosition(engine::Vec2(240, 328));
    addChild(tray, 0);

    statPanel = engine::Sprite::create("MainUI/shengji/shengxingbj.png");
    // Below the screen's bottom edge. The entrance lifts it by 350, so it comes to rest at y 123.
    statPanel->setPosition(engine::Vec2(245, -227));
    addChild(statPanel, 0);
    engine::Sprite* skill =
        engine::Sprite::create("MainUI/shengji/shengxingjineng_0" + std::to_string(hero()) + ".png");
    skill->setPosition(engine::Vec2(219, 71));
    statPanel->addChild(skill);

    if (Global::getInstance()->bannerAdsEnabled) popup_look::addBannerFrame(this);
}

// The glow over the buttons, hidden until the entrance starts it.
engine::Armature* ShengXingLayer::addGlow() {
    engine::Armature* glow = engine::Armature::create("shengji");
    glow->setPosition(engine::Vec2(240, 145));
    glow->setScale(0);
    addChild(glow, 999);
    return glow;
}

// The star-up and max-star buttons wait off screen for the entrance.
void ShengXingLayer::addStarButtons(const engine::MenuCallback& callback) {
    starUpButton = makeButton("MainUI/shengji/shengxingbutton2.png", callback);
    starUpMenu = engine::Menu::create(starUpButton);
    // Start positions and entrance distances belong together: this menu travels from x -150 to
    // 150, the max-star menu and its price from 630 to 330. Change one and the other must follow.
    starUpMenu->setPosition(engine::Vec2(-150, 238));
    addChild(starUpMenu, 0);
    maxStarButton = makeButton("MainUI/shengji/shengxingbutton.png", callback);
    maxStarMenu = engine::Menu::create(maxStarButton);
    maxStarMenu->setPosition(engine::Vec2(630, 239));
    addChild(maxStarMenu, 0);
    // A child of the layer and not of the button, so it does not pulse with the button and needs
    // its own slide in and out.
    maxStarPriceSprite = engine::Sprite::create("MainUI/jinjiejiage.png");
    maxStarPriceSprite->setPosition(engine::Vec2(630, 285));
    addChild(maxStarPriceSprite, 0);
}

// The star-up button's fragment icon, price and fragment counts, and the
// stat panel's row of stars.
void ShengXingLayer::addFragmentsAndStars() {
    const FragmentArt& art = kFragmentArt[hero() - 1];
    fragmentIcon = engine::Sprite::create(art.picture);
    fragmentIcon->setPosition(engine::Vec2(art.iconX, 86));
    starUpButton->addChild(fragmentIcon);
    // A placeholder for rank 0; showRank swaps in the picture for the saved rank.
    starUpPriceSprite = engine::Sprite::create(kStarUpPrices[0]);
    starUpPriceSprite->setPosition(engine::Vec2(72, 33));
    starUpButton->addChild(starUpPriceSprite);
    fragmentsOwnedLabel = createIntAtlas(0, "MainUI/shengji/shengxing_suip_NO.png", 10, 12, art.ownedX, 78, 1, 0.5f);
    fragmentsNeededLabel = createIntAtlas(0, "MainUI/shengji/shengxing_suip_NO.png", 10, 12, art.neededX, 78, 1, 0.5f);
    for (engine::LabelAtlas* label : {fragmentsOwnedLabel, fragmentsNeededLabel})
        if (label) starUpButton->addChild(label);

    // The stars stand 24 apart, at x 214, 238 and 262 in the stat panel.
    for (int i = 0; i < kMaxRank; ++i) {
        starIcons[i] = engine::Sprite::create("MainUI/shengji/xing.png");
        starIcons[i]->setPosition(engine::Vec2(214.0f + 24.0f * static_cast<float>(i), 123));
        statPanel->addChild(starIcons[i]);
    }
}

// The glow starts after a second; the buttons and the stat panel slide in,
// and the screen takes input once the max-star button has arrived.
void ShengXingLayer::startEntrance(engine::Armature* glow) {
    // The buttons arrive after 0.2 + 0.6 = 0.8 seconds, so the glow appears just after them. The
    // action runs on the glow itself, which is why the callback can hold a bare pointer to it.
    glow->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([glow] {
                                                 glow->setScale(1);
                                                 glow->getAnimation()->play("shengji_01");
                                             })));
    starUpMenu->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                   elastic(engine::MoveBy::create(0.6f, engine::Vec2(300, 0)))));
    maxStarPriceSprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), elastic(engine::MoveBy::create(0.6f, engine::Vec2(-300, 0)))));
    maxStarMenu->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                    elastic(engine::MoveBy::create(0.6f, engine::Vec2(-300, 0))),
                                                    engine::CallFunc::create([this] { enableStarUpInput(); })));
    // The pulse runs on the button while the slide runs on its menu, so stopping the menu's
    // actions on leaving does not disturb it.
    maxStarButton->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.8f, 0.95f), engine::ScaleTo::create(0.8f, 1.05f))));
    statPanel->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                  elastic(engine::MoveBy::create(0.6f, engine::Vec2(0, 350)))));
}

// The stats of the current rank; at the top rank the star-up and max-star
// buttons are off.
void ShengXingLayer::showRank() {
    GetDangQianShuXingShuZhi();
    if (starRank >= kMaxRank) {
        starUpPriceSprite->setVisible(false);
        if (fragmentsOwnedLabel) fragmentsOwnedLabel->setVisible(false);
        starUpButton->setEnabled(false);
        maxStarButton->setEnabled(false);
    } else {
        starUpPriceSprite->setTexture(std::string(kStarUpPrices[starRank]));
    }
    // _xingXingLiang can light stars but not put them out, so all are hidden before the earned
    // ones are shown.
    for (engine::Sprite* icon : starIcons) icon->setVisible(false);
    _xingXingLiang();
}

// The hero's preview and, from the first star, its side weapon's.
void ShengXingLayer::addPreviews() {
    heroPreview = Vantor::QOM_zhanShiLayer::createZhanShi(hero(), HeroStats::clampLevel(heroLevel), -1);
    if (heroPreview) {
        heroPreview->setPosition(kPreviewAt);
        addChild(heroPreview, kPreviewZ);
    }
    replaceSideWeaponPreview();
    // Found by tag because replaceSideWeaponPreview does not return the node. At rank 0 it is
    // hidden here; a later star builds a new node, which does not inherit the hiding.
    if (engine::Node* side = getChildByTag(kSideWeaponPreviewTag)) {
        side->setScale(starRank >= 1 ? 1.0f : 0.0f);
        side->setVisible(starRank >= 1);
    }
}

bool ShengXingLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void ShengXingLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

// The check on leaving stops a late call from turning the buttons back on while the screen slides
// away.
void ShengXingLayer::enableStarUpInput() {
    if (leaving) return;
    inputEnabled = true;
}

void ShengXingLayer::_GongGao_update(float) {
    // Uses the rank from the previous read, since the save is read last, so a rank changed
    // elsewhere reaches the picture one frame later. The price table has no entry for rank 3,
    // hence the check.
    if (starRank < kMaxRank) starUpPriceSprite->setTexture(std::string(kStarUpPrices[starRank]));
    starUpPriceSprite->setVisible(starRank < kMaxRank);
    readFragmentsAndRank();
}

// Called before either kind of purchase, so that the new stats are worked out from what is saved
// and not from old fields. It leaves fragmentsOwned alone; that comes from the per-frame read.
void ShengXingLayer::GetDangQianShuXingShuZhi() {
    using HeroStats::Stat;
    Global* g = Global::getInstance();
    g->openToskSql();
    // Valid between openToskSql and closeToskSql only, as each call searches the open table.
    auto stored = [g, this](const char* pattern) {
        return SavedKeys::storedInt(g->searchDataFromTable(SavedKeys::formatKey(pattern, hero())));
    };
    heroLevel = HeroStats::readLevel(stored(SavedKeys::LevelNum));
    starRank = readRank(stored(SavedKeys::PlayerXingJi));
    currentAttack = HeroStats::readStat(Stat::Attack, hero(), stored(SavedKeys::AggressivityNum));
    currentDefence = HeroStats::readStat(Stat::Defense, hero(), stored(SavedKeys::DefenseNum));
    currentHp = HeroStats::readStat(Stat::HitPoints, hero(), stored(SavedKeys::PlayerHP));
    g->closeToskSql();
    maxStarAttack = HeroStats::maxStarValue(Stat::Attack, hero());
    maxStarDefence = HeroStats::maxStarValue(Stat::Defense, hero());
    maxStarHp = HeroStats::maxStarValue(Stat::HitPoints, hero());
}

void ShengXingLayer::_xingXingLiang() {
    for (int i = 0; i < starRank && i < kMaxRank; ++i) starIcons[i]->setVisible(true);
}

void ShengXingLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!inputEnabled) return;
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    if (sender == starUpButton) {
        JiaoSe_shengXing();
    } else if (sender == maxStarButton) {
        JiaoSe_ManXing();
    }
}

void ShengXingLayer::showMessage(const char* image, int z, float wait, float rise) {
    popup_look::showDriftingTip(this, image, z, wait, rise);
}

// Checks level, rank, fragments and diamonds in that order, so a player short of both is told
// about fragments. At rank 1, for example, it takes level 5, 20 fragments and 60 diamonds. Rank 3
// returns without a message.
void ShengXingLayer::JiaoSe_shengXing() {
    GetDangQianShuXingShuZhi();
    if (heroLevel <= 4) {
        showMessage("MainUI/shengji/text_dengjibuzutishi.png", 999999999, 0.66f, 1.6f);
        return;
    }
    if (starRank >= kMaxRank) return;
    const int diamonds = engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_ZuanShiNum, 0);
    const int fragments = fragmentsNeeded(starRank);
    if (fragmentsOwned < fragments) {
        showMessage("MainUI/xinx_tanchu_02.png", 9999999, 0.2f, 0.8f);
        return;
    }
    const int price = diamondPrice(starRank);
    if (diamonds < price) {
        showMessage("MainUI/xinx_tanchu_05.png", 9999999, 0.2f, 0.8f);
        return;
    }
    // Nothing is written yet: the grant just collects the reduced balances, and commitStar adds
    // the goods before committing.
    SaveGrant payment;
    payment.setPreference(SavedKeys::Game_ZuanShiNum, diamonds - price);
    payment.setData(SavedKeys::formatKey(SavedKeys::JiaoSeSuiPian, baseType()), fragmentsOwned - fragments);
    // The amount worked out earlier must be used here, because a successful commit has already
    // raised starRank and fragmentsNeeded would now give the next rank's cost.
    if (JiaoSe_shengXing_succer(payment)) fragmentsOwned -= fragments;
}

// Puts rank and stats into the grant that already holds the price, so payment and reward share one
// commit. On failure it returns false with the fields unchanged, though the caller's grant keeps
// the added entries.
bool ShengXingLayer::commitStar(SaveGrant& price, int rank, int attack, int defence, int hp) {
    price.setData(SavedKeys::formatKey(SavedKeys::PlayerXingJi, hero()), rank)
        .setData(SavedKeys::formatKey(SavedKeys::AggressivityNum, hero()), attack)
        .setData(SavedKeys::formatKey(SavedKeys::DefenseNum, hero()), defence)
        .setData(SavedKeys::formatKey(SavedKeys::PlayerHP, hero()), hp);
    if (!price.commit()) return false;
    starRank = rank;
    currentAttack = attack;
    currentDefence = defence;
    currentHp = hp;
    return true;
}

bool ShengXingLayer::JiaoSe_shengXing_succer(SaveGrant& price) {
    // Each star multiplies the already raised stats, so the rounding adds up: an attack of 101
    // becomes 151, then 226, then 339. The calls below read the new starRank and so must follow
    // the commit.
    if (!commitStar(price, starRank + 1, timesOneAndAHalf(currentAttack), timesOneAndAHalf(currentDefence),
                    timesOneAndAHalf(currentHp)))
        return false;
    Global::getInstance()->dealSoundEffect(kSoundLevelUp, kPlay, false, 0);
    replaceSideWeaponPreview();
    _xingXingLiang();
    if (starRank >= kMaxRank) finishFullStar();
    playStarEffect();
    return true;
}

// Charges nothing itself. It opens the popup with input off, so the buttons underneath do not
// react; the rank is granted in JiaoSe_ManXing_succer.
void ShengXingLayer::JiaoSe_ManXing() {
    GetDangQianShuXingShuZhi();
    if (heroLevel <= 4) {
        showMessage("MainUI/shengji/text_dengjibuzutishi.png", 999999999, 0.66f, 1.6f);
        return;
    }
    if (starRank >= kMaxRank) return;
    inputEnabled = false;
    BuyXingLayer_type = 7;
    if (BuyManXingLayer* popup = BuyManXingLayer::create()) addChild(popup, 999999);
}

// Takes the rank 3 stats from the tables instead of multiplying, so the result is the same from
// rank 0, 1 or 2. When it returns false at rank 3, the grant is not committed and its price is not
// taken.
bool ShengXingLayer::JiaoSe_ManXing_succer(SaveGrant& price) {
    GetDangQianShuXingShuZhi();
    // Rank 3 is owned already: nothing to sell.
    if (starRank >= kMaxRank) return false;
    if (!commitStar(price, kMaxRank, maxStarAttack, maxStarDefence, maxStarHp)) return false;
    Global::getInstance()->dealSoundEffect(kSoundLevelUp, kPlay, false, 0);
    replaceSideWeaponPreview();
    _xingXingLiang();
    finishFullStar();
    playStarEffect();
    return true;
}

// Call it after starRank has changed, since the rank is passed to the new preview. The old node
// goes first so that the tag names a single node; if creation fails, no side weapon is shown.
void ShengXingLayer::replaceSideWeaponPreview() {
    removeChildByTag(kSideWeaponPreviewTag, true);
    Vantor::QOM_zhanShiLayer* side = Vantor::QOM_zhanShiLayer::createZhanShi(10 + baseType(), starRank, -1);
    if (!side) return;
    side->setPosition(kPreviewAt);
    addChild(side, kPreviewZ, kSideWeaponPreviewTag);
}

// Rank 3 leaves nothing to buy, so the screen closes itself: 0.6 seconds here plus 0.6 in
// cloae_layer, about 1.2 seconds in all.
void ShengXingLayer::finishFullStar() {
    inputEnabled = false;
    if (fragmentsOwnedLabel) fragmentsOwnedLabel->setVisible(false);
    starUpButton->setEnabled(false);
    maxStarButton->setEnabled(false);
    runAction(
        engine::Sequence::create(engine::DelayTime::create(0.6f), engine::CallFunc::create([this] { cloae_layer(); })));
}

void ShengXingLayer::playStarEffect() {
    engine::Armature* effect = engine::Armature::create("Juese_jinjie_tx");
    effect->setPosition(engine::Vec2(240, 400));
    // Heroes count from 1 and animations from 0. The effect is removed after a fixed 6 seconds, or
    // goes with the scene if that is replaced sooner.
    effect->getAnimation()->playWithIndex(hero() - 1);
    addChild(effect, 99999999);
    effect->runAction(engine::Sequence::create(engine::DelayTime::create(6.0f), engine::RemoveSelf::create()));
}

// Shows the same picture as the diamond shortage in JiaoSe_shengXing, but for longer and at a z
// above the max-star popup's 999999.
void ShengXingLayer::ZuanShiBuZhuTiShi() {
    showMessage("MainUI/xinx_tanchu_05.png", 999999999, 0.66f, 1.6f);
}

void ShengXingLayer::cloae_layer() {
    // The back button and the leave after rank 3 may both ask.
    if (leaving) return;
    leaving = true;
    inputEnabled = false;
    UpTiaoLayer::slideAway();
    // An entrance slide may still be running, and two relative moves at once would add up.
    // Stopping the max-star menu's actions below also drops its pending call to enableStarUpInput.
    starUpMenu->stopAllActions();
    starUpMenu->runAction(engine::MoveBy::create(0.3f, engine::Vec2(-300, 0)));
    for (engine::Node* node :
         {static_cast<engine::Node*>(maxStarMenu), static_cast<engine::Node*>(maxStarPriceSprite)}) {
        node->stopAllActions();
        node->runAction(engine::MoveBy::create(0.3f, engine::Vec2(300, 0)));
    }
    statPanel->stopAllActions();
    // The panel waits 0.3 seconds while the buttons leave, then drops for 0.3. The scene change
    // hangs on the end of this sequence, so it must stay the last to finish.
    statPanel->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                  engine::MoveBy::create(0.3f, engine::Vec2(0, -350)),
                                                  engine::CallFunc::create([this] { leaveStarUpScreen(); })));
}

void ShengXingLayer::leaveStarUpScreen() {
    // Both globals are set before createScene, so they already hold while the hero select scene is
    // being built.
    MainMenu_music_type = 0;
    FanHuiXuanMurra = 1;
    engine::Director::getInstance()->replaceScene(XuanMurraLayer::createScene());
}

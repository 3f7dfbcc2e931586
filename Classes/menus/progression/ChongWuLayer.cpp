/*
 * Lets the player browse four pets, buy the shown one, equip or unequip it, and go on to the level
 * select. ChongWu_ID is the shared selection: slideTo writes it, and the pictures, prices, flags
 * and purchases follow it through shownPet(). Arrows and swipes go through next() and previous(),
 * which find the pet resting in the centre and pick a slide. The unlock and equip flags live in
 * the save table, and GetCWJieSuoZhuangTai re-reads them on each update and before a purchase or
 * start is decided. Input opens once layoutPetCarousel has placed the pets.
 */
#include "menus/progression/ChongWuLayer.h"

#include <algorithm>

#include "GameAndroidManager.h"
#include "LoadingResourceLists.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "audio/SimpleAudioEngine.h"
#include "input/EventListener.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/ChongWuBuyTiShiLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "scene/Menu.h"
#include "storage/UserDefault.h"

namespace {

// Above everything else on this screen, including the page marker at 9999.
constexpr int kPopupZ = 999999;
constexpr int kPetCount = 4;
constexpr float kPetY = 389;
constexpr float kShownScale = 1.0f;
// isCentred compares a pet's scale with kShownScale, so the pets at the sides need a different
// value, however close it is.
constexpr float kOtherScale = 0.99f;
constexpr float kDotY = 148.5f;
// The dots start this far below kDotY, at -211.5 and so off the screen, and rise by the same
// amount.
constexpr float kDotRise = 360;

const char* const kLockedImage = "MainUI/ChongWu/Menu_jiesuo.png";
const char* const kEquipImage = "MainUI/ChongWu/Menu_zhuangBei.png";
const char* const kEquippedImage = "MainUI/ChongWu/Menu_yizhuangBei.png";

// One pet's offer and animation. inCoins chooses the saved balance the price is taken from, coins
// or diamonds; stopBone names the bone whose "stop" events onFrameEvent counts.
struct PetLook {
    int price;
    bool inCoins;
    const char* pricePicture;
    int voice;
    const char* armature;
    const char* idle;
    // Null for pet 4, which has no special.
    const char* special;
    const char* stopBone;
    // Seconds from the first "stop" to the second run of the special; returnDelay is the wait from
    // the second "stop" to the idle movement.
    float replayDelay;
    float returnDelay;
};
const PetLook kPets[kPetCount] = {
    {1990, true, "MainUI/ChongWu/1990jinbi.png", kSoundPet1, "vek_youxizhong_xiaohuoban", "pilka_daiji", "pilka_fei",
     "Layer36", 0.05f, 0.16f},
    {6600, true, "MainUI/ChongWu/6600jinbi.png", kSoundPet2, "vek_youxizhong_xiaohuoban", "dorodoro_daiji",
     "dorodoro_jiesongguo", "Layer3", 0.2f, 0.6f},
    {90, false, "MainUI/ChongWu/90zzzzsss.png", kSoundPet3, "vek_youxizhong_xiaohuoban", "tuvu_daiji", "tuvu_zhangwang",
     "Layer10", 0.2f, 0.6f},
    {120, false, "MainUI/ChongWu/120zzzss.png", kSoundPet4, "Xiaohuoban_Gusto", "Animation1", nullptr, nullptr, 0, 0},
};

// pet counts from 1 and is not checked here; callers pass shownPet() or a loop counter within 1 to
// 4.
const PetLook& look(int pet) {
    return kPets[pet - 1];
}

void playSound(int id) {
    Global::getInstance()->dealSoundEffect(id, kPlay, false, 0);
}

engine::Sprite* pressedImage(const std::string& image) {
    engine::Sprite* pressed = engine::Sprite::create(image);
    pressed->setColor(popup_look::kPressedGrey);
    pressed->setScale(0.98f);
    return pressed;
}

// A menu item of `image` whose pressed picture is greyed and a little smaller,
// in a menu of its own at `position`.
engine::MenuItemSprite* addItem(engine::Node* parent, const char* image, const engine::Vec2& position, int z,
                                const engine::MenuCallback& callback) {
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(engine::Sprite::create(image), pressedImage(image), callback);
    item->setPosition(engine::Vec2::ZERO);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu, z);
    return item;
}

engine::FiniteTimeAction* elasticMoveBy(const engine::Vec2& by) {
    return engine::EaseElasticOut::create(engine::MoveBy::create(0.6f, by), 0.3f);
}

// The dots stand 26 points apart: 203, 229, 255 and 281 for pets 1 to 4.
float dotX(int pet) {
    return 203.0f + 26.0f * static_cast<float>(pet - 1);
}

// The moves of the carousel: where each pet jumps first (wrapping moves
// only) and where it slides to.
const float kXuan0PlaceAt[kPetCount] = {800, 1360, 1960, 240};
// From pet 4 on to pet 1: pet 1 jumps to 800, one place right of the centre, and slides 560 left
// to 240, while pet 4 leaves from 240 to -320. Without the jump pet 1 would come in from the far
// left, against the direction of the swipe.
const float kXuan0Targets[kPetCount] = {240, 800, 1400, -320};
const float kXuan5PlaceAt[kPetCount] = {240, -1400, -880, -320};
// The mirror case, from pet 1 back to pet 4: pet 4 jumps to -320 and slides right to 240, while
// pet 1 leaves to 800. Pet 3 ends at -280 because of its 40-point offset.
const float kXuan5Targets[kPetCount] = {800, -880, -280, 240};

}  // namespace

engine::Scene* ChongWuLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    ChongWuLayer* layer = ChongWuLayer::create();
    if (!layer) return scene;
    scene->addChild(layer);
    // Set before the bar is created, so that the bar can already read it while it is being built.
    up_tiao_type = 13;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar);
    return scene;
}

// The purchase confirmation reaches this screen through the registry and tests the entry for null,
// so the entry must not outlive the layer.
ChongWuLayer::~ChongWuLayer() {
    Global::unregisterScreen(Global::getInstance()->chongWuLayer, this);
}

// The x of a pet when `shown` stands in the centre, with 560 points between neighbours. With pet 1
// shown, pet 2 rests at 800 and pet 3 at 240 + 1120 + 40 = 1400; with pet 3 shown, it rests at 280
// itself.
float ChongWuLayer::restingX(int pet, int shown) {
    // Pet 3's art stands 40 points left of its centre.
    return 240.0f + static_cast<float>((pet - shown) * 560) + (pet == 3 ? 40.0f : 0.0f);
}

// Keeps the table lookups in range whatever ChongWu_ID holds: 0 gives pet 1 and 7 gives pet 4.
int ChongWuLayer::shownPet() const {
    return std::clamp(ChongWu_ID, 1, kPetCount);
}

bool ChongWuLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    Global::registerScreen(global->chongWuLayer, this);
    inputEnabled = false;
    // Corrected before anything is built, because other screens share ChongWu_ID and slideTo later
    // writes to it directly.
    if (ChongWu_ID != shownPet()) {
        ENGINE_LOG_WARN("ChongWuLayer: pet %d does not exist, showing pet %d", ChongWu_ID, shownPet());
        ChongWu_ID = shownPet();
    }
    auto callback = [this](engine::Ref* sender) { menuSpriteCallback(sender); };
    addBackdrop();
    addActionButton(callback);
    addArrowsAndStart(callback);
    addPageDots();
    addPetArmatures();
    startEntrance();
    popup_look::listenToTouches(this, false, &ChongWuLayer::onTouchBegan, &ChongWuLayer::onTouchEnded,
                                &ChongWuLayer::onTouchMoved);
    // Runs every frame, so it has to come after the build steps that create the sprites it
    // updates.
    schedule([this](float dt) { _update(dt); }, "_update");
    return true;
}

void ChongWuLayer::addBackdrop() {
    engine::Sprite* background = engine::Sprite::create("MainUI/shengxingbj.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background);
    engine::Sprite* pedestal = engine::Sprite::create("MainUI/taizi.png");
    pedestal->setPosition(engine::Vec2(240, 373));
    addChild(pedestal);
    // Created without a picture; the first _update finds the cached name different and sets the
    // shown pet's portrait.
    portraitSprite = engine::Sprite::create();
    portraitSprite->setPosition(engine::Vec2(95, 680));
    addChild(portraitSprite);
    if (Global::getInstance()->bannerAdsEnabled) {
        portraitSprite->setPosition(engine::Vec2(95, 626));
        popup_look::addBannerFrame(this);
    }

    decorArmature = engine::Armature::create("JiesuoMianfei");
    decorArmature->setPosition(engine::Vec2(252, 290));
    decorArmature->getAnimation()->playWithIndex(2);
    addChild(decorArmature);
}

// The action button pulses below the pets; the equip state picture takes its
// place once the pet is bought (the item stays tappable, unseen). The shown
// pet greets the player and the button shows its price and state.
void ChongWuLayer::addActionButton(const engine::MenuCallback& callback) {
    actionItem = addItem(this, kLockedImage, engine::Vec2(240, -177), 0, callback);
    // _actionImage and _stateImage remember what is on display, so the per-frame refresh replaces
    // a picture only when it changes.
    _actionImage = kLockedImage;
    priceSprite = engine::Sprite::create();
    priceSprite->setPosition(engine::Vec2(87, 33));
    actionItem->addChild(priceSprite, 9);
    actionItem->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.8f, 0.9f), engine::ScaleTo::create(0.8f, 1.1f))));
    stateLabel = engine::Sprite::create(kEquippedImage);
    _stateImage = kEquippedImage;
    stateLabel->setPosition(engine::Vec2(240, -177));
    addChild(stateLabel, 9);

    playSound(look(shownPet()).voice);
    _priceImage = look(shownPet()).pricePicture;
    priceSprite->setTexture(_priceImage);
    // Needs the item, its price and the state picture to exist already, since it shows or hides
    // all three.
    GetCWJieSuoZhuangTai();
}

void ChongWuLayer::addArrowsAndStart(const engine::MenuCallback& callback) {
    leftArrowItem = addItem(this, "MainUI/jianTou.png", engine::Vec2(-70, 460), 0, callback);
    // The same arrow picture serves both sides; this one is mirrored.
    leftArrowItem->setScaleX(-1);
    rightArrowItem = addItem(this, "MainUI/jianTou.png", engine::Vec2(550, 460), 0, callback);

    // The start button: the animation shows, the invisible item takes the tap.
    startItem = addItem(this, "MainUI/vek_x_btn_05.png", engine::Vec2(240, 80), 0, callback);
    startItem->setOpacity(0);
    startArmature = engine::Armature::create("Kaishiyouxi_anniu");
    startArmature->setPosition(engine::Vec2(240, 80));
    startArmature->getAnimation()->play("Animation1");
    addChild(startArmature);
}

// One dot a pet and the beating marker on the shown one, risen into place
// after 0.16 s.
void ChongWuLayer::addPageDots() {
    for (int i = 0; i < kPetCount; ++i) {
        pageDots[i] = engine::Sprite::create("MainUI/weixuan.png");
        pageDots[i]->setPosition(engine::Vec2(dotX(i + 1), kDotY - kDotRise));
        addChild(pageDots[i]);
    }
    pageMarker = engine::Sprite::create("MainUI/xuanzhong.png");
    pageMarker->setPosition(engine::Vec2(dotX(shownPet()), kDotY - kDotRise));
    addChild(pageMarker, 9999);
    pageMarker->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 0.8f), engine::ScaleTo::create(0.25f, 1.0f), engine::DelayTime::create(0.5f))));
    engine::Sprite* dots[kPetCount + 1] = {pageDots[0], pageDots[1], pageDots[2], pageDots[3], pageMarker};
    for (engine::Sprite* dot : dots)
        dot->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.16f), elasticMoveBy(engine::Vec2(0, kDotRise))));
}

// The pets' armatures, hidden (scale 0) until the carousel lays them out.
void ChongWuLayer::addPetArmatures() {
    for (int pet = 1; pet <= kPetCount; ++pet) {
        engine::Armature* armature = engine::Armature::create(look(pet).armature);
        armature->getAnimation()->play(look(pet).idle);
        // All four pets report to the same handler, which finds the pet by comparing bones.
        armature->getAnimation()->setFrameEventCallFunc(
            [this](engine::Bone* bone, const std::string& name, int origin, int current) {
                onFrameEvent(bone, name, origin, current);
            });
        armature->setScale(0);
        addChild(armature);
        petArmatures[pet - 1] = armature;
    }

    // Every 6 seconds pets 1 to 3 start their special movement, whether or not they are in the
    // centre.
    schedule([this](float dt) { _updateAction(dt); }, 6.0f, "_updateAction");
    slideDuration = 0.16f;
    cardSpacing = 560;
    swipeHandled = false;
    specialCount1 = specialCount2 = specialCount3 = 0;
}

// The carousel shows 0.3 s after entry and the screen takes input then; the
// buttons slide in and the start button's glow starts after a second.
void ChongWuLayer::startEntrance() {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                       engine::CallFunc::create([this] { layoutPetCarousel(); })));

    // The button and its state picture must make the same move, from y -177 to 213, because one
    // takes the other's place.
    actionItem->runAction(engine::Sequence::create(engine::DelayTime::create(0.16f), elasticMoveBy({0, 390})));
    stateLabel->runAction(engine::Sequence::create(engine::DelayTime::create(0.16f), elasticMoveBy({0, 390})));
    leftArrowItem->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), elasticMoveBy({100, 0})));
    rightArrowItem->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), elasticMoveBy({-100, 0})));

    engine::Armature* glow = engine::Armature::create("shengji");
    glow->setPosition(engine::Vec2(240, 131));
    glow->setScale(0);
    addChild(glow, 999);
    // The action runs on the glow itself, so the captured pointer is valid whenever the callback
    // is called.
    glow->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([glow] {
                                                 glow->setScale(1);
                                                 glow->getAnimation()->play("shengji_01");
                                             })));
}

// Until this has run every pet has scale 0, so isCentred matches none of them and the carousel
// cannot move.
void ChongWuLayer::layoutPetCarousel() {
    const int shown = shownPet();
    for (int pet = 1; pet <= kPetCount; ++pet) {
        petArmatures[pet - 1]->setPosition(engine::Vec2(restingX(pet, shown), kPetY));
        petArmatures[pet - 1]->setScale(pet == shown ? kShownScale : kOtherScale);
    }
    // A screen that is already being left does not get its input turned on by this delayed call.
    if (!leaving) inputEnabled = true;
}

// Called every frame through _update, so an unchanged name returns at once instead of building two
// new sprites.
void ChongWuLayer::setActionImages(const std::string& image) {
    if (_actionImage == image) return;
    _actionImage = image;
    actionItem->setNormalImage(engine::Sprite::create(image));
    actionItem->setSelectedImage(pressedImage(image));
}

// Reads the shown pet's two flags from the save table into petUnlocked and petEquipped, then makes
// the button match. The keys are formed from the pet's number, and the table has to be open around
// both searches.
void ChongWuLayer::GetCWJieSuoZhuangTai() {
    const int pet = shownPet();
    Global* g = Global::getInstance();
    g->openToskSql();
    petUnlocked = SavedKeys::storedInt(g->searchDataFromTable(SavedKeys::formatKey(SavedKeys::CW_JieSuo, pet)));
    petEquipped = SavedKeys::storedInt(g->searchDataFromTable(SavedKeys::formatKey(SavedKeys::CW_ZhuangBei, pet)));
    g->closeToskSql();
    // A flag below 1 (a missing key reads 0) counts as not set.
    if (petUnlocked < 1) petUnlocked = 0;
    if (petEquipped < 1) petEquipped = 0;

    // Locked: the button shows with its price and the state picture is transparent. Once the pet
    // is unlocked the two swap and the price is hidden.
    if (petUnlocked == 0) {
        priceSprite->setVisible(true);
        actionItem->setOpacity(255);
        stateLabel->setOpacity(0);
        setActionImages(kLockedImage);
        return;
    }
    const char* image = petEquipped == 0 ? kEquipImage : kEquippedImage;
    actionItem->setOpacity(0);
    stateLabel->setOpacity(255);
    priceSprite->setVisible(false);
    setActionImages(image);
    if (_stateImage != image) {
        _stateImage = image;
        stateLabel->setTexture(_stateImage);
    }
}

// Polling the save and ChongWu_ID each frame lets the price, portrait and button follow a slide, a
// purchase or an equip without those paths having to refresh them.
void ChongWuLayer::_update(float) {
    GetCWJieSuoZhuangTai();
    const PetLook& pet = look(shownPet());
    const std::string portrait = LoadingResourceLists::petPortrait(shownPet());
    if (_portraitImage != portrait) {
        _portraitImage = portrait;
        portraitSprite->setTexture(_portraitImage);
    }
    if (_priceImage != pet.pricePicture) {
        _priceImage = pet.pricePicture;
        priceSprite->setTexture(_priceImage);
    }
}

int& ChongWuLayer::specialCount(int pet) {
    return pet == 1 ? specialCount1 : pet == 2 ? specialCount2 : specialCount3;
}

// Pet 4 is left out because its special is null.
void ChongWuLayer::_updateAction(float) {
    for (int pet = 1; pet <= 3; ++pet) petArmatures[pet - 1]->getAnimation()->play(look(pet).special);
}

// Makes each special run twice. For pet 1 the first "stop" sets the count to 1 and replays
// pilka_fei after 0.05 s; the second makes it 2, returns to pilka_daiji after 0.16 s and resets
// the count for the next round.
void ChongWuLayer::onFrameEvent(engine::Bone* bone, const std::string& eventName, int, int) {
    if (eventName != "stop") return;
    for (int pet = 1; pet <= 3; ++pet) {
        engine::Armature* armature = petArmatures[pet - 1];
        // Pets 1 to 3 use the same armature name, so the event's bone is compared by pointer with
        // each pet's own bone.
        if (!bone || bone != armature->getBone(look(pet).stopBone)) continue;
        int& count = specialCount(pet);
        count += 1;
        const char* movement = look(pet).special;
        float delay = look(pet).replayDelay;
        if (count >= 2) {
            movement = look(pet).idle;
            delay = look(pet).returnDelay;
            count = 0;
        }
        armature->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::CallFunc::create([armature, movement] { armature->getAnimation()->play(movement); })));
    }
}

// --- the carousel

bool ChongWuLayer::isCentred(int pet) const {
    const engine::Armature* armature = petArmatures[pet - 1];
    // Both comparisons are exact, so a slide has to end on the very value restingX gives: 280 for
    // pet 3, 240 for the others. A pet between two places does not match.
    return armature->getScale() == kShownScale && armature->getPositionX() == restingX(pet, pet);
}

// Goes by the positions on screen rather than by ChongWu_ID, which slideTo changes before the pets
// have arrived. During a slide no branch applies and the request is dropped, so slides do not
// overlap.
void ChongWuLayer::next() {
    if (isCentred(1)) {
        xuan2();
    } else if (isCentred(2)) {
        xuan3();
    } else if (isCentred(3)) {
        xuan4();
    } else if (isCentred(4)) {
        xuan0();
    }
}

void ChongWuLayer::previous() {
    if (isCentred(1)) {
        xuan5();
    } else if (isCentred(2)) {
        xuan1();
    } else if (isCentred(3)) {
        xuan2();
    } else if (isCentred(4)) {
        xuan3();
    }
}

// Brings `pet` to the centre. targets holds the final x of each of the four pets; placeAt, given
// for the two wrapping moves, holds where they jump first, and null means they slide from where
// they are.
void ChongWuLayer::slideTo(int pet, const float* placeAt, const float* targets) {
    // Silences the previous pet's voice. It must come before playSound, or it would cut off the
    // new voice as well.
    StopMusic();
    playSound(look(pet).voice);
    ChongWu_ID = pet;
    pageMarker->setPosition(engine::Vec2(dotX(pet), kDotY));
    for (int i = 0; i < kPetCount; ++i) {
        engine::Armature* armature = petArmatures[i];
        armature->runAction(engine::ScaleTo::create(slideDuration, i + 1 == pet ? kShownScale : kOtherScale));
        // The jump has to precede the MoveTo, which takes its starting point from the node's
        // position when it is run.
        if (placeAt) armature->setPosition(engine::Vec2(placeAt[i], kPetY));
        armature->runAction(engine::MoveTo::create(slideDuration, engine::Vec2(targets[i], kPetY)));
    }
}

// Reached by next() from pet 4; xuan5 below is its counterpart, reached by previous() from pet 1.
void ChongWuLayer::xuan0() {
    slideTo(1, kXuan0PlaceAt, kXuan0Targets);
}

void ChongWuLayer::xuan5() {
    slideTo(4, kXuan5PlaceAt, kXuan5Targets);
}

void ChongWuLayer::xuan1() {
    const float targets[kPetCount] = {restingX(1, 1), restingX(2, 1), restingX(3, 1), restingX(4, 1)};
    slideTo(1, nullptr, targets);
}

// Reached from both sides, from pet 1 by next() and from pet 3 by previous(). The targets are
// -320, 240, 840 and 1360, the same for either direction.
void ChongWuLayer::xuan2() {
    const float targets[kPetCount] = {restingX(1, 2), restingX(2, 2), restingX(3, 2), restingX(4, 2)};
    slideTo(2, nullptr, targets);
}

void ChongWuLayer::xuan3() {
    const float targets[kPetCount] = {restingX(1, 3), restingX(2, 3), restingX(3, 3), restingX(4, 3)};
    slideTo(3, nullptr, targets);
}

void ChongWuLayer::xuan4() {
    const float targets[kPetCount] = {restingX(1, 4), restingX(2, 4), restingX(3, 4), restingX(4, 4)};
    slideTo(4, nullptr, targets);
}

// Stops the sound effects; the background music is not touched.
void ChongWuLayer::StopMusic() {
    engine::SimpleAudioEngine::getInstance()->stopAllEffects();
}

// Returning true claims the touch, so that its move and end events are delivered too.
bool ChongWuLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchBeginPoint = touch->getLocation();
    return true;
}

void ChongWuLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!inputEnabled || swipeHandled) return;
    const float x = touch->getLocation().x;
    // A finger moving left brings in the next pet. There is no minimum distance, so the smallest
    // sideways move counts.
    if (touchBeginPoint.x > x) {
        next();
    } else if (x > touchBeginPoint.x) {
        previous();
    }
    // The first move of a touch decides, whether or not it moved sideways.
    swipeHandled = true;
}

void ChongWuLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    if (inputEnabled) swipeHandled = false;
}

// --- the buttons

void ChongWuLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!inputEnabled || leaving) return;
    if (sender == actionItem) {
        GouMaiCW();
    } else if (sender == startItem) {
        // Start depends on the unlock flag alone; a pet that is bought but not equipped does not
        // hold the player back.
        GetCWJieSuoZhuangTai();
        if (petUnlocked == 0) {
            // Input stays off while the confirmation is up; its buttons turn it back on through
            // the registered screen.
            inputEnabled = false;
            ChongWuBuyTiShiLayer_type = shownPet();
            if (ChongWuBuyTiShiLayer* popup = ChongWuBuyTiShiLayer::create()) addChild(popup, kPopupZ);
            return;
        }
        ENGINE_LOG_INFO("KaiShiYouXi");
        playSound(kSoundClick);
        MainMenu_music_type = 0;
        XuanGuan_Type = 0;
        // The scene changes after this callback has returned, so leaving refuses further taps in
        // the meantime.
        leaving = true;
        engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
    } else if (sender == leftArrowItem) {
        playSound(kSoundClick);
        previous();
    } else if (sender == rightArrowItem) {
        playSound(kSoundClick);
        next();
    }
}

// Pays for the shown pet and unlocks it. Returns false when the balance is below the price or the
// grant cannot be committed, and the callers then choose their own feedback; a balance equal to
// the price is enough.
bool ChongWuLayer::buyShownPet() {
    const int pet = shownPet();
    const PetLook& offer = look(pet);
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    const char* currency = offer.inCoins ? SavedKeys::Game_JinBiNum : SavedKeys::Game_ZuanShiNum;
    if (prefs->getIntegerForKey(currency, 0) < offer.price) return false;
    // The money and the pet in one grant: both or neither, whenever the game
    // stops.
    SaveGrant grant;
    // The price goes in as a negative amount to add, in the currency the balance was just checked
    // in.
    grant.addPreference(currency, -offer.price).setData(SavedKeys::formatKey(SavedKeys::CW_JieSuo, pet), 1);
    if (!grant.commit()) return false;
    GameAndroidManager::UmengPropsStatistics(offer.inCoins ? 0 : 1, offer.price);
    playSound(kSoundUnlocked);
    setActionImages(kEquipImage);
    GetCWJieSuoZhuangTai();
    popup_look::showDriftingTip(this, "MainUI/text_JieSuoHuoBan.png", 0, 0.66f, 1.6f);
    return true;
}

// The action button: a locked pet is bought, an unlocked one is equipped, and an equipped one is
// taken off. Equipping pet 2 writes 0 for pets 1, 3 and 4 and 1 for pet 2 in a single grant.
void ChongWuLayer::GouMaiCW() {
    GetCWJieSuoZhuangTai();
    const int pet = shownPet();
    if (petUnlocked == 0) {
        if (buyShownPet()) return;
        playSound(kSoundClick);
        inputEnabled = false;
        // The tip names the currency that applies to this pet, and its callback gives the input
        // back.
        popup_look::showDriftingTip(this, look(pet).inCoins ? "MainUI/xinx_tanchu_04.png" : "MainUI/xinx_tanchu_05.png",
                                    0, 0.2f, 0.8f, [this] { inputEnabled = true; });
        return;
    }
    playSound(kSoundEquip);
    SaveGrant choice;
    if (petEquipped == 0) {
        // One pet at most: every equip flag is cleared before this one is set.
        for (int other = 1; other <= kPetCount; ++other)
            if (other != pet) choice.setData(SavedKeys::formatKey(SavedKeys::CW_ZhuangBei, other), 0);
        choice.setData(SavedKeys::formatKey(SavedKeys::CW_ZhuangBei, pet), 1);
    } else {
        choice.setData(SavedKeys::formatKey(SavedKeys::CW_ZhuangBei, pet), 0);
    }
    if (!choice.commit()) ENGINE_LOG_WARN("ChongWuLayer: the pet's equipment was not saved");
    // petEquipped still holds the state from before the tap, as nothing has re-read the save
    // since, so 0 here means the pet was being equipped.
    const bool equipped = petEquipped == 0;
    setActionImages(equipped ? kEquippedImage : kEquipImage);
    popup_look::showDriftingTip(this, equipped ? "MainUI/text_ZhuangBei.png" : "MainUI/text_XieZai.png", 0, 0.66f,
                                1.6f);
}

// The purchase as started from the confirmation popup. Unlike GouMaiCW it never changes the
// equipment, and a failed purchase gives a click sound without a tip. Every path turns the input
// back on, since the start button had turned it off.
void ChongWuLayer::GouMaiCW2() {
    GetCWJieSuoZhuangTai();
    // A pet already bought (a second buy from the same confirmation) is not
    // paid again.
    if (petUnlocked == 0 && buyShownPet()) {
        inputEnabled = true;
        return;
    }
    if (petUnlocked == 0) playSound(kSoundClick);
    inputEnabled = true;
}

void ChongWuLayer::cloae_layer() {
    // The back button may be pressed again while the scene changes.
    if (leaving) return;
    leaving = true;
    inputEnabled = false;
    UpTiaoLayer::slideAway();
    MainMenu_music_type = 0;
    // Set, like the music type, before the next scene is created, so that its set-up can already
    // read it.
    FanHuiXuanMurra = 1;
    engine::Director::getInstance()->replaceScene(XuanMurraLayer::createScene());
    inputEnabled = true;
}

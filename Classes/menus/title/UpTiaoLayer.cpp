/*
 * Shows the coin and diamond counts with a back button at the top of the menu screens, and sends a
 * back press to wherever the current host leads. The counts are read from UserDefault each frame,
 * less the amounts held back for icons still in flight: holdBack raises those, Create_CaiFu flies
 * an icon, and showLanded releases its amount on arrival. Two timers run the decoration, a light
 * sweep and a twinkling star, on separate shine sprites. The host number in up_tiao_type has to be
 * set before the bar is created, since init already reads it.
 */
#include "menus/title/UpTiaoLayer.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "ClippLight.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/ChongWuLayer.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/progression/ShengXingLayer.h"
#include "menus/rewards/NewHongBaoLayer.h"
#include "menus/rewards/NewJianZaoLayer.h"
#include "menus/title/DaoJiShiPackLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/PopupLook.h"
#include "menus/title/XuanMurraLayer.h"
#include "scene/BlendFunc.h"
#include "storage/UserDefault.h"

// The host that owns the bar. init reads it to decide on the stamina countdown and
// menuSpriteCallback reads it again at each press, so changing it while a bar is up changes where
// back leads.
int up_tiao_type = 1;

// Spots in the icons' own coordinates, since the shines are children of the icons. Entry 0 is also
// where the sweep's shine appears. Xing_update picks with % 8, so a change in length must be made
// there too.
const engine::Vec2 JinBi_POS[8] = {{28, 5}, {11, 26}, {15, 30}, {22, 28}, {23, 24}, {16, 23}, {13, 7}, {7, 34}};
const engine::Vec2 ZuanShi_POS[8] = {{25, 1}, {20, 29}, {9, 25}, {21, 17}, {9, 15}, {34, 20}, {5, 19}, {33, 18}};

namespace {

constexpr const char* kCoinKey = "Game_JinBiNum";
constexpr const char* kDiamondKey = "Game_ZuanShiNum";
constexpr const char* kCoinImage = "MainUI/uptiao/jinbi.png";
constexpr const char* kDiamondImage = "MainUI/uptiao/zuanshi.png";

// The bar drops in from 160 above its place; with banner adverts it rests
// 64 lower.
constexpr float kSlideHeight = 160.0f;
constexpr float kBannerDrop = 64.0f;

// Adds the picture, weighted by its alpha, to what lies behind, so it can only brighten; black
// parts vanish.
const engine::BlendFunc kAdditive{engine::blend::SRC_ALPHA, engine::blend::ONE};

void playSound(int id) {
    Global::getInstance()->dealSoundEffect(id, kPlay, false, 0);
}

// Grows and spins the shine, then shrinks it away still spinning.
void runStarAnimation(engine::Sprite* shine) {
    if (!shine) return;
    // Drops a run still in progress, which would otherwise go on changing the same scale and
    // rotation.
    shine->stopAllActions();
    // A Spawn lasts as long as its longest part, so the first takes 1.5 s, with the scale reaching
    // 1.6 after 1.2 s, and the whole run 2.5 s. It ends at scale 0, so the sprite can be moved
    // unseen before the next run.
    shine->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(1.2f, 1.6f), engine::RotateBy::create(1.5f, 600.0f)),
        engine::Spawn::create(engine::ScaleTo::create(1.0f, 0.0f), engine::RotateBy::create(1.0f, 450.0f))));
}

void replaceScene(engine::Scene* scene) {
    // A scene that could not be made leaves the current one running.
    if (scene) engine::Director::getInstance()->replaceScene(scene);
}

}  // namespace

UpTiaoLayer::~UpTiaoLayer() {
    // The next screen's bar is built before this one goes.
    Global::unregisterScreen(Global::getInstance()->upTiaoLayer, this);
}

bool UpTiaoLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    Global::registerScreen(global->upTiaoLayer, this);

    for (float x : {184.5f, 365.5f}) {
        engine::Sprite* plate = engine::Sprite::create("MainUI/uptiao/xuanmurra_01.png");
        plate->setPosition(engine::Vec2(x, 766));
        addChild(plate);
    }

    coinIcon = engine::Sprite::create(kCoinImage);
    coinIcon->setPosition(engine::Vec2(124, 768));
    addChild(coinIcon);
    diamondIcon = engine::Sprite::create(kDiamondImage);
    diamondIcon->setPosition(engine::Vec2(308.5f, 767));
    addChild(diamondIcon);

    // Even shines belong to the coin, odd ones to the diamond. Xing_update uses 0 and 1, saoGuang
    // 2 and 3, so neither timer cuts off the other's animation.
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* shine = engine::Sprite::create("MainUI/uptiao/liangtx.png");
        shine->setScale(0.0f);
        shine->setBlendFunc(kAdditive);
        const bool onCoin = i % 2 == 0;
        shine->setPosition(onCoin ? JinBi_POS[0] : ZuanShi_POS[0]);
        (onCoin ? coinIcon : diamondIcon)->addChild(shine, 9);
        shineSprites[i] = shine;
    }

    // Called once here because the timer's first call comes only after 5 s.
    saoGuang();
    // The interval leaves room for a full sweep: the diamond's shine starts at 2.2 s and runs 2.5
    // s, ending at 4.7 s. A shorter interval would make sweeps overlap.
    schedule(schedule_selector(UpTiaoLayer::SanGuang_update), 5.0f);
    schedule(schedule_selector(UpTiaoLayer::Xing_update), 4.0f);

    coinLabel = createIntAtlas(0, "MainUI/uptiao/shuzi.png", 10, 15, 180, 767, 0.5f, 0.5f);
    addChild(coinLabel);
    diamondLabel = createIntAtlas(0, "MainUI/uptiao/shuzi.png", 10, 15, 363, 767, 0.5f, 0.5f);
    addChild(diamondLabel);
    // Replaces the zeros the labels were created with before the first frame can show them.
    showCounts();

    engine::Sprite* normal = engine::Sprite::create("MainUI/back.png");
    engine::Sprite* pressed = engine::Sprite::create("MainUI/back.png");
    pressed->setColor(popup_look::kPressedGrey);
    pressed->setScale(0.9f);
    backItem =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    backItem->setPosition(engine::Vec2(0, 0));
    engine::Menu* menu = engine::Menu::create(backItem);
    menu->setPosition(engine::Vec2(35, 762));
    addChild(menu);

    // Starts 160 up. Without banners the bar drops 160 and rests at 0; with them it drops 224 and
    // rests at -64.
    setPosition(engine::Vec2(0, kSlideHeight));
    const float drop = kSlideHeight + (global->bannerAdsEnabled ? kBannerDrop : 0.0f);
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.16f),
        engine::EaseElasticOut::create(engine::MoveBy::create(0.3f, engine::Vec2(0, -drop)), 0.3f / 2)));

    // Polling each frame means that code which changes a stored balance need not tell the bar.
    schedule(schedule_selector(UpTiaoLayer::_update));

    // Stamina regenerates only on these screens.
    switch (up_tiao_type) {
        case 1:
        case 8:
        case 9:
        case 12:
        case 13:
            addChild(DaoJiShiPackLayer::create());
            break;
        default:
            break;
    }
    return true;
}

void UpTiaoLayer::slideAway() {
    // Goes through the registry, so it moves the current bar and does nothing when there is none.
    // The move is relative: a bar resting at 0 ends at 160, one at -64 ends at 96.
    if (UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer)
        bar->runAction(engine::EaseBackIn::create(engine::MoveBy::create(0.3f, engine::Vec2(0, kSlideHeight))));
}

// Keeps part of a stored balance out of the display until its icon lands. With 500 stored and 100
// held the label reads 400, then 500 after showLanded. A kind other than 1 counts as diamonds.
void UpTiaoLayer::holdBack(int kind, int amount) {
    if (amount <= 0) return;
    int& held = kind == 1 ? _heldCoins : _heldDiamonds;
    // Adds in 64 bits and caps at INT_MAX, so repeated holds can't overflow the int.
    held = static_cast<int>(std::min<long long>(static_cast<long long>(held) + amount, INT_MAX));
    showCounts();
}

int UpTiaoLayer::heldBack(int kind) const {
    return kind == 1 ? _heldCoins : _heldDiamonds;
}

void UpTiaoLayer::showCounts() {
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    auto shown = [](int stored, int held) {
        // Never shows less than zero: 50 stored with 80 held gives 0. The subtraction is done in
        // 64 bits because a very negative balance less a large hold would not fit an int.
        return static_cast<int>(std::max<long long>(static_cast<long long>(stored) - held, 0));
    };
    shownCoins = shown(prefs->getIntegerForKey(kCoinKey), _heldCoins);
    shownDiamonds = shown(prefs->getIntegerForKey(kDiamondKey), _heldDiamonds);
    setIntString(coinLabel, shownCoins, 2);
    setIntString(diamondLabel, shownDiamonds, 2);
}

void UpTiaoLayer::_update(float) {
    showCounts();
}

void UpTiaoLayer::hostMissing() {
    // Logs once per bar, however often back is pressed.
    if (hostMissingLogged) return;
    hostMissingLogged = true;
    ENGINE_LOG_WARN("UpTiaoLayer: back pressed while host %d's screen is gone; staying", up_tiao_type);
}

// One case per owner of the bar, each leading back where its screen came
// from: kept as one switch so that the owners read side by side.
void UpTiaoLayer::menuSpriteCallback(engine::Ref*) {
    // Sounds for every press, including those the host then refuses.
    playSound(kSoundBack);
    Global* global = Global::getInstance();
    // Hosts 1, 9, 12 and 13 are asked to close themselves; 8, 15, 16 and 17 have their scene
    // replaced from here. In the second group the globals are set before createScene, so that the
    // new scene can read them while it is being built.
    switch (up_tiao_type) {
        case 1:
            // Hero select slides out first and ignores the press while its
            // input is off.
            if (XuanMurraLayer* heroSelect = global->xuanMurraLayer) {
                heroSelect->close_Menu(XuanMurraLayer::kCloseToTitle);
            } else {
                hostMissing();
            }
            break;
        case 8: {
            // Not while the entry cloud still covers the level select.
            XuanGuanLayer* levelSelect = global->xuanGuanLayer;
            if (!levelSelect) {
                hostMissing();
                break;
            }
            if (!levelSelect->_getXuanGuanTouch()) break;
            MainMenu_music_type = 0;
            FanHuiXuanMurra = 1;
            replaceScene(XuanMurraLayer::createScene());
            break;
        }
        case 9:
            if (ShengJiLayer* levelUp = global->shengJiLayer) {
                // With its input off the host ignores the press silently; hostMissing is meant
                // only for a host that is not registered.
                if (levelUp->inputEnabled) levelUp->cloae_layer();
            } else {
                hostMissing();
            }
            break;
        case 12:
            if (ShengXingLayer* starUp = global->shengXingLayer) {
                if (starUp->inputEnabled) starUp->cloae_layer();
            } else {
                hostMissing();
            }
            break;
        case 13:
            if (ChongWuLayer* pets = global->chongWuLayer) {
                if (pets->inputEnabled) pets->cloae_layer();
            } else {
                hostMissing();
            }
            break;
        case 15: {
            // Not while an envelope is open.
            NewHongBaoLayer* envelopes = global->newHongBaoLayer;
            if (!envelopes) {
                hostMissing();
                break;
            }
            if (!envelopes->inputEnabled) break;
            MainMenu_music_type = 0;
            XuanGuan_Type = 0;
            replaceScene(XuanGuanLayer::createScene());
            break;
        }
        case 16: {
            // Not during the opening cloud, a build or the ocean unveiling.
            NewJianZaoLayer* building = global->newJianZaoLayer;
            if (!building) {
                hostMissing();
                break;
            }
            if (!building->inputEnabled) break;
            MainMenu_music_type = 1;
            XuanGuan_Type = 1;
            replaceScene(XuanGuanLayer::createScene());
            break;
        }
        case 17: {
            NewShengLiLayer* victory = global->newShengLiLayer;
            if (!victory) {
                hostMissing();
                break;
            }
            if (!victory->inputEnabled) break;
            MainMenu_music_type = 1;
            if (Game_GuanKa == 99) {
                // After the tutorial battle the way leads to the title.
                replaceScene(MainScene::createScene());
            } else {
                XuanGuan_Type = 0;
                replaceScene(XuanGuanLayer::createScene());
            }
            break;
        }
        default:
            // Leaves the screen as it is. A new host number needs its own case above, and one in
            // init's switch if stamina should regenerate there.
            ENGINE_LOG_WARN("UpTiaoLayer: back pressed on unknown host %d", up_tiao_type);
            break;
    }
}

// Both points are in the bar's coordinates, because the icon becomes its child. The scales are the
// size it swells to at `from`; on the way to `to` it settles to 1.
void UpTiaoLayer::Create_CaiFu(int kind, engine::Vec2 from, engine::Vec2 to, float scaleX, float scaleY, int amount,
                               float startRotation, float endRotation) {
    engine::Sprite* icon = engine::Sprite::create(kind == 1 ? kCoinImage : kDiamondImage);
    if (!icon) return;
    icon->setPosition(from);
    addChild(icon, 999);
    icon->setRotation(startRotation);
    icon->setScale(0.0f);

    const int flySound = kind == 1 ? kSoundCoinFlies : kSoundDiamondFlies;
    // The sound comes at 0.1 s, the icon swells until 0.5 s and arrives at 0.8 s. Only then does
    // showLanded raise the count, while the icon grows to 2 and fades out until 1.1 s.
    icon->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f), engine::CallFunc::create([flySound] { playSound(flySound); }),
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.4f, scaleX, scaleY), 0.2f),
        engine::Spawn::create(engine::MoveTo::create(0.3f, to), engine::ScaleTo::create(0.3f, 1.0f),
                              engine::RotateTo::create(0.3f, endRotation)),
        engine::CallFunc::create([this, kind, amount] { showLanded(kind, amount); }),
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 2.0f), engine::FadeTo::create(0.3f, 0)),
        engine::RemoveSelf::create()));

    engine::Sprite* flash = engine::Sprite::create("MainUI/qiangsjlizi.png");
    const engine::Size size = icon->getContentSize();
    // Centred in the icon's own coordinates. As a child the flash also takes on the icon's scale
    // and rotation, so it stays invisible for the first 0.1 s while the icon is at scale 0.
    flash->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    flash->setBlendFunc(kAdditive);
    flash->setScale(1.0f, 0.0f);
    icon->addChild(flash);
    flash->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.16f, 3.0f, 1.8f), engine::FadeTo::create(0.32f, 6)),
        engine::RemoveSelf::create()));
}

void UpTiaoLayer::showLanded(int kind, int amount) {
    int& held = kind == 1 ? _heldCoins : _heldDiamonds;
    // Releases no more than is held and ignores a negative amount: 30 held and 50 landed leaves 0,
    // not -20, which would make the label read too high.
    held -= std::min(std::max(amount, 0), held);
    showCounts();
    engine::LabelAtlas* label = nullptr;
    if (kind == 1) {
        playSound(kSoundCoinCredited);
        label = coinLabel;
    } else {
        playSound(kSoundDiamondCredited);
        label = diamondLabel;
    }
    if (label)
        label->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)));
}

void UpTiaoLayer::saoGuang() {
    // The sweep is placed where the icon is within the bar, so that it stays
    // on the icon wherever the bar itself rests or slides.
    auto sweep = [this](engine::Sprite* icon, const char* stencil, engine::Sprite* shine,
                        const engine::Vec2& shinePos) {
        // Only builds the steps; nothing runs yet. The icon darkens at 0 s, the light crosses from
        // 0.2 s, the tint returns from 0.4 s and the shine starts at 0.6 s. The tints are started
        // through callbacks because the sequence runs on the bar while they must act on the icon.
        return std::vector<engine::FiniteTimeAction*>{
            engine::CallFunc::create([icon] { icon->runAction(engine::TintTo::create(0.2f, 200, 200, 200)); }),
            engine::DelayTime::create(0.2f),
            engine::CallFunc::create([this, icon, stencil] {
                ClippLight* light = ClippLight::create(stencil, "MainUI/uptiao/clipp0.png", 0.5f, -30.0f, false);
                // Without a light the rest of the sweep still plays, so the icon gets its full
                // colour back.
                if (!light) return;
                light->setPosition(icon->getPosition());
                addChild(light);
            }),
            engine::DelayTime::create(0.2f),
            engine::CallFunc::create([icon] { icon->runAction(engine::TintTo::create(0.2f, 255, 255, 255)); }),
            engine::DelayTime::create(0.2f),
            engine::CallFunc::create([shine, shinePos] {
                shine->setPosition(shinePos);
                runStarAnimation(shine);
            }),
        };
    };
    engine::Vector<engine::FiniteTimeAction*> steps;
    for (engine::FiniteTimeAction* a : sweep(coinIcon, kCoinImage, shineSprites[2], JinBi_POS[0])) steps.pushBack(a);
    steps.pushBack(engine::DelayTime::create(1.0f));
    for (engine::FiniteTimeAction* a : sweep(diamondIcon, kDiamondImage, shineSprites[3], ZuanShi_POS[0]))
        steps.pushBack(a);
    // One sequence for both icons keeps them in turn: the coin's steps take 0.6 s, the pause 1 s,
    // and the diamond's another 0.6 s, 2.2 s in all.
    runAction(engine::Sequence::create(steps));
}

void UpTiaoLayer::SanGuang_update(float) {
    saoGuang();
}

void UpTiaoLayer::Xing_update(float) {
    engine::Sprite* coinShine = shineSprites[0];
    engine::Sprite* diamondShine = shineSprites[1];
    coinShine->setPosition(JinBi_POS[engine::rand() % 8]);
    runStarAnimation(coinShine);
    // The diamond's star follows a second after the coin's and ends 3.5 s after the tick, inside
    // the 4 s interval. Its spot is drawn in the callback, just before the shine is moved there.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([diamondShine] {
                                           diamondShine->setPosition(ZuanShi_POS[engine::rand() % 8]);
                                           runStarAnimation(diamondShine);
                                       })));
}

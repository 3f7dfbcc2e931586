// The tutorial's hints in level 99: what QOM_zhiYin puts up, and the hold of
// the battle while a hint is up. The taps that close hints 1 and 5 are the
// director's onTouchBegan; the HUD's button handler closes hints 2 to 4.
#include "KolTools.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "base/Log.h"
#include "base/Recorder.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace Vantor {

namespace {

// A node name and not a file; the pictures of all five hints carry it.
const char* const kHintPicture = "spr_zhiYin_tips";
const char* const kHintFinger = "zhiYinXiaoShou";
constexpr int kHintZ = 99;
// Below the HUD's buttons, so that the pointed-at button stays bright.
constexpr int kDimBelowButtonsZ = -3;
// Out of 255, so the black layer ends a little under half opaque.
constexpr uint8_t kDimOpacity = 120;

// The picture of a hint, named and added to the dim layer.
engine::Sprite* addHintPicture(engine::LayerColor* dim, const char* file, const engine::Vec2& position) {
    // Null comes back when the picture can't be created, so callers test the result before they
    // animate it or add to it.
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) return nullptr;
    picture->setPosition(position);
    picture->setName(kHintPicture);
    if (dim) dim->addChild(picture, kHintZ);
    return picture;
}

// Fade out, fade in, and a 1 s rest, for ever.
void blink(engine::Node* node) {
    using namespace engine;
    // One round lasts 0.3 + 0.3 + 1.0 = 1.6 s.
    node->runAction(RepeatForever::create(
        Sequence::create(FadeOut::create(0.3f), FadeIn::create(0.3f), DelayTime::create(1.0f), nullptr)));
}

}  // namespace

// Stops the hero's movement and fire, fades in the dim layer and adds the hint's own nodes.
// Enemies and bullets are not held here: showHintAndHold calls holdBattleForHint afterwards, while
// openTutorial shows hint 1 without a hold. openTutorial also creates the dim layer before its
// call, since the pictures are attached to that layer.
void KolEnemyManager::QOM_zhiYin(int hint) {
    // Rejected before any state changes, so a wrong number leaves the hero moving and firing.
    if (hint < 1 || hint > 5) {
        ENGINE_LOG_WARN("KolEnemyManager: no tutorial hint %d; nothing shown", hint);
        return;
    }
    engine::Recorder::instance().record("level", "hint " + std::to_string(hint));
    KolGameScene* battle = KolGameScene::getInstance();
    KolGameUiLayer* hud = battle ? battle->uiLayer : nullptr;
    // Movement and fire are both still off when this method returns.
    isPlayerMove = false;
    setPlayerFire(false);
    // Holds the bare number only until the switch, where each case stores 10 + hint: 3 becomes 13.
    tutorialHint = hint;
    if (tutorialDimLayer) tutorialDimLayer->runAction(engine::FadeTo::create(0.3f, kDimOpacity));

    switch (hint) {
        case 1: {
            tutorialHint = 11;
            engine::Sprite* picture = addHintPicture(tutorialDimLayer, "zhiYin_01.png", engine::Vec2(240, 300));
            engine::Sprite* arrow = engine::Sprite::create("zhiYin_01_01.png");
            if (picture && arrow) {
                arrow->setPosition(engine::Vec2(140, 370));
                arrow->runAction(engine::RepeatForever::create(
                    engine::Sequence::create(engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f), nullptr)));
                // As a child of the picture, the arrow is placed in the picture's coordinates and
                // goes away with it.
                picture->addChild(arrow, kHintZ);
            }
            // Set for hints 1 and 5, which a tap closes; hints 2 to 4 leave it alone because a HUD
            // button closes them.
            tapEnabled = true;
            break;
        }
        case 2:
        case 3:
        case 4: {
            // Stays null without a HUD; the picture is still shown then, but the finger gets no
            // parent.
            engine::Node* button = nullptr;
            if (hud) button = hint == 2 ? hud->shieldButton : hint == 3 ? hud->ultimateButton : hud->magnetButton;
            engine::Armature* finger = engine::Armature::create("Shouzhi");
            finger->getAnimation()->playWithIndex(0);
            if (button) {
                button->setVisible(true);
                button->addChild(finger, kHintZ);
            }
            finger->setName(kHintFinger);
            // The negative x scale mirrors the finger, at 70 percent of its size.
            finger->setScaleX(-0.7f);
            finger->setScaleY(0.7f);
            // Counted from the button the finger hangs on, not from the screen, so one offset
            // serves all three buttons.
            finger->setPosition(engine::Vec2(30, 30));
            tutorialHint = 10 + hint;
            if (tutorialDimLayer) tutorialDimLayer->setLocalZOrder(kDimBelowButtonsZ);
            // Both tables start at hint 2, hence the index hint - 2: hint 3 takes entry 1,
            // zhiYin_03.png at (240, 520). The case labels keep the index between 0 and 2, so a
            // further hint here needs an entry in each table.
            static const char* const files[] = {"zhiYin_02.png", "zhiYin_03.png", "zhiYin_04.png"};
            static const engine::Vec2 places[] = {{240, 450}, {240, 520}, {240, 400}};
            if (engine::Sprite* picture = addHintPicture(tutorialDimLayer, files[hint - 2], places[hint - 2]))
                blink(picture);
            break;
        }
        case 5: {
            tutorialHint = 15;
            engine::Sprite* picture = addHintPicture(tutorialDimLayer, "zhiYin_05.png", engine::Vec2(240, 410));
            if (picture) {
                blink(picture);
                engine::Armature* rescue = engine::Armature::create("vekrescue");
                rescue->getAnimation()->playWithIndex(0);
                picture->addChild(rescue);
                rescue->setPosition(engine::Vec2(135, 150));
            }
            tapEnabled = true;
            break;
        }
        default:
            break;
    }
}

// Pauses or resumes the director, the enemy bullets and the pickups together. The hero is not
// among these nodes, which is why QOM_zhiYin stops him through isPlayerMove and setPlayerFire.
void KolEnemyManager::holdBattleForHint(bool hold) {
    KolGameScene* battle = KolGameScene::getInstance();
    // Done before the battle check, so the director follows the hold even when there is no battle
    // scene.
    KolTools::pauseOrResumeNode(this, hold);
    if (!battle) return;
    KolTools::pauseOrResumeNode(battle->enemyBulletManager, hold);
    KolTools::pauseOrResumeNode(battle->propManager, hold);
}

}  // namespace Vantor

// The tutorial level 99: eight short steps that stop four times for a hint
// (TutorialHints.cpp) and end with the boss of kind 6. A hint holds the
// script: the driver keeps scriptFrame on the frame after the hint's row
// until the hint has closed. Each step's end rule applies only on frames
// without a timed row of that step, so step 4's late waves and hint 3 come
// only while enemies of its earlier waves are still alive.
#include "battle/levels/KolEnemyManager.h"
#include "battle/levels/LevelScripts.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"

namespace Vantor {

namespace {

// Step 1, frame 1: the dim layer behind every hint, then hint 1 (which pauses
// nothing). scriptFrame is written to 2, the frame the script then holds.
void openTutorial(KolEnemyManager& director) {
    director.scriptFrame = 2;
    KolGameScene* battle = KolGameScene::getInstance();
    if (battle && battle->uiLayer && !director.tutorialDimLayer) {
        const engine::Size screen = engine::Director::getInstance()->getWinSize();
        director.tutorialDimLayer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), screen.width, screen.height);
        director.tutorialDimLayer->setPosition(engine::Vec2(0, 0));
        battle->uiLayer->addChild(director.tutorialDimLayer);
        director.tutorialDimLayer->setOpacity(0);
    }
    director.tutorialHint = 1;
    director.QOM_zhiYin(1);
}

// A hint that holds the battle: shown, the frame moved on by one, and every
// enemy, enemy bullet and pickup paused.
template <int hint>
void showHintAndHold(KolEnemyManager& director) {
    director.tutorialHint = hint;
    director.QOM_zhiYin(hint);
    director.scriptFrame += 1;
    director.holdBattleForHint(true);
}

}  // namespace

const LevelScript kTutorialScript = {
    {1, at(1), call("openTutorial", openTutorial)},
    {1, at(100), createGroup(1, false, false)},
    {1, otherwiseFrom(101), checkNow()},
    {2, at(1), QOM_createNiaoLong(0)},
    {2, otherwiseFrom(31), checkNow()},
    {3, at(1), createGroup(40, false, false)},
    {3, otherwiseFrom(31), checkNow()},
    {4, at(1), createGroup(25, false, false)},
    {4, at(150), createGroup(25, false, false)},
    {4, at(300), createGroup(25, false, false)},
    {4, at(450), createGroup(25, false, false)},
    {4, at(600), createGroup(25, false, false)},
    {4, at(630), call("ultimateHint", showHintAndHold<3>)},
    {4, otherwiseFrom(401), checkNow()},
    {5, at(1), showLiBao_LevelMid()},
    {5, at(2), createGroup(6, true, false)},
    {5, at(80), createGroup(6, true, false)},
    {5, at(120), call("shieldHint", showHintAndHold<2>)},
    {5, otherwiseFrom(201), checkNow()},
    {6, at(1), createProp(104, 1, {240, 850})},
    {6, at(240), call("rescueHint", showHintAndHold<5>)},
    {6, otherwiseFrom(281), checkNow()},
    {7, at(1), createGroup(666, false, false)},
    {7, otherwiseFrom(81), checkNow()},
    {8, at(1), setBgBlack(true)},
    {8, at(1), setBgSpeed(3)},
    {8, at(60), showWarning()},
    {8, at(150), setBgBlack(false)},
    {8, at(150), QOM_createBoss(2, 6, 0)},
    {8, otherwiseFrom(501), checkWin()},
};

}  // namespace Vantor

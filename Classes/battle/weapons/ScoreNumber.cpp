/*
 * Puts a number label on the HUD layer and gives it one action sequence that ends by removing it,
 * so the caller keeps no pointer.
 */
#include "battle/weapons/ScoreNumber.h"

#include <string>

#include "KolTools.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "scene/Label.h"

namespace Vantor {

void showScoreNumber(KolGameScene* scene, const engine::Vec2& position, int points) {
    if (!scene || !scene->uiLayer) return;
    engine::Label* number = KolTools::createLabelNum("num_score.png", position, engine::Size(25.0f, 31.0f));
    if (!number) return;
    number->setString(std::to_string(points));
    number->setScale(0.0f);
    scene->uiLayer->addChild(number);
    auto onScoreNumberDone = [number]() { number->removeFromParentAndCleanup(true); };
    // From scale 0 it grows to 1.5 in 0.1 s, holds 0.2 s, shrinks to 0.5 and stretches to 4 by
    // 0.1, 0.5 s in all.
    number->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 1.5f), engine::DelayTime::create(0.2f), engine::ScaleTo::create(0.1f, 0.5f),
        engine::ScaleTo::create(0.1f, 4.0f, 0.1f), engine::CallFunc::create(onScoreNumberDone)));
}

}  // namespace Vantor

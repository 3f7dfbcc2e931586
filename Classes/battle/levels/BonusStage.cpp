// The bonus stage after a won level: award items rain down on a dark, fast
// background in patterns chosen by the level's parity, then the background
// slows down and, 2 s later, the hero is let go (awardFinished).
#include <cmath>

#include "actions/Actions.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "scene/Sprite.h"

namespace Vantor {

namespace {

// Each close comes about 100 frames after the last drop: 820 for even levels, 829 for odd ones.
constexpr int kLastAwardFrameEven = 920;
constexpr int kLastAwardFrameOdd = 930;
constexpr float kTop = 850.0f;
constexpr float kHigh = 1200.0f;
constexpr float kPi = 3.14159265358979f;

void dropItem(const engine::Vec2& at) {
    KolGameScene* battle = KolGameScene::getInstance();
    if (battle && battle->propManager) battle->propManager->createProp(kPropAwardItem, 1, at);
}

// Five items across the top.
void row() {
    // The items stand at x 70, 155, 240, 325 and 410, centred on 240.
    for (int i = 0; i < 5; ++i) dropItem(engine::Vec2(70.0f + 85.0f * i, kTop));
}

// n items round the centre, the first to its left.
void ring(const engine::Vec2& centre, int n, float radius) {
    // The angle step is a whole-number division, so n should divide 360: 4 gives 90 degrees and 8
    // gives 45. The minus on the cosine starts the ring at the left, and it then runs over the top
    // to the right.
    for (int i = 0; i < n; ++i) {
        const float theta = static_cast<float>((360 / n) * i) * kPi / 180.0f;
        dropItem(engine::Vec2(centre.x - radius * std::cos(theta), centre.y + radius * std::sin(theta)));
    }
}

void doubleRing(const engine::Vec2& centre) {
    ring(centre, 4, 50.0f);
    ring(centre, 8, 120.0f);
}

// Three columns of three from x - 80 to x + 80.
void block(float x) {
    // For x 140 the columns are at 60, 140 and 220 and the rows at 1200, 1280 and 1360.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) dropItem(engine::Vec2(x + (i - 1) * 80.0f, kHigh + j * 80.0f));
}

bool oneOf(int frame, int a, int b, int c) {
    return frame == a || frame == b || frame == c;
}

}  // namespace

// Advances the stage by one frame per call and lets the frame number decide everything else. In
// the tutorial the count stands still while a hint is showing, so the patterns wait for the
// player.
void KolEnemyManager::Award(float) {
    const bool tutorial = currentLevelID == kTutorialLevel;
    if (!(tutorial && tutorialHint != 0)) ++bonus.awardFrame;
    if (timeOfDaZhao > 0.0f) timeOfDaZhao = 0.1f;
    if (bonus.awardFrame == 1) openAwardStage();

    const bool even = currentLevelID % 2 == 0;
    if (even) {
        dropEvenAwardItems();
    } else {
        dropOddAwardItems();
    }
    // An equality test, so the frames counted after it don't close the stage again.
    if (bonus.awardFrame == (even ? kLastAwardFrameEven : kLastAwardFrameOdd)) closeAwardStage();
}

void KolEnemyManager::openAwardStage() {
    using namespace engine;
    KolGameScene* battle = KolGameScene::getInstance();
    if (battle) battle->playMusic("qom_audio/Bgm/BGM_jiangLi.mp3");
    // The scene is looked up again when the delay ends, since it may have changed or gone in that
    // half second.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
                                   KolGameScene* scene = KolGameScene::getInstance();
                                   if (!scene) return;
                                   switch (currentPlayerID % 3) {
                                       case 1:
                                           scene->playEffectSound("qom_audio/Sfx/sfx_kaQor_award.ogg");
                                           break;
                                       case 2:
                                           scene->playEffectSound("qom_audio/Sfx/sfx_kaZeth_award.ogg");
                                           break;
                                       default:
                                           scene->playEffectSound("qom_audio/Sfx/sfx_branNoc_award.ogg");
                                           break;
                                   }
                               }),
                               nullptr));
    setBgBlack(true);
    setBgSpeed(3);

    if (battle && battle->uiLayer) {
        Sprite* banner = Sprite::create("tips_award.png");
        Sprite* echo = Sprite::create("tips_award.png");
        // Both sprites are needed. Without them the banner's closing callback never runs, and that
        // callback is also what turns on the speed lines.
        if (banner && echo) {
            for (Sprite* sprite : {banner, echo}) {
                sprite->setPosition(Vec2(240.0f, 550.0f));
                sprite->setScale(2.0f);
                battle->uiLayer->addChild(sprite);
            }
            // The echo ends first and stays on the HUD until the banner takes it.
            auto endAwardBanner = CallFunc::create([banner, echo] {
                // The callback holds plain pointers, so neither sprite may be removed before it
                // runs.
                echo->removeFromParent();
                banner->removeFromParent();
                if (KolGameScene* scene = KolGameScene::getInstance())
                    if (scene->playerLayer) scene->playerLayer->showChongCiEffect(true);
            });
            // The banner lasts 0.2 + 1.5 + 0.4 = 2.1 s, while the echo, having no pause, fades out
            // after 0.6 s.
            banner->runAction(Sequence::create(
                ScaleTo::create(0.2f, 1.0f), DelayTime::create(1.5f),
                Spawn::create(FadeOut::create(0.4f), ScaleTo::create(0.4f, 3.0f), nullptr), endAwardBanner, nullptr));
            echo->runAction(Sequence::create(ScaleTo::create(0.2f, 1.0f),
                                             Spawn::create(FadeOut::create(0.4f), ScaleTo::create(0.4f, 3.0f), nullptr),
                                             nullptr));
        }
    }

    if (currentLevelID == kTutorialLevel) {
        // The magnet hint: the stage holds until the magnet is pressed.
        tutorialHint = 4;
        QOM_zhiYin(4);
        // The hint just set freezes the counter in Award. Moving it from 1 to 2 here keeps the
        // held frames from opening the stage again on every call.
        ++bonus.awardFrame;
        holdBattleForHint(true);
    }
}

void KolEnemyManager::dropEvenAwardItems() {
    const int f = bonus.awardFrame;
    // Frames 154, 169 and so on to 229 give six rows.
    if (f >= 150 && f <= 239) {
        if (f % 15 == 4) row();
    } else if (f >= 250 && f <= 649) {
        // The lane is chosen before the drop, so a pair falling on a switch frame uses the new
        // one. Frame 250 itself sets the left lane, with pairs at x 110 and 170; frame 301 moves
        // them to 310 and 370.
        if (f % 100 == 1) bonus.awardLaneX = 100.0f;
        if (f % 100 == 50) bonus.awardLaneX = -100.0f;
        if (f % 7 == 4) {
            dropItem(engine::Vec2(240.0f + bonus.awardLaneX + 30.0f, kTop));
            dropItem(engine::Vec2(240.0f + bonus.awardLaneX - 30.0f, kTop));
        }
    } else if (oneOf(f, 650, 720, 790)) {
        doubleRing(engine::Vec2(140.0f, kHigh));
    } else if (oneOf(f, 680, 750, 820)) {
        doubleRing(engine::Vec2(340.0f, kHigh));
    }
}

void KolEnemyManager::dropOddAwardItems() {
    const int f = bonus.awardFrame;
    if (f >= 150 && f <= 239) {
        if (f % 15 == 4) row();
    } else if (f >= 251 && f <= 429) {
        // Small rings alternate every 15 frames, starting on the right at 255 and ending on the
        // left at 420, twelve in all.
        if (f % 30 == 0) {
            bonus.awardLaneX = -90.0f;
            ring(engine::Vec2(150.0f, kHigh), 4, 50.0f);
        } else if (f % 30 == 15) {
            bonus.awardLaneX = 90.0f;
            ring(engine::Vec2(330.0f, kHigh), 4, 50.0f);
        }
    } else if (f >= 470 && f <= 529) {
        if (f % 15 == 4) row();
    } else if (oneOf(f, 550, 620, 690)) {
        block(140.0f);
    } else if (oneOf(f, 580, 650, 720)) {
        block(340.0f);
    } else if (f >= 770 && f <= 829) {
        // Four closing rows, on frames 784 to 829.
        if (f % 15 == 4) row();
    }
}

void KolEnemyManager::closeAwardStage() {
    // The ramp is re-armed at 3, then its target is lowered past the
    // overloads, so the background slows to 0.5 and the speed lines hide.
    setBgSpeed(3);
    targetBgSpeed = 0.5f;
    KolGameScene* battle = KolGameScene::getInstance();
    if (battle && battle->playerLayer) battle->playerLayer->showChongCiEffect(false);
    using namespace engine;
    // The speed drops at once, but the background stays dark until this callback, which changes it
    // together with the flags that end the stage.
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] {
                                   bonus.awardFinished = true;
                                   isPlayerMove = false;
                                   setBgBlack(false);
                               }),
                               nullptr));
}

}  // namespace Vantor

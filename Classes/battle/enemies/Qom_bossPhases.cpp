// The boss's side behaviours and phase changes: the roar timer, the falling
// petals of kinds 3 and 4, the afterimages of kind 3, the state change of
// kind 4, kind 5's scrolling ground, jump series and landing fire, and the
// speech bubble that shows kind 6's lines in the fight and every kind's last
// words.
#include <cstdio>
#include <string>

#include "KolTools.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/Qom_boss.h"
#include "battle/scene/BattleGlobals.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

constexpr const char* kImpact = "vek_boss4_effect_0.png";

// The zero before the page number is literal: kind 3, page 2 gives vekdialogue_3_02.png, while
// page 10 gives three digits, vekdialogue_3_010.png.
std::string pageImage(int dialogueKind, int page) {
    char name[48];
    std::snprintf(name, sizeof name, "vekdialogue_%d_0%d.png", dialogueKind, page);
    return name;
}

}  // namespace

// Each run books the next with scheduleOnce after a freshly drawn delay, 10 to 15 seconds for kind
// 5 and 5 to 10 for the others. The hp test comes last, so the first run that finds hp at zero
// ends the chain.
void Qom_boss::bossWow(float) {
    int delay = engine::random(5, 10);
    if (kind == 5) {
        delay = engine::random(10, 15);
        playSound("qom_audio/Sfx/sfx_MonkeyWow.ogg");
    }
    if (hp > 0.0f) scheduleOnce(schedule_selector(Qom_boss::bossWow), static_cast<float>(delay));
}

// The spin and the fall repeat forever and stop only because RemoveSelf takes the petal away after
// 1.0 + 0.5 + 1.0 = 2.5 seconds. At 20 points per 0.2 to 0.4 seconds it sinks 125 to 250 points in
// that time.
void Qom_boss::Hua(float) {
    static const char* const images[3] = {"bt_flower2.png", "bt_jingYing1.png", "bt_flower3.png"};
    Sprite* petal = Sprite::create(images[engine::random(0, 2)]);
    const float scale = engine::random(0.5f, 1.0f);
    petal->setScale(scale);
    // Starts invisible so that the first FadeTo brings the petal in gradually, up to opacity 100
    // of 255.
    petal->setOpacity(0);
    const float x = static_cast<float>(engine::random(60, 420));
    const float y = static_cast<float>(engine::random(400, 800));
    petal->setPosition(Vec2(x, y));
    petal->runAction(RepeatForever::create(RotateBy::create(engine::random(1.0f, 2.0f), 180.0f)));
    petal->runAction(RepeatForever::create(MoveBy::create(engine::random(0.2f, 0.4f), Vec2(0.0f, -20.0f))));
    addChild(petal, -1);
    petal->runAction(Sequence::create(FadeTo::create(1.0f, 100), DelayTime::create(0.5f),
                                      Spawn::create(FadeOut::create(1.0f), ScaleTo::create(1.0f, scale / 2.0f)),
                                      RemoveSelf::create(true)));
}

// Leaves a copy where the armature stands at this moment; the copy plays movement 0 by itself and
// is gone after 0.3 seconds. Other kinds return before anything is created.
void Qom_boss::huanYing(float) {
    if (kind != 3) return;
    Armature* ghost = Armature::create("vek_boss3");
    ghost->getAnimation()->playWithIndex(0);
    ghost->setPosition(armature->getPosition());
    ghost->setOpacity(200);
    addChild(ghost, -1);
    ghost->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create(true)));
}

void Qom_boss::boss4ChangeState() {
    // The cast to int matters: with an empty list, size() - 1 in unsigned arithmetic would wrap to
    // a huge number and let the index below run out of range. As an int it is -1, and the method
    // returns.
    if (boss4State >= static_cast<int>(stateHitSizes.size()) - 1) return;  // state 3 is the last
    fireFrame = 0;
    ++boss4State;
    // State n uses movement 2n, so states 1, 2 and 3 play movements 2, 4 and 6. The increment has
    // to come first, since the movement, the hit box and the effect size all read the new state.
    playMovement(2 * boss4State);
    const Size& box = stateHitSizes[boss4State];
    hitSize = Size(box.width * bodyScale, box.height * bodyScale);
    playSound("qom_audio/Sfx/sfx_BossChangeStyle.ogg");
    addImpactEffect(cachedPosition, 1.0f + 0.5f * static_cast<float>(boss4State), 6, 0.05f, 0.3f);
}

// Keeps the ground strips 35 points below the armature in every state, jumps included, but scrolls
// them sideways only in states 0 and 1.
void Qom_boss::boss5Upstate(float) {
    const float y = armature->getPositionY() - 35.0f;
    const bool walking = boss5State == 0 || boss5State == 1;
    for (Sprite* strip : groundStrips) {
        strip->setPositionY(y);
        if (!walking) continue;
        float x = strip->getPositionX();
        if (facing == -1.0f) {
            x -= 3.0f;
            // The wrap moves a strip 960 points, from -240 to 720, so a full round takes 320 steps
            // of 3 points. The other direction uses the same two limits reversed.
            if (x <= -240.0f) x = 720.0f;
        } else {
            x += 3.0f;
            if (x >= 720.0f) x = -240.0f;
        }
        strip->setPositionX(x);
    }
}

// Mode 0 strikes just under the boss and mode 1 at the middle of the field, x 240; another mode
// does nothing, not even the sound. On level 1 the effect and the shake still come, and only the
// bananas are cut down.
void Qom_boss::boss5Fire(int mode) {
    if (mode != 0 && mode != 1) return;
    playSound("qom_audio/Sfx/sfx_HitGround.ogg");
    const Vec2 impact =
        mode == 0 ? cachedPosition + Vec2(0.0f, -10.0f) : Vec2(240.0f, armature->getPositionY() - 35.0f);
    addImpactEffect(impact, 1.0f, 6, 0.05f, 0.3f);
    shake(5.0f);
    auto banana = [this](const Vec2& at, float angle) {
        fire(BossShot::spinning("bt_banana.png").from(at).heading(angle).speed(5.0f, 3.0f));
    };
    if (currentLevelID == 1) {
        // The first level's monkey is gentle: one banana, and none on a wide landing.
        if (mode == 0) banana(impact, 0.0f);
        return;
    }
    if (mode == 0) {
        banana(impact + Vec2(40.0f, 0.0f), -30.0f);
        banana(impact, 0.0f);
        banana(impact + Vec2(-40.0f, 0.0f), 30.0f);
        return;
    }
    // With the impact at x 240 the lanes are 40, 140, 240, 340 and 440. A draw of 2 leaves x 240
    // open, and four bananas fall.
    const int skip = engine::random(0, 4);
    for (int i = 0; i < 5; ++i) {
        if (i == skip) continue;  // one lane always free
        banana(impact + Vec2(100.0f * i - 200.0f, 0.0f), 0.0f);
    }
}

// Drives kind 5's jump series by chaining movements: each finished jump is counted, and the third
// ends the series by setting the next state and restarting its frame count. The jumpCount is not
// cleared here, so a series that begins above zero ends early.
void Qom_boss::onBossMovementEvent(Armature*, MovementEventType type, const std::string& movementID) {
    if (type != MovementEventType::COMPLETE) return;
    if (kind == 2 && movementID == "daiji_shouji1") {
        playMovement(0);
        return;
    }
    if (kind != 5) return;
    if (movementID == "daiji2_tiao") {
        ++jumpCount;
        if (jumpCount > 2) {
            boss5StateFrames = 0;
            boss5State = 2;
            playMovement(3);
        } else if (jumpFireMode == 1) {
            // In wide mode the next jump waits 0.8 seconds. The armature gets no new movement
            // meanwhile, whereas the daiji1_tiao branch plays movement 0 during its wait.
            runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this]() { playMovement(5); })));
        } else {
            playMovement(5);
        }
    } else if (movementID == "daiji1_tiao") {
        ++jumpCount;
        if (jumpCount > 2) {
            boss5StateFrames = 0;
            boss5State = 0;
            playMovement(0);
        } else if (jumpFireMode == 1) {
            runAction(Sequence::create(CallFunc::create([this]() { playMovement(0); }), DelayTime::create(0.8f),
                                       CallFunc::create([this]() { playMovement(2); })));
        } else {
            playMovement(2);
        }
    }
}

void Qom_boss::onBossFrameEvent(Bone*, const std::string& eventName, int, int) {
    // The shot hangs on the frame event inside the jump, not on the movement's end, so it goes off
    // before the next jump is chosen. The mode is read at that moment.
    if (kind == 5 && eventName == "jumpEnd") boss5Fire(jumpFireMode);
}

void Qom_boss::addDialogue(int dialogueKind, int firstPage, int pageCount) {
    dialogueLine = firstPage;
    Sprite* box = Sprite::create("dialogueBox.png");
    box->setAnchorPoint(Vec2(0.5f, 0.0f));
    box->setPosition(Vec2(-60.0f, 100.0f));
    box->setScale(0.0f);
    armature->addChild(box, 100);
    Sprite* page = Sprite::create(pageImage(dialogueKind, firstPage));
    page->setAnchorPoint(Vec2(0.0f, 0.0f));
    page->setPosition(Vec2(0.0f, 0.0f));
    box->addChild(page);
    // A count below 1 still shows one page. A negative count cast to unsigned would repeat almost
    // without end, and leaveAfterDialogue would not be reached.
    if (pageCount < 1) pageCount = 1;
    // One page takes 0.3 + 2.0 + 0.3 = 2.6 seconds, so three pages hold the boss for 7.8 seconds
    // before leaveAfterDialogue.
    auto* onePage = Sequence::create(CallFunc::create([this]() { playSound("qom_audio/Sfx/openBox.ogg"); }),
                                     ScaleTo::create(0.3f, 1.0f), DelayTime::create(2.0f), ScaleTo::create(0.3f, 0.0f),
                                     CallFunc::create([this, page, dialogueKind]() {
                                         ++dialogueLine;
                                         // The texture changes while the box is at scale 0, so the
                                         // switch is not seen. The captured page is a child of the
                                         // box that runs this action, which keeps the pointer
                                         // valid.
                                         page->setTexture(pageImage(dialogueKind, dialogueLine));
                                     }));
    box->runAction(Sequence::create(Repeat::create(onePage, static_cast<unsigned int>(pageCount)),
                                    CallFunc::create([this]() { leaveAfterDialogue(); })));
}

}  // namespace Vantor

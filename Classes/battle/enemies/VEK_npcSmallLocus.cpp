// The flight paths of the small enemy: per movement kind a per-frame step, a
// one-time path of actions started on the first suitable frame, and idle
// motions of the body; the same code starts the fire timer and decides the
// escape.
#include <cmath>

#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/VEK_npcSmall.h"

using namespace engine;

namespace Vantor {

namespace {

// Beyond these the enemy has left the screen for good.
constexpr float kOffBottom = -60.0f;
constexpr float kOffLeft = -60.0f;
// 60 points past the right edge of the 480-wide field, matching the margin on the left.
constexpr float kOffRight = 540.0f;

}  // namespace

// Clearing fireAllowed makes the start a one-time event. The straight faller relies on this, as it
// calls here on every frame once it is at y 680 or lower.
void VEK_npcSmall::startFire() {
    if (!fireAllowed) return;
    fireAllowed = false;
    schedule(schedule_selector(VEK_npcSmall::fireNow));
}

// Stops only the flight step. The update callback keeps running, so hits and contact with the hero
// still count while actions carry the enemy.
void VEK_npcSmall::stopStep() {
    unschedule(schedule_selector(VEK_npcSmall::setMoveLocus));
}

void VEK_npcSmall::resumeStep() {
    schedule(schedule_selector(VEK_npcSmall::setMoveLocus));
}

void VEK_npcSmall::flip() {
    armature->setScaleX(-armature->getScaleX());
}

// Moves the armature inside its node and returns it to where it began. The node's own position,
// which the paths and escape tests read, stays untouched.
void VEK_npcSmall::startBodyBob(float t) {
    armature->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(t, Vec2(0.0f, -10.0f)), MoveBy::create(t, Vec2(0.0f, 10.0f)))));
}

void VEK_npcSmall::startBodyHover() {
    armature->runAction(
        RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(0.3f, Vec2(0, 25))),
                                               EaseSineInOut::create(MoveBy::create(0.4f, Vec2(0, -25))))));
}

// Runs one pair of legs, left then right, each 80 points down, so a pair descends 160 points in 2t
// + 1 seconds. Clearing zigzagReady keeps the per-frame step from starting a second pair on top;
// the closing callback sets it again.
void VEK_npcSmall::startZigzag() {
    const float t = engine::random(0.3f, 0.6f);
    const float d = static_cast<float>(engine::random(60, 100));
    zigzagReady = false;
    const float x = getPositionX();
    Vec2 left(-d, -80.0f);
    // Both limits, 60 and 420, are measured from x at the start of the pair. From x 100 with d 80
    // the left leg is cut to -40 while the right one stays 80, so the pair ends at x 140.
    if (x - d < 60.0f) left.x = 60.0f - x;
    Vec2 right(d, -80.0f);
    if (x + d > 420.0f) right.x = 420.0f - x;
    runAction(Sequence::create(MoveBy::create(t, left), DelayTime::create(0.5f), MoveBy::create(t, right),
                               DelayTime::create(0.5f), CallFunc::create([this] { zigzagReady = true; })));
}

// One case per movement kind, each a few lines: kept as one switch so that
// the kinds read side by side, like the table they are.
void VEK_npcSmall::setMoveLocus(float /*dt*/) {
    const Vec2 p = getPosition();
    switch (moveKind) {
        case kMoveStraightDown: {
            setPositionY(p.y > 100.0f ? p.y - 2.0f : p.y - 4.0f);
            const float y = getPositionY();
            if (y <= 680.0f) startFire();
            if (y <= kOffBottom) taoPao();
            break;
        }
        case kMoveDipAndDive: {
            // The path's first callback stops the step only when the action itself runs, so a
            // further call can still arrive before that. The flag keeps it from starting the dive
            // twice.
            if (pathStarted) break;
            setPositionY(p.y - 2.0f);
            const float y = getPositionY();
            if (y <= 620.0f) {
                startFire();
                pathStarted = true;
                const float x = getPositionX();
                // The enemy rises 60 points from about y 620 to 680 in one second, then dives some
                // 740 points to y -60 in 3.5 seconds. The dive ends at an absolute point, so x is
                // stored to keep it in its column.
                runAction(Sequence::create(CallFunc::create([this] { stopStep(); }),
                                           EaseSineOut::create(MoveBy::create(1.0f, Vec2(0.0f, 60.0f))),
                                           EaseSineIn::create(MoveTo::create(3.5f, Vec2(x, kOffBottom))),
                                           CallFunc::create([this] { taoPao(); })));
            }
            break;
        }
        case kMoveToTargetThenDown: {
            setPositionY(p.y - 2.0f);
            if (!pathStarted) {
                pathStarted = true;
                // One second to the target, the start of the fire timer, one second of waiting,
                // then the step comes back. Since pathStarted is now set, the resumed step only
                // falls 2 points a frame and tests for the bottom.
                runAction(Sequence::create(CallFunc::create([this] { stopStep(); }),
                                           EaseSineOut::create(MoveTo::create(1.0f, targetPos)),
                                           CallFunc::create([this] { startFire(); }), DelayTime::create(1.0f),
                                           CallFunc::create([this] { resumeStep(); })));
            } else if (getPositionY() <= kOffBottom) {
                taoPao();
            }
            break;
        }
        case kMoveVisitAndReturn: {
            if (pathStarted) break;
            pathStarted = true;
            const float t = engine::random(0.3f, 0.5f);
            // The whole visit takes 1.5 + 2.5 + 1.5 = 5.5 seconds, with the fire timer started on
            // arrival. The return to startPos counts as an escape without a test of the position.
            runAction(Sequence::create(CallFunc::create([this, t] {
                                           stopStep();
                                           startBodyBob(t);
                                       }),
                                       EaseSineOut::create(MoveTo::create(1.5f, targetPos)),
                                       CallFunc::create([this] { startFire(); }), DelayTime::create(2.5f),
                                       EaseSineOut::create(MoveTo::create(1.5f, startPos)),
                                       CallFunc::create([this] { taoPao(); })));
            break;
        }
        case kMoveBombDrift:
        case kMoveChestDrift: {
            // Falls 0.6 points a frame above y 200 and 2 points from there down, so the last
            // stretch goes more than three times as fast.
            setPositionY(p.y > 200.0f ? p.y - 0.6f : p.y - 2.0f);
            if (moveKind == kMoveChestDrift && !pathStarted) {
                pathStarted = true;
                // Swings between 0 and 60 degrees from the upright start, because the rotation is
                // relative.
                armature->runAction(
                    RepeatForever::create(Sequence::create(EaseSineInOut::create(RotateBy::create(0.6f, 60.0f)),
                                                           EaseSineInOut::create(RotateBy::create(0.6f, -60.0f)))));
            }
            if (getPositionY() <= kOffBottom) taoPao();
            break;
        }
        case kMoveZigzag: {
            if (!pathStarted) {
                pathStarted = true;
                const float t = engine::random(0.2f, 0.3f);
                runAction(Sequence::create(CallFunc::create([this, t] {
                                               stopStep();
                                               startBodyBob(t);
                                           }),
                                           EaseSineOut::create(MoveTo::create(0.5f, targetPos)),
                                           DelayTime::create(0.5f), CallFunc::create([this] {
                                               // Both lines are needed: zigzagReady is read only by
                                               // the step that stopStep switched off. From then on
                                               // the step keeps running and starts a new pair each
                                               // time the flag returns.
                                               resumeStep();
                                               zigzagReady = true;
                                           })));
            }
            if (zigzagReady) startZigzag();
            break;
        }
        case kMoveDriftLeft:
            // Only x changes here: from x 480 it takes about 772 frames to reach -60.
            setPositionX(p.x - 0.7f);
            if (getPositionY() <= kOffBottom || getPositionX() <= kOffLeft) taoPao();
            break;
        case kMoveDriftRight:
            setPositionX(p.x + 0.7f);
            if (getPositionY() <= kOffBottom || getPositionX() >= kOffRight) taoPao();
            break;
        case kMoveCurveRight:
        case kMoveCurveLeft: {
            if (pathStarted) break;
            pathStarted = true;
            startBodyHover();
            const float side = moveKind == kMoveCurveRight ? 1.0f : -1.0f;
            BezierConfig curve;
            curve.controlPoint_1 = Vec2(100.0f * side, 250.0f);
            curve.controlPoint_2 = Vec2(380.0f * side, 300.0f);
            // BezierBy works with offsets, so the end is the way from start to target. The sign in
            // side mirrors the control points only; the end follows the given positions for both
            // kinds.
            curve.endPosition = targetPos - startPos;
            runAction(Sequence::create(BezierBy::create(3.5f, curve), CallFunc::create([this] { taoPao(); })));
            break;
        }
        case kMoveHopRight:
        case kMoveHopLeft: {
            if (pathStarted) break;
            pathStarted = true;
            const float firstX = moveKind == kMoveHopRight ? 420.0f : 60.0f;
            // Four hops of 60 points to the far column at the starting height, then the body turns
            // and hops back the same way. The step is not stopped here; it runs on and leaves at
            // the pathStarted test.
            runAction(Sequence::create(JumpTo::create(2.5f, Vec2(firstX, startPos.y), 60.0f, 4),
                                       CallFunc::create([this] { flip(); }), JumpTo::create(2.5f, startPos, 60.0f, 4),
                                       CallFunc::create([this] { taoPao(); })));
            break;
        }
        case kMoveCrossRight:
        case kMoveCrossLeft: {
            setPositionX(moveKind == kMoveCrossRight ? p.x + 1.7f : p.x - 1.7f);
            if (!pathStarted) {
                pathStarted = true;
                startBodyHover();
            }
            const float x = getPositionX();
            // Each kind tests only the side it is heading for. An enemy placed beyond the opposite
            // edge would otherwise count as escaped on its first frame.
            if ((moveKind == kMoveCrossRight && x >= kOffRight) || (moveKind == kMoveCrossLeft && x <= kOffLeft))
                taoPao();
            break;
        }
        case kMoveChestSway: {
            // The sway: between x 130 and 350, 2 points a frame.
            if (swayDirection == 0) {
                // Direction 0 is leftward and is the value init sets. A crossing from 350 to 130
                // is 220 points, or 110 frames at 2 points each.
                setPositionX(p.x - 2.0f);
                if (getPositionX() <= 130.0f) swayDirection = 1;
            } else {
                setPositionX(p.x + 2.0f);
                if (getPositionX() >= 350.0f) swayDirection = 0;
            }
            if (!pathStarted) {
                pathStarted = true;
                // The step has to pause while the chest travels to (240, 550), or its x would
                // compete with the MoveTo. Afterwards the two run together, the step writing x and
                // the repeated bob changing y. This case has no escape test, so the chest sways
                // until its hit points run out or it meets the hero.
                stopStep();
                runAction(Sequence::create(MoveTo::create(2.5f, Vec2(240.0f, 550.0f)), CallFunc::create([this] {
                                               resumeStep();
                                               runAction(RepeatForever::create(Sequence::create(
                                                   EaseSineInOut::create(MoveBy::create(0.5f, Vec2(0.0f, -30.0f))),
                                                   EaseSineInOut::create(MoveBy::create(0.5f, Vec2(0.0f, 30.0f))))));
                                           })));
            }
            break;
        }
        case kMoveChestVisit: {
            if (pathStarted) break;
            pathStarted = true;
            const int side = engine::random(0, 1);
            // Replaces the given start x with a random side. From the left it enters at -60 and
            // leaves 480 points right of the target: with a target x of 240 the exit is 720, or
            // -240 when it came from the right.
            setPosition(Vec2(side == 0 ? -60.0f : 540.0f, startPos.y));
            stopStep();
            runAction(RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(0.5f, Vec2(0, -5))),
                                                             EaseSineInOut::create(MoveBy::create(0.5f, Vec2(0, 5))))));
            // The tilt of -30 makes the 60-degree swing run evenly from -30 to 30.
            armature->setRotation(-30.0f);
            armature->runAction(
                RepeatForever::create(Sequence::create(EaseSineInOut::create(RotateBy::create(0.6f, 60.0f)),
                                                       EaseSineInOut::create(RotateBy::create(0.6f, -60.0f)))));
            const Vec2 exit(side == 0 ? targetPos.x + 480.0f : targetPos.x - 480.0f, targetPos.y);
            // Three seconds in, five at the target and three out: the chest is gone after 11
            // seconds unless it dies first.
            runAction(Sequence::create(EaseSineInOut::create(MoveTo::create(3.0f, targetPos)), DelayTime::create(5.0f),
                                       EaseSineInOut::create(MoveTo::create(3.0f, exit)),
                                       CallFunc::create([this] { taoPao(); })));
            break;
        }
        // Kinds 1 to 17 have cases above and init admits nothing outside 1 to 18, so only kind 18
        // comes here.
        default: {  // kMoveBossRow
            setPositionY(p.y - 2.0f);
            if (getPositionY() <= kOffBottom) taoPao();
            break;
        }
    }
}

}  // namespace Vantor

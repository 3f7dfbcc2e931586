// The boss's attack patterns: fireNow runs every frame from the end of the
// entry until the death, counts fireFrame and runs the kind's small state
// machine of volleys, hops with their landings, sweeps and dashes, and (kind 6)
// summoned rows of small enemies. It tests nothing of the hero's state: the
// patterns go on for as long as the boss lives.
#include <cstdio>
#include <string>

#include "KolTools.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/enemies/Qom_boss.h"
#include "battle/enemies/VEK_npcSmall.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

constexpr const char* kGroundHit = "qom_audio/Sfx/sfx_HitGround.ogg";
constexpr const char* kImpact = "vek_boss4_effect_0.png";
// The tag by which fireKind6 finds the wander movement on the armature and stops it before a hop.
constexpr int kWanderTag = 600;

// The state goes straight into the file name: 2 gives "bt_flower2.png". The longest int still
// fits: 9 letters, 11 characters of number, 4 of extension and the closing zero make 25 of the 32
// bytes.
std::string flowerImage(int state) {
    char name[32];
    std::snprintf(name, sizeof name, "bt_flower%d.png", state);
    return name;
}

}  // namespace

// Works on a copy of the shot and writes the boss's own bullet strength and serial over whatever
// the caller left there, so the volleys set only look, place, heading and speed. Without a battle
// scene or bullet manager the shot is dropped silently, while the pattern's counters go on as
// usual.
void Qom_boss::fire(const BossShot& bossShot) {
    KolGameScene* scene = battle();
    if (!scene || !scene->enemyBulletManager) return;
    EnemyShot shot = bossShot.shot;
    shot.param = bulletParam;
    shot.ownerSerial = serial;
    scene->enemyBulletManager->createEnemyBullet(shot);
}

// The result is on the same scale as the fixed headings of the volleys, so callers may add or
// subtract degrees to spread shots around it. Without a scene or player layer the aim falls on the
// fixed point (240, 0) instead of the hero.
float Qom_boss::aimAtHero(const Vec2& from) const {
    KolGameScene* scene = battle();
    const Vec2 hero = scene && scene->playerLayer ? scene->playerLayer->heroPosition : Vec2(240.0f, 0.0f);
    return KolTools::getAngle(hero, from) - 90.0f;
}

// The flash is a child of the boss node, which stays at the origin, so it remains where the blow
// landed while the armature moves on. It is removed by its own timer, not by the end of the
// animation: `removeAfter` has to match `frames` x `delay`, as in 6 x 0.05 s = 0.3 s for a
// landing.
void Qom_boss::addImpactEffect(const Vec2& at, float scale, int frames, float delay, float removeAfter) {
    Sprite* flash = Sprite::create(kImpact);
    flash->setScale(scale);
    flash->setPosition(at);
    addChild(flash, 999);
    KolTools::createSpriteAnimation(flash, kImpact, frames, 1, delay);
    flash->runAction(Sequence::create(DelayTime::create(removeAfter), RemoveSelf::create(true)));
}

void Qom_boss::fireNow(float) {
    // Counted before the pattern runs: after a reset to 0 the next call sees frame 1, which is why
    // one-time starts test for 1. All pattern times are in frames, since the elapsed time is
    // ignored.
    ++fireFrame;
    switch (kind) {
        case 1:
        case 7:
            fireKind1Or7();
            break;
        case 2:
            fireKind2();
            break;
        case 3:
            fireKind3();
            break;
        case 4:
            fireKind4();
            break;
        case 5:
            fireKind5();
            break;
        case 6:
            fireKind6();
            break;
        default:
            break;  // only counts frames
    }
}

// Kind 1 (ink balls) and kind 7 (fireballs): rows, then double rings.
void Qom_boss::fireKind1Or7() {
    const bool fireballs = kind == 7;
    const std::string image = fireballs ? "fireball0.jpg" : "bt_zhangYu0.png";
    const int frames = fireballs ? 5 : 2;
    const Vec2 boss = cachedPosition;
    if (firePattern == 0) {
        // Rows come at frames 2 and 152; frame 300 then ends the pattern.
        if (fireFrame % 150 == 2) {
            // Four of five lanes centred on x 240 wherever the boss is.
            const int gap = engine::random(0, 4);
            // The lanes lie at x 80, 160, 240, 320 and 400. With gap 3, for example, the lane at
            // 320 stays open for the hero.
            for (int i = 0; i < 5; ++i) {
                if (i == gap) continue;
                fire(BossShot::animated(image, frames)
                         .from(Vec2(240.0f + static_cast<float>(i - 2) * 80.0f, boss.y - 50.0f))
                         .heading(0.0f)
                         .speed(3.0f, 3.0f));
            }
        } else if (fireFrame == 300) {
            firePattern = 1;
            // The counter must restart together with the pattern, because each pattern compares it
            // with frame numbers counted from its own start.
            fireFrame = 0;
            playMovement(1);
        }
    } else if (firePattern == 1) {
        // The limit leaves two double rings, at frames 2 and 30 and again at 152 and 180. Without
        // it a third would start at 302; instead frames 300 to 349 are a pause before the rows
        // return.
        if (fireFrame < 300) {
            if (fireFrame % 150 == 2) {
                for (int i = 0; i < 6; ++i)
                    fire(BossShot::animated(image, frames).from(boss).heading(60.0f * i).speed(5.0f, 2.0f));
            } else if (fireFrame % 150 == 30) {
                // Half of the 60-degree spacing: the second ring (30, 90, 150 and so on) flies
                // through the gaps of the first (0, 60, 120 and so on).
                for (int i = 0; i < 6; ++i)
                    fire(BossShot::animated(image, frames).from(boss).heading(60.0f * i + 30.0f).speed(5.0f, 2.0f));
            }
        } else if (fireFrame == 350) {
            firePattern = 0;
            fireFrame = 0;
            playMovement(0);
        }
    }
}

// Kind 2: aimed bones, then hops that land with fans of bones.
void Qom_boss::fireKind2() {
    if (firePattern == 0) {
        // Two pairs of bones, 18 frames apart within a pair. The aim is taken anew for each bone,
        // so the second one follows a hero who has moved.
        if (fireFrame == 52 || fireFrame == 70 || fireFrame == 202 || fireFrame == 220) {
            aimAngle = aimAtHero(cachedPosition);
            fire(BossShot::spinning("bt_bone.png").from(cachedPosition).heading(aimAngle).speed(5.0f, 3.0f));
        } else if (fireFrame == 350) {
            firePattern = 1;
            fireFrame = 0;
            // The sway has to stop before the hops, which move the same armature; it is released
            // again when the hop pattern ends.
            moveState = -1;
        }
    } else if (firePattern == 1) {
        // The cycle runs twice, giving hops at frames 2, 50 and 99, then at 252, 300 and 349.
        // Frame 500 has phase 0, so no hop branch catches it and the last branch can end the
        // pattern.
        const int phase = fireFrame % 250;
        if (phase == 2 || phase == 50) {
            playMovement(1);
            startHop(false, Stomp::Kind2Small);
        } else if (phase == 99) {
            playMovement(1);
            startHop(true, Stomp::Kind2Big);
        } else if (fireFrame == 500) {
            moveState = 0;
            firePattern = 0;
            fireFrame = 0;
            playMovement(0);
        }
    }
}

// Kind 3: a sweep with a trail, dashes with aimed triples or turning rings,
// a 3 s wait (pattern -1) between any two.
void Qom_boss::fireKind3() {
    // The dash volleys leave from this point beside the body; the trail of the sweep uses the body
    // position itself.
    const Vec2 muzzle = cachedPosition + Vec2(77.0f, 65.0f);
    if (firePattern == 0) {
        // Once per sweep; from here the action sequence, not the frame counter, decides when the
        // pattern ends.
        if (fireFrame == 1) {
            schedule(schedule_selector(Qom_boss::huanYing), 0.1f);
            // The height is read once, before the first leg, and the targets are built from it:
            // the crossings go 100 down and 100 up, but the last two legs return to y, so repeated
            // sweeps do not drift.
            const float y = armature->getPositionY();
            auto eased = [](float seconds, const Vec2& to) {
                return EaseSineInOut::create(MoveTo::create(seconds, to));
            };
            // Five legs, of which only the three crossings between x -200 and 680 drop bullets:
            // trailFire is set after the first leg and cleared before the last, a window of 4.5 s.
            armature->runAction(
                Sequence::create(eased(1.0f, Vec2(-200.0f, y)), CallFunc::create([this]() { trailFire = true; }),
                                 eased(1.5f, Vec2(680.0f, y - 100.0f)), eased(1.5f, Vec2(-200.0f, y + 100.0f)),
                                 eased(1.5f, Vec2(680.0f, y)), CallFunc::create([this]() { trailFire = false; }),
                                 eased(1.0f, Vec2(240.0f, y)), CallFunc::create([this]() {
                                     unschedule(schedule_selector(Qom_boss::huanYing));
                                     // With -1 no branch of fireKind3 matches, so nothing fires
                                     // during the wait, though fireFrame keeps counting.
                                     firePattern = -1;
                                     moveState = engine::random(0, 1);
                                     // The wait runs on the boss node rather than on the armature,
                                     // which is free to sway meanwhile.
                                     runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this]() {
                                                                    // The sway is held before the next pattern takes
                                                                    // over the armature, and fireFrame goes back to 0 so
                                                                    // that the pattern's test for frame 1 succeeds.
                                                                    moveState = -1;
                                                                    firePattern = engine::random(1, 2);
                                                                    fireFrame = 0;
                                                                })));
                                 })));
        }
        // One bullet every 15 frames from wherever the body is at that moment, which spreads them
        // along the path.
        if (trailFire && fireFrame % 15 == 1)
            fire(BossShot::pulsing("bt_cat.png").from(cachedPosition).heading(0.0f).speed(6.0f, 3.0f));
    } else if (firePattern == 1) {
        if (fireFrame % 300 == 1) startKind3Dash(3.0f, 1);
        if (trailFire && fireFrame % 70 == 10) {
            aimAngle = aimAtHero(muzzle);
            fire(BossShot::pulsing("bt_cat.png").from(muzzle).heading(aimAngle + 10.0f).speed(6.0f, 4.0f));
            // The middle shot starts at 8 and the outer two at 6, but all slow down to 4, so the
            // aimed one runs ahead of its neighbours.
            fire(BossShot::pulsing("bt_cat.png").from(muzzle).heading(aimAngle).speed(8.0f, 4.0f));
            fire(BossShot::pulsing("bt_cat.png").from(muzzle).heading(aimAngle - 10.0f).speed(6.0f, 4.0f));
        }
    } else if (firePattern == 2) {
        if (fireFrame == 1) startKind3Dash(2.0f, 2);
        if (trailFire && fireFrame % 30 == 10) {
            playSound(kGroundHit);
            addImpactEffect(muzzle, 0.5f, 5, 0.07f, 0.35f);
            // The angle is carried from ring to ring and not reset here: each ring is turned 10
            // degrees from the one before, and as its bullets are 60 degrees apart, the seventh
            // ring covers the same directions as the first.
            aimAngle += 10.0f;
            for (int i = 0; i < 6; ++i)
                fire(BossShot::pulsing("bt_cat.png").from(muzzle).heading(aimAngle + 60.0f * i).speed(6.0f, 3.0f));
        }
    }
}

// Six quick moves with the huanYing side effect, then a standing spell of `delay` seconds in which
// fireKind3 may shoot. The moves take 6 x 0.3 s = 1.8 s, so dash 1 lasts 4.8 s and dash 2 lasts
// 3.8 s. `which` is the pattern now running and serves only to choose the next one.
void Qom_boss::startKind3Dash(float delay, int which) {
    schedule(schedule_selector(Qom_boss::huanYing), 0.1f);
    Vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 6; ++i) {
        const float x = static_cast<float>(engine::random(100, 380));
        const float y = static_cast<float>(engine::random(400, 600));
        steps.pushBack(MoveTo::create(0.3f, Vec2(x, y)));
    }
    // The effect stops and the firing window opens only after the last move, so the volleys come
    // from a resting body.
    steps.pushBack(CallFunc::create([this]() {
        unschedule(schedule_selector(Qom_boss::huanYing));
        trailFire = true;
    }));
    steps.pushBack(DelayTime::create(delay));
    steps.pushBack(CallFunc::create([this, which]() {
        trailFire = false;
        moveState = engine::random(0, 1);
        firePattern = -1;
        runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this, which]() {
                                       moveState = -1;
                                       fireFrame = 0;
                                       if (which == 1) {
                                           // Never the dash just finished: 0 or 2.
                                           int next = engine::random(0, 2);
                                           while (next == 1) next = engine::random(0, 2);
                                           firePattern = next;
                                       } else {
                                           // After dash 2 the choice is 0 or 1. As the sweep
                                           // chooses 1 or 2, kind 3 does not play the same pattern
                                           // twice in a row.
                                           firePattern = engine::random(0, 1);
                                       }
                                   })));
    }));
    armature->runAction(Sequence::create(steps));
}

// Kind 4: four stages by hit points, each its volleys in the order they fire;
// kept whole so that the stages read side by side.
void Qom_boss::fireKind4() {
    // Read before a possible change: the switch below finishes this frame with the old stage,
    // whereas flowerImage reads boss4State afresh.
    const int stage = boss4State;
    const float quarter = fullHp / 4.0f;
    // With fullHp 900 the changes come at 675, 450 and 225, the limits included. Each test is tied
    // to its own stage, so at most one change is asked for in a frame even if a single hit crosses
    // several quarters.
    if ((stage == 0 && hp <= quarter * 3.0f) || (stage == 1 && hp <= quarter + quarter) ||
        (stage == 2 && hp <= quarter)) {
        boss4ChangeState();
    }
    const Vec2 boss = cachedPosition;
    // The hop pattern shared by stages 2 and 3, on the frames kind 2 uses: 2, 50, 99, 252, 300 and
    // 349. The sway is held on every call and released only on frame 500, together with the return
    // to pattern 0.
    auto hops = [this](Stomp small, Stomp big) {
        moveState = -1;
        const int phase = fireFrame % 250;
        if (phase == 2 || phase == 50) {
            startHop(false, small);
        } else if (phase == 99) {
            startHop(true, big);
        } else if (fireFrame == 500) {
            moveState = 0;
            firePattern = 0;
            fireFrame = 0;
        }
    };
    switch (stage) {
        case 0:
            // The first ring comes at frame 89 and then one every 90 frames. Five flowers 72
            // degrees apart close the circle, and the random start turns the gaps each time.
            if (fireFrame % 90 == 89) {
                aimAngle = static_cast<float>(engine::random(0, 360));
                for (int i = 0; i < 5; ++i)
                    fire(BossShot::pulsing(flowerImage(boss4State))
                             .from(boss + Vec2(43.0f, 61.0f))
                             .heading(aimAngle + 72.0f * i)
                             .speed(5.0f, 2.0f));
            }
            break;
        case 1:
            if (firePattern == 0) {
                // Fires at frames 30 and 210; the switch at 250 comes before a third volley.
                if (fireFrame % 180 == 30) {
                    aimAngle = 0.0f;
                    const BossShot flower =
                        BossShot::spinningAndPulsing(flowerImage(boss4State)).from(boss + Vec2(0.0f, -60.0f));
                    fire(flower.heading(aimAngle).speed(5.0f, 2.0f));
                    fire(flower.heading(aimAngle + 30.0f).speed(4.0f, 2.0f));
                    fire(flower.heading(aimAngle - 30.0f).speed(4.0f, 2.0f));
                }
                if (fireFrame == 250) {
                    fireFrame = 0;
                    firePattern = 1;
                }
            } else if (firePattern == 1) {
                // Aimed shots at frames 1 and 121, before the flowers return at 240.
                if (fireFrame % 120 == 1) {
                    const Vec2 at = boss + Vec2(42.0f, 110.0f);
                    aimAngle = aimAtHero(at);
                    fire(BossShot::spinningAndPulsing("bt_cacti.png").from(at).heading(aimAngle).speed(6.0f, 4.0f));
                }
                if (fireFrame == 240) {
                    fireFrame = 0;
                    firePattern = 0;
                }
            }
            break;
        case 2:
            if (firePattern == 0) {
                const int phase = fireFrame % 180;
                if (phase == 30 || phase == 50) {
                    // 36 is half of the 72-degree spacing, so the second ring fills the gaps of
                    // the first. The pair comes at frames 30 and 50, and again at 210 and 230.
                    const float turn = phase == 30 ? 0.0f : 36.0f;
                    for (int i = 0; i < 5; ++i)
                        fire(BossShot::spinningAndPulsing(flowerImage(boss4State))
                                 .from(boss + Vec2(44.0f, 86.0f))
                                 .heading(72.0f * i + turn)
                                 .speed(5.0f, 2.0f));
                }
                if (fireFrame == 250) {
                    fireFrame = 0;
                    firePattern = 1;
                }
            } else if (firePattern == 1) {
                hops(Stomp::Kind4Stage2Small, Stomp::Kind4Stage2Big);
            }
            break;
        case 3:
            if (firePattern == 0) {
                const int phase = fireFrame % 180;
                // Both tests together give bursts of four volleys: frames 32, 37, 42 and 47, then
                // 212, 217, 222 and 227 before the switch at 250.
                if (phase >= 30 && phase <= 49 && fireFrame % 5 == 2) {
                    // Aimed from the stem but fired from the crown: the middle
                    // flower passes beside the hero.
                    aimAngle = aimAtHero(boss + Vec2(42.0f, 110.0f));
                    const BossShot flower =
                        BossShot::spinningAndPulsing(flowerImage(boss4State)).from(boss + Vec2(100.0f, 180.0f));
                    fire(flower.heading(aimAngle - 45.0f).speed(4.0f, 2.0f));
                    fire(flower.heading(aimAngle).speed(6.0f, 2.0f));
                    fire(flower.heading(aimAngle + 45.0f).speed(4.0f, 2.0f));
                }
                if (fireFrame == 250) {
                    fireFrame = 0;
                    firePattern = 1;
                }
            } else if (firePattern == 1) {
                hops(Stomp::Kind4Stage3Small, Stomp::Kind4Stage3Big);
            }
            break;
        default:
            break;
    }
}

// Kind 5 fires only when it lands (boss5Fire): here the ground phases are timed.
void Qom_boss::fireKind5() {
    if (boss5State == 2) {
        // The counter advances only in states 0 and 2. States 1 and 3 match neither branch, so
        // nothing is timed here while a jump is under way.
        if (++boss5StateFrames >= 120) {
            // Three jumps complete a stance: then the boss walks again, in a random direction.
            // With fewer, another jump of the same stance starts.
            if (jumpCount == 3) {
                jumpCount = 0;
                boss5StateFrames = 0;
                boss5State = 0;
                playMovement(0);
                // The sign is also the armature's x scale, so -1 mirrors the body.
                facing = engine::random(0, 1) == 0 ? -1.0f : 1.0f;
                armature->setScaleX(facing);
            } else {
                // The fire mode is drawn before the jump starts, so it is already settled when the
                // landing fires.
                jumpFireMode = engine::random(0, 1);
                boss5State = 3;
                playMovement(5);
            }
        }
    } else if (boss5State == 0) {
        // The mirror of the branch above: walking leads to jumps in stance 1, and after the third
        // to standing.
        if (++boss5StateFrames >= 120) {
            if (jumpCount == 3) {
                jumpCount = 0;
                boss5StateFrames = 0;
                boss5State = 2;
                playMovement(3);
            } else {
                jumpFireMode = engine::random(0, 1);
                boss5State = 1;
                playMovement(2);
            }
        }
    }
}

// Kind 6: speech bubbles and hops that summon rows of small enemies.
void Qom_boss::fireKind6() {
    if (firePattern == 0) {
        if (fireFrame == 10) {
            addDialogue(6, engine::random(1, 3), 1);
            moveState = -1;
            // Holding moveState only keeps a new wander target from being picked; a move already
            // under way must be stopped too, or it would pull the armature along during the hop.
            armature->stopActionByTag(kWanderTag);
        }
        if (fireFrame == 30) {
            startKind6Hop(false);
        } else if (fireFrame == 300) {
            firePattern = 1;
            fireFrame = 0;
            playMovement(1);
        }
    } else if (firePattern == 1) {
        if (fireFrame == 10) addDialogue(6, engine::random(1, 3), 1);
        // Two hops of five enemies each, then no further action until frame 500, which leaves time
        // to deal with the rows.
        if (fireFrame == 20 || fireFrame == 100) {
            startKind6Hop(true);
        } else if (fireFrame == 500) {
            firePattern = 0;
            fireFrame = 0;
            playMovement(0);
        }
    }
}

// ---------------------------------------------------------------- hops and landings

void Qom_boss::startHop(bool big, Stomp member) {
    // How far below the body position the feet strike; stompLanding places both the flash and the
    // bullets at this depth.
    const Vec2 offset =
        (member == Stomp::Kind2Small || member == Stomp::Kind2Big) ? Vec2(0.0f, -100.0f) : Vec2(0.0f, -65.0f);
    // Put last in either sequence, so the bullets leave only when the body is down again.
    auto* land = CallFunc::create([this, member, offset]() { stompLanding(member, offset); });
    if (!big) {
        // Up and down by the same 60 in 0.4 s, flattened to 0.85 in height on the way up. The
        // moves cancel out, so repeated hops keep the boss at its height.
        armature->runAction(Sequence::create(
            Spawn::create(MoveBy::create(0.2f, Vec2(0.0f, 60.0f)), ScaleTo::create(0.2f, 1.0f, 0.85f)),
            Spawn::create(MoveBy::create(0.2f, Vec2(0.0f, -60.0f)), ScaleTo::create(0.2f, 1.0f)), land));
        return;
    }
    // Six shakes of 0.1 s outlast the 0.3 s rise, so the body trembles at the top for another 0.3
    // s. With the pause and the drop the landing comes after 0.6 + 0.1 + 0.1 = 0.8 s. Each shake
    // returns to its start, leaving x unchanged.
    auto* shakeSide = Repeat::create(
        Sequence::create(MoveBy::create(0.05f, Vec2(-30.0f, 0.0f)), MoveBy::create(0.05f, Vec2(30.0f, 0.0f))), 6);
    armature->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.3f, Vec2(0.0f, 100.0f)), ScaleTo::create(0.3f, 1.0f, 0.85f), shakeSide),
        DelayTime::create(0.1f), Spawn::create(MoveBy::create(0.1f, Vec2(0.0f, -100.0f)), ScaleTo::create(0.1f, 1.0f)),
        land));
}

void Qom_boss::stompLanding(Stomp member, const Vec2& offset) {
    struct Fan {
        const char* image;
        float shake;
        int count;
        float xStep, xCentre;          // x offset of bullet i: xStep x (xCentre - i)
        float angleStep, angleCentre;  // angle of bullet i: angleStep x (i - angleCentre)
    };
    // Zeroed, so a value outside the cases would have a count of 0 and fire nothing.
    Fan fan{};
    switch (member) {
        case Stomp::Kind2Small:
            fan = {"bt_bone.png", 5.0f, 3, 40.0f, 1.0f, 30.0f, 1.5f};
            break;
        case Stomp::Kind2Big:
            // Worked through: the five bones start at x offsets 40, 20, 0, -20 and -40, with
            // headings -50, -25, 0, 25 and 50.
            fan = {"bt_bone.png", 15.0f, 5, 20.0f, 2.0f, 25.0f, 2.0f};
            break;
        case Stomp::Kind4Stage2Small:
            // With two bullets the centres are 0.5: x offsets 20 and -20, headings -15 and 15, and
            // none straight ahead.
            fan = {"bt_cacti.png", 5.0f, 2, 40.0f, 0.5f, 30.0f, 0.5f};
            break;
        case Stomp::Kind4Stage2Big:
            fan = {"bt_cacti.png", 15.0f, 3, 20.0f, 1.0f, 25.0f, 1.0f};
            break;
        case Stomp::Kind4Stage3Small:
            fan = {"bt_cacti.png", 5.0f, 3, 40.0f, 1.0f, 30.0f, 1.5f};
            break;
        case Stomp::Kind4Stage3Big:
            fan = {"bt_cacti.png", 15.0f, 5, 20.0f, 2.0f, 25.0f, 2.0f};
            break;
    }
    playSound(kGroundHit);
    addImpactEffect(cachedPosition + offset, 1.0f, 6, 0.05f, 0.3f);
    shake(fan.shake);
    for (int i = 0; i < fan.count; ++i) {
        const float fi = static_cast<float>(i);
        // Only x varies within the fan; the shared y is that of the impact flash.
        const Vec2 at(cachedPosition.x + fan.xStep * (fan.xCentre - fi), cachedPosition.y + offset.y);
        fire(BossShot::spinning(fan.image).from(at).heading(fan.angleStep * (fi - fan.angleCentre)).speed(5.0f, 3.0f));
    }
}

// The body swells to 1.3 on the way up and is back at scale 1 and its old height when the enemies
// are summoned.
void Qom_boss::startKind6Hop(bool five) {
    armature->runAction(
        Sequence::create(Spawn::create(MoveBy::create(0.2f, Vec2(0.0f, 60.0f)), ScaleTo::create(0.2f, 1.3f)),
                         Spawn::create(MoveBy::create(0.2f, Vec2(0.0f, -60.0f)), ScaleTo::create(0.2f, 1.0f)),
                         CallFunc::create([this, five]() { summonMinions(five); })));
}

// Summons five enemies or three, in one of two layouts chosen at random. Without an enemy manager
// the sound and the shake still play, but no enemy appears.
void Qom_boss::summonMinions(bool five) {
    KolGameScene* scene = battle();
    KolEnemyManager* director = scene ? scene->enemyManager : nullptr;
    const float y = cachedPosition.y;
    auto minion = [director](float x, float atY) {
        if (director)
            director->QOM_createNpc(kEnemySmall, 5, VEK_npcSmall::kMoveBossRow, Vec2(x, atY), Vec2(0.0f, 0.0f), false,
                                    0);
    };
    if (five) {
        shake(10.0f);
        playSound(kGroundHit);
    } else {
        playSound(kGroundHit);
        shake(10.0f);
    }
    const int row = engine::random(0, 1);
    if (row == 0) {
        // The range keeps the outer enemies, 100 to either side, between x 50 and 430. With base
        // 200 the row stands at 100, 200 and 300, and the extra two at 150 and 250, 80 lower and
        // under the gaps.
        const float base = static_cast<float>(engine::random(150, 330));
        minion(base - 100.0f, y);
        minion(base, y);
        minion(base + 100.0f, y);
        if (five) {
            minion(base - 50.0f, y - 80.0f);
            minion(base + 50.0f, y - 80.0f);
        }
    } else if (five) {
        // Fixed places, symmetric about x 240: five enemies stand 100 apart, three stand 150
        // apart.
        for (float x : {40.0f, 140.0f, 240.0f, 340.0f, 440.0f}) minion(x, y);
    } else {
        for (float x : {90.0f, 240.0f, 390.0f}) minion(x, y);
    }
}

}  // namespace Vantor

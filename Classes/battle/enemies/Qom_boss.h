// The boss that ends a boss level, in seven kinds. The boss node stays at the
// director layer's origin; its armature is the body that moves over the
// battle screen. The boss enters, sways or wanders, fires its kind's attack
// patterns (Qom_bossFire.cpp), changes phase, drops decorations and talks
// (Qom_bossPhases.cpp), is hit through the common enemy block and hurts the
// hero on contact. At zero hit points it clears the battlefield (every enemy's
// hit points to 0, its own bullets gone), drops its rewards, says its last
// lines, leaves the screen and removes itself: only then can the level end.
#pragma once

#include <string>
#include <vector>

#include "battle/enemies/KolEnemyBase.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "engine.h"

namespace engine {
class Armature;
class Bone;
class Sprite;
enum class MovementEventType;
}  // namespace engine

namespace Vantor {

class KolGameScene;
class KolHaemalStrandLayer;

// One type-1 bullet of a boss, as the enemy-bullet factory takes it
// (Qom_boss::fire adds the boss's bullet strength and serial): its look,
// from one of the four makers, then where it starts, its heading in degrees
// and its speed, ramped over its first updates from `start` to `end`:
//   fire(BossShot::spinning("bt_bone.png").from(at).heading(angle).speed(5.0f, 3.0f));
struct BossShot {
    EnemyShot shot;

    // An animation of `frames` numbered images of `image`.
    static BossShot animated(const std::string& image, int frames) { return look(image, true, frames, false, false); }
    // The still looks (their `frames` is passed on as the game has it).
    static BossShot spinning(const std::string& image) { return look(image, false, 2, true, false); }
    static BossShot pulsing(const std::string& image) { return look(image, false, 2, false, true); }
    static BossShot spinningAndPulsing(const std::string& image) { return look(image, false, 0, true, true); }

    BossShot from(const engine::Vec2& at) const {
        BossShot next = *this;
        next.shot.position = at;
        return next;
    }
    BossShot heading(float degrees) const {
        BossShot next = *this;
        next.shot.angle = degrees;
        return next;
    }
    BossShot speed(float start, float end) const {
        BossShot next = *this;
        next.shot.speedStart = start;
        next.shot.speedEnd = end;
        return next;
    }

private:
    static BossShot look(const std::string& image, bool animate, int frames, bool spin, bool pulse) {
        BossShot made;
        made.shot.image = image;
        made.shot.animate = animate;
        made.shot.frames = frames;
        made.shot.spin = spin;
        made.shot.pulse = pulse;
        return made;
    }
};

class Qom_boss : public KolEnemyBase {
public:
    // Kinds 1 to 7; any other kind creates nothing (null). `extra` is not read.
    static Qom_boss* create(int kind, int serial, int extra);
    ~Qom_boss() override;
    // Starts the per-frame update, the entry (setMoveLocus every frame) and
    // the first roar 5 s later.
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    using KolEnemyBase::init;
    virtual bool init(int kind, int serial, int extra);

    void initArmature();
    void initHp();

    // First call: the entry of the kind. After the entry: the sway or wander.
    void setMoveLocus(float dt);
    // The hit reaction: a short shake of the armature (and the hit movement
    // of kinds 3 and 4).
    void beHit();
    // Contact with the hero (60 % of the boss's box against the hero's box);
    // true when the hero was hit.
    bool Collision();
    // At death: clears the battlefield and drops the rewards around position.
    void createProp(const engine::Vec2& position);
    // Kept for the class's shape; nothing calls it.
    void thisRemove() {}

    // The attack routine, every frame from the end of the entry to the death.
    void fireNow(float dt);
    // Side behaviours and phases.
    void Hua(float dt);
    void huanYing(float dt);
    void boss4ChangeState();
    void boss5Upstate(float dt);
    void boss5Fire(int mode);
    void addDialogue(int dialogueKind, int firstPage, int pageCount);
    void bossWow(float dt);

    // Call-backs of the entry and the death.
    void startFighting();
    void startDeathDialogue();
    void leaveAfterDialogue();
    void removeBoss();

    // Armature event call-backs (movement complete; frame event "jumpEnd").
    void onBossMovementEvent(engine::Armature* armature, engine::MovementEventType type, const std::string& movementID);
    void onBossFrameEvent(engine::Bone* bone, const std::string& eventName, int originFrame, int currentFrame);

    int kind = 0;
    // Kind 3: the volleys of the running sweep or dash fire while set.
    bool trailFire = false;
    // The entry has started.
    bool entered = false;
    KolHaemalStrandLayer* hpBar = nullptr;
    // npcHpRate x 300 for every kind (before the level-6 reduction of kind 6).
    float fullHp = 0.0f;
    float bodyScale = 1.0f;
    float aimAngle = 0.0f;
    int fireFrame = 0;
    // Frames left of the hit movement of kinds 3 and 4.
    int hitAnimFrames = 0;
    // Kinds 1-5, 7: 0 sway left, 1 sway right, -1 hold still. Kind 6: 0 pick
    // a new wander target, -1 busy.
    int moveState = 0;
    // Attack pattern; -1 while kind 3 waits between patterns.
    int firePattern = 0;
    // Kind 4: the hit box of each state.
    std::vector<engine::Size> stateHitSizes;
    int boss4State = 0;
    // Kind 5: 0 walking, 1 jumps in stance 1, 2 standing, 3 jumps in stance 2.
    int boss5State = 0;
    std::vector<engine::Sprite*> groundStrips;
    int boss5StateFrames = 0;
    int jumpCount = 0;
    float facing = 1.0f;
    int jumpFireMode = 0;
    // The page the speech bubble shows.
    int dialogueLine = 0;

    // The hop landings of kinds 2 and 4, fixed when the hop starts.
    enum class Stomp { Kind2Small, Kind2Big, Kind4Stage2Small, Kind4Stage2Big, Kind4Stage3Small, Kind4Stage3Big };

private:
    Qom_boss() = default;

    KolGameScene* battle() const;
    // One type-1 bullet of this boss.
    void fire(const BossShot& shot);
    // The angle of a bullet from `from` toward the hero.
    float aimAtHero(const engine::Vec2& from) const;
    // The ground-hit flash "vek_boss4_effect_0.png" on the boss node.
    void addImpactEffect(const engine::Vec2& at, float scale, int frames, float delay, float removeAfter);
    void playMovement(int index);
    void playSound(const std::string& file);
    void shake(float amplitude);

    void fireKind1Or7();
    void fireKind2();
    void fireKind3();
    void fireKind4();
    void fireKind5();
    void fireKind6();
    void startKind3Dash(float delay, int which);
    void startHop(bool big, Stomp member);
    void startKind6Hop(bool five);
    void stompLanding(Stomp member, const engine::Vec2& offset);
    void summonMinions(bool five);
    void startDeath();
    void playDeathMove();

    bool removed = false;
};

}  // namespace Vantor

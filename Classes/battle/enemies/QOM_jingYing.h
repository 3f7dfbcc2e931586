// The elite enemy: a large enemy of four kinds sent in the middle or at the
// end of a level. It flies down to its station at (240, 550), bobs there,
// sways (kinds 1 and 4) or dashes along its row (kinds 2 and 3), fires its
// kind's volley every 120 frames, now and then shows a speech bubble,
// flinches when hit, rams the hero, and when destroyed on screen bursts into
// a big blast, two rings of award items and usually a red envelope.
#pragma once

#include "battle/enemies/KolEnemyBase.h"
#include "engine.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class KolGameScene;
class KolHaemalStrandLayer;

class QOM_jingYing : public KolEnemyBase {
public:
    // kind 1-4; serial: the director's running number; tag is not used.
    static QOM_jingYing* create(int kind, int serial, int tag);
    ~QOM_jingYing() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    using KolEnemyBase::init;
    virtual bool init(int kind, int serial, int tag);

    void initArmature();
    void initHp();
    // Entry, then the sway or the dashes, every frame while scheduled.
    void setMoveLocus(float dt);
    // Counts the frames of fire: a volley at 2 + 120 n, a bubble at 10 + 500 n.
    void fireNow(float dt);
    void beHit();
    // True when the elite rammed the hero (it then dies).
    bool Collision();
    // The death: own bullets vanish, then the death movement and the drops.
    void thisRemove();
    // The death burst and drops at pos.
    void createProp(const engine::Vec2& pos);
    // Opens the speech bubble of `kind` at page `line`, `repeat` times.
    void addDialogue(int kind, int line, int repeat);

    int kind = 1;
    bool entered = false;
    KolHaemalStrandLayer* hpBar = nullptr;
    float bodyScale = 1.0f;
    int fireFrame = 0;
    int hitAnimFrames = 0;
    int moveState = 0;
    int dialogueLine = 0;
    // The bubble and its page while one has been opened.
    engine::Sprite* dialogueBubble = nullptr;
    engine::Sprite* dialogueText = nullptr;

private:
    QOM_jingYing() = default;
    void finishDeath();
    void fireVolley();

    // The death movement has started (by hp or by a ram); it runs once.
    bool _dying = false;
    bool _left = false;
};

}  // namespace Vantor

/*
 * Turns level tables into battle events, one frame at a time. The builder functions only pack
 * their arguments into a ScriptCall, so nothing happens while a table is being built.
 * runScriptFrame takes the current step and frame from the director, picks the matching rows and
 * unpacks each call into a method of LevelScriptActions. DirectorScriptActions then passes most of
 * these on to the director. Builders and the switch in runScriptFrame must agree on which args and
 * flags slot holds what, since the slots carry no names.
 */
#include "battle/levels/LevelScript.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Random.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/weapons/KolPropManager.h"

namespace Vantor {

// Decides whether a rule holds on this frame of the step. An At rule needs the exact frame, while
// a From rule holds again on every later one, which is how the closing checks repeat.
bool FrameRule::matches(int scriptFrame, const KolEnemyManager& director) const {
    switch (kind) {
        case FrameKind::At:
            return scriptFrame == frame;
        case FrameKind::From:
        // Treated like From here; runScriptFrame adds the "otherwise" part, as it knows whether an
        // earlier row ran.
        case FrameKind::OtherwiseFrom:
            return scriptFrame >= frame;
        case FrameKind::Every:
            // The period test comes first because a zero period would divide by zero. With period
            // 300 and frame 1399 the rule holds on 1399, 1699 and 1999, but not on 1500, where the
            // remainder is 101.
            return period > 0 && scriptFrame >= frame && (scriptFrame - frame) % period == 0;
        case FrameKind::When:
            // A rule with no test set does not match.
            return test && test(director);
    }
    return false;
}

namespace {

// Sets the op alone; the other fields keep ScriptCall's initial values, so a builder fills just
// the slots its op reads.
ScriptCall make(ScriptOp op) {
    ScriptCall call;
    call.op = op;
    return call;
}

// Rolls the horizontal spread when the row runs, not when the table is built, so a repeating row
// gets a new x each time. An x of 240 with a spread of 30 lands between about 210 and 270. A
// spread of zero or less leaves x alone and draws no random number.
engine::Vec2 place(const ScriptPos& pos) {
    float x = pos.x;
    if (pos.xSpread > 0) x += static_cast<float>(engine::random(-pos.xSpread, pos.xSpread));
    return engine::Vec2(x, pos.y);
}

}  // namespace

ScriptCall createGroup(int group, bool fires, bool jitter) {
    ScriptCall c = make(ScriptOp::Group);
    c.args[0] = group;
    c.flags[0] = fires;
    c.flags[1] = jitter;
    return c;
}

// The start goes into at and the end into to; z, though the last parameter, travels in args[3].
ScriptCall QOM_createNpc(int category, int look, int move, ScriptPos from, ScriptPos to, bool fires, int z) {
    ScriptCall c = make(ScriptOp::Npc);
    c.args[0] = category;
    c.args[1] = look;
    c.args[2] = move;
    c.args[3] = z;
    c.at = from;
    c.to = to;
    c.flags[0] = fires;
    return c;
}

ScriptCall QOM_createBoss(int category, int kind, int tag) {
    ScriptCall c = make(ScriptOp::Boss);
    c.args[0] = category;
    c.args[1] = kind;
    c.args[2] = tag;
    return c;
}

ScriptCall QOM_createNiaoLong(int kind) {
    ScriptCall c = make(ScriptOp::NiaoLong);
    c.args[0] = kind;
    return c;
}

ScriptCall QOM_ZhangAi(int kind, ScriptPos position) {
    ScriptCall c = make(ScriptOp::ZhangAi);
    c.args[0] = kind;
    c.at = position;
    return c;
}

ScriptCall createProp(int category, int subtype, ScriptPos position) {
    ScriptCall c = make(ScriptOp::Prop);
    c.args[0] = category;
    c.args[1] = subtype;
    c.at = position;
    return c;
}

ScriptCall setBgBlack(bool dark) {
    ScriptCall c = make(ScriptOp::BgBlack);
    c.flags[0] = dark;
    return c;
}

ScriptCall setBgSpeed(int speed) {
    ScriptCall c = make(ScriptOp::BgSpeed);
    c.args[0] = speed;
    return c;
}

ScriptCall showWarning() {
    return make(ScriptOp::Warning);
}

ScriptCall setPlayerFire(bool enabled) {
    ScriptCall c = make(ScriptOp::PlayerFire);
    c.flags[0] = enabled;
    return c;
}

ScriptCall showLiBao_LevelMid() {
    return make(ScriptOp::LevelMidOffer);
}

ScriptCall checkNow() {
    return make(ScriptOp::CheckNow);
}

ScriptCall checkWin() {
    return make(ScriptOp::CheckWin);
}

// Keeps the name as a pointer without copying the text, so it must outlive the table; a string
// literal does.
ScriptCall call(const char* name, ScriptFunction function) {
    ScriptCall c = make(ScriptOp::Function);
    c.name = name;
    c.function = function;
    return c;
}

// Runs every matching row in table order, so several can act on one frame. The whole table is
// scanned, so rows need not be sorted by step.
void runScriptFrame(const LevelScript& script, KolEnemyManager& director, LevelScriptActions& actions) {
    // The step is read once: a row that moves to another step (a balloon
    // level's end, say) leaves the rest of this frame to the old step.
    const int step = director.scriptStep;
    const int frame = director.scriptFrame;
    bool ran = false;
    for (const ScriptRow& row : script) {
        // The step is compared first, so a When test is called just for rows of the current step.
        // It gets the live director and sees what earlier rows changed this frame.
        if (row.step != step || !row.frame.matches(frame, director)) continue;
        // An OtherwiseFrom row must stand below the rows it gives way to. If it starts at 101
        // under a From row starting at 201, it runs on frames 101 to 200 and is skipped after
        // that.
        if (row.frame.kind == FrameKind::OtherwiseFrom && ran) continue;
        // An OtherwiseFrom row sets this too, so of two that match, the first wins.
        ran = true;
        const ScriptCall& c = row.action;
        switch (c.op) {
            case ScriptOp::Group:
                actions.createGroup(c.args[0], c.flags[0], c.flags[1]);
                break;
            case ScriptOp::Npc:
                // Both ends go through place separately, so each rolls its own spread.
                actions.QOM_createNpc(c.args[0], c.args[1], c.args[2], place(c.at), place(c.to), c.flags[0], c.args[3]);
                break;
            case ScriptOp::Boss:
                actions.QOM_createBoss(c.args[0], c.args[1], c.args[2]);
                break;
            case ScriptOp::NiaoLong:
                actions.QOM_createNiaoLong(c.args[0]);
                break;
            case ScriptOp::ZhangAi:
                actions.QOM_ZhangAi(c.args[0], place(c.at));
                break;
            case ScriptOp::Prop:
                actions.createProp(c.args[0], c.args[1], place(c.at));
                break;
            case ScriptOp::BgBlack:
                actions.setBgBlack(c.flags[0]);
                break;
            case ScriptOp::BgSpeed:
                actions.setBgSpeed(c.args[0]);
                break;
            case ScriptOp::Warning:
                actions.showWarning();
                break;
            case ScriptOp::PlayerFire:
                actions.setPlayerFire(c.flags[0]);
                break;
            case ScriptOp::LevelMidOffer:
                actions.showLiBao_LevelMid();
                break;
            case ScriptOp::CheckNow:
                actions.checkNow();
                break;
            case ScriptOp::CheckWin:
                actions.checkWin();
                break;
            case ScriptOp::Function:
                // The actions object receives a printable name even when the call has none.
                actions.runFunction(c.name ? c.name : "?", c.function);
                break;
        }
    }
}

// Returns the highest step number, not a count of distinct steps: rows for steps 1, 2 and 4 give
// 4. An empty script gives 0.
int stepCount(const LevelScript& script) {
    int steps = 0;
    for (const ScriptRow& row : script) steps = std::max(steps, row.step);
    return steps;
}

// ---- the director's own actions ------------------------------------------------

void DirectorScriptActions::createGroup(int group, bool fires, bool jitter) {
    director.createGroup(group, fires, jitter);
}

void DirectorScriptActions::QOM_createNpc(int category, int look, int move, const engine::Vec2& from,
                                          const engine::Vec2& to, bool fires, int z) {
    director.QOM_createNpc(category, look, move, from, to, fires, z);
}

void DirectorScriptActions::QOM_createBoss(int category, int kind, int tag) {
    director.QOM_createBoss(category, kind, tag);
}

void DirectorScriptActions::QOM_createNiaoLong(int kind) {
    director.QOM_createNiaoLong(kind);
}

void DirectorScriptActions::QOM_ZhangAi(int kind, const engine::Vec2& position) {
    director.QOM_ZhangAi(kind, position);
}

// Goes through the battle scene's prop manager, not the director, and does nothing when either the
// scene or the manager is absent.
void DirectorScriptActions::createProp(int category, int subtype, const engine::Vec2& position) {
    KolGameScene* battle = KolGameScene::getInstance();
    if (battle && battle->propManager) battle->propManager->createProp(category, subtype, position);
}

void DirectorScriptActions::setBgBlack(bool dark) {
    director.setBgBlack(dark);
}

void DirectorScriptActions::setBgSpeed(int speed) {
    director.setBgSpeed(speed);
}

void DirectorScriptActions::showWarning() {
    director.showWarning();
}

void DirectorScriptActions::setPlayerFire(bool enabled) {
    director.setPlayerFire(enabled);
}

// The row carries no level number, so the current one is read when the row runs.
void DirectorScriptActions::showLiBao_LevelMid() {
    director.showLiBao_LevelMid(currentLevelID);
}

void DirectorScriptActions::checkNow() {
    director.checkNow();
}

void DirectorScriptActions::checkWin() {
    director.checkWin();
}

// The name is not used here, and an empty function is skipped.
void DirectorScriptActions::runFunction(const char*, ScriptFunction function) {
    if (function) function(director);
}

}  // namespace Vantor

// Level scripts as tables, and the one step machine that runs any of them.
//
// HOW TO WRITE A LEVEL
//
// A level's script is a LevelScript: a list of rows, one row per rule of the
// level's timeline, each row {step, frame rule, call}. One table per level,
// in its own file next to this one (Level1Script.cpp, ...), declared in
// LevelScripts.h and run by the level's QOM_guan1_N entry point.
//
//     const LevelScript kLevel1Script = {
//         {1, at(1), createGroup(4, false, false)},
//         {1, at(100), createGroup(1, false, true)},
//         {1, from(201), checkNow()},
//         {2, at(1), setBgBlack(true)},       // two calls on one frame:
//         {2, at(1), setBgSpeed(3)},          // two rows, in their order
//         ...
//         {13, from(501), checkWin()},
//     };
//
// Step: the value of the director's scriptStep the row belongs to (1 is the
// level's first step; -1, the ended level, matches no row).
//
// Frame rule, tested against scriptFrame (1 on a step's first frame; the
// driver counts it before it runs the script):
//   at(F)          on frame F only;
//   from(F)        on every frame from F on: a step's end rule, whose call is
//                  checkNow() (or checkWin() in the last step); from(1) is
//                  "every frame";
//   every(N, F)    on frame F and every N-th frame after it: frame >= F and
//                  (frame - F) mod N == 0;
//   when(test)     on every frame on which the named test of the director
//                  holds (a countdown run out, say); test is a
//                  bool (*)(const KolEnemyManager&);
//   otherwiseFrom(F)  from F on, but only on frames on which no earlier row
//                  of the step has run: an end rule that a timed row of the
//                  same frame replaces (the tutorial's steps end so).
//
// Order: the rows of the current step run in the order of the table, all
// rules tested on the same frame. Write the rows in the order the level's
// design lists them: calls joined by "then" as consecutive rows, and an
// "every N frames" row after its step's end rule when the design says it is
// tested after it (the end rule's checkNow only starts the pause, so the
// rows after it still run on that frame). The step is read once a frame: a
// row that sets scriptStep itself leaves the rest of that frame to the step
// it was in.
//
// Calls are named and ordered like the director's own operations:
//   createGroup(group, fires, jitter)           a wave formation
//   QOM_createNpc(category, look, move, from, to, fires, z)
//   QOM_createBoss(category, kind, tag)         1 elite, 2 boss
//   QOM_createNiaoLong(kind)                    a captive cage
//   QOM_ZhangAi(kind, {x, y})                   3 missile at x, y; 4 at hero
//   createProp(category, subtype, {x, y})       on the pickup prop layer;
//                                               randomX(x, spread, y) puts x
//                                               at x + an integer drawn from
//                                               -spread to spread
//   setBgBlack(on), setBgSpeed(speed), showWarning(), setPlayerFire(on)
//   showLiBao_LevelMid()                        the mid-level offer
//   checkNow(), checkWin()                      the end rules
//   call("name", function)                      a row that needs code of its
//                                               own: a void (*)(KolEnemyManager&),
//                                               named for logs and transcripts
// A new kind of call gets a builder here, a ScriptOp, a method of
// LevelScriptActions and its line in the machine's dispatch.
//
// Levels that share a plan share a function that makes their rows from what
// differs (see RescuePlan.h).
//
// The machine dispatches every call through LevelScriptActions: the
// director's own actions in a battle (DirectorScriptActions), a recorder in
// the tests (tests/game/scripts/: a new level joins the table of levels
// there, and TARVOQUEST_WRITE_GOLDEN=1 writes a transcript to check by eye).
#pragma once

#include <vector>

#include "base/Types.h"

namespace Vantor {

class KolEnemyManager;

using ScriptFunction = void (*)(KolEnemyManager& director);
using ScriptTest = bool (*)(const KolEnemyManager& director);

enum class FrameKind { At, From, Every, When, OtherwiseFrom };

struct FrameRule {
    FrameKind kind = FrameKind::At;
    int frame = 0;
    int period = 0;
    ScriptTest test = nullptr;

    bool matches(int scriptFrame, const KolEnemyManager& director) const;
};

constexpr FrameRule at(int frame) {
    return {FrameKind::At, frame, 0, nullptr};
}
constexpr FrameRule from(int frame) {
    return {FrameKind::From, frame, 0, nullptr};
}
constexpr FrameRule every(int period, int first) {
    return {FrameKind::Every, first, period, nullptr};
}
constexpr FrameRule when(ScriptTest test) {
    return {FrameKind::When, 0, 0, test};
}
constexpr FrameRule otherwiseFrom(int frame) {
    return {FrameKind::OtherwiseFrom, frame, 0, nullptr};
}

enum class ScriptOp {
    Group,
    Npc,
    Boss,
    NiaoLong,
    ZhangAi,
    Prop,
    BgBlack,
    BgSpeed,
    Warning,
    PlayerFire,
    LevelMidOffer,
    CheckNow,
    CheckWin,
    Function,
};

// A position of a row; xSpread > 0 draws the x anew each time the row runs.
struct ScriptPos {
    float x = 0.0f;
    float y = 0.0f;
    int xSpread = 0;
};

constexpr ScriptPos randomX(float x, int spread, float y) {
    return {x, y, spread};
}

struct ScriptCall {
    ScriptOp op = ScriptOp::Group;
    // The integer arguments in the order of the call (group; category, look,
    // move, z; category, kind, tag; kind; category, subtype; speed).
    int args[4] = {0, 0, 0, 0};
    // fires, jitter; the on of setBgBlack and setPlayerFire.
    bool flags[2] = {false, false};
    ScriptPos at;  // the position, or the npc's start
    ScriptPos to;  // the npc's target
    ScriptFunction function = nullptr;
    const char* name = nullptr;
};

ScriptCall createGroup(int group, bool fires, bool jitter);
ScriptCall QOM_createNpc(int category, int look, int move, ScriptPos from, ScriptPos to, bool fires, int z);
ScriptCall QOM_createBoss(int category, int kind, int tag);
ScriptCall QOM_createNiaoLong(int kind);
ScriptCall QOM_ZhangAi(int kind, ScriptPos position);
ScriptCall createProp(int category, int subtype, ScriptPos position);
ScriptCall setBgBlack(bool dark);
ScriptCall setBgSpeed(int speed);
ScriptCall showWarning();
ScriptCall setPlayerFire(bool enabled);
ScriptCall showLiBao_LevelMid();
ScriptCall checkNow();
ScriptCall checkWin();
ScriptCall call(const char* name, ScriptFunction function);

struct ScriptRow {
    int step = 0;
    FrameRule frame;
    ScriptCall action;
};

using LevelScript = std::vector<ScriptRow>;

// What the rows act through.
class LevelScriptActions {
public:
    virtual ~LevelScriptActions() = default;
    virtual void createGroup(int group, bool fires, bool jitter) = 0;
    virtual void QOM_createNpc(int category, int look, int move, const engine::Vec2& from, const engine::Vec2& to,
                               bool fires, int z) = 0;
    virtual void QOM_createBoss(int category, int kind, int tag) = 0;
    virtual void QOM_createNiaoLong(int kind) = 0;
    virtual void QOM_ZhangAi(int kind, const engine::Vec2& position) = 0;
    virtual void createProp(int category, int subtype, const engine::Vec2& position) = 0;
    virtual void setBgBlack(bool dark) = 0;
    virtual void setBgSpeed(int speed) = 0;
    virtual void showWarning() = 0;
    virtual void setPlayerFire(bool enabled) = 0;
    virtual void showLiBao_LevelMid() = 0;
    virtual void checkNow() = 0;
    virtual void checkWin() = 0;
    virtual void runFunction(const char* name, ScriptFunction function) = 0;
};

// The director's own actions.
class DirectorScriptActions : public LevelScriptActions {
public:
    explicit DirectorScriptActions(KolEnemyManager& director) : director(director) {}
    void createGroup(int group, bool fires, bool jitter) override;
    void QOM_createNpc(int category, int look, int move, const engine::Vec2& from, const engine::Vec2& to, bool fires,
                       int z) override;
    void QOM_createBoss(int category, int kind, int tag) override;
    void QOM_createNiaoLong(int kind) override;
    void QOM_ZhangAi(int kind, const engine::Vec2& position) override;
    void createProp(int category, int subtype, const engine::Vec2& position) override;
    void setBgBlack(bool dark) override;
    void setBgSpeed(int speed) override;
    void showWarning() override;
    void setPlayerFire(bool enabled) override;
    void showLiBao_LevelMid() override;
    void checkNow() override;
    void checkWin() override;
    void runFunction(const char* name, ScriptFunction function) override;

private:
    KolEnemyManager& director;
};

// One frame of a script: runs, in table order, every row of the director's
// scriptStep whose frame rule holds at its scriptFrame.
void runScriptFrame(const LevelScript& script, KolEnemyManager& director, LevelScriptActions& actions);

// The number of steps of a script: its highest step.
int stepCount(const LevelScript& script);

}  // namespace Vantor

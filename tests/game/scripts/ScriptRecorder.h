// A recorder in place of the director's own script actions: it writes every
// call a level script makes as a transcript line "<frame> <step>:<frame>
// <call>" (the first number counts battle frames from the level's first
// script frame), keeps the director's own staging (background, warning, the
// end rules), and answers each spawn with a stand-in enemy that leaves the
// enemy list after a set number of frames, so the steps run on as if the
// player cleared their waves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/levels/LevelScript.h"

namespace scripttest {

// Leaves the director's list (and the scene) after `life` frames.
class StandInEnemy : public Vantor::KolEnemyBase {
public:
    static StandInEnemy* make(int life);
    void update(float dt) override;
    int framesLeft = 0;
};

class ScriptRecorder : public Vantor::LevelScriptActions {
public:
    explicit ScriptRecorder(Vantor::KolEnemyManager& director) : director(director), own(director) {}

    // Frames a stand-in lives, by the step it was spawned in (default 30).
    std::function<int(int step)> lifeOfStep = [](int) { return 30; };
    std::vector<std::string> lines;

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
    void runFunction(const char* name, Vantor::ScriptFunction function) override;

private:
    void write(const std::string& call);
    void spawn();

    Vantor::KolEnemyManager& director;
    Vantor::DirectorScriptActions own;
    long firstFrame = -1;
};

// The transcript file next to the tests; TARVOQUEST_WRITE_GOLDEN=1 makes
// compareWithGolden write it instead of comparing, under the file's own
// header (a new file's names its format). A rewritten transcript is checked
// by eye against the level's description before it is committed.
std::string goldenPath(const std::string& name);
std::vector<std::string> readLines(const std::string& path);
void compareWithGolden(const std::vector<std::string>& lines, const std::string& name,
                       const std::string& format = "battle frame, step:frame, call");

}  // namespace scripttest

#include "ScriptRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "director/Director.h"

namespace scripttest {

namespace {

std::string b(bool value) {
    return value ? "true" : "false";
}

// %g drops trailing zeros and keeps six significant digits, so (240.0, 123.4567) becomes "(240,
// 123.457)".
std::string xy(const engine::Vec2& at) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%g, %g)", at.x, at.y);
    return text;
}

}  // namespace

StandInEnemy* StandInEnemy::make(int life) {
    auto* enemy = new StandInEnemy();
    enemy->init();
    enemy->autorelease();
    enemy->framesLeft = life;
    enemy->scheduleUpdate();
    return enemy;
}

void StandInEnemy::update(float) {
    // Counts calls and ignores the time passed: a life of 30 ends on the 30th update, a life of 1
    // or less on the first.
    if (--framesLeft > 0) return;
    unscheduleUpdate();
    // The list entry goes first, while getParent() still finds the director. The removal from the
    // parent stays last, as it may drop the last reference to this object.
    if (auto* director = dynamic_cast<Vantor::KolEnemyManager*>(getParent())) director->enemies.eraseObject(this);
    removeFromParent();
}

void ScriptRecorder::write(const std::string& call) {
    const long now = engine::Director::currentFrame();
    // Dates the level's start back to script frame 1, even if the first call comes later. A first
    // call on engine frame 500 with scriptFrame 3 gives firstFrame 498, and the line starts with
    // 500 - 498 + 1 = 3.
    if (firstFrame < 0) firstFrame = now - (director.scriptFrame - 1);
    lines.push_back(std::to_string(now - firstFrame + 1) + " " + std::to_string(director.scriptStep) + ":" +
                    std::to_string(director.scriptFrame) + " " + call);
}

void ScriptRecorder::spawn() {
    StandInEnemy* enemy = StandInEnemy::make(lifeOfStep(director.scriptStep));
    director.addChild(enemy);
    director.enemies.pushBack(enemy);
}

void ScriptRecorder::createGroup(int group, bool fires, bool jitter) {
    write("createGroup(" + std::to_string(group) + ", " + b(fires) + ", " + b(jitter) + ")");
    spawn();
}

void ScriptRecorder::QOM_createNpc(int category, int look, int move, const engine::Vec2& from, const engine::Vec2& to,
                                   bool fires, int z) {
    write("QOM_createNpc(" + std::to_string(category) + ", " + std::to_string(look) + ", " + std::to_string(move) +
          ", " + xy(from) + ", " + xy(to) + ", " + b(fires) + ", " + std::to_string(z) + ")");
    spawn();
}

void ScriptRecorder::QOM_createBoss(int category, int kind, int tag) {
    write("QOM_createBoss(" + std::to_string(category) + ", " + std::to_string(kind) + ", " + std::to_string(tag) +
          ")");
    spawn();
}

void ScriptRecorder::QOM_createNiaoLong(int kind) {
    write("QOM_createNiaoLong(" + std::to_string(kind) + ")");
    spawn();
}

void ScriptRecorder::QOM_ZhangAi(int kind, const engine::Vec2& position) {
    write("QOM_ZhangAi(" + std::to_string(kind) + ", " + xy(position) + ")");
}

void ScriptRecorder::createProp(int category, int subtype, const engine::Vec2& position) {
    write("createProp(" + std::to_string(category) + ", " + std::to_string(subtype) + ", " + xy(position) + ")");
}

void ScriptRecorder::setBgBlack(bool dark) {
    write("setBgBlack(" + b(dark) + ")");
    own.setBgBlack(dark);
}

void ScriptRecorder::setBgSpeed(int speed) {
    write("setBgSpeed(" + std::to_string(speed) + ")");
    own.setBgSpeed(speed);
}

void ScriptRecorder::showWarning() {
    write("showWarning()");
    own.showWarning();
}

void ScriptRecorder::setPlayerFire(bool enabled) {
    write("setPlayerFire(" + b(enabled) + ")");
    own.setPlayerFire(enabled);
}

void ScriptRecorder::showLiBao_LevelMid() {
    write("showLiBao_LevelMid()");
}

void ScriptRecorder::checkNow() {
    // Kept from before the call, so that the text names the step that was checked even if the
    // director has moved on; the line's prefix shows the step after it.
    const int step = director.scriptStep;
    own.checkNow();
    if (!director.isScheduled(schedule_selector(Vantor::KolEnemyManager::QOM_guanKa))) {
        write("checkNow() ends step " + std::to_string(step));
    }
}

void ScriptRecorder::checkWin() {
    const bool over = director.levelOver;
    const int step = director.scriptStep;
    const int frame = director.scriptFrame;
    own.checkWin();
    // Both flags are needed: the line is written on the one call that turns levelOver on, not on
    // later calls.
    if (!over && director.levelOver) {
        // checkWin has already set the step to -1: write the frame it ran on.
        const int endedStep = director.scriptStep;
        const int endedFrame = director.scriptFrame;
        director.scriptStep = step;
        director.scriptFrame = frame;
        write("checkWin() ends the level");
        // The director gets its ended state back, so recording leaves no trace in it.
        director.scriptStep = endedStep;
        director.scriptFrame = endedFrame;
    }
}

void ScriptRecorder::runFunction(const char* name, Vantor::ScriptFunction function) {
    // Written before the function runs, so any lines recorded during the run follow its name.
    write(std::string(name) + "()");
    own.runFunction(name, function);
}

std::string goldenPath(const std::string& name) {
    return std::string(TARVOQUEST_SOURCE_DIR) + "/tests/game/scripts/" + name;
}

// A file that can't be opened gives an empty list, which compareWithGolden reports as a missing
// transcript.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

void compareWithGolden(const std::vector<std::string>& lines, const std::string& name, const std::string& format) {
    const std::string path = goldenPath(name);
    const char* write = std::getenv("TARVOQUEST_WRITE_GOLDEN");
    // Any value but exactly "1" still compares. In write mode nothing is asserted.
    if (write && std::string(write) == "1") {
        // The file's header (its leading comment lines, the note of its
        // review among them) stays; a new file gets the format line only.
        std::vector<std::string> header;
        {
            // The inner block closes the input before the same path is opened, and emptied, for
            // writing.
            std::ifstream in(path);
            for (std::string line; std::getline(in, line) && !line.empty() && line[0] == '#';) header.push_back(line);
        }
        if (header.empty()) header.push_back("# " + format + " (written by the test with TARVOQUEST_WRITE_GOLDEN=1)");
        std::ofstream out(path);
        for (const std::string& line : header) out << line << "\n";
        for (const std::string& line : lines) out << line << "\n";
        return;
    }
    const std::vector<std::string> golden = readLines(path);
    ASSERT_FALSE(golden.empty()) << "no transcript at " << path;
    // Runs to the longer list, so a missing or an extra call fails too: with 5 golden lines and 4
    // recorded, the fifth compares "(nothing)" with the golden line.
    const size_t n = std::max(golden.size(), lines.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string want = i < golden.size() ? golden[i] : "(nothing)";
        const std::string got = i < lines.size() ? lines[i] : "(nothing)";
        // Stops at the first difference, since later lines would mostly repeat it. The number
        // counts transcript lines without the header or blank lines.
        ASSERT_EQ(got, want) << "line " << i + 1 << " of " << name;
    }
}

}  // namespace scripttest

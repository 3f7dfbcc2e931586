// The level scripts and the step machine that runs them: each table's shape
// (its steps and their end rules, the mid-level offers, the balloon
// missiles), the frame rules, and every level played through a recorder
// whose stand-in enemies leave on their own, against the transcripts kept
// next to this file (level<N>_transcript.txt for levels 1 to 30 and the
// tutorial, 99; the hammer levels' transcripts are what their mode does).
// TARVOQUEST_WRITE_GOLDEN=1 rewrites them under their reviewed headers; a
// rewritten transcript is checked against the level's description before it
// is committed. The balloon levels 11 and 26 end their first step themselves
// and have tests of their own at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>

#include "BattleFixture.h"
#include "LevelPilot.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "ScriptRecorder.h"
#include "armature/Armature.h"
#include "battle/enemies/QOM_hummar.h"
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/levels/LevelScripts.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"

namespace {

using Vantor::FrameKind;
using Vantor::LevelScript;
using Vantor::ScriptOp;
using Vantor::ScriptRow;

// Ties a level's number, which starts its battle, to its script table and to the shape that table
// must have. The table tests read the script directly, while the run test plays the level by
// number, so number and script must name the same level.
struct Level {
    int number;
    const LevelScript* script;
    // Also the number of the last step, as steps count from 1. With 13 steps, steps 1 to 12 lead
    // on and step 13 tests for the win.
    int steps;
    int offerStep;  // 0: no mid-level offer
};

// Levels 11 and 26 stay out of this list: their step 1 has no end rule, and the shape test demands
// one for each step. Adding a level here puts it under the shape test, the offer test and the full
// run.
const Level kLevels[] = {
    {1, &Vantor::kLevel1Script, 13, 7},   {2, &Vantor::kLevel2Script, 15, 7},   {4, &Vantor::kLevel4Script, 20, 10},
    {5, &Vantor::kLevel5Script, 14, 0},   {6, &Vantor::kLevel6Script, 10, 0},   {7, &Vantor::kLevel7Script, 11, 0},
    {8, &Vantor::kLevel8Script, 20, 0},   {9, &Vantor::kLevel9Script, 16, 0},   {12, &Vantor::kLevel12Script, 14, 0},
    {13, &Vantor::kLevel13Script, 11, 0}, {14, &Vantor::kLevel14Script, 20, 0}, {15, &Vantor::kLevel15Script, 16, 0},
    {16, &Vantor::kLevel16Script, 14, 0}, {17, &Vantor::kLevel17Script, 16, 0}, {19, &Vantor::kLevel19Script, 20, 0},
    {20, &Vantor::kLevel20Script, 16, 0}, {21, &Vantor::kLevel21Script, 11, 0}, {22, &Vantor::kLevel22Script, 20, 0},
    {23, &Vantor::kLevel23Script, 24, 0}, {24, &Vantor::kLevel24Script, 19, 0}, {27, &Vantor::kLevel27Script, 14, 0},
    {29, &Vantor::kLevel29Script, 25, 0}, {30, &Vantor::kLevel30Script, 28, 0},
};

// The rows of a script's step, in table order.
std::vector<ScriptRow> rowsOfStep(const LevelScript& script, int step) {
    // The rows are copies, so a caller may change one to build an expected row without touching
    // the table. Callers also index the result and take its last row, so the table's order has to
    // survive.
    std::vector<ScriptRow> rows;
    for (const ScriptRow& row : script)
        if (row.step == step) rows.push_back(row);
    return rows;
}

// The step number is left out on purpose, since a replayed row sits in another step than the row
// it repeats, and the call's name is not compared either. A new field in ScriptRow or ScriptCall
// must be added here, or a replay that differs in it still counts as equal.
bool sameRow(const ScriptRow& a, const ScriptRow& b) {
    const Vantor::ScriptCall& x = a.action;
    const Vantor::ScriptCall& y = b.action;
    return a.frame.kind == b.frame.kind && a.frame.frame == b.frame.frame && a.frame.period == b.frame.period &&
           x.op == y.op && std::equal(std::begin(x.args), std::end(x.args), std::begin(y.args)) &&
           x.flags[0] == y.flags[0] && x.flags[1] == y.flags[1] && x.at.x == y.at.x && x.at.y == y.at.y &&
           x.at.xSpread == y.at.xSpread && x.function == y.function;
}

// Goes through the table twice: the first pass gathers the From row of each step, the second holds
// the other rows against it. The gathering has to be complete first, because the second pass looks
// up the end rule of whatever step a row belongs to.
TEST(LevelScriptTable, EveryStepHasOneEndRuleAfterItsTimedRows) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(testing::Message() << "level " << level.number);
        EXPECT_EQ(Vantor::stepCount(*level.script), level.steps);
        // Points into the script table, which outlives the test, so nothing is copied.
        std::map<int, const ScriptRow*> endRule;
        for (const ScriptRow& row : *level.script) {
            ASSERT_GE(row.step, 1);
            // Both At and Every rows are passed over here; a From row is what counts as an end
            // rule.
            if (row.frame.kind != FrameKind::From) continue;
            EXPECT_EQ(endRule.count(row.step), 0u) << "step " << row.step << " has two end rules";
            endRule[row.step] = &row;
        }
        for (int step = 1; step <= level.steps; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            // Fatal, because looking up a missing step in the map would insert a null pointer and
            // the next lines would follow it.
            ASSERT_EQ(endRule.count(step), 1u);
            // For a level of 10 steps this wants CheckNow in steps 1 to 9 and CheckWin in step 10.
            const ScriptOp want = step == level.steps ? ScriptOp::CheckWin : ScriptOp::CheckNow;
            EXPECT_EQ(endRule[step]->action.op, want);
        }
        for (const ScriptRow& row : *level.script) {
            // An At row matches a single frame. If that frame were not before the end rule's first
            // one, the step could be over before the row's turn came, and its wave would be lost.
            if (row.frame.kind == FrameKind::At) {
                EXPECT_LT(row.frame.frame, endRule[row.step]->frame.frame) << "step " << row.step;
                EXPECT_GE(row.frame.frame, 1);
            }
            // The end rules call only the end tests, and nothing else does.
            const bool endCall = row.action.op == ScriptOp::CheckNow || row.action.op == ScriptOp::CheckWin;
            // Comparing the two truth values tests both directions at once: a From row with
            // another call fails, and so does an end test on a timed row.
            EXPECT_EQ(endCall, row.frame.kind == FrameKind::From) << "step " << row.step;
        }
    }
}

// Looks for offers in the whole table and not just in the expected step, so a stray offer
// elsewhere, or in a level that should have none, fails too.
TEST(LevelScriptTable, MidLevelOfferOpensOnFrameOneBeforeTheFrameTwoWave) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(testing::Message() << "level " << level.number);
        std::vector<const ScriptRow*> offers;
        for (const ScriptRow& row : *level.script)
            if (row.action.op == ScriptOp::LevelMidOffer) offers.push_back(&row);
        if (level.offerStep == 0) {
            EXPECT_TRUE(offers.empty());
            continue;
        }
        // Fatal, as the lines below read the first element.
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0]->step, level.offerStep);
        EXPECT_EQ(offers[0]->frame.kind, FrameKind::At);
        EXPECT_EQ(offers[0]->frame.frame, 1);
        // The step's first wave comes on frame 2, after the offer.
        int firstWave = 0;
        // Takes the first Group row in table order, not the one with the lowest frame. Without
        // such a row in the step firstWave stays 0 and the check for 2 fails.
        for (const ScriptRow& row : *level.script)
            if (row.step == level.offerStep && row.action.op == ScriptOp::Group && firstWave == 0)
                firstWave = row.frame.frame;
        EXPECT_EQ(firstWave, 2);
    }
}

// The balloon missiles: armed by one row at most, which runs once.
TEST(LevelScriptTable, BalloonMissilesAreArmedOnceInTheLevelsThatArmThem) {
    // Zero can stand for "never" in the frame field because script frames count from 1, so no
    // timed row has frame 0.
    struct Case {
        int level;
        const LevelScript* script;
        int frame;  // of step 1; 0: never armed
    } cases[] = {
        {11, &Vantor::kLevel11Script, 100}, {12, &Vantor::kLevel12Script, 1}, {13, &Vantor::kLevel13Script, 0},
        {14, &Vantor::kLevel14Script, 1},   {15, &Vantor::kLevel15Script, 0}, {16, &Vantor::kLevel16Script, 1},
        {17, &Vantor::kLevel17Script, 0},   {4, &Vantor::kLevel4Script, 0},   {8, &Vantor::kLevel8Script, 0},
        {19, &Vantor::kLevel19Script, 0},   {20, &Vantor::kLevel20Script, 1}, {21, &Vantor::kLevel21Script, 1},
        {22, &Vantor::kLevel22Script, 0},   {23, &Vantor::kLevel23Script, 1}, {24, &Vantor::kLevel24Script, 1},
        {27, &Vantor::kLevel27Script, 1},   {29, &Vantor::kLevel29Script, 0}, {30, &Vantor::kLevel30Script, 1},
        {26, &Vantor::kLevel26Script, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        std::vector<const ScriptRow*> arming;
        // The row is recognised by the function it calls, not by its name, so a renamed row is
        // still found.
        for (const ScriptRow& row : *c.script)
            if (row.action.op == ScriptOp::Function && row.action.function == &Vantor::armBalloonMissiles)
                arming.push_back(&row);
        if (c.frame == 0) {
            EXPECT_TRUE(arming.empty());
            continue;
        }
        ASSERT_EQ(arming.size(), 1u);
        EXPECT_EQ(arming[0]->step, 1);
        EXPECT_EQ(arming[0]->frame.kind, FrameKind::At);
        EXPECT_EQ(arming[0]->frame.frame, c.frame);
    }
}

TEST(LevelScriptTable, RepeatedStepsPlayTheirFirstRunAgain) {
    // Steps first to last are played again from step again on. Level 30 has 2, 13 and 16, so step
    // 2 returns as step 16 and step 13 as step 27.
    struct Case {
        int level;
        const LevelScript* script;
        int first;
        int last;
        int again;
    } cases[] = {
        {23, &Vantor::kLevel23Script, 8, 15, 16},
        {29, &Vantor::kLevel29Script, 16, 20, 21},
        {30, &Vantor::kLevel30Script, 2, 13, 16},
    };
    for (const Case& c : cases) {
        for (int step = c.first; step <= c.last; ++step) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << " step " << step);
            const std::vector<ScriptRow> first = rowsOfStep(*c.script, step);
            // Shifts the step by its distance from the start of the run: level 29's step 20 gives
            // 20 - 16 + 21 = 25.
            const std::vector<ScriptRow> again = rowsOfStep(*c.script, step - c.first + c.again);
            // Fatal, because the loop below uses one index for both lists.
            ASSERT_EQ(first.size(), again.size());
            for (size_t i = 0; i < first.size(); ++i) {
                // Level 30's step 16 holds the fire of its frame-100 formation.
                const bool heldFire = c.level == 30 && step == 2 && first[i].frame.frame == 100;
                // The known differences are written into a copy of the expected row instead of
                // skipping the row, so its remaining fields are still compared.
                ScriptRow want = first[i];
                if (heldFire) want.action.flags[0] = false;
                // Level 29's step 20 leads on; its replay, step 25, ends the level.
                if (c.level == 29 && step == 20 && first[i].frame.kind == FrameKind::From)
                    want.action.op = ScriptOp::CheckWin;
                EXPECT_TRUE(sameRow(want, again[i])) << "row " << i;
            }
        }
    }
    // The held fire is the one difference, and step 2's formation does fire.
    const std::vector<ScriptRow> step2 = rowsOfStep(Vantor::kLevel30Script, 2);
    // Needed beside the loop above: that loop puts false into the expected flag, so it would also
    // pass if step 2 held its fire. The size check makes index 1 valid here, and in step 16 too,
    // whose row count was found equal.
    ASSERT_EQ(step2.size(), 3u);
    EXPECT_EQ(step2[1].action.op, ScriptOp::Group);
    EXPECT_EQ(step2[1].action.args[0], 11);
    EXPECT_TRUE(step2[1].action.flags[0]);
    EXPECT_FALSE(rowsOfStep(Vantor::kLevel30Script, 16)[1].action.flags[0]);
}

// Pins the last replayed step by its own values. The replay test compares steps with each other
// and would not notice if both runs changed in the same way.
TEST(LevelScriptTable, Level29LeadsOnFromStep20AndEndsAfterStep25) {
    // The table's final row has to be the end rule of the final step, so the order of the rows
    // matters here as well.
    const ScriptRow& last = Vantor::kLevel29Script.back();
    EXPECT_EQ(last.step, 25);
    EXPECT_EQ(last.frame.kind, FrameKind::From);
    EXPECT_EQ(last.frame.frame, 201);
    EXPECT_EQ(last.action.op, ScriptOp::CheckWin);
    const std::vector<ScriptRow> step25 = rowsOfStep(Vantor::kLevel29Script, 25);
    ASSERT_EQ(step25.size(), 2u);
    EXPECT_EQ(step25[0].action.op, ScriptOp::Group);
    EXPECT_EQ(step25[0].action.args[0], 12);
    EXPECT_TRUE(step25[0].action.flags[0]);
    EXPECT_TRUE(step25[0].action.flags[1]);
    const std::vector<ScriptRow> step20 = rowsOfStep(Vantor::kLevel29Script, 20);
    // One wave and one end rule, which puts the end rule at index 1.
    ASSERT_EQ(step20.size(), 2u);
    EXPECT_EQ(step20[1].action.op, ScriptOp::CheckNow);
    // Step 23, like step 18, waits until frame 401.
    EXPECT_EQ(rowsOfStep(Vantor::kLevel29Script, 23).back().frame.frame, 401);
    EXPECT_EQ(rowsOfStep(Vantor::kLevel29Script, 18).back().frame.frame, 401);
}

TEST(LevelScriptTable, FrameRules) {
    // The cases sit on both sides of each edge. every(300, 1399) takes the period first and then
    // the first frame: it runs on 1399, 1699 and 1999. Frame 1099 is a whole period before the
    // start, so it would match if only the remainder were tested, and it must not.
    struct Case {
        Vantor::FrameRule rule;
        int frame;
        bool runs;
    } cases[] = {
        {Vantor::at(100), 99, false},
        {Vantor::at(100), 100, true},
        {Vantor::at(100), 101, false},
        {Vantor::from(201), 200, false},
        {Vantor::from(201), 201, true},
        {Vantor::from(201), 5000, true},
        {Vantor::every(300, 1399), 1099, false},
        {Vantor::every(300, 1399), 1398, false},
        {Vantor::every(300, 1399), 1399, true},
        {Vantor::every(300, 1399), 1400, false},
        {Vantor::every(300, 1399), 1699, true},
        {Vantor::every(300, 1399), 1999, true},
        {Vantor::every(200, 100), 100, true},
        {Vantor::every(200, 100), 300, true},
    };
    // matches() takes the director as well as the frame, so a battle is started to have one, even
    // though the cases in the table depend on the frame alone.
    engine::test::Fixture fixture;
    battletest::startBattle(fixture, battletest::BattleSetup{});
    Vantor::KolEnemyManager* director = battletest::BattleLayers::director();
    ASSERT_NE(director, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        EXPECT_EQ(c.rule.matches(c.frame, *director), c.runs);
    }
    const Vantor::FrameRule countdownOver =
        Vantor::when([](const Vantor::KolEnemyManager& d) { return d.countdown.secondsLeft <= 0; });
    // Both calls use frame 7, so the change of answer can come only from the countdown: 1 second
    // left does not match, 0 does.
    director->countdown.secondsLeft = 1;
    EXPECT_FALSE(countdownOver.matches(7, *director));
    director->countdown.secondsLeft = 0;
    EXPECT_TRUE(countdownOver.matches(7, *director));
}

// A level played through the recorder from its first frame to its end.
class RecordedLevel {
public:
    // The battle comes first because it brings the director into being; the recorder is then built
    // on that director and handed to it. The fixture is kept by reference, so a test must declare
    // it before this object, which makes it go away after it.
    RecordedLevel(engine::test::Fixture& fixture, int level) : fixture(fixture) {
        battletest::BattleSetup setup;
        setup.level = level;
        battletest::startBattle(fixture, setup);
        director = battletest::BattleLayers::director();
        recorder = std::make_unique<scripttest::ScriptRecorder>(*director);
        director->scriptActions = recorder.get();
    }
    // The recorder dies with this object, so the director must not keep pointing at it. The
    // director is looked up again first, since the battle may have ended or been replaced, and
    // then the old pointer must not be written through.
    ~RecordedLevel() {
        if (battletest::BattleLayers::director() == director) director->scriptActions = nullptr;
    }
    // Until the level has ended; false when it has not within the frames.
    bool playToEnd(int maxFrames = 60 * 60 * 5) {
        // The hero is protected inside the condition, so the protection is renewed as the frames
        // go by. The default limit is 60 * 60 * 5 = 18000 frames, five minutes at 60 frames a
        // second.
        return fixture.stepUntil(
            [this] {
                keepHeroSafe();
                return director->levelOver;
            },
            maxFrames);
    }
    // The balloon missiles are real: every hit finds the hero still blinking
    // from the last one, so no defeat stops the script.
    void keepHeroSafe() {
        // The hero can be absent, hence the test for null. Setting the timer once would not do for
        // a long level, as it is meant to be topped up before it runs out.
        if (Vantor::KolPlayerLayer* hero = battletest::BattleLayers::hero()) hero->invincibleTimer = 99;
    }

    engine::test::Fixture& fixture;
    // Not owned: it belongs to the battle. The tests read the script's step and frame through it.
    Vantor::KolEnemyManager* director = nullptr;
    std::unique_ptr<scripttest::ScriptRecorder> recorder;
};

TEST(LevelScriptRun, Level5MatchesItsTranscriptWithStepSixHeldPastFrame1399) {
    engine::test::Fixture fixture;
    RecordedLevel level(fixture, 5);
    // Step 6's enemies stay until frame 1780 of the step (the last wave of
    // frame 780 lives 1000 frames): missiles come on 1399 and 1699.
    level.recorder->lifeOfStep = [](int step) { return step == 6 ? 1000 : 30; };
    ASSERT_TRUE(level.playToEnd());
    // A fatal failure inside a helper function leaves only the helper; the macro passes it on and
    // stops this test as well.
    ASSERT_NO_FATAL_FAILURE(scripttest::compareWithGolden(level.recorder->lines, "level5_transcript.txt"));
    int stepSixMissiles = 0;
    // A line starts with the battle frame, a space, then step and script frame, as in " 6:1399 ".
    // The space in front of the 6 keeps a step such as 16 from matching.
    for (const std::string& line : level.recorder->lines)
        if (line.find(" 6:") != std::string::npos && line.find("QOM_ZhangAi(4") != std::string::npos) ++stepSixMissiles;
    // Counted apart from the transcript, so rewriting that file cannot hide a lost or additional
    // missile.
    EXPECT_EQ(stepSixMissiles, 2);
}

TEST(LevelScriptRun, Level13PlaysLevel7RowForRowAndMatchesItsTranscript) {
    std::vector<std::string> lines[2];
    for (int i : {0, 1}) {
        // Each level gets a fixture of its own, destroyed at the end of the pass, so the second
        // battle does not start on what the first one left.
        engine::test::Fixture fixture;
        RecordedLevel level(fixture, i == 0 ? 7 : 13);
        ASSERT_TRUE(level.playToEnd());
        lines[i] = level.recorder->lines;
    }
    // Whole lines are compared, battle frames included, so the two levels must agree in timing as
    // well as in calls.
    EXPECT_EQ(lines[1], lines[0]);
    ASSERT_NO_FATAL_FAILURE(scripttest::compareWithGolden(lines[1], "level13_transcript.txt"));
}

TEST(LevelScriptRun, Level16DiffersFromLevel12OnlyInStepTensEliteAndMatchesItsTranscript) {
    std::vector<std::string> lines[2];
    for (int i : {0, 1}) {
        engine::test::Fixture fixture;
        RecordedLevel level(fixture, i == 0 ? 12 : 16);
        ASSERT_TRUE(level.playToEnd());
        lines[i] = level.recorder->lines;
    }
    ASSERT_NO_FATAL_FAILURE(scripttest::compareWithGolden(lines[1], "level16_transcript.txt"));
    // Fatal, because the lines are compared in pairs by index. One line too many would also shift
    // everything behind it and make the list of differences useless.
    ASSERT_EQ(lines[1].size(), lines[0].size());
    std::vector<std::pair<std::string, std::string>> differing;
    for (size_t i = 0; i < lines[0].size(); ++i)
        if (lines[0][i] != lines[1][i]) differing.emplace_back(lines[0][i], lines[1][i]);
    // Fatal, as the two references below need the pair to exist.
    ASSERT_EQ(differing.size(), 1u);
    const std::string& twelve = differing[0].first;
    const std::string& sixteen = differing[0].second;
    EXPECT_NE(twelve.find(" 10:150 QOM_createBoss(1, 1, 0)"), std::string::npos) << twelve;
    EXPECT_NE(sixteen.find(" 10:150 QOM_createBoss(1, 4, 0)"), std::string::npos) << sixteen;
    // The finale's elite is of kind 1 in both, after the background lightens.
    const auto finale = std::find(lines[1].begin(), lines[1].end(), lines[1][lines[1].size() - 2]);
    // The elite is looked up as the second-last line, the last being the end of the level. An
    // iterator is used so that the line just before it can be checked next.
    EXPECT_NE(finale->find(" 14:150 QOM_createBoss(1, 1, 0)"), std::string::npos) << *finale;
    EXPECT_NE((finale - 1)->find(" 14:150 setBgBlack(false)"), std::string::npos) << *(finale - 1);
}

TEST(LevelScriptRun, TheMissileTimerRunsTwoSecondsAfterTheFirstFrame) {
    engine::test::Fixture fixture;
    battletest::BattleSetup setup;
    setup.level = 20;
    battletest::startBattle(fixture, setup);
    Vantor::KolEnemyManager* director = battletest::BattleLayers::director();
    // The selector is the key under which the scheduler knows the timer, so both checks must ask
    // for the same one.
    const engine::SEL_SCHEDULE timer = schedule_selector(Vantor::KolEnemyManager::balloonModeCreateMissile);
    EXPECT_FALSE(director->isScheduled(timer));
    // Level 20 arms its missiles on frame 1 of step 1, so reaching script frame 1 is enough. The
    // check before it shows that the timer is not simply running from the start of the battle.
    ASSERT_TRUE(fixture.stepUntil([&] { return director->scriptFrame >= 1; }, 60 * 30));
    EXPECT_TRUE(director->isScheduled(timer));
}

TEST(LevelScriptRun, EveryLevelRunsEachOfItsStepsOnceAndEndsInTheLast) {
    for (const Level& info : kLevels) {
        SCOPED_TRACE(testing::Message() << "level " << info.number);
        engine::test::Fixture fixture;
        RecordedLevel level(fixture, info.number);
        ASSERT_TRUE(level.playToEnd());
        std::vector<int> ended;
        for (const std::string& line : level.recorder->lines) {
            const size_t at = line.find("ends step ");
            // The text searched for is 10 characters long, hence the offset; stoi then reads the
            // digits and stops at whatever follows them.
            if (at != std::string::npos) ended.push_back(std::stoi(line.substr(at + 10)));
        }
        // The last step ends through checkWin(), which is written with other words. A level of 13
        // steps therefore leaves 12 such lines.
        ASSERT_EQ(static_cast<int>(ended.size()), info.steps - 1);
        // Comparing by position catches a step that is skipped, repeated or out of order, which
        // the count alone would not.
        for (int i = 0; i < info.steps - 1; ++i) EXPECT_EQ(ended[i], i + 1);
        const std::string& last = level.recorder->lines.back();
        // Drops the battle frame, so that the text begins with the step number.
        const std::string where = last.substr(last.find(' ') + 1);
        // rfind with position 0 looks only at the start of the text. The colon is part of it, so
        // that step 1 is not taken for step 13.
        EXPECT_EQ(where.rfind(std::to_string(info.steps) + ":", 0), 0u) << last;
        EXPECT_NE(last.find(" checkWin() ends the level"), std::string::npos) << last;
        // The script step is -1 once the level is over.
        EXPECT_EQ(level.director->scriptStep, -1);
    }
}

TEST(LevelScriptRun, RescueCagesTakeARandomXOnlyFromStep14On) {
    struct Case {
        int level;
        int subtype;
        // The later steps in which this level brings a cage. Steps 5 and 9 are not listed, because
        // they bring one at the same place in all five levels.
        std::vector<int> randomSteps;
    } cases[] = {{4, 1, {14, 18}}, {8, 2, {14, 18}}, {19, 1, {14, 18}}, {22, 2, {14, 18}}, {29, 3, {14, 18, 23}}};
    for (const Case& c : cases) {
        const int number = c.level;
        SCOPED_TRACE(testing::Message() << "level " << number);
        engine::test::Fixture fixture;
        RecordedLevel level(fixture, number);
        ASSERT_TRUE(level.playToEnd());
        std::map<int, std::string> cages;  // step -> call
        for (const std::string& line : level.recorder->lines) {
            if (line.find("createProp(104") == std::string::npos) continue;
            // The part after the first space begins with "step:frame", and stoi stops at the
            // colon, which leaves the step. The part after the second space is the call itself.
            const size_t space = line.find(' ');
            cages[std::stoi(line.substr(space + 1))] = line.substr(line.find(' ', space + 1) + 1);
        }
        const std::string subtype = std::to_string(c.subtype);
        // Counts the two fixed cages and the later ones, so level 29 must have 2 + 3 = 5. A cage
        // in an unexpected step is caught here.
        ASSERT_EQ(cages.size(), 2u + c.randomSteps.size());
        EXPECT_EQ(cages[5], "createProp(104, " + subtype + ", (240, 850))");
        EXPECT_EQ(cages[9], "createProp(104, " + subtype + ", (240, 850))");
        for (int step : c.randomSteps) {
            const std::string& cage = cages[step];
            // Checks the call up to where x begins. A step without a cage yields an empty text
            // from the map and fails at this point.
            ASSERT_EQ(cage.rfind("createProp(104, " + subtype + ", (", 0), 0u) << cage;
            const float x = std::stof(cage.substr(cage.find('(', 5) + 1));
            EXPECT_GE(x, 90.0f);
            EXPECT_LE(x, 390.0f);
            EXPECT_EQ(x, static_cast<float>(static_cast<int>(x)));
            EXPECT_NE(cage.find(", 850))"), std::string::npos);
        }
    }
}

// The two balloon levels: one plan, their own first carriers and speeds.
struct BalloonLevel {
    int number;
    const LevelScript* script;
    const char* rightStart;  // of the first carriers, as the transcript writes them
    const char* leftStart;
    float rightSpeed[2];  // the range of the right-moving carriers' speed
    float leftSpeed[2];
    const char* transcript;
};

// The two start texts go straight into expected calls and are compared character for character, so
// they must be spelled the way the recorder writes a point.
const BalloonLevel kBalloonLevels[] = {
    {11, &Vantor::kLevel11Script, "(-110, 430)", "(590, 630)", {1.5f, 3.0f}, {0.5f, 1.0f}, "level11_transcript.txt"},
    {26, &Vantor::kLevel26Script, "(-60, 430)", "(540, 630)", {2.0f, 3.0f}, {0.5f, 1.0f}, "level26_transcript.txt"},
};

TEST(BalloonLevel, TwoStepsAndOnlyTheLastHasAnEndRule) {
    for (const BalloonLevel& level : kBalloonLevels) {
        SCOPED_TRACE(testing::Message() << "level " << level.number);
        const LevelScript& script = *level.script;
        EXPECT_EQ(Vantor::stepCount(script), 2);
        // Step 1 must have no end test, because the countdown ends it through moveToStepTwo(). A
        // CheckNow there could change the step as soon as no carriers were left, long before the
        // time was up.
        int stepOneEnds = 0;
        int stepTwoRows = 0;
        for (const ScriptRow& row : script) {
            const bool endCall = row.action.op == ScriptOp::CheckNow || row.action.op == ScriptOp::CheckWin;
            if (row.step == 1 && endCall) ++stepOneEnds;
            if (row.step == 2) {
                ++stepTwoRows;
                EXPECT_EQ(row.action.op, ScriptOp::CheckWin);
                EXPECT_EQ(row.frame.kind, FrameKind::From);
                // From frame 1 means that step 2 tests for the win from its first frame on.
                EXPECT_EQ(row.frame.frame, 1);
            }
        }
        EXPECT_EQ(stepOneEnds, 0);
        EXPECT_EQ(stepTwoRows, 1);
    }
}

// The carriers are stand-ins here that leave after `life` frames.
struct BalloonRun {
    std::vector<std::string> lines;
    std::vector<std::string> calls;  // the lines without their battle frame
    // Stays 0 when the call is not found, which then fails the lower bound in the countdown test.
    long timeOut = 0;                // battle frame of the step change
    long end = 0;                    // battle frame of the level's end
    // A set, so a speed that holds for many frames counts once.
    std::set<float> speedsRight;     // every speed a roll left
    std::set<float> speedsLeft;
};

// Plays in two stretches: 1200 frames stepped by hand to sample the speeds after each frame, then
// the rest through playToEnd(). The recorder collects lines through both, and they are taken apart
// at the end.
BalloonRun playBalloonLevel(const BalloonLevel& balloons, int life) {
    engine::test::Fixture fixture;
    RecordedLevel level(fixture, balloons.number);
    level.recorder->lifeOfStep = [life](int) { return life; };
    BalloonRun run;
    // The speeds the rolls leave, watched over the first 20 s (the start's
    // own speeds hold until the first rolls, on frames 100 and 199).
    const float startRight = level.director->carrierSpeedRight;
    const float startLeft = level.director->carrierSpeedLeft;
    for (int frame = 0; frame < 1200; ++frame) {
        level.keepHeroSafe();
        fixture.step();
        // Sampling starts when the first roll is due on this side, frame 100 here and 199 for the
        // left. Taking the value on each frame catches every roll, since rolls are 200 frames
        // apart.
        if (level.director->scriptFrame >= 100) run.speedsRight.insert(level.director->carrierSpeedRight);
        if (level.director->scriptFrame >= 199) run.speedsLeft.insert(level.director->carrierSpeedLeft);
    }
    // If a sample still held the battle's initial speed, it would count as a roll, so that value
    // is taken out of the set.
    run.speedsRight.erase(startRight);
    run.speedsLeft.erase(startLeft);
    // Not fatal, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one. If the level does not end, the parsing below still works on the lines
    // there are.
    EXPECT_TRUE(level.playToEnd());
    run.lines = level.recorder->lines;
    for (const std::string& line : run.lines) {
        const std::string call = line.substr(line.find(' ') + 1);
        run.calls.push_back(call);
        // Reads the leading battle frame; stol stops at the space behind it.
        const long frame = std::stol(line);
        if (call.find("moveToStepTwo()") != std::string::npos) run.timeOut = frame;
        if (call.find("checkWin() ends the level") != std::string::npos) run.end = frame;
    }
    return run;
}

// The script's rows roll the speeds in play: every roll of the 1200 frames
// watched leaves a new speed.
TEST(BalloonLevel, EveryRollInPlayDrawsANewSpeed) {
    for (const BalloonLevel& level : kBalloonLevels) {
        SCOPED_TRACE(testing::Message() << "level " << level.number);
        const BalloonRun run = playBalloonLevel(level, 30);
        // Rolls on frames 100, 300, ..., 1100 and 199, 399, ..., 999.
        EXPECT_GE(run.speedsRight.size(), 5u);
        // That makes six rolls on the right and five on the left. One value fewer is asked for on
        // each side.
        EXPECT_GE(run.speedsLeft.size(), 4u);
    }
}

// The level's own roll rows, drawn many times: each speed stays within its
// range and comes within a hundredth of both of its ends.
TEST(BalloonLevel, EachSpeedRollReachesBothEndsOfItsRangeAndNeverLeavesIt) {
    engine::test::Fixture fixture;
    battletest::startBattle(fixture, battletest::BattleSetup{});
    Vantor::KolEnemyManager* director = battletest::BattleLayers::director();
    ASSERT_NE(director, nullptr);
    for (const BalloonLevel& level : kBalloonLevels) {
        struct Roll {
            const char* name;
            // A pointer to a member lets one loop read either speed from the director.
            float Vantor::KolEnemyManager::*speed;
            const float* range;
        } rolls[] = {{"rollCarrierSpeedRight", &Vantor::KolEnemyManager::carrierSpeedRight, level.rightSpeed},
                     {"rollCarrierSpeedLeft", &Vantor::KolEnemyManager::carrierSpeedLeft, level.leftSpeed}};
        for (const Roll& roll : rolls) {
            SCOPED_TRACE(testing::Message() << "level " << level.number << " " << roll.name);
            Vantor::ScriptFunction draw = nullptr;
            // The function comes from the level's own table, so the range tested is the one this
            // level plays with. The name is read only after the row is known to be a Function row.
            // A speed has several roll rows and the last match is kept.
            for (const ScriptRow& row : *level.script)
                if (row.action.op == ScriptOp::Function && std::string(row.action.name) == roll.name)
                    draw = row.action.function;
            ASSERT_NE(draw, nullptr);
            // Both start values lie far outside any range, so the first draw replaces them both.
            float low = 1e9f;
            float high = -1e9f;
            // The widest range, 1.5 to 3.0, has 150 hundredths. With draws spread evenly, 20000 of
            // them put about 133 in each end hundredth, so missing an end by chance is practically
            // impossible.
            for (int i = 0; i < 20000; ++i) {
                draw(*director);
                low = std::min(low, director->*roll.speed);
                high = std::max(high, director->*roll.speed);
            }
            EXPECT_GE(low, roll.range[0]);
            EXPECT_LT(low, roll.range[0] + 0.01f);
            EXPECT_LE(high, roll.range[1]);
            EXPECT_GT(high, roll.range[1] - 0.01f);
        }
    }
}

TEST(BalloonLevel, CountdownOverMovesToStepTwoOnFrameOneAfterTheFrameOneCarriersOnceMore) {
    for (const BalloonLevel& level : kBalloonLevels) {
        SCOPED_TRACE(testing::Message() << "level " << level.number);
        const BalloonRun run = playBalloonLevel(level, 30);
        // The number before the colon is the step and the one after it the frame, so "1:1" is the
        // first frame of step 1. The same two texts are expected again at the end of the
        // countdown.
        const std::string rightCarrier =
            std::string("1:1 QOM_createNpc(4, 16, 2, ") + level.rightStart + ", (0, 0), false, 0)";
        const std::string leftCarrier =
            std::string("1:1 QOM_createNpc(4, 1, 3, ") + level.leftStart + ", (0, 0), false, 0)";
        // The roll of the right-moving speed comes before the arming on frame 100.
        const std::vector<std::string> first = {
            rightCarrier,
            leftCarrier,
            "1:100 rollCarrierSpeedRight()",
            "1:100 armBalloonMissiles()",
            "1:199 rollCarrierSpeedLeft()",
            "1:300 rollCarrierSpeedRight()",
        };
        // Fatal, as the loop below reads that many calls from the run.
        ASSERT_GE(run.calls.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(run.calls[i], first[i]);
        EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), "1:100 armBalloonMissiles()"), 1);
        // 60 countdown seconds, each a tick of 1 s: the step changes on the frame
        // after the last tick, when the tick has set the frame count back to 0.
        EXPECT_GE(run.timeOut, 60 * 60 - 2);
        // The window is 3598 to 3602 battle frames, two on either side of one minute.
        EXPECT_LE(run.timeOut, 60 * 60 + 2);
        // With the frame count back at 0, the next frame is frame 1 of step 1 again, so its rows
        // run a second time in table order: both carriers, then the step change.
        const std::vector<std::string> last = {
            rightCarrier,
            leftCarrier,
            "1:1 moveToStepTwo()",
            // Written after the step has changed: the same frame, still step 1's row.
            "2:1 setPlayerFire(false)",
        };
        // The four expected calls and the closing one after them, five in all; with fewer, the
        // iterators below would reach before the start of the list.
        ASSERT_GE(run.calls.size(), last.size() + 1);
        // Leaves out the last call: with four expected, it copies from the fifth to the second
        // from the end.
        const std::vector<std::string> tail(run.calls.end() - last.size() - 1, run.calls.end() - 1);
        EXPECT_EQ(tail, last);
        // Then nothing but the end, once the extra stand-ins have gone.
        EXPECT_EQ(run.calls.back().rfind("2:", 0), 0u) << run.calls.back();
        EXPECT_NE(run.calls.back().find("checkWin() ends the level"), std::string::npos);
        // The additional carriers appear on the very frame of the step change and stay 30 frames,
        // so the win comes 30 frames later, give or take one.
        EXPECT_GE(run.end, run.timeOut + 30 - 1);
        EXPECT_LE(run.end, run.timeOut + 30 + 1);
    }
}

TEST(BalloonLevel, StepTwoEndsTheLevelOnlyOnceTheCarriersHaveLeft) {
    for (const BalloonLevel& level : kBalloonLevels) {
        SCOPED_TRACE(testing::Message() << "level " << level.number);
        // Carriers that stay 600 frames hold the end until the last of them goes.
        const BalloonRun run = playBalloonLevel(level, 600);
        const std::string& end = run.calls.back();
        EXPECT_EQ(end.rfind("2:", 0), 0u) << end;
        EXPECT_NE(end.find("checkWin() ends the level"), std::string::npos) << end;
        // The same distance as in the countdown test, but with a life of 600. That the end moves
        // along with the life shows that it waits for the carriers and not for a fixed frame.
        EXPECT_GE(run.end, run.timeOut + 600 - 1);
        EXPECT_LE(run.end, run.timeOut + 600 + 1);
    }
}

// The hammer levels run no script: their mode sets the boss up and sends the
// hammer enemies. Their transcript is what the mode does with a hero that
// neither fires nor is hit: the set-up, the boss's entry and countdown, each
// hammer enemy's look and start, the boss's poses and places, and the end.
std::string point(const engine::Vec2& at) {
    // %g writes 240.0 as 240 and keeps at most six significant digits, which keeps tiny rounding
    // out of the transcript. Two such numbers fit easily in 64 characters.
    char text[64];
    std::snprintf(text, sizeof(text), "(%g, %g)", at.x, at.y);
    return text;
}

// Nothing reports events here, so the function steps the battle, compares the director's state
// with what it remembered from the frame before, and writes a line where something has changed.
// The order of the checks in the loop is the order of lines within a frame, and so part of the
// transcript.
std::vector<std::string> recordHammerLevel(int number) {
    engine::test::Fixture fixture;
    battletest::Battle battle{fixture};
    // The transcript test plays many levels in one process. Global state is put back before the
    // fight opens, so that a level does not depend on those played before it.
    battletest::resetGlobal();
    battletest::resetBattleGlobals();
    Global::getInstance()->freeGiftPacks = false;
    currentScoreNum = 0;
    battletest::BattleSetup setup;
    setup.level = number;
    battle.openFight(setup);
    Vantor::KolEnemyManager* director = battletest::BattleLayers::director();
    std::vector<std::string> lines;
    // Without a director there is nothing to watch, and the caller gets an empty list.
    if (!director) return lines;
    director->setPlayerFire(false);
    battletest::Battle::parkHero();
    // Declared ahead of the lambda, which holds it by reference and writes its value at the moment
    // of the call.
    long frame = 0;
    auto write = [&](const std::string& what) {
        lines.push_back(std::to_string(frame) + " " + std::to_string(director->scriptFrame) + " " + what);
    };
    // These pointers are only compared, never followed: an enemy from the frame before may already
    // be gone.
    std::set<const Vantor::KolEnemyBase*> listed;  // the enemy list of the frame before
    engine::Armature* boss = nullptr;
    int pose = -1;
    // Starts at a value other than -1, so that an energy of -1 on the first frame still gets its
    // line.
    int energy = -2;
    int wandering = 0;
    // Runs for at most 7200 frames, two minutes at 60 a second. levelOver is tested before a frame
    // is stepped, so nothing is played after the end.
    for (frame = 1; frame <= 60 * 120 && !director->levelOver; ++frame) {
        if (Vantor::KolPlayerLayer* hero = battletest::BattleLayers::hero()) hero->invincibleTimer = 99;
        fixture.step();
        // Compares pointers, so this one test notices the boss arriving, leaving or being replaced
        // by another.
        if (director->hammer.hammerBoss != boss) {
            boss = director->hammer.hammerBoss;
            if (boss) {
                write("boss " + boss->getArmatureName() + " at " + point(boss->getPosition()) + " pose " +
                      std::to_string(boss->getAnimation()->getCurrentMovementIndex()) + " hit points " +
                      testing::PrintToString(director->hammer.hammerBossHp) + " belts " +
                      std::to_string(director->hammer.beltSprites.size()) + " background speed " +
                      testing::PrintToString(director->targetBgSpeed));
                // Remembered at once, because the line just written already names the pose;
                // otherwise the next frame would write it again as a change.
                pose = boss->getAnimation()->getCurrentMovementIndex();
            } else {
                write("boss gone");
            }
        } else if (boss && boss->getAnimation()->getCurrentMovementIndex() != pose) {
            pose = boss->getAnimation()->getCurrentMovementIndex();
            write("boss pose " + std::to_string(pose) + " at " + point(boss->getPosition()));
        }
        // Asked only while there is a boss, since the line needs its position. The remembered
        // value starts at 0, so a boss that stands still from the beginning gets no line for it.
        if (boss && director->hammer.bossWandering != wandering) {
            wandering = director->hammer.bossWandering;
            write(std::string(wandering ? "boss wanders from " : "boss stands at ") + point(boss->getPosition()));
        }
        if (director->hammer.hammerEnergy != energy) {
            energy = director->hammer.hammerEnergy;
            // The countdown is added only when the energy is 0 or more; a negative energy is
            // written alone.
            write("energy " + std::to_string(energy) +
                  (energy >= 0 ? " countdown " + std::to_string(director->countdown.secondsLeft) : std::string()));
        }
        std::set<const Vantor::KolEnemyBase*> now;
        for (Vantor::KolEnemyBase* enemy : director->enemies) {
            // Entered before known enemies are skipped, so that those stay listed for the next
            // frame. Entering only the new ones would write the others again as new one frame
            // later.
            now.insert(enemy);
            if (listed.count(enemy)) continue;
            // Gives null for an enemy of another kind, which is then written plainly as "enemy",
            // without a look.
            auto* hammerEnemy = dynamic_cast<Vantor::QOM_hummar*>(enemy);
            write(std::string(hammerEnemy ? "hammer enemy look " + std::to_string(hammerEnemy->look) : "enemy") +
                  " at " + point(enemy->getPosition()));
        }
        // This frame's list becomes the one to compare with, and enemies that have left drop out
        // of it.
        listed.swap(now);
        if (director->hammer.levelMidOfferShown) write("mid-level offer");
    }
    // The loop has already counted on by one when it ends, so a level that is over after frame 500
    // is written with 501. Running out of frames is written as well, so the transcript tells the
    // two endings apart.
    write(director->levelOver ? "level over" : "still running");
    return lines;
}

// The tutorial through the recorder, each hint answered by the pilot; step
// 4's enemies stay long enough for its late waves and the ultimate hint.
std::vector<std::string> recordTutorial() {
    engine::test::Fixture fixture;
    // The saved values are written before the battle is started in the next lines, so that it
    // starts from them.
    SavedKeys::writeFirstRunDefaults();
    battletest::writeStore("GameZhiYin", "0");
    battletest::writeStore("LevelUnlock", "1");
    RecordedLevel level(fixture, kTutorialLevel);
    level.recorder->lifeOfStep = [](int step) { return step == 4 ? 700 : 30; };
    battletest::LevelPilot pilot;
    // playToEnd() is not used because the pilot has to act before each frame as well. The result
    // is not looked at: a tutorial that does not finish shows up as a difference from its
    // transcript.
    fixture.stepUntil(
        [&] {
            level.keepHeroSafe();
            pilot.beforeFrame();
            return level.director->levelOver;
        },
        60 * 60 * 5);
    return level.recorder->lines;
}

enum class Driver { Script, Hammer, Tutorial };

struct Transcript {
    int level;
    Driver driver;
    // Zero means no such step: steps count from 1, so all of them then use the usual 30 frames.
    int longStep = 0;  // a step whose stand-ins stay longStepLife frames
    int longStepLife = 0;
};

// Every level, the hammer levels and the tutorial, each against the
// transcript "level<N>_transcript.txt" kept next to this file.
const Transcript kTranscripts[] = {
    {1, Driver::Script},
    {2, Driver::Script},
    {3, Driver::Hammer},
    {4, Driver::Script},
    {5, Driver::Script, 6, 1000},
    {6, Driver::Script},
    {7, Driver::Script},
    {8, Driver::Script},
    {9, Driver::Script},
    {10, Driver::Hammer},
    {11, Driver::Script},
    {12, Driver::Script},
    {13, Driver::Script},
    {14, Driver::Script},
    {15, Driver::Script},
    {16, Driver::Script},
    {17, Driver::Script},
    {18, Driver::Hammer},
    {19, Driver::Script},
    {20, Driver::Script},
    {21, Driver::Script},
    {22, Driver::Script},
    {23, Driver::Script},
    {24, Driver::Script},
    {25, Driver::Hammer},
    {26, Driver::Script},
    {27, Driver::Script},
    {28, Driver::Hammer},
    {29, Driver::Script},
    {30, Driver::Script},
    {kTutorialLevel, Driver::Tutorial},
};

TEST(LevelTranscripts, EveryLevelPlaysItsTranscript) {
    for (const Transcript& t : kTranscripts) {
        SCOPED_TRACE(testing::Message() << "level " << t.level);
        std::vector<std::string> lines;
        if (t.driver == Driver::Hammer) {
            lines = recordHammerLevel(t.level);
        } else if (t.driver == Driver::Tutorial) {
            lines = recordTutorial();
        } else {
            engine::test::Fixture fixture;
            // Declared after the fixture and so destroyed before it, which the destructor needs in
            // order to let go of the director.
            RecordedLevel level(fixture, t.level);
            level.recorder->lifeOfStep = [t](int step) { return step == t.longStep ? t.longStepLife : 30; };
            // Fatal for the whole loop: if a level does not end, the levels after it are not
            // played. A difference from a transcript is not fatal, and the loop goes on to the
            // next level.
            ASSERT_TRUE(level.playToEnd());
            lines = level.recorder->lines;
        }
        const std::string file = "level" + std::to_string(t.level) + "_transcript.txt";
        if (t.driver == Driver::Hammer) {
            // Hammer lines have columns of their own, with a bare script frame where the recorder
            // writes step and frame, so their description is passed along.
            EXPECT_NO_FATAL_FAILURE(scripttest::compareWithGolden(lines, file, "battle frame, script frame, event"));
        } else {
            EXPECT_NO_FATAL_FAILURE(scripttest::compareWithGolden(lines, file));
        }
    }
}

}  // namespace

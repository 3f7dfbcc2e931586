// The level scripts of levels 1, 2 and 4 to 9 and the step machine that runs
// them: each table's shape (its steps and their end rules, the mid-level
// offers), the frame rules, and whole levels played through a recorder whose
// stand-in enemies leave on their own, against transcripts kept next to this
// file for levels 1 and 5.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BattleFixture.h"
#include "ScriptRecorder.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/levels/LevelScripts.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"

namespace {

using Vantor::FrameKind;
using Vantor::LevelScript;
using Vantor::ScriptOp;
using Vantor::ScriptRow;

struct Level {
    int number;
    const LevelScript* script;
    int steps;
    int offerStep;  // 0: no mid-level offer
};

const Level kLevels[] = {
    {1, &Vantor::kLevel1Script, 13, 7}, {2, &Vantor::kLevel2Script, 15, 7}, {4, &Vantor::kLevel4Script, 20, 10},
    {5, &Vantor::kLevel5Script, 14, 0}, {6, &Vantor::kLevel6Script, 10, 0}, {7, &Vantor::kLevel7Script, 11, 0},
    {8, &Vantor::kLevel8Script, 20, 0}, {9, &Vantor::kLevel9Script, 16, 0},
};

TEST(LevelScriptTable, EveryStepHasOneEndRuleAfterItsTimedRows) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(testing::Message() << "level " << level.number);
        EXPECT_EQ(Vantor::stepCount(*level.script), level.steps);
        std::map<int, const ScriptRow*> endRule;
        for (const ScriptRow& row : *level.script) {
            ASSERT_GE(row.step, 1);
            if (row.frame.kind != FrameKind::From) continue;
            EXPECT_EQ(endRule.count(row.step), 0u) << "step " << row.step << " has two end rules";
            endRule[row.step] = &row;
        }
        for (int step = 1; step <= level.steps; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            ASSERT_EQ(endRule.count(step), 1u);
            const ScriptOp want = step == level.steps ? ScriptOp::CheckWin : ScriptOp::CheckNow;
            EXPECT_EQ(endRule[step]->action.op, want);
        }
        for (const ScriptRow& row : *level.script) {
            if (row.frame.kind == FrameKind::At) {
                EXPECT_LT(row.frame.frame, endRule[row.step]->frame.frame) << "step " << row.step;
                EXPECT_GE(row.frame.frame, 1);
            }
            // The end rules call only the end tests, and nothing else does.
            const bool endCall = row.action.op == ScriptOp::CheckNow || row.action.op == ScriptOp::CheckWin;
            EXPECT_EQ(endCall, row.frame.kind == FrameKind::From) << "step " << row.step;
        }
    }
}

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
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0]->step, level.offerStep);
        EXPECT_EQ(offers[0]->frame.kind, FrameKind::At);
        EXPECT_EQ(offers[0]->frame.frame, 1);
        // The step's first wave comes on frame 2, after the offer.
        int firstWave = 0;
        for (const ScriptRow& row : *level.script)
            if (row.step == level.offerStep && row.action.op == ScriptOp::Group && firstWave == 0)
                firstWave = row.frame.frame;
        EXPECT_EQ(firstWave, 2);
    }
}

TEST(LevelScriptTable, FrameRules) {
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
    engine::test::Fixture fixture;
    battletest::startBattle(fixture, battletest::BattleSetup{});
    Vantor::KolEnemyManager* director = battletest::BattleLayers::director();
    ASSERT_NE(director, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        EXPECT_EQ(c.rule.matches(c.frame, *director), c.runs);
    }
    const Vantor::FrameRule countdownOver =
        Vantor::when([](const Vantor::KolEnemyManager& d) { return d.secondsLeft <= 0; });
    director->secondsLeft = 1;
    EXPECT_FALSE(countdownOver.matches(7, *director));
    director->secondsLeft = 0;
    EXPECT_TRUE(countdownOver.matches(7, *director));
}

// A level played through the recorder from its first frame to its end.
class RecordedLevel {
public:
    RecordedLevel(engine::test::Fixture& fixture, int level) : fixture(fixture) {
        battletest::BattleSetup setup;
        setup.level = level;
        battletest::startBattle(fixture, setup);
        director = battletest::BattleLayers::director();
        recorder = std::make_unique<scripttest::ScriptRecorder>(*director);
        director->scriptActions = recorder.get();
    }
    ~RecordedLevel() {
        if (battletest::BattleLayers::director() == director) director->scriptActions = nullptr;
    }
    // Until the level has ended; false when it has not within the frames.
    bool playToEnd(int maxFrames = 60 * 60 * 5) {
        return fixture.stepUntil([this] { return director->levelOver; }, maxFrames);
    }

    engine::test::Fixture& fixture;
    Vantor::KolEnemyManager* director = nullptr;
    std::unique_ptr<scripttest::ScriptRecorder> recorder;
};

TEST(LevelScriptRun, Level1MatchesItsTranscript) {
    engine::test::Fixture fixture;
    RecordedLevel level(fixture, 1);
    ASSERT_TRUE(level.playToEnd());
    scripttest::compareWithGolden(level.recorder->lines, "level1_transcript.txt");
}

TEST(LevelScriptRun, Level5MatchesItsTranscriptWithStepSixHeldPastFrame1399) {
    engine::test::Fixture fixture;
    RecordedLevel level(fixture, 5);
    // Step 6's enemies stay until frame 1780 of the step (the last wave of
    // frame 780 lives 1000 frames): missiles come on 1399 and 1699.
    level.recorder->lifeOfStep = [](int step) { return step == 6 ? 1000 : 30; };
    ASSERT_TRUE(level.playToEnd());
    scripttest::compareWithGolden(level.recorder->lines, "level5_transcript.txt");
    int stepSixMissiles = 0;
    for (const std::string& line : level.recorder->lines)
        if (line.find(" 6:") != std::string::npos && line.find("QOM_ZhangAi(4") != std::string::npos) ++stepSixMissiles;
    EXPECT_EQ(stepSixMissiles, 2);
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
            if (at != std::string::npos) ended.push_back(std::stoi(line.substr(at + 10)));
        }
        ASSERT_EQ(static_cast<int>(ended.size()), info.steps - 1);
        for (int i = 0; i < info.steps - 1; ++i) EXPECT_EQ(ended[i], i + 1);
        const std::string& last = level.recorder->lines.back();
        const std::string where = last.substr(last.find(' ') + 1);
        EXPECT_EQ(where.rfind(std::to_string(info.steps) + ":", 0), 0u) << last;
        EXPECT_NE(last.find(" checkWin() ends the level"), std::string::npos) << last;
        EXPECT_EQ(level.director->scriptStep, -1);
    }
}

TEST(LevelScriptRun, RescueCagesOfLevels4And8TakeARandomXOnlyInSteps14And18) {
    for (int number : {4, 8}) {
        SCOPED_TRACE(testing::Message() << "level " << number);
        engine::test::Fixture fixture;
        RecordedLevel level(fixture, number);
        ASSERT_TRUE(level.playToEnd());
        std::map<int, std::string> cages;  // step -> call
        for (const std::string& line : level.recorder->lines) {
            if (line.find("createProp(104") == std::string::npos) continue;
            const size_t space = line.find(' ');
            cages[std::stoi(line.substr(space + 1))] = line.substr(line.find(' ', space + 1) + 1);
        }
        const std::string subtype = std::to_string(number == 4 ? 1 : 2);
        ASSERT_EQ(cages.size(), 4u);
        EXPECT_EQ(cages[5], "createProp(104, " + subtype + ", (240, 850))");
        EXPECT_EQ(cages[9], "createProp(104, " + subtype + ", (240, 850))");
        for (int step : {14, 18}) {
            const std::string& c = cages[step];
            ASSERT_EQ(c.rfind("createProp(104, " + subtype + ", (", 0), 0u) << c;
            const float x = std::stof(c.substr(c.find('(', 5) + 1));
            EXPECT_GE(x, 90.0f);
            EXPECT_LE(x, 390.0f);
            EXPECT_EQ(x, static_cast<float>(static_cast<int>(x)));
            EXPECT_NE(c.find(", 850))"), std::string::npos);
        }
    }
}

}  // namespace

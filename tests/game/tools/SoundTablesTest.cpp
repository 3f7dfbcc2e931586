// The menu sound tables: every id plays its own file, ids outside the tables
// and unknown operations do nothing, and the switches gate play and stop
// (but not the music stop, which always stops and releases); the ids named in
// SoundIds.h are the tables' ids.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SoundIds.h"
#include "audio/SimpleAudioEngine.h"

namespace {

using engine::Recorder;
using engine::SimpleAudioEngine;

// One row of an expected table: an id and the path that the recorder should report for it. The
// tests walk kEffects and kMusic, pass each id to Global's dealSoundEffect or dealSoundMusic, and
// compare the recorded calls and the player's state with the row. In those calls operation 0
// preloads, 1 plays and 2 stops.
struct IdFile {
    int id;
    const char* file;
};

// The paths are written out here instead of being taken from the game, so a path changed there
// fails a test. A new effect needs a row here, a higher count in the first test and an entry in
// kSoundEffectIds.
const std::vector<IdFile> kEffects = {
    {3, "MainUI/sound/logo2.ogg"},
    {4, "MainUI/sound/logo3.ogg"},
    {5, "sound/open_cou.ogg"},
    {6, "sound/open_paihang.ogg"},
    {7, "MainUI/sound/jinbi1.mp3"},
    {8, "MainUI/sound/jinbi2.mp3"},
    {9, "MainUI/sound/zuanshi1.mp3"},
    {10, "MainUI/sound/zuanshi2.mp3"},
    {11, "MainUI/sound/dianji.mp3"},
    {12, "MainUI/sound/huode.ogg"},
    {13, "MainUI/sound/JianZaoNiao1.ogg"},
    {14, "MainUI/sound/JianZaoNiao2.ogg"},
    {15, "MainUI/sound/xingxing.ogg"},
    {16, "MainUI/sound/xing2.ogg"},
    {17, "MainUI/sound/xing3.ogg"},
    {18, "MainUI/sound/cuiziqiao2.ogg"},
    {19, "MainUI/sound/cuiziqiao.ogg"},
    {20, "MainUI/sound/shengli_kaqor.ogg"},
    {21, "MainUI/sound/shengli_kazeth.ogg"},
    {22, "MainUI/sound/shengli_brannoc.ogg"},
    {23, "MainUI/sound/gameover.ogg"},
    {24, "MainUI/sound/tankuang1.ogg"},
    {25, "MainUI/sound/tankuang2.ogg"},
    {26, "MainUI/sound/gengdi666.ogg"},
    {27, "MainUI/sound/jianzaoxiayu.ogg"},
    {28, "MainUI/sound/sfx_slowDownMoment.mp3"},
    {29, "MainUI/sound/year.ogg"},
    {30, "MainUI/sound/jianglichuxian.ogg"},
    {31, "MainUI/sound/jianzaoYin.ogg"},
    {32, "MainUI/sound/huanHu.ogg"},
    {33, "MainUI/sound/huanHu2.ogg"},
    {37, "MainUI/sound/CW1.ogg"},
    {39, "MainUI/sound/CW2.ogg"},
    {40, "MainUI/sound/CW3.ogg"},
    {41, "MainUI/sound/CW4.ogg"},
    {60, "MainUI/sound/RenWu1.ogg"},
    {61, "MainUI/sound/RenWu2.ogg"},
    {62, "MainUI/sound/RenWu3.ogg"},
    {63, "MainUI/sound/RenWu4.ogg"},
    {64, "MainUI/sound/RenWu5.ogg"},
    {65, "MainUI/sound/RenWu6.ogg"},
    {66, "MainUI/sound/huanyinglaidao.mp3"},
    {67, "MainUI/sound/jiesuo.ogg"},
    {68, "MainUI/sound/shengjianjian.ogg"},
    {69, "MainUI/sound/levelup.ogg"},
    {70, "MainUI/sound/jinbiadd.ogg"},
    {71, "MainUI/sound/zuanshiadd.ogg"},
    {72, "MainUI/sound/tiliadd.ogg"},
    {73, "MainUI/sound/jinjie.mp3"},
    {74, "MainUI/sound/qianghua_varik.ogg"},
    {75, "MainUI/sound/qianghua_kaqor.ogg"},
    {76, "MainUI/sound/qianghua_kazeth.ogg"},
};

// The music ids follow directly on the last effect id, 76, and the two tables share no id. The
// rejection test depends on that when it hands an id of one table to the other table's function.
const std::vector<IdFile> kMusic = {
    {77, "MainUI/sound/menu2.mp3"},
    {78, "MainUI/sound/xuanrenMusic.ogg"},
    {79, "MainUI/sound/MusicJianZao1.ogg"},
    {80, "MainUI/sound/MusicJianZao2.ogg"},
};

class SoundTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimpleAudioEngine::end();
        // The recorder is shared between tests, so calls left by an earlier one would otherwise
        // turn up in audioCalls(). The fixture's members are built before SetUp runs, so anything
        // they record is dropped here as well.
        Recorder::instance().clear();
    }
    void TearDown() override { SimpleAudioEngine::end(); }

    // Everything the menu player recorded, effects and music, in order.
    std::vector<std::string> audioCalls() const {
        std::vector<std::string> calls;
        // Other kinds of event are left out, and kind and details are joined into one string.
        // Comparing the whole vector therefore checks the order of the calls and also that no
        // extra call was made.
        for (const auto& e : Recorder::instance().events())
            if (e.kind == "sound" || e.kind == "music") calls.push_back(e.kind + ": " + e.details);
        return calls;
    }

    engine::test::Fixture fixture;
    // A fresh object: both switches on, as every launch starts.
    Global global;
    SimpleAudioEngine* player = SimpleAudioEngine::getInstance();
};

TEST_F(SoundTablesTest, EveryEffectIdPlaysItsOwnFileAndGivesThePlayersHandle) {
    // The loop below would pass just as well over a shortened table, so the row count is pinned
    // first.
    ASSERT_EQ(kEffects.size(), 52u);
    for (const IdFile& row : kEffects) {
        SCOPED_TRACE(row.id);
        // Cleared for each row, so that the comparison below can expect exactly one call.
        Recorder::instance().clear();
        int handle = global.dealSoundEffect(row.id, 1, false, 0);
        EXPECT_GT(handle, 0);
        EXPECT_TRUE(player->isEffectActive(static_cast<unsigned int>(handle)));
        // For id 3 this expects "sound: effect play MainUI/sound/logo2.ogg". A looping effect
        // would carry " loop" at the end.
        EXPECT_EQ(audioCalls(), std::vector<std::string>{std::string("sound: effect play ") + row.file});
    }
}

// The screens name their sounds only through SoundIds.h: each name there is
// an id of the right table, and every id of the tables has its name.
TEST_F(SoundTablesTest, TheNamedIdsAreExactlyTheTablesIds) {
    std::set<int> namedEffects(std::begin(kSoundEffectIds), std::end(kSoundEffectIds));
    std::set<int> namedMusic(std::begin(kSoundMusicIds), std::end(kSoundMusicIds));
    std::set<int> effects, music;
    for (const IdFile& row : kEffects) effects.insert(row.id);
    for (const IdFile& row : kMusic) music.insert(row.id);
    EXPECT_EQ(namedEffects, effects);
    EXPECT_EQ(namedMusic, music);
    // A set drops duplicates, so comparing the sets alone would not notice two names with the same
    // number. With one number repeated, the array would have 53 entries and the set still 52.
    EXPECT_EQ(namedEffects.size(), std::size(kSoundEffectIds)) << "a name is listed twice";
    EXPECT_EQ(namedMusic.size(), std::size(kSoundMusicIds)) << "a name is listed twice";
    for (int id : namedEffects) {
        SCOPED_TRACE(id);
        EXPECT_GT(global.dealSoundEffect(id, kPlay, false, 0), 0) << "no effect file for this id";
    }
    for (int id : namedMusic) {
        SCOPED_TRACE(id);
        // Music is judged by what was recorded, not by a handle, so each id starts from an empty
        // record and must leave one call.
        Recorder::instance().clear();
        global.dealSoundMusic(id, kPlay, true);
        EXPECT_EQ(audioCalls().size(), 1u) << "no music file for this id";
    }
}

TEST_F(SoundTablesTest, EveryMusicIdPlaysItsOwnFileReplacingTheLast) {
    for (const IdFile& row : kMusic) {
        SCOPED_TRACE(row.id);
        Recorder::instance().clear();
        global.dealSoundMusic(row.id, 1, true);
        // From the second row on, the previous track is still playing when the next one starts,
        // and yet one call is expected: the play replaces the track without a separate stop in the
        // record.
        EXPECT_EQ(audioCalls(), std::vector<std::string>{std::string("music: play ") + row.file + " loop"});
        EXPECT_TRUE(player->isBackgroundMusicPlaying());
        EXPECT_EQ(player->getCurrentBackgroundMusic(), row.file);
    }
}

TEST_F(SoundTablesTest, PreloadTouchesTheFileWhateverTheSwitchesAndReturnsMinusOne) {
    global.setSoundEffect(false);
    global.setMusic(false);
    EXPECT_EQ(global.dealSoundEffect(12, 0, false, 0), -1);
    global.dealSoundMusic(78, 0, false);
    // The extra parentheses keep the macro from taking the comma between the two strings as the
    // end of an argument.
    EXPECT_EQ(audioCalls(), (std::vector<std::string>{"sound: effect preload MainUI/sound/huode.ogg",
                                                      "music: preload MainUI/sound/xuanrenMusic.ogg"}));
    EXPECT_TRUE(player->isEffectPreloaded("MainUI/sound/huode.ogg"));
}

TEST_F(SoundTablesTest, IdsOutsideTheTablesAreRejectedForEveryOperation) {
    std::set<int> effectIds, musicIds;
    for (const IdFile& row : kEffects) effectIds.insert(row.id);
    for (const IdFile& row : kMusic) musicIds.insert(row.id);
    // The gaps (34-36, 38, 42-59), both ends, the other table's ids and
    // numbers far away.
    std::vector<int> probes = {-1, 0, 1, 2, 81, 100, 1000, -2147483647 - 1, 2147483647};
    // This runs over both tables as well; the loop below skips their ids. What remains of 0 to 80
    // is 0, 1, 2 and the gaps, 25 ids in all.
    for (int id = 0; id <= 80; ++id) probes.push_back(id);
    // Something for a wrongly accepted stop to stop.
    global.dealSoundMusic(77, 1, true);
    int playing = global.dealSoundEffect(3, 1, false, 0);
    Recorder::instance().clear();
    for (int id : probes) {
        if (effectIds.count(id) || musicIds.count(id)) continue;
        for (int op = 0; op <= 2; ++op) {
            SCOPED_TRACE(testing::Message() << "id " << id << " op " << op);
            // Preload and stop return -1 for valid ids too, so the result shows a rejection only
            // for operation 1. For the other two, the empty record and the still running sounds
            // after the loop are the proof.
            EXPECT_EQ(global.dealSoundEffect(id, op, false, playing), -1);
            global.dealSoundMusic(id, op, true);
        }
    }
    EXPECT_TRUE(audioCalls().empty());
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    EXPECT_TRUE(player->isEffectActive(static_cast<unsigned int>(playing)));
    // Music ids are not effects and effect ids are not music.
    Recorder::instance().clear();
    // Id 77 is a valid music id and 3 a valid effect id, so this fails if the two functions ever
    // look in a common table.
    EXPECT_EQ(global.dealSoundEffect(77, 1, false, 0), -1);
    global.dealSoundMusic(3, 1, true);
    global.dealSoundMusic(3, 2, true);
    EXPECT_TRUE(audioCalls().empty());
    EXPECT_EQ(player->getCurrentBackgroundMusic(), "MainUI/sound/menu2.mp3");
}

TEST_F(SoundTablesTest, UnknownOperationsDoNothing) {
    global.dealSoundMusic(77, 1, true);
    int handle = global.dealSoundEffect(3, 1, false, 0);
    ASSERT_GT(handle, 0);
    Recorder::instance().clear();
    // -1 and 3 lie just outside the valid operations 0 to 2. The handle passed along is a live
    // one, so an operation mistaken for a stop would silence the effect and be seen below.
    for (int op : {-1, 3, 4, 99, -2147483647 - 1}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(global.dealSoundEffect(3, op, false, handle), -1);
        global.dealSoundMusic(77, op, true);
    }
    EXPECT_TRUE(audioCalls().empty());
    EXPECT_TRUE(player->isEffectActive(static_cast<unsigned int>(handle)));
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
}

TEST_F(SoundTablesTest, EffectsSwitchedOffPlayNothingAndStopNothing) {
    int earlier = global.dealSoundEffect(24, 1, false, 0);
    ASSERT_GT(earlier, 0);
    global.setSoundEffect(false);
    Recorder::instance().clear();

    EXPECT_EQ(global.dealSoundEffect(3, 1, false, 0), -1);
    // The stop follows the switch: the effect started before it went off
    // plays on.
    EXPECT_EQ(global.dealSoundEffect(24, 2, false, earlier), -1);
    // The refused stop returns the same -1 as the one that acts further down, so only the record
    // and the active state tell them apart.
    EXPECT_TRUE(audioCalls().empty());
    EXPECT_TRUE(player->isEffectActive(static_cast<unsigned int>(earlier)));

    // Back on, the same stop acts.
    global.setSoundEffect(true);
    EXPECT_EQ(global.dealSoundEffect(24, 2, false, earlier), -1);
    EXPECT_EQ(audioCalls(), std::vector<std::string>{"sound: effect stop " + std::to_string(earlier)});
    EXPECT_FALSE(player->isEffectActive(static_cast<unsigned int>(earlier)));
}

TEST_F(SoundTablesTest, TheStopActsOnTheGivenHandleNotOnTheId) {
    int first = global.dealSoundEffect(3, 1, false, 0);
    // Started as a loop, hence the " loop" in its recorded call below.
    int second = global.dealSoundEffect(4, 1, true, 0);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    // The id of the stop is only checked against the table.
    global.dealSoundEffect(30, 2, false, second);
    EXPECT_TRUE(player->isEffectActive(static_cast<unsigned int>(first)));
    EXPECT_FALSE(player->isEffectActive(static_cast<unsigned int>(second)));
    // The record is not cleared in this test, so both plays appear before the stop. The stop names
    // the handle and not the file of id 30.
    EXPECT_EQ(audioCalls(), (std::vector<std::string>{"sound: effect play MainUI/sound/logo2.ogg",
                                                      "sound: effect play MainUI/sound/logo3.ogg loop",
                                                      "sound: effect stop " + std::to_string(second)}));
}

TEST_F(SoundTablesTest, MusicSwitchedOffPlaysNothingButItsStopStillStopsAndReleases) {
    global.dealSoundMusic(78, 1, true);
    global.setMusic(false);
    Recorder::instance().clear();

    global.dealSoundMusic(77, 1, true);
    EXPECT_TRUE(audioCalls().empty());
    // Switching music off does not touch the current track: id 78's file is still loaded after the
    // refused play of 77.
    EXPECT_EQ(player->getCurrentBackgroundMusic(), "MainUI/sound/xuanrenMusic.ogg");

    // Any music id will do for the stop; the file is not used.
    global.dealSoundMusic(80, 2, false);
    // The release is expected although the third argument is false. It is also why the current
    // file name is empty afterwards.
    EXPECT_EQ(audioCalls(), std::vector<std::string>{"music: stop release"});
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    EXPECT_EQ(player->getCurrentBackgroundMusic(), "");
}

}  // namespace

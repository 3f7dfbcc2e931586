// The export reader on a full export, on refusals, and under a seeded
// random-mutation fuzz whose results must still be safe to play.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "Fixture.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "armature/ExportReader.h"

using namespace engine;

namespace {

// Shaped like the editor's output, with the fields the reader ignores.
const char* const kExport = R"({
  "content_scale": 1.0,
  "armature_data": [
    { "name": "hero", "strVersion": "1.6.0.0",
      "bone_data": [
        { "name": "Layer1", "parent": "", "dI": 0, "x": 0, "y": 0,
          "display_data": [ { "name": "hero_body.png", "displayType": 0, "skin_data": [ { "x": 1.5 } ] } ] },
        { "name": "Layer36", "parent": "Layer1",
          "display_data": [ { "name": "hero_wing.png", "displayType": 0 } ] } ] },
    { "name": "spark", "bone_data": [ { "name": "Layer1", "display_data": [] } ] }
  ],
  "animation_data": [
    { "name": "hero",
      "mov_data": [
        { "name": "idle", "dr": 40, "lp": true, "to": 6, "drTW": 40, "twE": 0, "sc": 1,
          "mov_bone_data": [ { "name": "Layer1", "dl": 0, "frame_data": [ { "dI": 0, "fi": 0, "twE": 0 } ] } ] },
        { "name": "fly", "dr": 30, "lp": false, "sc": 0.5,
          "mov_bone_data": [
            { "name": "Layer36", "frame_data": [ { "fi": 25, "evt": "stop" }, { "fi": 5, "evt": "flap" } ] },
            { "name": "Layer1", "frame_data": [ { "fi": 5, "evt": "" }, { "fi": 12, "evt": "whoosh" } ] } ] }
      ] },
    { "name": "spark", "mov_data": [ { "name": "Animation1", "dr": 10, "lp": 0 } ] }
  ],
  "texture_data": [
    { "name": "hero_body", "width": 90, "height": 120, "pX": 0.5, "pY": 0.5, "plistFile": "" },
    { "name": "hero_wing", "width": 140, "height": 60 }
  ],
  "config_file_path": [ "hero0.plist", "hero1.plist" ],
  "config_png_path": [ "hero0.png", "hero1.png" ]
})";

// Checks what the reader keeps from a whole export. The movements come from "animation_data" and
// the bones from "armature_data", joined by the armature's name; sizes come from "texture_data",
// joined by the display's name without its ".png".
TEST(ExportReader, ReadsNamesMovementsEventsAndSizes) {
    ExportData data;
    std::string error;
    // The second argument is stored as the source of the armatures and is not opened as a file:
    // the text itself is passed in.
    ASSERT_TRUE(readArmatureExport(kExport, "Vek_Qom/hero.ExportJson", data, error)) << error;
    ASSERT_EQ(data.armatures.size(), 2u);
    const ArmatureData& hero = *data.armatures[0];
    EXPECT_EQ(hero.name, "hero");
    EXPECT_EQ(hero.source, "Vek_Qom/hero.ExportJson");
    // The body is 90 by 120 and the wing 140 by 60, so the width comes from the wing and the
    // height from the body. No single display has this size.
    EXPECT_EQ(hero.size, Size(140, 120));  // the widest and the tallest display
    ASSERT_EQ(hero.movements.size(), 2u);
    EXPECT_EQ(hero.movements[0].name, "idle");
    // From "dr"; the "drTW" beside it is not used.
    EXPECT_EQ(hero.movements[0].duration, 40);
    EXPECT_TRUE(hero.movements[0].loop);
    EXPECT_TRUE(hero.movements[0].events.empty());
    const MovementData& fly = hero.movements[1];
    EXPECT_FALSE(fly.loop);
    EXPECT_FLOAT_EQ(fly.scale, 0.5f);
    // Both bones' events go into one list for the movement: flap at 5, whoosh at 12, stop at 25,
    // though the file gives stop first. The player depends on this order, and each event keeps the
    // name of its bone.
    ASSERT_EQ(fly.events.size(), 3u);  // sorted by frame, the empty one dropped
    EXPECT_EQ(fly.events[0].frame, 5);
    EXPECT_EQ(fly.events[0].name, "flap");
    EXPECT_EQ(fly.events[0].bone, "Layer36");
    EXPECT_EQ(fly.events[1].name, "whoosh");
    EXPECT_EQ(fly.events[1].bone, "Layer1");
    EXPECT_EQ(fly.events[2].name, "stop");
    EXPECT_EQ(fly.events[2].frame, 25);
    ASSERT_NE(hero.findBone("Layer36"), nullptr);
    EXPECT_EQ(hero.findBone("Layer36")->parent, "Layer1");

    const ArmatureData& spark = *data.armatures[1];
    EXPECT_EQ(spark.size, Size(140, 120));  // no display of its own: the export's largest
    ASSERT_EQ(spark.movements.size(), 1u);
    // The file has the number 0 here and not a boolean, and it reads as false.
    EXPECT_FALSE(spark.movements[0].loop);
    EXPECT_EQ(data.sheetFiles, (std::vector<std::string>{"hero0.plist", "hero1.plist"}));
    EXPECT_EQ(data.imageFiles, (std::vector<std::string>{"hero0.png", "hero1.png"}));
    // Unknown fields and the empty event name are normal in an export, so they must not count as
    // skipped.
    EXPECT_EQ(data.skippedEntries, 0);
}

TEST(ExportReader, RefusesWhatIsNotAnExportAndSkipsBadEntries) {
    // Texts that end early, top levels that are no object, "armature_data" that is absent or no
    // list, and a good object with text after it. These refuse the whole file, unlike a bad entry
    // inside a good list.
    const char* const refused[] = {
        "", "{", "null", "[]", "42", "{\"armature_data\": {}}", "{\"x\": 1}", "{\"armature_data\": [] } trailing"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        ExportData data;
        std::string error;
        EXPECT_FALSE(readArmatureExport(text, "t", data, error));
        EXPECT_FALSE(error.empty());
        // A refusal leaves no half-read armatures behind, so a caller that goes on with the data
        // gets an empty export.
        EXPECT_TRUE(data.armatures.empty());
    }
    // Wrong types inside: skipped and counted, clamped, never trusted.
    const char* odd = R"({"armature_data": [ {"name": 5}, {"name": "a"}, {"name": "a"}, 7,
        {"name": "b", "bone_data": [ {"name": ""}, {"name": "x", "display_data": 3} ]} ],
      "animation_data": [ {"name": "a", "mov_data": [ {"name": "m", "dr": -5, "lp": "yes", "sc": -2,
          "mov_bone_data": [ {"name": "bone", "frame_data": [ {"fi": 1e300, "evt": "late"}, {"evt": "nofi"} ]} ]},
        {"name": "n", "dr": 1e12} ]}, {"name": "ghost", "mov_data": []} ],
      "texture_data": [ {"name": "t", "width": "wide", "height": 3} ],
      "config_file_path": [ 1, "ok.plist" ]})";
    ExportData data;
    std::string error;
    ASSERT_TRUE(readArmatureExport(odd, "t", data, error)) << error;
    // Left are "a" and "b". The armature whose name is a number, the second "a" and the bare 7 are
    // dropped, and the first of two equal names wins.
    ASSERT_EQ(data.armatures.size(), 2u);
    const ArmatureData& a = *data.armatures[0];
    ASSERT_EQ(a.movements.size(), 2u);
    // The length of -5 is raised to 0, so the movement is kept and its index and those after it do
    // not shift.
    EXPECT_EQ(a.movements[0].duration, 0);
    // A text such as "yes" is not taken as true.
    EXPECT_FALSE(a.movements[0].loop);
    // A scale of -2 cannot be played, so the normal 1 is used in its place.
    EXPECT_FLOAT_EQ(a.movements[0].scale, 1.0f);
    // The event without "fi" has no frame to come at and is dropped, while the one at 1e300 can be
    // clamped and stays.
    ASSERT_EQ(a.movements[0].events.size(), 1u);
    EXPECT_EQ(a.movements[0].events[0].frame, 0);  // clamped to the movement's length
    // "a" has no bone list at all; this bone is named in the movement alone. The reader adds it,
    // so that an event's bone can be found.
    EXPECT_NE(a.findBone("bone"), nullptr);
    // 1e12 would not fit an int, so it is cut to the limit of one million frames that
    // checkInvariants() also tests.
    EXPECT_EQ(a.movements[1].duration, 1000000);
    // No display, and the one texture has a width that is no number, so neither the armature nor
    // the export offers a size and the default applies.
    EXPECT_EQ(a.size, Size(kDefaultArmatureWidth, kDefaultArmatureHeight));
    EXPECT_EQ(data.sheetFiles, (std::vector<std::string>{"ok.plist"}));
    // A lower bound, so the test does not fix which of the odd pieces count as entries of their
    // own.
    EXPECT_GE(data.skippedEntries, 7);
}

// Mutations of a valid export: byte flips, deletions, duplications and
// insertions of JSON punctuation, which mostly break the syntax, and value
// swaps that keep it but put odd values and types where the reader looks.
std::string mutate(const std::string& input, std::mt19937& rng) {
    static const char kPunctuation[] = "{}[]\":,-+.eE \\";
    static const char* const kValues[] = {"-1",  "0",    "1e309",      "-1e309",   "99999999999",
                                          "2.5", "true", "false",      "null",     "\"\"",
                                          "[]",  "{}",   "\"Layer1\"", "\"stop\"", "[1,[2]]"};
    std::string s = input;
    int edits = 1 + static_cast<int>(rng() % 3);
    // The size is checked before each edit, since an edit may have emptied the text and the
    // remainder by zero below would be undefined.
    for (int e = 0; e < edits && !s.empty(); ++e) {
        size_t at = rng() % s.size();
        // Cases 0 to 4 damage the text and take half of the draws. The other half swap a value,
        // which is what keeps enough files readable for the lower bound in the fuzz test.
        switch (rng() % 10) {
            case 0:
                s[at] = static_cast<char>(s[at] ^ (1u << (rng() % 8)));
                break;
            case 1:
                // A count past the end is cut by the string itself, so no check is needed here or
                // for the copied piece below.
                s.erase(at, 1 + rng() % 16);
                break;
            case 2:
                s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 32));
                break;
            case 3:
                // The size of the array includes the closing zero, which is left out of the
                // choice.
                s.insert(at, 1, kPunctuation[rng() % (sizeof(kPunctuation) - 1)]);
                break;
            case 4:
                // Cuts the file off at this point, as a broken download would. At position 0
                // nothing is left, and the loop ends.
                s.resize(at);
                break;
            default: {
                // Replace the value after the next ':' (a number, string,
                // literal or a whole bracketed value).
                size_t colon = s.find(':', at);
                // With no colon after the chosen place this edit does nothing; the break leaves
                // the switch, and the loop goes on.
                if (colon == std::string::npos) break;
                size_t begin = s.find_first_not_of(' ', colon + 1);
                if (begin == std::string::npos) break;
                size_t end = begin;
                if (s[begin] == '"') {
                    end = s.find('"', begin + 1);
                    // One past the closing quote, so that both quotes are replaced with the text.
                    // A string without an end runs to the end of the file.
                    end = end == std::string::npos ? s.size() : end + 1;
                } else if (s[begin] == '[' || s[begin] == '{') {
                    int depth = 0;
                    // One depth counter serves both kinds of bracket. For "[1,{}]" it goes 1, 2,
                    // 1, 0, and the end is then moved past the last bracket. If the brackets do
                    // not close, the end stays at the end of the text.
                    for (end = begin; end < s.size(); ++end) {
                        if (s[end] == '[' || s[end] == '{') ++depth;
                        if ((s[end] == ']' || s[end] == '}') && --depth == 0) {
                            ++end;
                            break;
                        }
                    }
                } else {
                    // Numbers and literals have no closing sign, so they end before the next comma
                    // or bracket: in "dr": 40, the piece replaced is 40, and the comma stays.
                    end = s.find_first_of(",}]", begin);
                    if (end == std::string::npos) end = s.size();
                }
                // The new value is drawn without regard to the old type, so a length can become
                // "stop" or a list can become -1 while the JSON stays well formed.
                s.replace(begin, end - begin, kValues[rng() % std::size(kValues)]);
                break;
            }
        }
    }
    return s;
}

// States what the rest of the engine may take for granted about data from an accepted file. The
// ASSERT inside returns from this function alone, so the caller has to look for a fatal failure
// itself.
void checkInvariants(const ExportData& data) {
    for (const auto& armature : data.armatures) {
        ASSERT_TRUE(armature);
        EXPECT_FALSE(armature->name.empty());
        // Infinity is also greater than zero, so the finite check is needed beside the comparison.
        EXPECT_TRUE(std::isfinite(armature->size.width) && armature->size.width > 0.0f);
        EXPECT_TRUE(std::isfinite(armature->size.height) && armature->size.height > 0.0f);
        for (const MovementData& m : armature->movements) {
            EXPECT_GE(m.duration, 0);
            EXPECT_LE(m.duration, 1000000);
            EXPECT_TRUE(std::isfinite(m.scale) && m.scale > 0.0f);
            // Starts below the first valid frame, so an event at 0 passes. After that frames may
            // be equal but must not go down.
            int previous = -1;
            for (const FrameEventData& e : m.events) {
                EXPECT_GE(e.frame, previous);
                // An event after the last frame would not be reached by a movement that plays
                // once.
                EXPECT_LE(e.frame, m.duration);
                // Frame callbacks are given a bone, so the event's bone name has to lead to one.
                EXPECT_NE(armature->findBone(e.bone), nullptr);
                previous = e.frame;
            }
        }
    }
}

TEST(ExportReaderFuzz, SeededMutationsNeverBreakTheReaderOrThePlayer) {
    engine::test::Fixture fixture;
    ArmatureDataManager::reset();
    Scene* scene = fixture.runScene();
    // A fixed seed makes the runs repeat, so the run number in a failure message leads back to the
    // same input. Adding or removing a draw changes the inputs that follow it.
    std::mt19937 rng(20240517u);
    int accepted = 0;
    for (int run = 0; run < 4000; ++run) {
        std::string text = mutate(kExport, rng);
        ExportData data;
        std::string error;
        bool ok = readArmatureExport(text, "fuzz", data, error);
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        // Without this wrapper a fatal failure in the helper would end the helper alone, and the
        // loop would go on to play the data.
        ASSERT_NO_FATAL_FAILURE(checkInvariants(data));
        // EXPECT failures do not stop the test, so they are looked for here: the input is printed
        // once and the loop ends, instead of thousands of runs failing for the same reason.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "run " << run << " input: " << text;
            break;
        }
        // Every hundredth accepted file is played through all its movements.
        if (accepted % 100 != 1) continue;
        for (const auto& armatureData : data.armatures) {
            // Built straight from the data, without going through the manager, so mutated names
            // cannot clash with loaded ones.
            Armature* armature = Armature::createWithData(armatureData);
            scene->addChild(armature);
            int events = 0;
            // With a callback set, events are delivered too and not just passed over. It refers to
            // a local, which is why the armature is taken out of the scene before this scope ends.
            armature->getAnimation()->setFrameEventCallFunc([&](Bone*, const std::string&, int, int) { ++events; });
            for (int i = 0; i < armature->getAnimation()->getMovementCount(); ++i) {
                // A speed from 1 to 4. It uses the same generator as mutate(), so the number of
                // movements played also affects which mutations come later.
                armature->getAnimation()->setSpeedScale(static_cast<float>(1 + rng() % 4));
                armature->getAnimation()->playWithIndex(i);
                fixture.step(3);
            }
            // Taken out so that later steps do not go on playing it along with the next ones.
            armature->removeFromParent();
        }
    }
    // The mutations must leave a fair share of files readable, or the fuzz
    // would only test the refusal path.
    EXPECT_GT(accepted, 1000);
    ArmatureDataManager::reset();
}

}  // namespace

// The wave formations: every formation number's spawns (category, look or
// kind, movement, start, target, fire) in order, with the random draws in
// their fixed order replayed from the same seed; the timed streams one spawn
// every half second from the next frame on, running on into the next step; and
// numbers outside the vocabulary spawning nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "BattleFixture.h"
#include "base/Random.h"
#include "battle/enemies/QMO_NpcSmall_ShouJi.h"
#include "battle/enemies/VEK_npcSmall.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"

namespace {

using engine::Vec2;

// One enemy, either as the formation should make it or as the director listed it; expectedSpawns
// and newSpawns both produce this shape so that whole lists can be compared at once. The frame
// comes last with a default, so a brace list of six values means a spawn made during the call
// itself.
struct Spawn {
    int category;  // 1 small enemy, 4 collectable
    int look;      // look, or the collectable's kind
    int move;      // movement kind, or the collectable's mode
    Vec2 from;
    Vec2 to;
    bool fires;
    int frame = 0;  // frames after the call
};

// gtest prints a differing list through this operator; without it a failed comparison would show
// raw bytes instead of the spawns.
std::ostream& operator<<(std::ostream& out, const Spawn& s) {
    return out << "{cat " << s.category << " look " << s.look << " move " << s.move << " from (" << s.from.x << ", "
               << s.from.y << ") to (" << s.to.x << ", " << s.to.y << ") fires " << s.fires << " frame " << s.frame
               << "}";
}

// Positions may differ by less than 0.01 on each axis, because the two sides may add up their
// floats in a different order. The other fields must match exactly. Comparing two vectors uses
// this for each pair of elements, so the order of spawns counts too.
bool operator==(const Spawn& a, const Spawn& b) {
    auto near = [](const Vec2& p, const Vec2& q) {
        return std::fabs(p.x - q.x) < 0.01f && std::fabs(p.y - q.y) < 0.01f;
    };
    return a.category == b.category && a.look == b.look && a.move == b.move && near(a.from, b.from) &&
           near(a.to, b.to) && a.fires == b.fires && a.frame == b.frame;
}

constexpr uint32_t kSeed = 20261226;

// The draws a formation makes, in order, read from the same seed.
struct Draws {
    // Reseeds the global generator, so the object has to be made before any other expected draw is
    // read. With jitter on, ten draws are taken at once, even for a formation that uses fewer
    // pairs.
    explicit Draws(bool jitter, uint32_t seed = kSeed) {
        engine::seedRandom(seed);
        for (Vec2& pair : J) {
            // Without jitter nothing is drawn, so the formation's own first draw is then the first
            // number after the seed.
            if (!jitter) continue;
            // x and y are drawn in two statements because the order in which function arguments
            // are evaluated is not fixed.
            const float x = static_cast<float>(engine::random(-20, 20));
            const float y = static_cast<float>(engine::random(-20, 20));
            pair = Vec2(x, y);
        }
    }
    float next(int low, int high) { return static_cast<float>(engine::random(low, high)); }
    Vec2 J[5];
};

const Vec2 kNone(0, 0);

// The frame of a timed formation's k-th spawn: the first on the frame after
// the call, each later one 0.5 s after the call's k-th half second, so the
// last of six comes 2.5 s after the call.
int spawnFrame(int k) {
    // At 30 frames to half a second the six spawns fall on frames 1, 30, 60, 90, 120 and 150, so
    // the first gap is one frame shorter than the others.
    return k == 0 ? 1 : 30 * k;
}
const float kColumns[5] = {60, 150, 240, 330, 420};

// What the formation should spawn; the lambdas read the draws in the order
// the formation makes them.
std::vector<Spawn> expectedSpawns(int group, bool fires, bool jitter, uint32_t seed = kSeed) {
    // Must stay ahead of each d.next() below: it seeds the generator and takes the jitter draws,
    // which come before the formation's own.
    Draws d(jitter, seed);
    std::vector<Spawn> out;
    auto small = [&](int look, int move, Vec2 from, Vec2 to, bool fire) {
        out.push_back({1, look, move, from, to, fire});
    };
    // Falling lines: first of each pair move 1, second move 2.
    if (group >= 1 && group <= 12) {
        // Groups 1 to 6 and 7 to 12 are the same six lines with another movement. Group 10 gives
        // move 2 and line (10 - 1) % 6 + 1 = 4.
        const int move = group <= 6 ? 1 : 2;
        const int line = (group - 1) % 6 + 1;
        float base = 0;
        if (line == 4) base = d.next(160, 320);
        const int R = static_cast<int>(d.next(1, 6));
        if (line == 1) base = d.next(200, 280);
        // The whole table is built for each call, but one row is read. The rows that use base are
        // the first and the fourth, the two lines that have drawn it.
        const std::vector<std::vector<Vec2>> points = {
            {{base - 130, 930}, {base, 850}, {base + 130, 930}},
            {{300, 850}, {180, 850}, {370, 930}, {110, 930}},
            {{300, 930}, {180, 930}, {370, 850}, {110, 850}},
            {{base, 850}, {base + 80, 930}, {base - 80, 930}},
            {{60, 1010}, {150, 930}, {240, 850}, {330, 930}, {420, 1010}},
            {{60, 850}, {150, 850}, {240, 850}, {330, 850}, {420, 850}},
        };
        const auto& list = points[line - 1];
        // The sixth line ignores the jitter pairs although they have been drawn. Falling enemies
        // have no target, hence kNone.
        for (size_t k = 0; k < list.size(); ++k) small(R, move, list[k] + (line == 6 ? kNone : d.J[k]), kNone, fires);
        return out;
    }
    // Side entries: first of each pair move 3, second move 4.
    if (group >= 13 && group <= 24) {
        // Same pairing as above: group 22 gives move 4 and entry (22 - 13) % 6 + 1 = 4.
        const int move = group <= 18 ? 3 : 4;
        const int entry = (group - 13) % 6 + 1;
        const int R = static_cast<int>(d.next(1, 6));
        const Vec2* J = d.J;
        switch (entry) {
            // The look is drawn before B. Here the jitter shifts start and target alike, so each
            // path keeps its direction; for B = 240 the side enemies stop at x 110 and 370 before
            // jitter.
            case 1: {
                const float B = d.next(200, 280);
                small(R, move, Vec2(B, 850) + J[0], Vec2(B, 550) + J[0], fires);
                small(R, move, Vec2(-60, 550) + J[1], Vec2(B - 130, 550) + J[1], fires);
                small(R, move, Vec2(540, 550) + J[2], Vec2(B + 130, 550) + J[2], fires);
                break;
            }
            case 2:
                // From here to entry 5 the start stays fixed beyond the side edge and the jitter
                // moves the target alone. The pair's index follows the spawn order, so reordering
                // these lines changes the targets as well.
                small(R, move, {540, 550}, Vec2(300, 550) + J[0], fires);
                small(R, move, {-60, 550}, Vec2(180, 550) + J[1], fires);
                small(R, move, {540, 630}, Vec2(370, 630) + J[2], fires);
                small(R, move, {-60, 630}, Vec2(110, 630) + J[3], fires);
                break;
            case 3:
                small(R, move, {540, 630}, Vec2(300, 630) + J[0], fires);
                small(R, move, {-60, 630}, Vec2(180, 630) + J[1], fires);
                small(R, move, {540, 550}, Vec2(370, 550) + J[2], fires);
                small(R, move, {-60, 550}, Vec2(110, 550) + J[3], fires);
                break;
            case 4:
                small(R, move, {540, 630}, Vec2(320, 630) + J[0], fires);
                small(R, move, {-60, 630}, Vec2(160, 630) + J[1], fires);
                small(R, move, {-60, 550}, Vec2(240, 550) + J[2], fires);
                break;
            case 5:
                small(R, move, {-60, 710}, Vec2(60, 710) + J[0], fires);
                small(R, move, {-60, 630}, Vec2(150, 630) + J[1], fires);
                small(R, move, {540, 550}, Vec2(240, 550) + J[2], fires);
                small(R, move, {540, 630}, Vec2(330, 630) + J[3], fires);
                small(R, move, {540, 710}, Vec2(420, 710) + J[4], fires);
                break;
            default:
                // The sixth entry drops straight down its columns and takes no jitter.
                for (float x : kColumns) small(R, move, {x, 850}, {x, 600}, fires);
                break;
        }
        return out;
    }
    switch (group) {
        case 25:
            for (float x : kColumns) small(7, 5, {x, 850}, kNone, false);
            break;
        case 26:
        case 27: {
            // Group 27 is group 26 moved 120 to the right: its front row stands at x 180 to 420
            // instead of 60 to 300.
            const float dx = group == 27 ? 120 : 0;
            for (float x : {60.0f, 140.0f, 220.0f, 300.0f}) small(7, 5, {x + dx, 850}, kNone, false);
            small(13, 16, {180 + dx, 930}, kNone, false);
            small(7, 5, {60 + dx, 930}, kNone, false);
            small(7, 5, {300 + dx, 930}, kNone, false);
            break;
        }
        case 28: {
            const Vec2 targets[5] = {{180, 550}, {300, 550}, {120, 620}, {360, 620}, {240, 690}};
            // The start takes the target's x before jitter, so a jittered enemy comes down at a
            // slight slant.
            for (int k = 0; k < 5; ++k) small(8, 6, {targets[k].x, 850}, targets[k] + d.J[k], fires);
            break;
        }
        case 30:
            // Six enemies queue up beyond the right edge, 100 apart, at x 540 to 1040; group 31
            // queues the same way to the left.
            for (float x = 540; x <= 1040; x += 100) small(9, 7, {x, 680}, kNone, false);
            break;
        case 31:
            for (float x = -60; x >= -560; x -= 100) small(9, 8, {x, 470}, kNone, false);
            break;
        case 32:
        case 33: {
            // One look is drawn for the whole block of nine, which is listed column by column,
            // from the lowest enemy up. Group 32 has its columns at x 90, 170 and 250.
            const int R = static_cast<int>(d.next(1, 6));
            const float left = group == 32 ? 90 : 230;
            for (float x = left; x <= left + 160; x += 80)
                for (float y : {850.0f, 930.0f, 1010.0f}) small(R, 1, {x, y}, kNone, false);
            break;
        }
        case 40: {
            // Both heights are drawn before either target x. Each x is drawn inside its own call,
            // which gives the order y1, y2, first x, second x.
            const float y1 = d.next(600, 700);
            const float y2 = d.next(450, 520);
            small(13, 17, {-60, y1}, {d.next(90, 390), y1}, false);
            small(13, 17, {-60, y2}, {d.next(90, 390), y2}, false);
            break;
        }
        case 666:
            small(12, 15, {240, 850}, kNone, false);
            break;
        case 34:
        case 35:
        case 36:
        case 37: {
            // One row for each group from 34 to 37; the stream repeats its row six times and
            // differs in the frame alone.
            const Spawn each[4] = {{1, 10, 9, {-60, 450}, {540, 450}, false},
                                   {1, 10, 10, {540, 350}, {-60, 350}, false},
                                   {1, 11, 11, {-60, 500}, kNone, false},
                                   {1, 11, 12, {540, 600}, kNone, false}};
            for (int k = 0; k < 6; ++k) {
                out.push_back(each[group - 34]);
                out.back().frame = spawnFrame(k);
            }
            break;
        }
        case 112: {
            const struct {
                int n;
                float r;
            } rings[2] = {{6, 100}, {12, 180}};
            for (const auto& ring : rings) {
                for (int k = 0; k < ring.n; ++k) {
                    // The integer division is exact for these rings, 60 and 30 degrees a step; a
                    // count that does not divide 360 would be truncated. The first enemy sits at
                    // the left and the rest follow clockwise: in the small ring k = 0 gives (-100,
                    // 0) and k = 1 about (-50, 86.6).
                    const double a = (360 / ring.n) * k * M_PI / 180.0;
                    const Vec2 offset(static_cast<float>(-ring.r * std::cos(a)),
                                      static_cast<float>(ring.r * std::sin(a)));
                    // Start and target share the offset, so the rings keep their shape on the way
                    // down. With the single one in the centre, added last, the formation has 19
                    // spawns.
                    out.push_back({4, 13, 1, Vec2(240, 1200) + offset, Vec2(240, 650) + offset, false});
                }
            }
            out.push_back({4, 2, 1, {240, 1200}, {240, 650}, false});
            break;
        }
        default:
            if (group >= 100 && group <= 111) {
                // Four heights for each of three directions: from above, from the left, from the
                // right. Group 106 gives i = 6, so dx is -480, both heights are 560, and the row
                // moves from x -420..-60 to 60..420.
                const int i = group - 100;
                const float dx = i < 4 ? 0 : (i < 8 ? -480 : 480);
                const float heights[4] = {720, 640, 560, 480};
                const float toY = heights[i % 4];
                const float fromY = i < 4 ? 850 : toY;
                // A draw of 5 or 6 matches none of the five slots, which leaves a plain row.
                const int special = static_cast<int>(d.next(0, 6));
                for (int k = 0; k < 5; ++k) {
                    int kind = 13;
                    if (k == special) {
                        // The result is not used, but the draw has to be taken, or the next one
                        // would read the wrong number of the sequence.
                        d.next(2, 3);
                        // Up to level 20 the draw is 2 or 3 and the kind is always 0. From level
                        // 21 on, 0 gives kind 1, 1 gives kind 3, and 2 or 3 still give kind 0.
                        const int r = static_cast<int>(currentLevelID > 20 ? d.next(0, 3) : d.next(2, 3));
                        kind = r == 0 ? 1 : (r == 1 ? 3 : 0);
                    }
                    out.push_back({4, kind, 1, {kColumns[k] + dx, fromY}, {kColumns[k], toY}, false});
                }
            }
            // Other numbers yield an empty list. That includes 29, 38 and 39, whose spawns are
            // checked by range in a test of their own.
            break;
    }
    return out;
}

class FormationTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    Vantor::KolEnemyManager* director = nullptr;
    // Every enemy seen, kept alive so that a new one is never taken for it.
    engine::Vector<Vantor::KolEnemyBase*> seen;

    // A failed assertion here makes gtest skip the test body, so the tests can use director
    // without checking it for null.
    void SetUp() override {
        battletest::BattleSetup setup;
        setup.level = 5;
        battletest::startBattle(fixture, setup);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        director = Vantor::KolGameScene::getInstance()->enemyManager;
        director->setPlayerFire(false);
        // The level's own script stays out of the way of the formations.
        director->unschedule(schedule_selector(Vantor::KolEnemyManager::QOM_guanKa));
    }

    // The spawns listed since the last look, stamped with `frame`.
    std::vector<Spawn> newSpawns(int frame) {
        // Walks the director's list in its own order, which the comparisons take as the spawn
        // order. Each enemy is marked as seen on the first look, so a second call without new
        // spawns returns nothing.
        std::vector<Spawn> found;
        for (Vantor::KolEnemyBase* enemy : director->enemies) {
            if (seen.contains(enemy)) continue;
            seen.pushBack(enemy);
            if (auto* s = dynamic_cast<Vantor::VEK_npcSmall*>(enemy)) {
                found.push_back({1, s->look, s->moveKind, s->startPos, s->targetPos, s->fireAllowed, frame});
            } else if (auto* c = dynamic_cast<Vantor::QMO_NpcSmall_ShouJi*>(enemy)) {
                found.push_back({4, c->kind, c->mode, c->startPos, c->targetPos, false, frame});
            } else {
                ADD_FAILURE() << "an enemy of another class";
            }
        }
        return found;
    }

    // Takes every enemy away, as if the player had cleared the wave.
    void clearWave() {
        // An enemy not yet reported goes into seen before it is erased, which keeps the object
        // alive through the removal. It will not turn up in a later newSpawns either, so collect
        // first if the spawns matter.
        while (!director->enemies.empty()) {
            Vantor::KolEnemyBase* enemy = director->enemies.back();
            if (!seen.contains(enemy)) seen.pushBack(enemy);
            director->enemies.eraseObject(enemy);
            enemy->removeFromParent();
        }
    }

    // Calls the formation from the seed and collects its spawns over `frames`.
    std::vector<Spawn> spawnsOf(int group, bool fires, bool jitter, int frames = 0, uint32_t seed = kSeed) {
        // The old wave goes before the seeding, so that nothing done while clearing can use up a
        // draw. Frame 0 holds what the call made itself; with `frames` at 0 the battle is not
        // stepped at all.
        clearWave();
        engine::seedRandom(seed);
        director->createGroup(group, fires, jitter);
        std::vector<Spawn> all = newSpawns(0);
        for (int frame = 1; frame <= frames; ++frame) {
            fixture.step();
            for (const Spawn& s : newSpawns(frame)) all.push_back(s);
        }
        return all;
    }
};

// Runs 51 formations at two levels, with and without jitter. Groups 29, 38 and 39 are left out
// because expectedSpawns has no list for them.
TEST_F(FormationTest, EveryFormationSpawnsItsListInOrder) {
    std::vector<int> groups;
    for (int g = 1; g <= 28; ++g) groups.push_back(g);
    for (int g = 30; g <= 33; ++g) groups.push_back(g);
    groups.push_back(40);
    groups.push_back(666);
    for (int g = 34; g <= 37; ++g) groups.push_back(g);
    for (int g = 100; g <= 112; ++g) groups.push_back(g);
    for (int level : {5, 21}) {
        currentLevelID = level;  // the chest rows' special slot depends on it
        for (int group : groups) {
            for (bool jitter : {true, false}) {
                SCOPED_TRACE(testing::Message() << "level " << level << " group " << group << " jitter " << jitter);
                const bool timed = group >= 34 && group <= 39;
                // This and spawnsOf each reseed the one global generator, so one must be finished
                // before the other starts. It also reads currentLevelID, which therefore has to be
                // set first.
                const std::vector<Spawn> expected = expectedSpawns(group, true, jitter);
                // Guards against a number with no expected list, where two empty lists would
                // compare as equal.
                ASSERT_FALSE(expected.empty());
                // Timed groups are watched for 160 frames, ten past their last spawn on frame 150;
                // the others must be complete when the call returns.
                EXPECT_EQ(spawnsOf(group, true, jitter, timed ? 160 : 0), expected);
            }
        }
    }
}

TEST_F(FormationTest, FiresIsHandedOnOnlyByTheFallingSideAndTargetWaves) {
    for (int group : {1, 12, 13, 24, 28}) {
        SCOPED_TRACE(group);
        for (bool fires : {true, false}) {
            for (const Spawn& s : spawnsOf(group, fires, false)) EXPECT_EQ(s.fires, fires);
        }
    }
    // These waves are called with fires on and must still spawn enemies that do not fire.
    for (int group : {25, 26, 30, 32, 40, 666}) {
        SCOPED_TRACE(group);
        for (const Spawn& s : spawnsOf(group, true, false)) EXPECT_FALSE(s.fires);
    }
}

TEST_F(FormationTest, TimedStreamsDrawEachSpawnAndShareTheFirstJitterPair) {
    struct Case {
        int group;
        int count;
        int look;
        int move;
    } cases[] = {{29, 5, 8, 6}, {38, 6, 10, 13}, {39, 6, 10, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // spawnsOf seeds again with the same value, so the pair read here is the one the formation
        // draws first.
        Draws d(true);
        const Vec2 j0 = d.J[0];
        const std::vector<Spawn> spawns = spawnsOf(c.group, true, true, 160);
        // Has to be fatal: the loop below indexes the list up to the expected count.
        ASSERT_EQ(static_cast<int>(spawns.size()), c.count);
        for (int k = 0; k < c.count; ++k) {
            const Spawn& s = spawns[k];
            EXPECT_EQ(s.frame, spawnFrame(k));
            EXPECT_EQ(s.look, c.look);
            EXPECT_EQ(s.move, c.move);
            if (c.group == 29) {
                EXPECT_TRUE(s.fires);
                EXPECT_EQ(s.from.y, 850);
                EXPECT_GE(s.from.x, 100);
                EXPECT_LE(s.from.x, 380);
                // Start and target differ in x by exactly the shared jitter, which shows that the
                // start itself is not jittered. Taking the pair's y off the target leaves the
                // height the formation drew, 600 to 660.
                EXPECT_FLOAT_EQ(s.to.x - s.from.x, j0.x);
                EXPECT_GE(s.to.y - j0.y, 600);
                EXPECT_LE(s.to.y - j0.y, 660);
            } else {
                EXPECT_FALSE(s.fires);
                // Group 38 enters from the left and group 39 from the right, each spawn at its own
                // height.
                EXPECT_EQ(s.from.x, c.group == 38 ? -60 : 540);
                EXPECT_GE(s.from.y, 400);
                EXPECT_LE(s.from.y, 700);
            }
        }
    }
}

TEST_F(FormationTest, ChestRowsChooseTheirSpecialSlotByLevel) {
    // Over many seeds: rows without a special slot (a draw of 5 or 6), and
    // from level 21 on a creature, a fruit box or a wooden chest in it.
    for (int level : {20, 21}) {
        // 20 and 21 are the two sides of the level rule in expectedSpawns.
        currentLevelID = level;
        int plainRows = 0;
        std::set<int> specialKinds;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed);
            // seed % 12 goes through the twelve rows, so sixty seeds try each row five times.
            const std::vector<Spawn> row = spawnsOf(100 + seed % 12, true, true, 0, seed);
            ASSERT_EQ(row, expectedSpawns(100 + seed % 12, true, true, seed));
            int creatures = 0;
            for (const Spawn& spawn : row) {
                if (spawn.look == 13) {
                    ++creatures;
                } else {
                    specialKinds.insert(spawn.look);
                }
            }
            if (creatures == 5) ++plainRows;
        }
        EXPECT_GT(plainRows, 0);
        // Demands that each special kind turned up at least once, and no other. It relies on sixty
        // seeds being enough to meet them all.
        EXPECT_EQ(specialKinds, level > 20 ? std::set<int>({0, 1, 3}) : std::set<int>({0}));
    }
}

TEST_F(FormationTest, NumbersOutsideTheVocabularySpawnNothing) {
    // Mostly the direct neighbours of used numbers, such as 99 and 113 around the chest rows and
    // rings. The 40 frames would also catch a timed stream, whose first spawns fall on frames 1
    // and 30.
    for (int group : {0, -1, 41, 99, 113, 665, 667, 1000}) {
        SCOPED_TRACE(group);
        EXPECT_TRUE(spawnsOf(group, true, true, 40).empty());
    }
}

TEST_F(FormationTest, ATimedStreamRunsOnIntoTheNextStep) {
    // The test counts spawns by how far this counter moves, since the enemy list is emptied
    // halfway.
    const int start = director->serialCounter;
    // Puts back the level script that SetUp took off, because the step change is its work.
    director->schedule(schedule_selector(Vantor::KolEnemyManager::QOM_guanKa));
    currentLevelID = 50;  // a level without a script
    director->scriptFrame = 200;
    director->createGroup(34, false, false);
    fixture.step();
    ASSERT_EQ(director->enemies.size(), 1u);
    // The player clears the wave between two spawns: the step ends.
    clearWave();
    director->checkNow();
    // The wait ends by frame 91 at the latest, when the stream has made four spawns at most; the
    // check below confirms that the step changed while it was still running.
    ASSERT_TRUE(fixture.stepUntil([this] { return director->scriptStep == 2; }, 90));
    const int beforeAdvance = director->serialCounter - start;
    EXPECT_LT(beforeAdvance, 6);
    // The stream goes on to its sixth spawn: the later ones are the new
    // step's wave.
    fixture.step(150);
    // Exactly six: the step change neither cut the stream short nor started it again.
    EXPECT_EQ(director->serialCounter - start, 6);
}

}  // namespace

// The director's wave formations: what each formation number of the level
// scripts spawns, where, and in which order. Random draws keep a fixed order
// (the jitter pairs first, x before y), so a seeded battle replays.
#include <array>
#include <cmath>

#include "actions/Actions.h"
#include "base/Random.h"
#include "battle/enemies/VEK_npcSmall.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"

namespace Vantor {

namespace {

using engine::Vec2;
using Move = VEK_npcSmall::MoveKind;

// Collectable kinds in the chest rows and the ring.
constexpr int kCreature = 1;
constexpr int kWoodenChest = 0;
constexpr int kBomb = 2;
constexpr int kFruitBox = 3;
constexpr int kSmallCreature = 13;
// Timed formations release one spawn every half second.
constexpr float kTimedInterval = 0.5f;
// The five columns of the chest rows and of several lines.
constexpr float kColumns[5] = {60.0f, 150.0f, 240.0f, 330.0f, 420.0f};

using Jitter = std::array<Vec2, 5>;

float drawCoordinate(int low, int high) {
    return static_cast<float>(engine::random(low, high));
}

// The look shared by a whole group of small enemies.
int drawGroupLook() {
    return engine::random(1, 6);
}

struct Point {
    float x;
    float y;
};

// A falling line's points relative to its base; base B or X comes from a
// draw made after (B) or before (X) the group's look.
struct FallingLine {
    int group;  // the move-1 formation; group + 6 is its move-2 twin
    int points;
    Point from[5];
    enum Base { kNone, kAfterLook, kBeforeLook } base;
    bool jitter;
};

constexpr FallingLine kFallingLines[] = {
    {1, 3, {{-130, 930}, {0, 850}, {130, 930}}, FallingLine::kAfterLook, true},
    {2, 4, {{300, 850}, {180, 850}, {370, 930}, {110, 930}}, FallingLine::kNone, true},
    {3, 4, {{300, 930}, {180, 930}, {370, 850}, {110, 850}}, FallingLine::kNone, true},
    {4, 3, {{0, 850}, {80, 930}, {-80, 930}}, FallingLine::kBeforeLook, true},
    {5, 5, {{60, 1010}, {150, 930}, {240, 850}, {330, 930}, {420, 1010}}, FallingLine::kNone, true},
    {6, 5, {{60, 850}, {150, 850}, {240, 850}, {330, 850}, {420, 850}}, FallingLine::kNone, false},
};

// A side entry: each spawn flies from `from` to `to`; the jitter goes on the
// target only, except for 13/19 whose spawns move both points together.
struct SideEntry {
    int group;  // the move-3 formation; group + 6 is its move-4 twin
    int points;
    Point from[5];
    Point to[5];
    bool based;  // the x of both points is relative to B, drawn after the look
    bool jitter;
};

// clang-format off
constexpr SideEntry kSideEntries[] = {
    {13, 3, {{0, 850}, {-60, 550}, {540, 550}}, {{0, 550}, {-130, 550}, {130, 550}}, true, true},
    {14, 4, {{540, 550}, {-60, 550}, {540, 630}, {-60, 630}}, {{300, 550}, {180, 550}, {370, 630}, {110, 630}}, false,
     true},
    {15, 4, {{540, 630}, {-60, 630}, {540, 550}, {-60, 550}}, {{300, 630}, {180, 630}, {370, 550}, {110, 550}}, false,
     true},
    {16, 3, {{540, 630}, {-60, 630}, {-60, 550}}, {{320, 630}, {160, 630}, {240, 550}}, false, true},
    {17, 5, {{-60, 710}, {-60, 630}, {540, 550}, {540, 630}, {540, 710}},
     {{60, 710}, {150, 630}, {240, 550}, {330, 630}, {420, 710}}, false, true},
    {18, 5, {{60, 850}, {150, 850}, {240, 850}, {330, 850}, {420, 850}},
     {{60, 600}, {150, 600}, {240, 600}, {330, 600}, {420, 600}}, false, false},
};

// The chest rows 100-111: the horizontal shift of the start and the heights.
struct ChestRow {
    float dx;
    float fromY;
    float toY;
};

constexpr ChestRow kChestRows[12] = {
    {0, 850, 720},     {0, 850, 640},     {0, 850, 560},     {0, 850, 480},
    {-480, 720, 720},  {-480, 640, 640},  {-480, 560, 560},  {-480, 480, 480},
    {480, 720, 720},   {480, 640, 640},   {480, 560, 560},   {480, 480, 480},
};
// clang-format on

}  // namespace

// One block per range of group numbers, read against the formation tables
// above: kept as one function so that the groups read side by side.
void KolEnemyManager::createGroup(int group, bool fires, bool jitter) {
    Jitter J{};
    if (jitter) {
        for (Vec2& pair : J) {
            const float x = drawCoordinate(-20, 20);
            const float y = drawCoordinate(-20, 20);
            pair = Vec2(x, y);
        }
    }
    const Vec2 none(0, 0);
    auto small = [&](int look, int move, const Vec2& from, const Vec2& to, bool fire) {
        QOM_createNpc(kEnemySmall, look, move, from, to, fire, 0);
    };

    // Falling lines 1-12.
    if (group >= 1 && group <= 12) {
        const FallingLine& line = kFallingLines[(group - 1) % 6];
        const int move = group <= 6 ? Move::kMoveStraightDown : Move::kMoveDipAndDive;
        float base = 0.0f;
        if (line.base == FallingLine::kBeforeLook) base = drawCoordinate(160, 320);
        const int look = drawGroupLook();
        if (line.base == FallingLine::kAfterLook) base = drawCoordinate(200, 280);
        for (int k = 0; k < line.points; ++k) {
            const Vec2 shift = line.jitter ? J[k] : none;
            small(look, move, Vec2(line.from[k].x + base, line.from[k].y) + shift, none, fires);
        }
        return;
    }
    // Side entries 13-24.
    if (group >= 13 && group <= 24) {
        const SideEntry& entry = kSideEntries[(group - 13) % 6];
        const int move = group <= 18 ? Move::kMoveToTargetThenDown : Move::kMoveVisitAndReturn;
        const int look = drawGroupLook();
        const float base = entry.based ? drawCoordinate(200, 280) : 0.0f;
        for (int k = 0; k < entry.points; ++k) {
            const Vec2 shift = entry.jitter ? J[k] : none;
            // Only the spawn from the top (x 0 relative to B) takes B for its start.
            const float fromX = entry.based && entry.from[k].x == 0.0f ? base : entry.from[k].x;
            const Vec2 from = Vec2(fromX, entry.from[k].y) + (entry.based ? shift : none);
            small(look, move, from, Vec2(entry.to[k].x + base, entry.to[k].y) + shift, fires);
        }
        return;
    }

    switch (group) {
        case 25:
            for (float x : kColumns) small(7, Move::kMoveBombDrift, Vec2(x, 850), none, false);
            break;
        case 26:
        case 27: {
            // 27 is 26 moved 120 points to the right.
            const float dx = group == 27 ? 120.0f : 0.0f;
            for (float x : {60.0f, 140.0f, 220.0f, 300.0f})
                small(7, Move::kMoveBombDrift, Vec2(x + dx, 850), none, false);
            small(13, Move::kMoveChestDrift, Vec2(180 + dx, 930), none, false);
            small(7, Move::kMoveBombDrift, Vec2(60 + dx, 930), none, false);
            small(7, Move::kMoveBombDrift, Vec2(300 + dx, 930), none, false);
            break;
        }
        case 28: {
            const Point targets[5] = {{180, 550}, {300, 550}, {120, 620}, {360, 620}, {240, 690}};
            for (int k = 0; k < 5; ++k) {
                small(8, Move::kMoveZigzag, Vec2(targets[k].x, 850), Vec2(targets[k].x, targets[k].y) + J[k], fires);
            }
            break;
        }
        case 30:
            for (int k = 0; k < 6; ++k) small(9, Move::kMoveDriftLeft, Vec2(540.0f + 100.0f * k, 680), none, false);
            break;
        case 31:
            for (int k = 0; k < 6; ++k) small(9, Move::kMoveDriftRight, Vec2(-60.0f - 100.0f * k, 470), none, false);
            break;
        case 32:
        case 33: {
            const int look = drawGroupLook();
            const float left = group == 32 ? 90.0f : 230.0f;
            for (int column = 0; column < 3; ++column) {
                for (int row = 0; row < 3; ++row) {
                    small(look, Move::kMoveStraightDown, Vec2(left + 80.0f * column, 850.0f + 80.0f * row), none,
                          false);
                }
            }
            break;
        }
        case 40: {
            const float y1 = drawCoordinate(600, 700);
            const float y2 = drawCoordinate(450, 520);
            const float x1 = drawCoordinate(90, 390);
            small(13, Move::kMoveChestVisit, Vec2(-60, y1), Vec2(x1, y1), false);
            const float x2 = drawCoordinate(90, 390);
            small(13, Move::kMoveChestVisit, Vec2(-60, y2), Vec2(x2, y2), false);
            break;
        }
        case 666:
            small(12, Move::kMoveChestSway, Vec2(240, 850), none, false);
            break;
        case 29:
        case 34:
        case 35:
        case 36:
        case 37:
        case 38:
        case 39: {
            const int count = group == 29 ? 5 : 6;
            const Vec2 shift = J[0];
            auto spawn = engine::CallFunc::create([this, group, fires, shift] { spawnTimed(group, fires, shift); });
            runAction(engine::Repeat::create(
                engine::Sequence::create(spawn, engine::DelayTime::create(kTimedInterval), nullptr), count));
            break;
        }
        case 112: {
            const Vec2 start(240, 1200);
            const Vec2 target(240, 650);
            const struct {
                int count;
                float radius;
            } rings[2] = {{6, 100.0f}, {12, 180.0f}};
            for (const auto& ring : rings) {
                const int step = 360 / ring.count;
                for (int k = 0; k < ring.count; ++k) {
                    const float angle = static_cast<float>(step * k) * static_cast<float>(M_PI) / 180.0f;
                    const Vec2 offset(-ring.radius * std::cos(angle), ring.radius * std::sin(angle));
                    QOM_createNpc(kEnemyCollectable, kSmallCreature, 1, start + offset, target + offset, false, 0);
                }
            }
            QOM_createNpc(kEnemyCollectable, kBomb, 1, start, target, false, 0);
            break;
        }
        default:
            if (group >= 100 && group <= 111) {
                const ChestRow& row = kChestRows[group - 100];
                const int special = engine::random(0, 6);
                for (int k = 0; k < 5; ++k) {
                    int kind = kSmallCreature;
                    if (k == special) {
                        engine::random(2, 3);  // drawn and not used: it keeps the sequence of draws
                        const int roll = currentLevelID > 20 ? engine::random(0, 3) : engine::random(2, 3);
                        kind = roll == 0 ? kCreature : roll == 1 ? kFruitBox : kWoodenChest;
                    }
                    QOM_createNpc(kEnemyCollectable, kind, 1, Vec2(kColumns[k] + row.dx, row.fromY),
                                  Vec2(kColumns[k], row.toY), false, 0);
                }
            }
            break;
    }
}

void KolEnemyManager::spawnTimed(int group, bool fires, const engine::Vec2& jitter) {
    const Vec2 none(0, 0);
    switch (group) {
        case 29: {
            const float x = drawCoordinate(100, 380);
            const float y = drawCoordinate(600, 660);
            QOM_createNpc(kEnemySmall, 8, Move::kMoveZigzag, Vec2(x, 850), Vec2(x, y) + jitter, fires, 0);
            break;
        }
        case 34:
            QOM_createNpc(kEnemySmall, 10, Move::kMoveCurveRight, Vec2(-60, 450), Vec2(540, 450), false, 0);
            break;
        case 35:
            QOM_createNpc(kEnemySmall, 10, Move::kMoveCurveLeft, Vec2(540, 350), Vec2(-60, 350), false, 0);
            break;
        case 36:
            QOM_createNpc(kEnemySmall, 11, Move::kMoveHopRight, Vec2(-60, 500), none, false, 0);
            break;
        case 37:
            QOM_createNpc(kEnemySmall, 11, Move::kMoveHopLeft, Vec2(540, 600), none, false, 0);
            break;
        case 38:
            QOM_createNpc(kEnemySmall, 10, Move::kMoveCrossRight, Vec2(-60, 550 + drawCoordinate(-150, 150)), none,
                          false, 0);
            break;
        case 39:
            QOM_createNpc(kEnemySmall, 10, Move::kMoveCrossLeft, Vec2(540, 550 + drawCoordinate(-150, 150)), none,
                          false, 0);
            break;
        default:
            break;
    }
}

}  // namespace Vantor

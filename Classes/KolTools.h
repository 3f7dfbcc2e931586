// Small static helpers that the battle objects of every battle layer share:
// numbered-frame sprite animations, pausing a whole subtree, digit labels,
// the centre-box overlap test, angle and distance between points, and the
// horizontal bar timer of the enemy hit-point bars. No state, no instances.
#pragma once

#include <string>

#include "base/Types.h"

namespace engine {
class Label;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace engine

namespace Vantor {

class KolTools {
public:
    KolTools() = delete;

    // Runs on `sprite` an animation of `frameCount` files made from the name
    // of frame 0 by rewriting the one character just before the first '.'
    // (the last character of a name without '.') to '0', '1', ... A loop
    // count of -1 plays until the sprite goes away. A missing sprite, a count
    // outside 1 to 10 or a name whose frame character is not a digit is
    // logged and changes nothing.
    static void createSpriteAnimation(engine::Sprite*& sprite, std::string fileName, int frameCount, int loops,
                                      float delay);

    // Pauses (true) or resumes (false) every node below `node`, each before
    // its own children; `node` itself keeps running. Null does nothing.
    static void pauseOrResumeNode(engine::Node* node, bool pause);

    // A character-map label of the digits '0'..'9' from `file`, with the cell
    // size cut to whole points, at `position`, showing "0"; no parent.
    static engine::Label* createLabelNum(const std::string& file, const engine::Vec2& position,
                                         const engine::Size& cellSize);

    // True when two axis-aligned boxes given by their centres and full sizes
    // overlap; boxes whose edges only touch do not.
    static bool isCollsionWithRect(const engine::Vec2& centre1, const engine::Size& size1, const engine::Vec2& centre2,
                                   const engine::Size& size2);

    // The clockwise rotation in degrees that turns art pointing right (+x)
    // from `from` toward `target`: 0 right, -90 up, 90 down, -180 left.
    static float getAngle(const engine::Vec2& target, const engine::Vec2& from);

    static float getDistanceOfTwoPoint(const engine::Vec2& a, const engine::Vec2& b);

    // A bar timer of `file` that grows in width only, from the midpoint
    // (midpointX, 0); at `position`, at 0 % until the caller sets it; no parent.
    static engine::ProgressTimer* createProgressBar(const std::string& file, const engine::Vec2& position,
                                                    int midpointX);
};

}  // namespace Vantor

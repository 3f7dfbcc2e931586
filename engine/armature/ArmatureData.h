// The data behind a skeletal animation: its bones, its display size and its
// movements (length in frames, loop flag, frame events). Read from an editor
// export or from the placeholder table, and shared read-only between every
// armature made from it, so removing the export never pulls data from under a
// living armature.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"

namespace engine {

// A named event on one frame of one bone's timeline.
struct FrameEventData {
    int frame = 0;
    std::string bone;
    std::string name;
};

struct MovementData {
    std::string name;
    // Length in data frames; a movement of 60 frames lasts one second at 60 fps.
    int duration = 60;
    bool loop = true;
    // The movement's own speed factor (the export's "sc"), times the
    // animation's speed scale.
    float scale = 1.0f;
    // Sorted by frame; events of the same frame keep their order.
    std::vector<FrameEventData> events;
};

struct BoneData {
    std::string name;
    std::string parent;
    std::vector<std::string> displays;
};

struct ArmatureData {
    std::string name;
    Size size{100.0f, 100.0f};
    float frameRate = 60.0f;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;
    // Where the data came from: an export path, or "placeholder".
    std::string source;
    // How a placeholder of it is drawn: its box's centre in the armature's
    // space (where the art of the export would stand), and whether it is a
    // light, a glow or weather that lies over things without hiding them.
    Vec2 placeholderCentre;
    bool placeholderEffect = false;
    // The placeholder's colour when the table gives one (a kind of object's).
    bool placeholderTinted = false;
    Color3B placeholderTint;

    int movementIndex(const std::string& movementName) const;
    const BoneData* findBone(const std::string& boneName) const;
    // Adds the bone when no bone of that name exists yet.
    void ensureBone(const std::string& boneName);
    // Sorts events by frame and gives every event bone a bone entry.
    void finish();
};

using ArmatureDataPtr = std::shared_ptr<const ArmatureData>;

// The stand-in for an unknown name: one looping movement of one second.
ArmatureDataPtr makeEmptyArmatureData(const std::string& name);

// Display size used when neither the export nor the table gives one.
constexpr float kDefaultArmatureWidth = 100.0f;
constexpr float kDefaultArmatureHeight = 100.0f;

}  // namespace engine

// Helpers of the shared armature data.
#include "armature/ArmatureData.h"

#include <algorithm>

namespace engine {

// Looks up movements and bones by scanning the lists in order, so the first of two equal names is
// found, and completes data that has just been read. finish() relies on ensureBone() to give each
// bone named by an event an entry that findBone() can return. It changes the lists, so it has to
// run before the data is shared as const.
int ArmatureData::movementIndex(const std::string& movementName) const {
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movementName) return static_cast<int>(i);
    return -1;
}

const BoneData* ArmatureData::findBone(const std::string& boneName) const {
    for (const BoneData& bone : bones)
        if (bone.name == boneName) return &bone;
    return nullptr;
}

void ArmatureData::ensureBone(const std::string& boneName) {
    if (boneName.empty() || findBone(boneName)) return;
    BoneData bone;
    bone.name = boneName;
    // Appending may move the whole list, so a pointer taken from findBone() earlier is not to be
    // used after this.
    bones.push_back(std::move(bone));
}

void ArmatureData::finish() {
    for (MovementData& movement : movements) {
        std::stable_sort(movement.events.begin(), movement.events.end(),
                         [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
        for (const FrameEventData& event : movement.events) ensureBone(event.bone);
    }
}

ArmatureDataPtr makeEmptyArmatureData(const std::string& name) {
    auto data = std::make_shared<ArmatureData>();
    data->name = name;
    data->source = "empty";
    data->size = Size(kDefaultArmatureWidth, kDefaultArmatureHeight);
    data->ensureBone("Layer1");
    MovementData movement;
    // Once, so a flow that waits for the end of an unknown animation goes on.
    movement.name = "Animation1";
    movement.duration = 60;
    movement.loop = false;
    data->movements.push_back(movement);
    return data;
}

}  // namespace engine

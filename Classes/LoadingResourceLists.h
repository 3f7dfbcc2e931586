// What the loading screen loads: the menu pictures and the three batches of
// menu animations of a boot, and the battle's animation exports, each list in
// load order. The battle list is also what the battle's exits release, so a
// battle and its retries share one load and every exit frees exactly that.
#pragma once

#include <string>
#include <vector>

namespace LoadingResourceLists {

// One asynchronous skeletal-animation load: a sheet image, the sprite sheet
// that cuts it and the animation export. An animation whose sprites fill
// several sheets is one load per sheet, each naming the same export.
struct ArmatureLoad {
    std::string imagePath;
    std::string plistPath;
    std::string exportPath;
};

// The boot pictures (223), in load order.
std::vector<std::string> bootTextures();

// The boot animation batches 1 to 3 (25, 27 and 29 loads), in load order;
// an empty list for any other number.
const std::vector<ArmatureLoad>& bootArmatureBatch(int batch);
constexpr int kBootArmatureBatchCount = 3;

// The battle's animation exports (67), in load order.
const std::vector<std::string>& battleArmatureExports();

// Every asynchronous load a boot starts from these lists.
int bootLoadCount();

// Picture names of the pets (1-4): the portrait on the pet screen and the
// picture of the pet purchase confirmation ("" for any other number). The
// boot preloads the four portraits and the purchase pictures of pets 2-4.
std::string petPortrait(int pet);
std::string petPurchasePicture(int pet);

// Removes the battle's animation exports from the animation data, one
// removal per export in load order. The body of every battle exit's
// ClearGuGe.
void releaseBattleArmatures();

}  // namespace LoadingResourceLists

// The flying number that shows on the HUD what a collected score item was
// worth: it pops up, squashes flat and removes itself.
#pragma once

#include "base/Types.h"

namespace Vantor {

class KolGameScene;

// Adds the number `points` on the HUD of `scene` at `position`; nothing
// without a HUD.
void showScoreNumber(KolGameScene* scene, const engine::Vec2& position, int points);

}  // namespace Vantor

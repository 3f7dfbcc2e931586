#include "battle/scene/KolPlayerLayer.h"

namespace Vantor {

bool KolPlayerLayer::init() {
    if (!Layer::init()) return false;
    touchActive = false;
    return true;
}

}  // namespace Vantor

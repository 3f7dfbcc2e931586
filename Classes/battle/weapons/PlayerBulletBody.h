// The body sprite's set-up that the missile, the spinning blade and the bird
// share: an optional frame animation from the image's numbered files (0.1 s a
// frame, for ever), optional additive blending, and the quick grow-in from
// half size.
#pragma once

#include <string>

namespace engine {
class Sprite;
}

namespace Vantor {

void dressBulletBody(engine::Sprite* body, const std::string& image, bool animate, int frames, bool additiveBlend);

}  // namespace Vantor

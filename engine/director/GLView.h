// The drawing surface as the game sees it: a design size stretched over the
// frame (the window or the phone's screen).
#pragma once

#include "base/Types.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };

class GLView {
public:
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    void setFrameSize(float width, float height) { _frameSize = Size(width, height); }
    Size getFrameSize() const { return _frameSize; }
    // Frame pixels to design points (y down in the frame, y up in design space).
    Vec2 frameToDesign(float frameX, float frameY) const;

private:
    Size _designSize{480.0f, 800.0f};
    Size _frameSize{480.0f, 800.0f};
    ResolutionPolicy _policy = ResolutionPolicy::ExactFit;
};

}  // namespace engine

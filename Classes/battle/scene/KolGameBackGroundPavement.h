// One endlessly scrolling column of background tiles: three tile sprites
// stacked from the layer's origin, moved down every frame by its speed times
// BeiJingSpeed, and reused by moving the bottom tile to the top once it has
// left the screen. Some tile images carry an animation in each tile.
#pragma once

#include <string>

#include "engine.h"

namespace Vantor {

class KolGameBackGroundPavement : public engine::Layer {
public:
    // A column of `image` tiles scrolling `speed` points a frame at a factor
    // of 1; the caller places it (at the origin) and adds it.
    static KolGameBackGroundPavement* createBg(std::string image, float speed);
    ~KolGameBackGroundPavement() override;
    // Starts the per-frame scroll.
    void onEnterTransitionDidFinish() override;
    using engine::Layer::init;
    virtual bool init(std::string image, float speed);

    // The per-frame scroll, counted per frame whatever the frame time and the
    // time scale (the argument is ignored): at most one tile moves a frame.
    void moveBackGound(float dt);
    // Moves the bottom tile (tag recycleCount) above the top one.
    void insertNewMap();

    // Tiles moved from the bottom to the top so far. The tiles carry the tags
    // recycleCount, +1 and +2 from bottom to top; the tile tagged k lies at
    // local y = k x tileHeight.
    int recycleCount = 0;
    // The tile image's content height, truncated to whole points.
    int tileHeight = 0;
    std::string tileImage;
    float scrollSpeed = 0.0f;
};

}  // namespace Vantor

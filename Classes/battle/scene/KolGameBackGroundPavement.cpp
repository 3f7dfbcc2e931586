/*
 * Stacks three copies of one image into a column and scrolls it by moving the whole layer, so a
 * tile keeps its place inside the layer until it is recycled. createBg builds the stack, entering
 * the stage starts the per-frame step, and that step calls insertNewMap once the bottom tile has
 * dropped out below. recycleCount links the two: it sets the next threshold and names the tiles to
 * use by tag.
 */
#include "battle/scene/KolGameBackGroundPavement.h"

#include <new>

#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/scene/BattleGlobals.h"
#include "scene/Sprite.h"

namespace Vantor {

namespace {

constexpr int kTileCount = 3;

// The animation that lives inside each tile of an image, or "" for none.
const char* tileAnimationFor(const std::string& image) {
    if (image == "vekbg04.jpg") return "vekbg04";
    if (image == "vek_bg3.jpg") return "vekbg03";
    if (image == "beijing_shamo.jpg") return "beijing_shamo";
    if (image == "newbg02.jpg") return "vekbg02";
    return "";
}

}  // namespace

KolGameBackGroundPavement* KolGameBackGroundPavement::createBg(std::string image, float speed) {
    auto* column = new (std::nothrow) KolGameBackGroundPavement();
    if (column && column->init(std::move(image), speed)) {
        column->autorelease();
        return column;
    }
    delete column;
    return nullptr;
}

KolGameBackGroundPavement::~KolGameBackGroundPavement() = default;

bool KolGameBackGroundPavement::init(std::string image, float speed) {
    if (!Layer::init()) return false;
    recycleCount = 0;
    tileImage = std::move(image);
    const std::string animationName = tileAnimationFor(tileImage);
    for (int i = 0; i < kTileCount; ++i) {
        engine::Sprite* tile = engine::Sprite::create(tileImage);
        tileHeight = static_cast<int>(tile->getContentSize().height);
        tile->setTag(i);
        tile->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        // The height is cut to whole points, so neighbouring tiles may overlap by a fraction of a
        // point but leave no gap.
        tile->setPosition(engine::Vec2(0.0f, static_cast<float>(tileHeight * i)));
        addChild(tile);
        if (animationName.empty()) continue;
        engine::Armature* animation = engine::Armature::create(animationName);
        // These are the tile's own coordinates, so the animation travels along when its tile is
        // moved to the top.
        animation->setPosition(engine::Vec2(240.0f, 400.0f));
        animation->getAnimation()->playWithIndex(0);
        tile->addChild(animation);
        if (tileImage == "vek_bg3.jpg") {
            // This one rests a second between plays.
            animation->getAnimation()->setMovementEventCallFunc(
                [tile](engine::Armature* armature, engine::MovementEventType type, const std::string&) {
                    if (type != engine::MovementEventType::COMPLETE) return;
                    tile->runAction(engine::Sequence::create(
                        engine::DelayTime::create(1.0f),
                        engine::CallFunc::create([armature]() { armature->getAnimation()->playWithIndex(0); })));
                });
        }
    }
    scrollSpeed = speed;
    return true;
}

void KolGameBackGroundPavement::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    schedule(schedule_selector(KolGameBackGroundPavement::moveBackGound));
}

void KolGameBackGroundPavement::moveBackGound(float) {
    const float y = getPositionY() - scrollSpeed * BeiJingSpeed;
    setPositionY(y);
    // With tiles 800 high and a step of 0.5, y is exactly -800 after 1600 frames, which is not yet
    // past the limit; the next frame moves tile 0 and the limit becomes -1600.
    if (y < -static_cast<float>((recycleCount + 1) * tileHeight)) {
        insertNewMap();
        ++recycleCount;
    }
}

void KolGameBackGroundPavement::insertNewMap() {
    // Relies on the caller raising recycleCount only afterwards: at 0, tile 2 is the top, and tile
    // 0 gets tag 3 and y = 3 x tileHeight.
    engine::Node* top = getChildByTag(recycleCount + 2);
    engine::Node* bottom = getChildByTag(recycleCount);
    if (!top || !bottom) return;
    const engine::Vec2 position = top->getPosition() + engine::Vec2(0.0f, static_cast<float>(tileHeight));
    bottom->setTag(recycleCount + 3);
    bottom->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    bottom->setPosition(position);
}

}  // namespace Vantor

#include "battle/scene/KolHaemalStrandLayer.h"

#include <new>

#include "KolTools.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

KolHaemalStrandLayer* KolHaemalStrandLayer::create(const Vec2& position, float fullHp, const std::string& frameImage,
                                                   const std::string& barImage, float scale) {
    auto* layer = new (std::nothrow) KolHaemalStrandLayer();
    if (layer && layer->init(position, fullHp, frameImage, barImage, scale)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

KolHaemalStrandLayer::~KolHaemalStrandLayer() = default;

bool KolHaemalStrandLayer::init(const Vec2& position, float fullHp, const std::string& frameImage,
                                const std::string& barImage, float scale) {
    if (!Layer::init()) return false;
    this->fullHp = fullHp;

    frameSprite = Sprite::create(frameImage);
    if (!frameSprite) return false;
    frameSprite->setPosition(position);
    frameSprite->setScale(scale);
    addChild(frameSprite);

    // Added after the frame so it draws over it; it grows from its left edge.
    barTimer = KolTools::createProgressBar(barImage, position, 0);
    if (!barTimer) return false;
    addChild(barTimer);
    barTimer->setScale(scale);
    barTimer->setPercentage(100.0f);

    // Only the parts hide: the layer stays visible for the owner to hide.
    frameSprite->setVisible(false);
    barTimer->setVisible(false);
    return true;
}

void KolHaemalStrandLayer::updateHp(float hp) {
    // A bar without a positive full value has nothing to measure against.
    const float percent = fullHp > 0.0f ? hp / fullHp * 100.0f : 0.0f;
    barTimer->setPercentage(percent);
    if (fullHp > hp) {
        frameSprite->setVisible(true);
        barTimer->setVisible(true);
    }
}

}  // namespace Vantor

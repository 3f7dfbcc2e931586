/*
 * Puts up a dimmed frame with a close button and reports its opening and its closing to the host.
 * init() reports the opening once the frame is built. The close button sets _closing, reports the
 * close at once and starts the shrink, whose callback then empties the layer.
 */
#include "menus/rewards/JiLi_GuangGao_Layer.h"

#include "GameAndroidManager.h"
#include "actions/Actions.h"
#include "menus/title/PopupLook.h"

namespace {

constexpr int kAdvertOpened = 1;
constexpr int kAdvertClosed = 2;

}  // namespace

bool JiLi_GuangGao_Layer::init() {
    using namespace engine;
    if (!Layer::init()) return false;
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 200));
    dim->setPosition(Vec2::ZERO);
    addChild(dim);
    popup_look::addTouchShield(this);

    frameSprite = Sprite::create("pauseLayer_bottom2.png");
    frameSprite->setPosition(Vec2(240, 456));
    addChild(frameSprite);
    closeItem = popup_look::addButton(frameSprite, "MainUI/closeBtn.png", Vec2(447, 409),
                                      [this](Ref* sender) { menuSpriteCallback(sender); });
    popup_look::popIn(frameSprite);

    GameAndroidManager::GuangGaoTanChu_JiangLi(kAdvertOpened);
    return true;
}

void JiLi_GuangGao_Layer::menuSpriteCallback(engine::Ref* sender) {
    // The button stays live while the frame shrinks: the host hears of one
    // close only.
    if (sender != closeItem || _closing) return;
    _closing = true;
    GameAndroidManager::GuangGaoTanChu_JiangLi(kAdvertClosed);
    // Both pointers are cleared before the children are removed, since the layer does not own the
    // frame or its button and the removal can destroy them.
    popup_look::popOut(frameSprite, [this] {
        frameSprite = nullptr;
        closeItem = nullptr;
        removeAllChildrenWithCleanup(true);
    });
}

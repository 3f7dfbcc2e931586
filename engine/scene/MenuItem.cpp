/*
 * Implements tappable menu entries on top of Node. A small factory helper creates and autoreleases
 * an item, and a chain of init methods stores the callback and then the pictures. The enabled and
 * selected flags live in the base item; the sprite variant lets the base write a flag first and
 * then works out from both flags which picture child is visible. The image variant turns file
 * names or sprite frames into sprites and passes them to the same setters. Hit testing and the
 * drawn tap area both use the content size, which follows the normal picture.
 */
#include "scene/MenuItem.h"

#include <new>

#include "assets/SpriteFrame.h"
#include "assets/Texture2D.h"
#include "scene/Menu.h"
#include "scene/Renderer.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

constexpr int kNormalTag = 0x1;
constexpr int kSelectedTag = 0x2;
constexpr int kDisabledTag = 0x3;

// Runs the second construction phase. A null item (the nothrow allocation failed) or a failed init
// ends in nullptr; deleting null does nothing. On success the caller gets an autoreleased item, so
// it must add it to a parent or retain it to keep it.
template <class T, class Init>
T* build(T* item, Init init) {
    if (item && init(item)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

}  // namespace

// ----------------------------------------------------------------- MenuItem

MenuItem* MenuItem::create() {
    return create(nullptr);
}

MenuItem* MenuItem::create(const MenuCallback& callback) {
    return build(new (std::nothrow) MenuItem(), [&](MenuItem* m) { return m->initWithCallback(callback); });
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _callback = callback;
    _enabled = true;
    _selected = false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // Holds the item while the callback runs, since a tap handler may remove the item from its
    // parent and drop the last reference.
    RefGuard guard(this);
    MenuCallback callback = _callback;  // the call-back may replace itself
    callback(this);
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    AffineTransform t = getNodeToWorldTransform();
    // A zero determinant means the box has collapsed and cannot be inverted. With scaleX 0, both a
    // and b are 0, so a * d - b * c is 0 whatever the other values are.
    if (t.a * t.d - t.b * t.c == 0.0f) return false;
    Vec2 local = t.inverse().apply(worldPoint);
    return Rect(Vec2::ZERO, _contentSize).containsPoint(local);
}

void MenuItem::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // Node::visit tests this too, but its return would not stop the tap area below from being
    // drawn for a hidden item.
    if (!_visible) return;
    Node::visit(renderer, parentTransform);
    if (!renderer || !_enabled || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    // An item whose parent is not a Menu counts as tappable; only a disabled Menu suppresses the
    // tap area.
    const Menu* menu = dynamic_cast<const Menu*>(getParent());
    if (menu && !menu->isEnabled()) return;
    std::string label;
    if (!missingPictureHidden(&label)) return;
    // The label falls back from the texture's base name to the node's name, then to a fixed word.
    if (label.empty()) label = getName().empty() ? std::string("tap") : getName();
    renderer->drawTapArea(parentTransform.concat(getNodeToParentTransform()), Rect(Vec2::ZERO, _contentSize), label);
}

// A plain item has no picture of its own, so it reports a missing one and leaves the label empty
// for visit() to fill.
bool MenuItem::missingPictureHidden(std::string* label) const {
    (void)label;
    return true;
}

// ----------------------------------------------------------- MenuItemSprite

bool MenuItemSprite::missingPictureHidden(std::string* label) const {
    Node* shown = nullptr;
    // updateImagesVisibility() leaves at most one of the three visible, so this finds the picture
    // for the current state. If several were visible, the last in the list would win.
    for (Node* image : {_normalImage, _selectedImage, _disabledImage})
        if (image && image->isVisible()) shown = image;
    if (!shown) return true;
    auto* sprite = dynamic_cast<Sprite*>(shown);
    if (!sprite) return false;  // some other node: it draws itself
    const Texture2D* texture = sprite->getTexture();
    if (!texture) return true;
    // A placeholder counts as missing only while its displayed opacity is 0. A real texture that
    // has been faded out does not count.
    if (!texture->isPlaceholder() || sprite->getDisplayedOpacity() > 0) return false;
    *label = texture->getBaseName();
    return true;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    return build(new (std::nothrow) MenuItemSprite(),
                 [&](MenuItemSprite* m) { return m->initWithNormalSprite(normal, selected, disabled, callback); });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    // Must come first: it sets the flags that updateImagesVisibility() reads as each picture is
    // put in place.
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    return true;
}

// Swaps one picture child. The new image must have no parent yet, because addChild() turns away a
// child that has one. Passing the current image again changes nothing.
void MenuItemSprite::replaceImage(Node** slot, Node* image, int tag) {
    if (image == *slot) return;
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    }
    // The removal may free the old picture, so the slot is overwritten before
    // updateImagesVisibility() reads it.
    if (*slot) removeChild(*slot, true);
    *slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(&_normalImage, image, kNormalTag);
    // Clearing the normal picture keeps the last content size, and with it the tap area.
    if (_normalImage) setContentSize(_normalImage->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(&_selectedImage, image, kSelectedTag);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(&_disabledImage, image, kDisabledTag);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// The normal picture is the fallback: a disabled item without a disabled picture gets false for
// both flags here and shows the normal one. _selected survives disabling, so an item disabled
// while selected shows its selected picture again once enabled.
void MenuItemSprite::updateImagesVisibility() {
    bool showDisabled = !_enabled && _disabledImage;
    bool showSelected = _enabled && _selected && _selectedImage;
    if (_normalImage) _normalImage->setVisible(!showDisabled && !showSelected);
    if (_selectedImage) _selectedImage->setVisible(showSelected);
    if (_disabledImage) _disabledImage->setVisible(showDisabled);
}

// ------------------------------------------------------------ MenuItemImage

MenuItemImage* MenuItemImage::create() {
    return build(new (std::nothrow) MenuItemImage(),
                 [](MenuItemImage* m) { return m->initWithNormalImage("", "", "", nullptr); });
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const MenuCallback& callback) {
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const MenuCallback& callback) {
    return build(new (std::nothrow) MenuItemImage(),
                 [&](MenuItemImage* m) { return m->initWithNormalImage(normal, selected, disabled, callback); });
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const MenuCallback& callback) {
    // An empty name leaves that slot without a picture, which updateImagesVisibility() allows for.
    Node* n = normal.empty() ? nullptr : Sprite::create(normal);
    Node* s = selected.empty() ? nullptr : Sprite::create(selected);
    Node* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return initWithNormalSprite(n, s, d, callback);
}

// A null frame removes the picture. Each call with a frame makes a new sprite, so pointers from
// getNormalImage() go stale.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    setNormalImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

}  // namespace engine

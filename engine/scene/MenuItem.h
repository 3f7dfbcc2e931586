// Tappable menu entries. A MenuItemSprite shows a normal, a selected (while a
// finger is down on it) and a disabled picture; MenuItemImage makes those
// from image files. The tap area of an item is its normal picture's box at the
// item's scale. A disabled item takes no tap.
#pragma once

#include <functional>
#include <string>

#include "scene/Node.h"

namespace engine {

class SpriteFrame;

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);
    bool initWithCallback(const MenuCallback& callback);

    // Runs the call-back with this item as the sender, when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    void setCallback(const MenuCallback& callback) { _callback = callback; }

    // The item's box in its parent's space.
    Rect rect() const { return getBoundingBox(); }
    // Whether a design-space point falls on the item: inside its content box
    // taken through its whole transform (scale included). Items at scale 0
    // are never hit.
    bool containsWorldPoint(const Vec2& worldPoint) const;

    // Draws the item and, when it takes taps but its picture is missing and
    // does not show, its tap area (Renderer::drawTapArea).
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    MenuItem() = default;
    // The picture shown now is missing and drawn invisible (or there is
    // none); *label gets its name.
    virtual bool missingPictureHidden(std::string* label) const;
    MenuCallback _callback;
    bool _enabled = true;
    bool _selected = false;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    // The pictures are children of the item, anchored at its lower-left
    // corner; the item's content size is the normal picture's.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    bool missingPictureHidden(std::string* label) const override;
    void replaceImage(Node** slot, Node* image, int tag);
    virtual void updateImagesVisibility();

    Node* _normalImage = nullptr;  // children, not retained otherwise
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const MenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 const MenuCallback& callback = nullptr);
    bool initWithNormalImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                             const MenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;
};

}  // namespace engine

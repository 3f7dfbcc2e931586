// A widget that shows one picture. It takes no touch unless asked
// (setTouchEnabled), so a panel image does not block what lies behind it.
#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine {
namespace ui {

class ImageView : public Widget {
public:
    ENGINE_CREATE_FUNC(ImageView)
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    ~ImageView() override;

    // An empty name removes the picture (the size then adapts to zero).
    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getFile() const { return _file; }
    // Kept for the game's calls; the picture is drawn plainly.
    void setScale9Enabled(bool) {}
    bool isScale9Enabled() const { return false; }
    void setCapInsets(const Rect&) {}

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ImageView();
    Size getVirtualRendererSize() const override;

private:
    Sprite* _image = nullptr;
    std::string _file;
};

}  // namespace ui
}  // namespace engine

// A push button with normal, pressed and disabled images. It shows the
// pressed image while a finger is down inside it and the disabled image (and
// takes no touch) while disabled; a release inside reports ENDED and the
// click. An image left empty falls back to the normal one.
#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine {
namespace ui {

class Button : public Widget {
public:
    ENGINE_CREATE_FUNC(Button)
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType type = TextureResType::LOCAL);
    ~Button() override;
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return _normalFile; }
    const std::string& getPressedFile() const { return _pressedFile; }
    const std::string& getDisabledFile() const { return _disabledFile; }

    // The image on show, after the fall-backs to the normal image.
    enum class Face { NORMAL, PRESSED, DISABLED };
    Face getShownFace() const;
    const std::string& getShownFile() const;

    // Kept for the game's calls; the images are drawn plainly.
    void setScale9Enabled(bool) {}
    bool isScale9Enabled() const { return false; }
    void setCapInsets(const Rect&) {}
    // A small zoom of the image while pressed (off by default).
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }

    void setTitleText(const std::string& text) { _titleText = text; }
    const std::string& getTitleText() const { return _titleText; }
    void setTitleFontSize(float size) { _titleFontSize = size; }
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleFontName(const std::string& name) { _titleFontName = name; }
    void setTitleColor(const Color3B& color) { _titleColor = color; }
    const Color3B& getTitleColor() const { return _titleColor; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Button();
    void drawTitle(Renderer* renderer, const AffineTransform& transform);
    Size getVirtualRendererSize() const override;

private:
    Sprite* _normal = nullptr;
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    std::string _normalFile, _pressedFile, _disabledFile;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
    std::string _titleText;
    std::string _titleFontName;
    float _titleFontSize = 14.0f;
    Color3B _titleColor = Color3B::WHITE;
};

}  // namespace ui
}  // namespace engine

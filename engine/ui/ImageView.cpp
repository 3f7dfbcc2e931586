// The picture widget.
#include "ui/ImageView.h"

#include "scene/Sprite.h"

namespace engine {
namespace ui {

ImageView::ImageView() = default;

ImageView::~ImageView() {
    if (_image) _image->release();
}

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(file, type);
    return view;
}

// The old picture's reference is given up before the new one is made, and the size is refreshed
// last, when getVirtualRendererSize can already see the new sprite.
void ImageView::loadTexture(const std::string& file, TextureResType type) {
    if (_image) {
        _image->release();
        _image = nullptr;
    }
    _file = file;
    _image = makeRenderer(file, type);
    updateContentSizeFromRenderer();
}

Size ImageView::getVirtualRendererSize() const {
    return _image ? _image->getContentSize() : Size::ZERO;
}

void ImageView::draw(Renderer* renderer, const AffineTransform& transform) {
    // The picture is stretched to the content size only when the widget does not adapt its size to
    // the picture.
    drawRenderer(_image, renderer, transform, !_ignoreContentAdaptWithSize);
}

}  // namespace ui
}  // namespace engine

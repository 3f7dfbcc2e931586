/*
 * Turns drawing calls into a list of values that can be played back later. The draw, clip and
 * layer methods each fill a DrawCommand and hand it to add, which takes a texture reference and
 * appends it; replay walks the list in order and makes the matching call on another renderer.
 * Clips and layers have no structure beyond their place in the list, so order is what keeps them
 * nested. The references taken by add are given back in clear, which the destructor also runs.
 */
#include "scene/RecordingRenderer.h"

#include "assets/Texture2D.h"

namespace engine {

RecordingRenderer::~RecordingRenderer() {
    clear();
}

// Commands reach the list only through here, which keeps one rule: each stored non-null texture
// holds one reference owned by the list. The const_cast is needed because retain changes the count
// of a texture that is otherwise only read.
void RecordingRenderer::add(DrawCommand command) {
    if (command.texture) const_cast<Texture2D*>(command.texture)->retain();
    _commands.push_back(std::move(command));
}

void RecordingRenderer::clear() {
    std::vector<DrawCommand> old;
    // The list is emptied before the first release, so if a release destroys a texture and that
    // leads back here, the recorder already looks cleared and no texture is released twice.
    old.swap(_commands);
    for (DrawCommand& c : old)
        if (c.texture) const_cast<Texture2D*>(c.texture)->release();
}

// The pointers point into the stored list, so they hold only until the next recorded call or
// clear.
std::vector<const DrawCommand*> RecordingRenderer::commandsOf(DrawCommand::Kind kind) const {
    std::vector<const DrawCommand*> result;
    for (const DrawCommand& c : _commands)
        if (c.kind == kind) result.push_back(&c);
    return result;
}

void RecordingRenderer::drawColorRect(const AffineTransform& transform, const Rect& localRect, const Color4B& color) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::ColorRect;
    c.transform = transform;
    c.rect = localRect;
    c.color = color;
    add(std::move(c));
}

void RecordingRenderer::drawTexture(const AffineTransform& transform, const Rect& localRect, const Texture2D* texture,
                                    const Rect& textureRect, const Color4B& color, bool flipX, bool flipY,
                                    const BlendFunc& blend) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Texture;
    c.transform = transform;
    c.rect = localRect;
    // Just the pointer is copied here; add takes the reference, so a command built but not added
    // owns nothing.
    c.texture = texture;
    c.textureRect = textureRect;
    c.color = color;
    c.flipX = flipX;
    c.flipY = flipY;
    c.blend = blend;
    add(std::move(c));
}

void RecordingRenderer::drawPlaceholder(const AffineTransform& transform, const Rect& localRect,
                                        const std::string& label, const Color4B& tint, PlaceholderKind kind) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Placeholder;
    c.transform = transform;
    c.rect = localRect;
    c.text = label;
    c.color = tint;
    c.placeholderKind = kind;
    add(std::move(c));
}

void RecordingRenderer::drawTapArea(const AffineTransform& transform, const Rect& localRect, const std::string& label) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::TapArea;
    c.transform = transform;
    c.rect = localRect;
    c.text = label;
    add(std::move(c));
}

void RecordingRenderer::drawText(const AffineTransform& transform, const Rect& localRect, const std::string& text,
                                 const Color4B& color, bool wrap) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.transform = transform;
    c.rect = localRect;
    c.text = text;
    c.color = color;
    c.wrap = wrap;
    add(std::move(c));
}

void RecordingRenderer::drawTriangles(const AffineTransform& transform, const Texture2D* texture,
                                      const std::vector<TexturedVertex>& vertices, const Color4B& color,
                                      const BlendFunc& blend) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Triangles;
    c.transform = transform;
    c.texture = texture;
    // The vertices are copied, so the caller may reuse or drop its vector after the call.
    c.vertices = vertices;
    c.color = color;
    c.blend = blend;
    add(std::move(c));
}

// The rectangle is already in design space, so no transform is stored and replay passes none.
void RecordingRenderer::pushClipRect(const Rect& worldRect) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PushClip;
    c.rect = worldRect;
    add(std::move(c));
}

// Carries only its kind. Pushes and pops are not matched up here, so callers must balance them for
// the replayed clips to come out right.
void RecordingRenderer::popClipRect() {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PopClip;
    add(std::move(c));
}

void RecordingRenderer::beginLayer(const Size& size, const Color4B& clearColor) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::BeginLayer;
    c.size = size;
    c.color = clearColor;
    add(std::move(c));
}

// The transform and opacity belong to the end of the layer because they apply to the finished
// canvas, not to the calls recorded inside it.
void RecordingRenderer::endLayer(const AffineTransform& transform, const Rect& localRect, uint8_t opacity) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::EndLayer;
    c.transform = transform;
    c.rect = localRect;
    c.opacity = opacity;
    add(std::move(c));
}

// Leaves the list unchanged, so the same recording can be played each frame. The target must not
// be this recorder, since add would grow the list while it is being walked. A new Kind needs a
// case here, or its commands are skipped.
void RecordingRenderer::replay(Renderer* target) const {
    if (!target) return;
    for (const DrawCommand& c : _commands) {
        switch (c.kind) {
            case DrawCommand::Kind::ColorRect:
                target->drawColorRect(c.transform, c.rect, c.color);
                break;
            case DrawCommand::Kind::Texture:
                target->drawTexture(c.transform, c.rect, c.texture, c.textureRect, c.color, c.flipX, c.flipY, c.blend);
                break;
            case DrawCommand::Kind::Placeholder:
                target->drawPlaceholder(c.transform, c.rect, c.text, c.color, c.placeholderKind);
                break;
            case DrawCommand::Kind::TapArea:
                target->drawTapArea(c.transform, c.rect, c.text);
                break;
            case DrawCommand::Kind::Text:
                target->drawText(c.transform, c.rect, c.text, c.color, c.wrap);
                break;
            case DrawCommand::Kind::Triangles:
                target->drawTriangles(c.transform, c.texture, c.vertices, c.color, c.blend);
                break;
            case DrawCommand::Kind::PushClip:
                target->pushClipRect(c.rect);
                break;
            case DrawCommand::Kind::PopClip:
                target->popClipRect();
                break;
            case DrawCommand::Kind::BeginLayer:
                target->beginLayer(c.size, c.color);
                break;
            case DrawCommand::Kind::EndLayer:
                target->endLayer(c.transform, c.rect, c.opacity);
                break;
        }
    }
}

}  // namespace engine

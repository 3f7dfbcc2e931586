// A renderer that keeps the calls made to it, to replay them on another
// renderer later: the canvas of a render texture, and what tests look at.
#pragma once

#include <string>
#include <vector>

#include "scene/Renderer.h"

namespace engine {

struct DrawCommand {
    enum class Kind {
        ColorRect,
        Texture,
        Placeholder,
        TapArea,
        Text,
        Triangles,
        PushClip,
        PopClip,
        BeginLayer,
        EndLayer
    };
    Kind kind = Kind::ColorRect;
    AffineTransform transform;
    Rect rect;                           // the local rect; the clip rect; the layer's local rect
    Rect textureRect;                    // Texture
    const Texture2D* texture = nullptr;  // Texture, Triangles (held while recorded)
    Color4B color;                       // fill, tint, modulation; the layer's clear colour
    bool flipX = false;
    bool flipY = false;
    BlendFunc blend;
    std::string text;                                            // Placeholder and TapArea label, Text
    PlaceholderKind placeholderKind = PlaceholderKind::Picture;  // Placeholder
    bool wrap = false;                                           // Text
    std::vector<TexturedVertex> vertices;
    Size size;              // BeginLayer
    uint8_t opacity = 255;  // EndLayer
};

class RecordingRenderer : public Renderer {
public:
    RecordingRenderer() = default;
    RecordingRenderer(const RecordingRenderer&) = delete;
    RecordingRenderer& operator=(const RecordingRenderer&) = delete;
    ~RecordingRenderer() override;

    void drawColorRect(const AffineTransform& transform, const Rect& localRect, const Color4B& color) override;
    void drawTexture(const AffineTransform& transform, const Rect& localRect, const Texture2D* texture,
                     const Rect& textureRect, const Color4B& color, bool flipX, bool flipY,
                     const BlendFunc& blend) override;
    void drawPlaceholder(const AffineTransform& transform, const Rect& localRect, const std::string& label,
                         const Color4B& tint, PlaceholderKind kind = PlaceholderKind::Picture) override;
    void drawTapArea(const AffineTransform& transform, const Rect& localRect, const std::string& label) override;
    void drawText(const AffineTransform& transform, const Rect& localRect, const std::string& text,
                  const Color4B& color, bool wrap = false) override;
    void drawTriangles(const AffineTransform& transform, const Texture2D* texture,
                       const std::vector<TexturedVertex>& vertices, const Color4B& color,
                       const BlendFunc& blend) override;
    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;
    void beginLayer(const Size& size, const Color4B& clearColor) override;
    void endLayer(const AffineTransform& transform, const Rect& localRect, uint8_t opacity) override;

    const std::vector<DrawCommand>& commands() const { return _commands; }
    // The commands of one kind, in order.
    std::vector<const DrawCommand*> commandsOf(DrawCommand::Kind kind) const;
    void clear();
    // Makes the same calls on target.
    void replay(Renderer* target) const;

private:
    void add(DrawCommand command);
    std::vector<DrawCommand> _commands;
};

}  // namespace engine

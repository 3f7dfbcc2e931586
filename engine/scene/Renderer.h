// What a backend draws with. The headless backend has no renderer; the window
// backend implements this interface, and the render texture records calls to
// replay them later. Transforms map a node's local space to design space
// (480 x 800, origin bottom-left, y up). Every call but drawColorRect has an
// empty default, so a renderer implements only what it can show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"
#include "scene/BlendFunc.h"

namespace engine {

class Texture2D;

// What a placeholder box stands for, which tells the window how to weigh it
// against what lies around it.
enum class PlaceholderKind {
    Picture,    // a picture whose file is missing
    Animation,  // a skeletal animation whose export is missing
    Effect,     // a light, a glow or weather: it lies over things without hiding them
};

// A corner of a textured triangle: a point in the node's local space and the
// matching point of the texture in pixels (origin at the image's top-left).
struct TexturedVertex {
    Vec2 position;
    Vec2 texCoord;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Fills localRect (in the node's space) with a colour, alpha-blended.
    virtual void drawColorRect(const AffineTransform& transform, const Rect& localRect, const Color4B& color) = 0;

    // Draws the part textureRect of a texture (in texture pixels, origin at the
    // image's top-left, y down) stretched over localRect (node space, y up: the
    // top edge of textureRect lands on the top edge of localRect). color
    // multiplies the texels (the node's displayed colour and opacity). flipX /
    // flipY mirror the picture inside localRect. The texture is never a
    // placeholder: nodes call drawPlaceholder for those.
    virtual void drawTexture(const AffineTransform& transform, const Rect& localRect, const Texture2D* texture,
                             const Rect& textureRect, const Color4B& color, bool flipX, bool flipY,
                             const BlendFunc& blend) {
        (void)transform, (void)localRect, (void)texture, (void)textureRect, (void)color, (void)flipX, (void)flipY,
            (void)blend;
    }

    // Stands in for a picture whose file is missing: a box over localRect
    // tinted with tint (its alpha is the node's opacity) and the label (the
    // file's base name, for example "blood.png") in small text, so a person can
    // tell what should be there.
    virtual void drawPlaceholder(const AffineTransform& transform, const Rect& localRect, const std::string& label,
                                 const Color4B& tint, PlaceholderKind kind = PlaceholderKind::Picture) {
        (void)transform, (void)localRect, (void)label, (void)tint, (void)kind;
    }

    // An enabled tap area whose picture does not show (its file is missing
    // and it is drawn invisible, or it has none): a window outlines localRect
    // and writes the label in it, so a person can find it.
    virtual void drawTapArea(const AffineTransform& transform, const Rect& localRect, const std::string& label) {
        (void)transform, (void)localRect, (void)label;
    }

    // Writes text (digits, for labels whose character map is missing) fitted
    // into localRect, in the given colour. With wrap (typed text) it is broken
    // into lines at a readable size instead of shrinking onto one line.
    virtual void drawText(const AffineTransform& transform, const Rect& localRect, const std::string& text,
                          const Color4B& color, bool wrap = false) {
        (void)transform, (void)localRect, (void)text, (void)color, (void)wrap;
    }

    // Draws a list of triangles (three vertices each) of a texture, for radial
    // fills. A null texture or a placeholder fills the triangles with color.
    virtual void drawTriangles(const AffineTransform& transform, const Texture2D* texture,
                               const std::vector<TexturedVertex>& vertices, const Color4B& color,
                               const BlendFunc& blend) {
        (void)transform, (void)texture, (void)vertices, (void)color, (void)blend;
    }

    // Limits what is drawn until the matching popClipRect to a rectangle in
    // design space. Nested clips intersect.
    virtual void pushClipRect(const Rect& worldRect) { (void)worldRect; }
    virtual void popClipRect() {}

    // Offscreen layers. beginLayer starts a canvas of size
    // points, cleared to clearColor; until the matching endLayer every call
    // draws into it, with design-space coordinates mapped 1:1 onto the canvas
    // (canvas point (0, 0) = design point (0, 0)), so blend functions such as
    // (ZERO, ONE_MINUS_SRC_ALPHA) can cut holes into it. endLayer draws the
    // canvas, over localRect (the canvas size at the origin) with transform and
    // the given opacity, onto whatever was current before. Layers nest.
    virtual void beginLayer(const Size& size, const Color4B& clearColor) { (void)size, (void)clearColor; }
    virtual void endLayer(const AffineTransform& transform, const Rect& localRect, uint8_t opacity) {
        (void)transform, (void)localRect, (void)opacity;
    }
};

}  // namespace engine

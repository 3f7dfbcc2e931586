// The window's renderer: draws the scene graph's calls with an SDL_Renderer
// (accelerated when there is one, else SDL's software renderer). The design
// space (y up) is stretched over the output on each axis (exact fit); layers
// are target textures; pictures are loaded with SDL2_image, once per path.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class SdlTextCache;

class SdlRenderer : public Renderer {
public:
    // Does not own the SDL renderer; it must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Starts a frame: reads the output size, clears to black, drops clips and
    // layers left open by the last frame.
    void beginFrame(const Size& designSize);
    // Draws the placeholder names kept back during the frame and closes any
    // layer left open (logged); call before presenting.
    void endFrame();
    // A copy of what the output shows now (ARGB, the output's pixel size);
    // the caller frees it with SDL_FreeSurface. Null on failure (logged).
    SDL_Surface* capture();

    // Drops every cached picture and text (they are loaded again when drawn).
    void clearCaches();
    // Whether any blend function can be used (accelerated renderers); the
    // software renderer has only SDL's fixed modes, and skips what needs a
    // stencil (a source factor of zero).
    bool canComposeBlendModes();
    // How many pictures have been loaded (or found missing), by path.
    size_t cachedTextureCount() const { return _textures.size(); }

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

private:
    // An axis-aligned box in output pixels (y down).
    struct PixelRect {
        float x = 0, y = 0, w = 0, h = 0;
    };
    // What hides a placeholder's name: an opaque box or a text drawn after
    // the name's own box, over the place where the name would be written.
    // Darkness, lights, weather and cut-outs are not noted: what lies under
    // them stays named.
    struct Cover {
        PixelRect box;
        size_t order = 0;
    };
    // Where drawing goes: the output or a layer's texture, with the mapping
    // from design space, the clips pushed while it was current and the
    // covers drawn into it (a layer's are moved onto what it lands on).
    struct Target {
        SDL_Texture* texture = nullptr;  // null: the output
        int pixelWidth = 0, pixelHeight = 0;
        float designHeight = 0;
        std::vector<PixelRect> clips;
        bool clippedAway = false;
        uint8_t clearAlpha = 0;
        std::vector<Cover> covers;
    };

    // A placeholder's name, written upright at the end of the frame inside
    // the box's upright bounds (centred, else along its top or bottom edge,
    // out of the way of a text on it) where nothing drawn after the box
    // covers it and no name already written meets it. Names are weighed from
    // the top down, the names of effects after all others.
    struct PendingName {
        PixelRect area;
        std::string label;
        Color4B ink;
        size_t order = 0;
        bool effect = false;
        bool plate = false;  // a tap area's: on a dark plate, over whatever lies below
        bool clipped = false;
        PixelRect clip;
    };
    // Lines of text laid out at one size, and the block they take in pixels.
    struct TextBlock {
        std::vector<std::string> lines;
        int size = 0;
        int lineHeight = 0;
        float width = 0, height = 0;
    };

    struct LoadedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    // Node space to the current target's pixels.
    AffineTransform toPixels(const AffineTransform& transform) const;
    Target& current() { return _targets.back(); }
    void applyClip();
    const LoadedTexture* load(const Texture2D* texture);
    // Draws (part of) a texture over localRect with the transform, by
    // splitting the transform into scale, rotation and mirror (skew is lost).
    void copyQuad(SDL_Texture* texture, const Rect* sourceRect, const AffineTransform& pixels, const Rect& localRect,
                  bool flipX, bool flipY);
    void fillQuad(const AffineTransform& pixels, const Rect& localRect, const Color4B& color);
    void fillEllipse(const AffineTransform& pixels, const Rect& localRect, const Color4B& color);
    // Text laid out to fit a box of boxW x boxH pixels at pixelSize or
    // smaller down to minPixels (on several lines when wrap is set); false
    // when it does not fit.
    bool layoutText(const std::string& text, float boxW, float boxH, int pixelSize, int minPixels, bool wrap,
                    TextBlock* block);
    // Typed text: wrapped at a readable size; when even the least does not
    // fit, its last lines (where typing goes on).
    bool layoutTypedText(const std::string& text, float boxW, float boxH, TextBlock* block);
    // Draws the block's lines centred in localRect, following the transform.
    void drawBlock(const AffineTransform& pixels, const Rect& localRect, const TextBlock& block, const Color4B& color);
    // Draws the block's lines upright, each centred in the pixel box.
    void drawUprightBlock(const PixelRect& box, const TextBlock& block, const Color4B& color);
    // The pixel box a block takes centred in localRect.
    static PixelRect blockBox(const AffineTransform& pixels, const Rect& localRect, const TextBlock& block);
    // A ring of one pixel, `inset` pixels inside the edge of localRect.
    void frameQuad(const AffineTransform& pixels, const Rect& localRect, const Color4B& color, float inset);
    static PixelRect bounds(const AffineTransform& pixels, const Rect& localRect);
    // The next place in the drawing order.
    size_t nextOrder() { return ++_drawOrder; }
    // Notes an opaque box or a text on the current target (inside its clip).
    void noteCover(PixelRect box, size_t order);
    // Keeps a name back for the end of the frame (or writes it at once into
    // a layer).
    void addName(const PixelRect& area, const std::string& label, const Color4B& ink, size_t order, bool effect,
                 bool plate);
    void writeName(const PixelRect& box, const TextBlock& block, const Color4B& ink, bool plate);
    bool coversOutput(const PixelRect& box) const;
    void drawPendingNames();
    // False when the renderer has no mode for it: the call draws nothing.
    bool setTextureBlend(SDL_Texture* texture, const BlendFunc& blend);
    bool setDrawBlend(const BlendFunc& blend);
    void noteUnsupportedBlend(const BlendFunc& blend);
    SDL_Texture* layerTexture(int width, int height);

    SDL_Renderer* _renderer;
    std::unique_ptr<SdlTextCache> _text;
    std::map<std::string, LoadedTexture> _textures;
    std::vector<Target> _targets;
    std::vector<SDL_Texture*> _layerPool;
    std::vector<PendingName> _names;
    size_t _drawOrder = 0;
    // A see-through fill over the whole output was drawn this frame (a
    // popup's darkness): placeholders drawn after it are filled opaque, so
    // the popup does not read as one with the screen below.
    bool _dimmed = false;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    bool _imageInit = false;
    bool _warnedBlend = false;
};

}  // namespace engine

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
                         const Color4B& tint) override;
    void drawText(const AffineTransform& transform, const Rect& localRect, const std::string& text,
                  const Color4B& color) override;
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
    // Where drawing goes: the output or a layer's texture, with the mapping
    // from design space and the clips pushed while it was current.
    struct Target {
        SDL_Texture* texture = nullptr;  // null: the output
        int pixelWidth = 0, pixelHeight = 0;
        float designHeight = 0;
        std::vector<PixelRect> clips;
        bool clippedAway = false;
    };

    // What was drawn on the output, in drawing order: a placeholder's name is
    // drawn at the end of the frame, and only when nothing drawn after its box
    // covers the name and no other text meets it, so that overlapping boxes
    // never print one name over another (or over a label's digits).
    struct Cover {
        PixelRect box;
        size_t order = 0;
        bool text = false;
    };
    struct PendingName {
        PixelRect box;
        AffineTransform pixels;
        Rect localRect;
        std::string label;
        Color4B ink;
        size_t order = 0;
        bool clipped = false;
        PixelRect clip;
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
    // Centres text in localRect at pixelSize or smaller to fit (on several
    // lines when wrap is set); nothing is drawn when it would take a size
    // below minPixels.
    void drawFittedText(const AffineTransform& pixels, const Rect& localRect, const std::string& text,
                        const Color4B& color, int pixelSize, int minPixels, bool wrap);
    // The box that fitted text would take (output pixels); false when it does
    // not fit at minPixels.
    bool fittedTextBox(const AffineTransform& pixels, const Rect& localRect, const std::string& text, int pixelSize,
                       int minPixels, bool wrap, PixelRect* box);
    static PixelRect bounds(const AffineTransform& pixels, const Rect& localRect);
    // Counts a drawing call and, when it lands on the output (not in a
    // layer), records its box; returns its place in the drawing order.
    size_t noteCover(const AffineTransform& pixels, const Rect& localRect, bool text);
    size_t noteCover(PixelRect box, bool text);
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
    std::vector<Cover> _covers;
    std::vector<PendingName> _names;
    size_t _drawOrder = 0;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    bool _imageInit = false;
    bool _warnedBlend = false;
};

}  // namespace engine

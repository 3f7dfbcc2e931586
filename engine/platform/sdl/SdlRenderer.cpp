// The window's renderer (see SdlRenderer.h).
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "assets/Texture2D.h"
#include "base/Log.h"
#include "platform/sdl/SdlTextCache.h"

namespace engine {
namespace {

const float kPi = 3.14159265358979f;

bool toSdlFactor(unsigned gl, SDL_BlendFactor* out) {
    switch (gl) {
        case blend::ZERO:
            *out = SDL_BLENDFACTOR_ZERO;
            return true;
        case blend::ONE:
            *out = SDL_BLENDFACTOR_ONE;
            return true;
        case blend::SRC_COLOR:
            *out = SDL_BLENDFACTOR_SRC_COLOR;
            return true;
        case blend::ONE_MINUS_SRC_COLOR:
            *out = SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
            return true;
        case blend::SRC_ALPHA:
            *out = SDL_BLENDFACTOR_SRC_ALPHA;
            return true;
        case blend::ONE_MINUS_SRC_ALPHA:
            *out = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
            return true;
        case blend::DST_ALPHA:
            *out = SDL_BLENDFACTOR_DST_ALPHA;
            return true;
        case blend::ONE_MINUS_DST_ALPHA:
            *out = SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
            return true;
        case blend::DST_COLOR:
            *out = SDL_BLENDFACTOR_DST_COLOR;
            return true;
        case blend::ONE_MINUS_DST_COLOR:
            *out = SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
            return true;
        default:
            return false;
    }
}

// The built-in SDL mode closest to a blend function: what every SDL renderer
// (the software one included) can do. False when none comes close: a source
// factor of zero only changes what is below (a stencil cutting a layer), and
// drawing the picture itself would cover what it should cut.
bool builtinMode(const BlendFunc& f, SDL_BlendMode* mode) {
    using namespace blend;
    if (f.src == ZERO && f.dst != SRC_COLOR) return false;
    if (f.dst == ZERO && f.src == ONE)
        *mode = SDL_BLENDMODE_NONE;
    else if (f.dst == ONE)
        *mode = SDL_BLENDMODE_ADD;
    else if ((f.src == DST_COLOR && f.dst == ZERO) || (f.src == ZERO && f.dst == SRC_COLOR))
        *mode = SDL_BLENDMODE_MOD;
    else if (f.src == DST_COLOR && f.dst == ONE_MINUS_SRC_ALPHA)
        *mode = SDL_BLENDMODE_MUL;
    else
        *mode = SDL_BLENDMODE_BLEND;
    return true;
}

// The exact mode: a built-in one when it matches, else a composed one (which
// the software renderer refuses; the caller then falls back to builtinMode).
SDL_BlendMode exactMode(const BlendFunc& f, bool* builtin) {
    using namespace blend;
    *builtin = true;
    if (f == BlendFunc::ALPHA_NON_PREMULTIPLIED) return SDL_BLENDMODE_BLEND;
    if (f == BlendFunc::ADDITIVE) return SDL_BLENDMODE_ADD;
    if (f == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    if (f.src == DST_COLOR && f.dst == ZERO) return SDL_BLENDMODE_MOD;
    if (f.src == DST_COLOR && f.dst == ONE_MINUS_SRC_ALPHA) return SDL_BLENDMODE_MUL;
    SDL_BlendFactor src, dst;
    if (!toSdlFactor(f.src, &src) || !toSdlFactor(f.dst, &dst)) return SDL_BLENDMODE_BLEND;
    *builtin = false;
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst, SDL_BLENDOPERATION_ADD);
}

float clampUnit(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Boxes that share more than a pixel's sliver.
template <class Box>
bool overlaps(const Box& a, const Box& b) {
    const float slack = 1.0f;
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}

// Below this size in pixels (both sides) a placeholder is a dot, not a box.
const float kDotPixels = 24.0f;
// Placeholder names: at most this size in pixels, left out below the least.
const int kNamePixels = 13;
const int kNameMinPixels = 7;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer), _text(new SdlTextCache(renderer)) {
    int flags = IMG_INIT_PNG | IMG_INIT_JPG;
    _imageInit = (IMG_Init(flags) & flags) == flags;
    if (!_imageInit) ENGINE_LOG_WARN("SDL: IMG_Init: %s (some pictures may not load)", IMG_GetError());
    _targets.push_back(Target());
}

SdlRenderer::~SdlRenderer() {
    clearCaches();
    for (SDL_Texture* t : _layerPool) SDL_DestroyTexture(t);
    _layerPool.clear();
    _text.reset();
}

void SdlRenderer::clearCaches() {
    for (auto& entry : _textures)
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    _textures.clear();
    _text->clear();
}

void SdlRenderer::beginFrame(const Size& designSize) {
    // Layers left open by the last frame (a node that failed mid-draw).
    while (_targets.size() > 1) {
        if (_targets.back().texture) _layerPool.push_back(_targets.back().texture);
        _targets.pop_back();
    }
    SDL_SetRenderTarget(_renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    Target& screen = _targets.front();
    screen = Target();
    screen.pixelWidth = w;
    screen.pixelHeight = h;
    screen.designHeight = designSize.height;
    _scaleX = designSize.width > 0 ? w / designSize.width : 1.0f;
    _scaleY = designSize.height > 0 ? h / designSize.height : 1.0f;
    _covers.clear();
    _names.clear();
    _drawOrder = 0;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
}

void SdlRenderer::endFrame() {
    if (_targets.size() > 1) {
        ENGINE_LOG_WARN("SDL: %zu drawing layer(s) left open at the end of a frame", _targets.size() - 1);
        while (_targets.size() > 1) {
            if (_targets.back().texture) _layerPool.push_back(_targets.back().texture);
            _targets.pop_back();
        }
        SDL_SetRenderTarget(_renderer, nullptr);
    }
    if (!_targets.front().clips.empty()) {
        _targets.front().clips.clear();
        _targets.front().clippedAway = false;
        SDL_RenderSetClipRect(_renderer, nullptr);
    }
    drawPendingNames();
}

SdlRenderer::PixelRect SdlRenderer::bounds(const AffineTransform& p, const Rect& r) {
    Vec2 corners[4] = {p.apply(Vec2(r.getMinX(), r.getMinY())), p.apply(Vec2(r.getMaxX(), r.getMinY())),
                       p.apply(Vec2(r.getMaxX(), r.getMaxY())), p.apply(Vec2(r.getMinX(), r.getMaxY()))};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    PixelRect box;
    box.x = x0;
    box.y = y0;
    box.w = x1 - x0;
    box.h = y1 - y0;
    return box;
}

size_t SdlRenderer::noteCover(const AffineTransform& pixels, const Rect& localRect, bool text) {
    return noteCover(bounds(pixels, localRect), text);
}

size_t SdlRenderer::noteCover(PixelRect box, bool text) {
    ++_drawOrder;
    // Only what the output shows counts: layers are noted when they land.
    if (_targets.size() != 1) return _drawOrder;
    const Target& screen = _targets.front();
    if (!screen.clips.empty()) {
        const PixelRect& c = screen.clips.back();
        float x0 = std::max(box.x, c.x), y0 = std::max(box.y, c.y);
        float x1 = std::min(box.x + box.w, c.x + c.w), y1 = std::min(box.y + box.h, c.y + c.h);
        if (x1 <= x0 || y1 <= y0) return _drawOrder;
        box.x = x0;
        box.y = y0;
        box.w = x1 - x0;
        box.h = y1 - y0;
    }
    Cover cover;
    cover.box = box;
    cover.order = _drawOrder;
    cover.text = text;
    _covers.push_back(cover);
    return _drawOrder;
}

void SdlRenderer::drawPendingNames() {
    // From the top down: a name is shown when nothing drawn after its box
    // lies over it, and it meets neither a text nor a name already shown.
    std::vector<const PendingName*> shown;
    for (auto it = _names.rbegin(); it != _names.rend(); ++it) {
        const PendingName& name = *it;
        bool hidden = false;
        for (const Cover& cover : _covers) {
            if ((cover.text || cover.order > name.order) && overlaps(cover.box, name.box)) {
                hidden = true;
                break;
            }
        }
        for (size_t i = 0; !hidden && i < shown.size(); ++i) hidden = overlaps(shown[i]->box, name.box);
        if (!hidden) shown.push_back(&name);
    }
    for (const PendingName* name : shown) {
        if (name->clipped) {
            SDL_Rect rect{
                static_cast<int>(std::floor(name->clip.x + 0.5f)), static_cast<int>(std::floor(name->clip.y + 0.5f)),
                static_cast<int>(std::floor(name->clip.w + 0.5f)), static_cast<int>(std::floor(name->clip.h + 0.5f))};
            SDL_RenderSetClipRect(_renderer, &rect);
        }
        drawFittedText(name->pixels, name->localRect, name->label, name->ink, kNamePixels, kNameMinPixels, true);
        if (name->clipped) SDL_RenderSetClipRect(_renderer, nullptr);
    }
    _names.clear();
    _covers.clear();
}

SDL_Surface* SdlRenderer::capture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        ENGINE_LOG_ERROR("SDL: cannot make a %dx%d surface for the screenshot: %s", w, h, SDL_GetError());
        return nullptr;
    }
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0) {
        ENGINE_LOG_ERROR("SDL: cannot read the window's pixels: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

AffineTransform SdlRenderer::toPixels(const AffineTransform& t) const {
    // Design space (y up) to the target's pixels (y down), each axis scaled
    // on its own.
    const Target& target = _targets.back();
    AffineTransform p;
    p.a = _scaleX * t.a;
    p.c = _scaleX * t.c;
    p.tx = _scaleX * t.tx;
    p.b = -_scaleY * t.b;
    p.d = -_scaleY * t.d;
    p.ty = _scaleY * (target.designHeight - t.ty);
    return p;
}

void SdlRenderer::applyClip() {
    Target& target = current();
    target.clippedAway = false;
    if (target.clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const PixelRect& r = target.clips.back();
    SDL_Rect rect;
    rect.x = static_cast<int>(std::floor(r.x + 0.5f));
    rect.y = static_cast<int>(std::floor(r.y + 0.5f));
    rect.w = static_cast<int>(std::floor(r.x + r.w + 0.5f)) - rect.x;
    rect.h = static_cast<int>(std::floor(r.y + r.h + 0.5f)) - rect.y;
    if (rect.w <= 0 || rect.h <= 0) {
        // SDL reads an empty clip as "no clip": skip drawing instead.
        target.clippedAway = true;
        return;
    }
    SDL_RenderSetClipRect(_renderer, &rect);
}

void SdlRenderer::pushClipRect(const Rect& worldRect) {
    Target& target = current();
    PixelRect r;
    r.x = worldRect.getMinX() * _scaleX;
    r.y = (target.designHeight - worldRect.getMaxY()) * _scaleY;
    r.w = worldRect.size.width * _scaleX;
    r.h = worldRect.size.height * _scaleY;
    if (!target.clips.empty()) {
        const PixelRect& o = target.clips.back();
        float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        r.x = x0;
        r.y = y0;
        r.w = std::max(0.0f, x1 - x0);
        r.h = std::max(0.0f, y1 - y0);
    }
    target.clips.push_back(r);
    applyClip();
}

void SdlRenderer::popClipRect() {
    Target& target = current();
    if (target.clips.empty()) {
        ENGINE_LOG_WARN("SDL: popClipRect without a matching pushClipRect");
        return;
    }
    target.clips.pop_back();
    applyClip();
}

SDL_Texture* SdlRenderer::layerTexture(int width, int height) {
    for (size_t i = 0; i < _layerPool.size(); ++i) {
        int w = 0, h = 0;
        SDL_QueryTexture(_layerPool[i], nullptr, nullptr, &w, &h);
        if (w == width && h == height) {
            SDL_Texture* t = _layerPool[i];
            _layerPool.erase(_layerPool.begin() + static_cast<long>(i));
            return t;
        }
    }
    // Keep the pool small: a few sizes are reused frame after frame.
    while (_layerPool.size() > 8) {
        SDL_DestroyTexture(_layerPool.front());
        _layerPool.erase(_layerPool.begin());
    }
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) ENGINE_LOG_WARN("SDL: cannot make a %dx%d layer: %s", width, height, SDL_GetError());
    return t;
}

void SdlRenderer::beginLayer(const Size& size, const Color4B& clearColor) {
    Target layer;
    layer.pixelWidth = std::max(1, static_cast<int>(std::ceil(size.width * _scaleX)));
    layer.pixelHeight = std::max(1, static_cast<int>(std::ceil(size.height * _scaleY)));
    layer.designHeight = size.height;
    layer.texture = layerTexture(layer.pixelWidth, layer.pixelHeight);
    _targets.push_back(layer);
    if (!layer.texture) {
        // Calls up to endLayer go nowhere.
        current().clippedAway = true;
        return;
    }
    SDL_SetRenderTarget(_renderer, layer.texture);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(_renderer);
}

void SdlRenderer::endLayer(const AffineTransform& transform, const Rect& localRect, uint8_t opacity) {
    if (_targets.size() < 2) {
        ENGINE_LOG_WARN("SDL: endLayer without a matching beginLayer");
        return;
    }
    Target layer = _targets.back();
    _targets.pop_back();
    SDL_SetRenderTarget(_renderer, current().texture);
    applyClip();
    if (!layer.texture) return;
    if (!current().clippedAway && opacity > 0) {
        SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(layer.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(layer.texture, opacity);
        AffineTransform p = toPixels(transform);
        copyQuad(layer.texture, nullptr, p, localRect, false, false);
        noteCover(p, localRect, false);
    }
    _layerPool.push_back(layer.texture);
}

const SdlRenderer::LoadedTexture* SdlRenderer::load(const Texture2D* texture) {
    if (!texture || texture->isPlaceholder()) return nullptr;
    // Decoded pixels (from the texture cache) are used as they are; otherwise
    // the file is read once per path.
    std::string key = texture->hasPixels() ? "#" + std::to_string(texture->getId()) : texture->getPath();
    if (key.empty()) return nullptr;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.texture ? &it->second : nullptr;

    LoadedTexture loaded;
    SDL_Surface* surface = nullptr;
    if (texture->hasPixels()) {
        int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        if (w > 0 && h > 0 && texture->getPixels().size() >= static_cast<size_t>(w) * h * 4) {
            surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture->getPixels().data()), w, h, 32,
                                                         w * 4, SDL_PIXELFORMAT_RGBA32);
        }
    } else {
        surface = IMG_Load(key.c_str());
    }
    if (surface) {
        loaded.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        loaded.width = surface->w;
        loaded.height = surface->h;
        SDL_FreeSurface(surface);
    }
    if (!loaded.texture) {
        ENGINE_LOG_WARN("SDL: cannot load %s (%s); drawing it as a placeholder", texture->getName().c_str(),
                        SDL_GetError());
    }
    auto inserted = _textures.emplace(key, loaded).first;
    return loaded.texture ? &inserted->second : nullptr;
}

bool SdlRenderer::setTextureBlend(SDL_Texture* texture, const BlendFunc& blend) {
    bool builtin = true;
    SDL_BlendMode mode = exactMode(blend, &builtin);
    if (SDL_SetTextureBlendMode(texture, mode) == 0) return true;
    if (builtinMode(blend, &mode) && SDL_SetTextureBlendMode(texture, mode) == 0) return true;
    noteUnsupportedBlend(blend);
    return false;
}

bool SdlRenderer::setDrawBlend(const BlendFunc& blend) {
    bool builtin = true;
    SDL_BlendMode mode = exactMode(blend, &builtin);
    if (SDL_SetRenderDrawBlendMode(_renderer, mode) == 0) return true;
    if (builtinMode(blend, &mode) && SDL_SetRenderDrawBlendMode(_renderer, mode) == 0) return true;
    noteUnsupportedBlend(blend);
    return false;
}

void SdlRenderer::noteUnsupportedBlend(const BlendFunc& blend) {
    if (_warnedBlend) return;
    _warnedBlend = true;
    ENGINE_LOG_INFO(
        "SDL: this renderer cannot blend (0x%x, 0x%x); such drawing is skipped (clipping nodes show their "
        "whole box)",
        blend.src, blend.dst);
}

bool SdlRenderer::canComposeBlendModes() {
    SDL_Texture* probe = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!probe) return false;
    bool builtin = true;
    bool ok =
        SDL_SetTextureBlendMode(probe, exactMode(BlendFunc{blend::ZERO, blend::ONE_MINUS_SRC_ALPHA}, &builtin)) == 0;
    SDL_DestroyTexture(probe);
    return ok;
}

void SdlRenderer::copyQuad(SDL_Texture* texture, const Rect* sourceRect, const AffineTransform& p,
                           const Rect& localRect, bool flipX, bool flipY) {
    // The picture's top-left corner and its two edges in pixels.
    Vec2 topLeft = p.apply(Vec2(localRect.getMinX(), localRect.getMaxY()));
    float w = localRect.size.width, h = localRect.size.height;
    Vec2 u(p.a * w, p.b * w);    // along the picture's rows
    Vec2 v(-p.c * h, -p.d * h);  // down its columns
    float width = u.length();
    if (width < 1e-4f) return;
    float angle = std::atan2(u.y, u.x);
    float cs = std::cos(angle), sn = std::sin(angle);
    // v in the rotated frame: its y part is the height (negative: mirrored),
    // its x part a skew that an SDL copy cannot show.
    float height = -v.x * sn + v.y * cs;
    if (std::fabs(height) < 1e-4f) return;
    bool mirrored = height < 0.0f;
    height = std::fabs(height);
    Vec2 centre = topLeft + u * 0.5f + v * 0.5f;

    SDL_FRect dst{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    SDL_Rect src;
    const SDL_Rect* srcPtr = nullptr;
    if (sourceRect) {
        src.x = static_cast<int>(std::lround(sourceRect->origin.x));
        src.y = static_cast<int>(std::lround(sourceRect->origin.y));
        src.w = static_cast<int>(std::lround(sourceRect->size.width));
        src.h = static_cast<int>(std::lround(sourceRect->size.height));
        if (src.w <= 0 || src.h <= 0) return;
        srcPtr = &src;
    }
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | ((flipY != mirrored) ? SDL_FLIP_VERTICAL : 0);
    double degrees = angle * 180.0 / kPi;
    if (flip == 0 && std::fabs(degrees) < 1e-3) {
        SDL_RenderCopyF(_renderer, texture, srcPtr, &dst);
    } else {
        SDL_RenderCopyExF(_renderer, texture, srcPtr, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlRenderer::fillEllipse(const AffineTransform& p, const Rect& r, const Color4B& color) {
    const int kSides = 16;
    SDL_Color c{color.r, color.g, color.b, color.a};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    Vec2 centre = p.apply(Vec2(r.getMidX(), r.getMidY()));
    vertices.push_back(SDL_Vertex{SDL_FPoint{centre.x, centre.y}, c, SDL_FPoint{0, 0}});
    for (int i = 0; i < kSides; ++i) {
        float angle = 2.0f * kPi * static_cast<float>(i) / kSides;
        Vec2 q = p.apply(Vec2(r.getMidX() + 0.5f * r.size.width * std::cos(angle),
                              r.getMidY() + 0.5f * r.size.height * std::sin(angle)));
        vertices.push_back(SDL_Vertex{SDL_FPoint{q.x, q.y}, c, SDL_FPoint{0, 0}});
        indices.push_back(0);
        indices.push_back(1 + i);
        indices.push_back(1 + (i + 1) % kSides);
    }
    SDL_RenderGeometry(_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::fillQuad(const AffineTransform& p, const Rect& r, const Color4B& color) {
    if (std::fabs(p.b) < 1e-6f && std::fabs(p.c) < 1e-6f) {
        Vec2 p0 = p.apply(r.origin);
        Vec2 p1 = p.apply(Vec2(r.getMaxX(), r.getMaxY()));
        SDL_FRect rect{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        SDL_RenderFillRectF(_renderer, &rect);
        return;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    Vec2 corners[4] = {p.apply(r.origin), p.apply(Vec2(r.getMaxX(), r.getMinY())),
                       p.apply(Vec2(r.getMaxX(), r.getMaxY())), p.apply(Vec2(r.getMinX(), r.getMaxY()))};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = SDL_Vertex{SDL_FPoint{corners[i].x, corners[i].y}, c, SDL_FPoint{0, 0}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, vertices, 4, indices, 6);
}

void SdlRenderer::drawColorRect(const AffineTransform& transform, const Rect& localRect, const Color4B& color) {
    if (current().clippedAway || color.a == 0) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    AffineTransform p = toPixels(transform);
    fillQuad(p, localRect, color);
    noteCover(p, localRect, false);
}

void SdlRenderer::drawTexture(const AffineTransform& transform, const Rect& localRect, const Texture2D* texture,
                              const Rect& textureRect, const Color4B& color, bool flipX, bool flipY,
                              const BlendFunc& blend) {
    if (current().clippedAway || color.a == 0) return;
    const LoadedTexture* loaded = load(texture);
    if (!loaded) {
        // The file is there for the game but not for SDL (or it is a
        // placeholder after all): show where it would be.
        Color3B tint = texture ? texture->placeholderTint() : Color3B::GRAY;
        drawPlaceholder(transform, localRect, texture ? texture->getBaseName() : std::string("?"),
                        Color4B(tint, color.a));
        return;
    }
    if (!setTextureBlend(loaded->texture, blend)) return;
    SDL_SetTextureColorMod(loaded->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(loaded->texture, color.a);
    // The texture cache may report a size other than the decoded one (a
    // scaled picture): map the rectangle onto the decoded pixels.
    Rect source = textureRect;
    float kx = texture->getPixelsWide() > 0 ? static_cast<float>(loaded->width) / texture->getPixelsWide() : 1.0f;
    float ky = texture->getPixelsHigh() > 0 ? static_cast<float>(loaded->height) / texture->getPixelsHigh() : 1.0f;
    source.origin.x *= kx;
    source.size.width *= kx;
    source.origin.y *= ky;
    source.size.height *= ky;
    AffineTransform p = toPixels(transform);
    copyQuad(loaded->texture, &source, p, localRect, flipX, flipY);
    noteCover(p, localRect, false);
}

void SdlRenderer::drawPlaceholder(const AffineTransform& transform, const Rect& localRect, const std::string& label,
                                  const Color4B& tint) {
    if (current().clippedAway || tint.a == 0) return;
    AffineTransform p = toPixels(transform);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    PixelRect box = bounds(p, localRect);
    if (box.w < kDotPixels && box.h < kDotPixels) {
        // A bullet or a spark: a solid round dot reads better than a tiny box.
        fillEllipse(p, localRect, tint);
        noteCover(box, false);
        return;
    }
    // A see-through fill, so what lies below still shows, and a solid frame.
    Color4B fill(tint.r, tint.g, tint.b, static_cast<uint8_t>(tint.a * 3 / 4));
    SDL_SetRenderDrawColor(_renderer, fill.r, fill.g, fill.b, fill.a);
    fillQuad(p, localRect, fill);

    float unitX = Vec2(p.a, p.b).length();  // pixels per local unit
    float unitY = Vec2(p.c, p.d).length();
    if (unitX > 1e-6f && unitY > 1e-6f) {
        float tx = 1.0f / unitX, ty = 1.0f / unitY;  // one pixel, in local units
        const Rect& r = localRect;
        if (r.size.width > 2 * tx && r.size.height > 2 * ty) {
            Color4B edge(tint.r / 2, tint.g / 2, tint.b / 2, tint.a);
            SDL_SetRenderDrawColor(_renderer, edge.r, edge.g, edge.b, edge.a);
            fillQuad(p, Rect(r.getMinX(), r.getMinY(), r.size.width, ty), edge);
            fillQuad(p, Rect(r.getMinX(), r.getMaxY() - ty, r.size.width, ty), edge);
            fillQuad(p, Rect(r.getMinX(), r.getMinY() + ty, tx, r.size.height - 2 * ty), edge);
            fillQuad(p, Rect(r.getMaxX() - tx, r.getMinY() + ty, tx, r.size.height - 2 * ty), edge);
        }
    }
    size_t order = noteCover(box, false);
    // Dark text on light tints, light text on dark ones.
    int luminance = (tint.r * 299 + tint.g * 587 + tint.b * 114) / 1000;
    Color4B ink = luminance > 140 ? Color4B(0, 0, 0, tint.a) : Color4B(255, 255, 255, tint.a);
    if (_targets.size() != 1) {
        // Inside a layer: nothing to weigh it against, drawn at once.
        drawFittedText(p, localRect, label, ink, kNamePixels, kNameMinPixels, true);
        return;
    }
    PendingName name;
    if (!fittedTextBox(p, localRect, label, kNamePixels, kNameMinPixels, true, &name.box)) return;
    name.pixels = p;
    name.localRect = localRect;
    name.label = label;
    name.ink = ink;
    name.order = order;
    name.clipped = !current().clips.empty();
    if (name.clipped) name.clip = current().clips.back();
    _names.push_back(name);
}

void SdlRenderer::drawText(const AffineTransform& transform, const Rect& localRect, const std::string& text,
                           const Color4B& color) {
    if (current().clippedAway || color.a == 0 || text.empty()) return;
    AffineTransform p = toPixels(transform);
    // As large as the box allows.
    float boxH = localRect.size.height * Vec2(p.c, p.d).length();
    int pixelSize = std::min(std::max(static_cast<int>(boxH), 4), 160);
    PixelRect box;
    if (fittedTextBox(p, localRect, text, pixelSize, 4, false, &box)) noteCover(box, true);
    drawFittedText(p, localRect, text, color, pixelSize, 4, false);
}

bool SdlRenderer::fittedTextBox(const AffineTransform& p, const Rect& localRect, const std::string& text, int pixelSize,
                                int minPixels, bool wrap, PixelRect* box) {
    if (text.empty() || !_text->available()) return false;
    float unitX = Vec2(p.a, p.b).length();
    float unitY = Vec2(p.c, p.d).length();
    if (unitX < 1e-6f || unitY < 1e-6f) return false;
    int boxW = static_cast<int>(localRect.size.width * unitX * 0.96f);
    int boxH = static_cast<int>(localRect.size.height * unitY);
    if (boxW <= 0 || boxH < minPixels) return false;
    const SdlTextCache::Layout& layout = _text->layout(text, boxW, boxH, pixelSize, minPixels, wrap);
    if (layout.size == 0) return false;
    int widest = 0;
    for (const std::string& line : layout.lines) {
        int w = 0, h = 0;
        if (_text->measure(line, layout.size, &w, &h)) widest = std::max(widest, w);
    }
    float lw = widest / unitX;
    float lh = static_cast<float>(layout.lines.size() * layout.lineHeight) / unitY;
    *box = bounds(p, Rect(localRect.getMidX() - lw * 0.5f, localRect.getMidY() - lh * 0.5f, lw, lh));
    return true;
}

void SdlRenderer::drawFittedText(const AffineTransform& p, const Rect& localRect, const std::string& text,
                                 const Color4B& color, int pixelSize, int minPixels, bool wrap) {
    if (text.empty() || !_text->available()) return;
    float unitX = Vec2(p.a, p.b).length();
    float unitY = Vec2(p.c, p.d).length();
    if (unitX < 1e-6f || unitY < 1e-6f) return;
    int boxW = static_cast<int>(localRect.size.width * unitX * 0.96f);
    int boxH = static_cast<int>(localRect.size.height * unitY);
    if (boxW <= 0 || boxH < minPixels) return;
    const SdlTextCache::Layout& layout = _text->layout(text, boxW, boxH, pixelSize, minPixels, wrap);
    if (layout.size == 0) return;
    // Lines stacked from the top of a block centred in the box.
    float blockH = static_cast<float>(layout.lines.size() * layout.lineHeight) / unitY;
    float top = localRect.getMidY() + blockH * 0.5f;
    for (const std::string& line : layout.lines) {
        int w = 0, h = 0;
        SDL_Texture* texture = _text->texture(line, layout.size, &w, &h);
        if (texture) {
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            float lw = w / unitX, lh = h / unitY;
            copyQuad(texture, nullptr, p, Rect(localRect.getMidX() - lw * 0.5f, top - lh, lw, lh), false, false);
        }
        top -= layout.lineHeight / unitY;
    }
}

void SdlRenderer::drawTriangles(const AffineTransform& transform, const Texture2D* texture,
                                const std::vector<TexturedVertex>& vertices, const Color4B& color,
                                const BlendFunc& blend) {
    if (current().clippedAway || vertices.size() < 3 || color.a == 0) return;
    AffineTransform p = toPixels(transform);
    const LoadedTexture* loaded = load(texture);
    SDL_Color c{color.r, color.g, color.b, color.a};
    float tw = loaded && loaded->width > 0 ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    float th = loaded && loaded->height > 0 ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    std::vector<SDL_Vertex> out;
    out.reserve(vertices.size() - vertices.size() % 3);
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        for (size_t k = i; k < i + 3; ++k) {
            Vec2 q = p.apply(vertices[k].position);
            SDL_FPoint uv{0, 0};
            if (loaded) uv = SDL_FPoint{clampUnit(vertices[k].texCoord.x / tw), clampUnit(vertices[k].texCoord.y / th)};
            out.push_back(SDL_Vertex{SDL_FPoint{q.x, q.y}, c, uv});
        }
    }
    if (!out.empty()) {
        PixelRect box;
        float x0 = out[0].position.x, x1 = x0, y0 = out[0].position.y, y1 = y0;
        for (const SDL_Vertex& v : out) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        box.x = x0;
        box.y = y0;
        box.w = x1 - x0;
        box.h = y1 - y0;
        noteCover(box, false);
    }
    if (loaded) {
        if (!setTextureBlend(loaded->texture, blend)) return;
        SDL_SetTextureColorMod(loaded->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(loaded->texture, 255);
        SDL_RenderGeometry(_renderer, loaded->texture, out.data(), static_cast<int>(out.size()), nullptr, 0);
    } else {
        if (!setDrawBlend(blend)) return;
        SDL_RenderGeometry(_renderer, nullptr, out.data(), static_cast<int>(out.size()), nullptr, 0);
    }
}

}  // namespace engine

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

// Draws a game's nodes through an SDL_Renderer: solid rectangles, pictures, triangles, text, and
// named placeholder boxes where a picture cannot be loaded. A frame runs from beginFrame through
// the draw calls to endFrame; the draw calls convert y-up design coordinates to y-down pixels and
// draw on the last entry of _targets, whose first entry is the screen and whose others are open
// layers. Along the way they record numbered covers, the boxes that hide what was drawn before
// them, while screen names wait in a list. endFrame weighs that list against the covers, so a name
// is written where nothing later lies over it. Pictures, text and layer textures are kept between
// frames.
const float kPi = 3.14159265358979f;

// Translates a GL blend factor into SDL's. On an unknown factor it returns false and leaves *out
// as it was, so the caller must test the result before it uses the value.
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
    // The pair (ZERO, ONE_MINUS_SRC_ALPHA) is turned away here, while (ZERO, SRC_COLOR) goes on
    // because it is the same product as SDL's MOD. Further down, (SRC_ALPHA, ONE) becomes ADD, and
    // a premultiplied (ONE, ONE_MINUS_SRC_ALPHA) reaches the last branch and becomes BLEND.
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
    // The common pairs are answered with built-in modes before anything is composed, since a
    // renderer without custom blending still accepts those.
    if (f == BlendFunc::ALPHA_NON_PREMULTIPLIED) return SDL_BLENDMODE_BLEND;
    if (f == BlendFunc::ADDITIVE) return SDL_BLENDMODE_ADD;
    if (f == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    if (f.src == DST_COLOR && f.dst == ZERO) return SDL_BLENDMODE_MOD;
    if (f.src == DST_COLOR && f.dst == ONE_MINUS_SRC_ALPHA) return SDL_BLENDMODE_MUL;
    SDL_BlendFactor src, dst;
    // A factor with no SDL counterpart ends as plain alpha blending, with *builtin still true, so
    // the picture is drawn rather than dropped.
    if (!toSdlFactor(f.src, &src) || !toSdlFactor(f.dst, &dst)) return SDL_BLENDMODE_BLEND;
    *builtin = false;
    // The same two factors serve for colour and for alpha, as a single GL blend function applies
    // to all four channels.
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst, SDL_BLENDOPERATION_ADD);
}

// Limits a texture coordinate to SDL's 0 to 1 range, so that a vertex a little past the picture's
// edge samples the edge.
float clampUnit(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Boxes that share more than a pixel's sliver.
template <class Box>
bool overlaps(const Box& a, const Box& b) {
    // Boxes that touch or share up to a pixel do not count as overlapping. With a from x 0 to 10
    // and b starting at 9.5, the test 9.5 + 1 < 10 fails, so two names may sit that close
    // together.
    const float slack = 1.0f;
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}

// Below this size in pixels (both sides) a placeholder is a dot, not a box.
const float kDotPixels = 24.0f;
// Placeholder names: at most this size in pixels, left out below the least.
const int kNamePixels = 13;
const int kNameMinPixels = 7;
// Typed text (edit boxes): wrapped at this size or smaller, down to the least
// that reads.
const int kTypedPixels = 20;
const int kTypedMinPixels = 12;
// A placeholder or a picture at this opacity or more hides the names below it.
const uint8_t kCoveringAlpha = 128;

// Whether a picture drawn with this blend lies over what is below as a face
// of its own: not a light (adding to what is below) nor a cut-out (a source
// factor of zero only changes what is below).
bool blendCovers(const BlendFunc& f) {
    // A dst factor of ONE keeps all that was below and adds to it, so a name underneath can still
    // be read; such a picture must not be noted as a cover.
    return f.src != blend::ZERO && f.dst != blend::ONE;
}

}  // namespace

// The renderer is borrowed, and the text cache makes its textures with the same one. A failed
// IMG_Init is only a warning, because the pictures that cannot be read are drawn as placeholders
// later.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer), _text(new SdlTextCache(renderer)) {
    int flags = IMG_INIT_PNG | IMG_INIT_JPG;
    // IMG_Init returns the set of formats that are ready, so both bits have to be present; a plain
    // non-zero test would accept PNG without JPG.
    _imageInit = (IMG_Init(flags) & flags) == flags;
    if (!_imageInit) ENGINE_LOG_WARN("SDL: IMG_Init: %s (some pictures may not load)", IMG_GetError());
    // The screen's entry. The code that pops targets stops at one entry, so front() and back() can
    // be used without checking for an empty list.
    _targets.push_back(Target());
}

// The textures belong to the SDL renderer, which is not destroyed here. It must still exist at
// this point, because destroying a renderer also frees its textures and these calls would then act
// on dead ones.
SdlRenderer::~SdlRenderer() {
    clearCaches();
    for (SDL_Texture* t : _layerPool) SDL_DestroyTexture(t);
    _layerPool.clear();
    _text.reset();
}

// Drops the loaded pictures and the text textures, but keeps the layer pool. Pointers returned by
// load() are dead afterwards. Entries for failed loads go as well, so those pictures are tried
// again on their next use.
void SdlRenderer::clearCaches() {
    for (auto& entry : _textures)
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    _textures.clear();
    _text->clear();
}

// Resets what one frame hands to the next: open layers, clips, covers, pending names, the draw
// counter and the dimmed flag. It must come before any drawing, because toPixels depends on the
// scales and the design height set here.
void SdlRenderer::beginFrame(const Size& designSize) {
    // Layers left open by the last frame (a node that failed mid-draw).
    while (_targets.size() > 1) {
        if (_targets.back().texture) _layerPool.push_back(_targets.back().texture);
        _targets.pop_back();
    }
    // The target has to be the window before the size is asked for: with a texture as target, SDL
    // reports the texture's size instead.
    SDL_SetRenderTarget(_renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    Target& screen = _targets.front();
    screen = Target();
    screen.pixelWidth = w;
    screen.pixelHeight = h;
    screen.designHeight = designSize.height;
    // The two axes scale independently, so the design fills the window even when the proportions
    // differ. A 960x640 design in a 1920x1080 window gives 2 and 1.6875. A design side of zero
    // falls back to 1 rather than dividing by it.
    _scaleX = designSize.width > 0 ? w / designSize.width : 1.0f;
    _scaleY = designSize.height > 0 ? h / designSize.height : 1.0f;
    _names.clear();
    _drawOrder = 0;
    _dimmed = false;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
}

// Closes what the frame left open and then writes the waiting names. This has to be the last
// drawing of the frame, since a name's place depends on the covers drawn after it. It does not
// present the frame.
void SdlRenderer::endFrame() {
    if (_targets.size() > 1) {
        ENGINE_LOG_WARN("SDL: %zu drawing layer(s) left open at the end of a frame", _targets.size() - 1);
        while (_targets.size() > 1) {
            if (_targets.back().texture) _layerPool.push_back(_targets.back().texture);
            _targets.pop_back();
        }
        SDL_SetRenderTarget(_renderer, nullptr);
    }
    // A clip left behind would also cut the names about to be written, which carry their own clip
    // rectangles.
    if (!_targets.front().clips.empty()) {
        _targets.front().clips.clear();
        _targets.front().clippedAway = false;
        SDL_RenderSetClipRect(_renderer, nullptr);
    }
    drawPendingNames();
}

// The upright pixel box around a rectangle after its transform. All four corners are needed,
// because under a rotation any of them can be the outermost one. A 10x10 square turned by 45
// degrees gives a box about 14.1 wide and high.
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

// Records that a box now hides what was drawn before the given order. It is first cut to the
// current clip, as the part outside was not painted and must not push names away; if nothing is
// left, no cover is kept. Covers belong to the current target and are in that target's pixels.
void SdlRenderer::noteCover(PixelRect box, size_t order) {
    Target& target = current();
    if (!target.clips.empty()) {
        const PixelRect& c = target.clips.back();
        float x0 = std::max(box.x, c.x), y0 = std::max(box.y, c.y);
        float x1 = std::min(box.x + box.w, c.x + c.w), y1 = std::min(box.y + box.h, c.y + c.h);
        if (x1 <= x0 || y1 <= y0) return;
        box.x = x0;
        box.y = y0;
        box.w = x1 - x0;
        box.h = y1 - y0;
    }
    Cover cover;
    cover.box = box;
    cover.order = order;
    target.covers.push_back(cover);
}

// Measures against the screen, so the box must be in screen pixels; drawColorRect and endLayer
// check that no layer is open first. Half a pixel of tolerance absorbs rounding: at a width of
// 1280, a box from 0.3 to 1279.6 still counts as full width.
bool SdlRenderer::coversOutput(const PixelRect& box) const {
    const Target& screen = _targets.front();
    return box.x <= 0.5f && box.y <= 0.5f && box.x + box.w >= screen.pixelWidth - 0.5f &&
           box.y + box.h >= screen.pixelHeight - 0.5f;
}

// Takes a label to be centred in a pixel area. On the screen it is only stored, with the order of
// its drawing and the clip in force now, because the clip stack will have changed by the time
// drawPendingNames writes it.
void SdlRenderer::addName(const PixelRect& area, const std::string& label, const Color4B& ink, size_t order,
                          bool effect, bool plate) {
    if (_targets.size() != 1) {
        // Inside a layer: nothing to weigh it against, written at once (but
        // an effect's, which gives way to every other).
        if (effect) return;
        TextBlock block;
        // The label gets 96% of the width, which leaves a thin margin to the frame. One that does
        // not fit even at the least size is left out.
        if (!layoutText(label, area.w * 0.96f, area.h, kNamePixels, kNameMinPixels, true, &block)) return;
        PixelRect box{area.x + (area.w - block.width) * 0.5f, area.y + (area.h - block.height) * 0.5f, block.width,
                      block.height};
        writeName(box, block, ink, plate);
        return;
    }
    PendingName name;
    name.area = area;
    name.label = label;
    name.ink = ink;
    name.order = order;
    name.effect = effect;
    name.plate = plate;
    name.clipped = !current().clips.empty();
    if (name.clipped) name.clip = current().clips.back();
    _names.push_back(name);
}

// Writes a laid-out name with its top-left corner at the box's. The plate is a see-through black
// strip, two pixels wider on both sides, which keeps the text readable on any ground.
void SdlRenderer::writeName(const PixelRect& box, const TextBlock& block, const Color4B& ink, bool plate) {
    if (plate) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 170);
        SDL_FRect back{box.x - 2, box.y, box.w + 4, box.h};
        SDL_RenderFillRectF(_renderer, &back);
    }
    drawUprightBlock(box, block, ink);
}

// Picks a place for the names first and writes them afterwards. Shown holds pointers into _names,
// so nothing may be added to that list until the writing is done.
void SdlRenderer::drawPendingNames() {
    const std::vector<Cover>& covers = _targets.front().covers;
    struct Shown {
        const PendingName* name;
        PixelRect box;
        TextBlock block;
    };
    std::vector<Shown> shown;
    // The names of effects come last: they never take another's place.
    for (int pass = 0; pass < 2; ++pass) {
        // Walked from the last drawn to the first, so that the topmost names choose their places
        // before those beneath them.
        for (auto it = _names.rbegin(); it != _names.rend(); ++it) {
            const PendingName& name = *it;
            if (name.effect != (pass == 1)) continue;
            const PixelRect& area = name.area;
            TextBlock block;
            if (!layoutText(name.label, area.w * 0.96f, area.h, kNamePixels, kNameMinPixels, true, &block)) continue;
            const float x = area.x + (area.w - block.width) * 0.5f;
            // The places are tried in this order: middle, one pixel below the top, one pixel above
            // the bottom. For an area 100 high at y 0 and a name 14 high they are 43, 1 and 85. If
            // all three are taken, the name is not shown.
            const float places[3] = {area.y + (area.h - block.height) * 0.5f, area.y + 1.0f,
                                     area.y + area.h - block.height - 1.0f};
            for (float y : places) {
                PixelRect box{x, y, block.width, block.height};
                bool free = true;
                // The comparison is strict because a placeholder's own cover has the same order as
                // its name; with "or equal" the box would hide its own label.
                for (size_t i = 0; free && i < covers.size(); ++i)
                    free = !(covers[i].order > name.order && overlaps(covers[i].box, box));
                for (size_t i = 0; free && i < shown.size(); ++i) free = !overlaps(shown[i].box, box);
                if (free) {
                    shown.push_back(Shown{&name, box, block});
                    break;
                }
            }
        }
    }
    for (const Shown& s : shown) {
        const PendingName* name = s.name;
        if (name->clipped) {
            // The names are written after the frame's clips are gone, so the clip stored with the
            // name is set for it alone and lifted right after.
            SDL_Rect rect{
                static_cast<int>(std::floor(name->clip.x + 0.5f)), static_cast<int>(std::floor(name->clip.y + 0.5f)),
                static_cast<int>(std::floor(name->clip.w + 0.5f)), static_cast<int>(std::floor(name->clip.h + 0.5f))};
            SDL_RenderSetClipRect(_renderer, &rect);
        }
        writeName(s.box, s.block, name->ink, name->plate);
        if (name->clipped) SDL_RenderSetClipRect(_renderer, nullptr);
    }
    _names.clear();
    _targets.front().covers.clear();
}

// Copies the current frame into a new surface, which the caller must free with SDL_FreeSurface;
// null on failure. Call it after endFrame, so the names are included, and before
// SDL_RenderPresent, after which the back buffer's content is undefined.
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
    // The b, d and ty terms change sign to turn the y axis over. With an identity transform, a
    // scale of 2 and a design height of 320, d is -2 and ty is 640, so a point at y 300 lands on
    // pixel row 40, that is 2 * (320 - 300).
    AffineTransform p;
    p.a = _scaleX * t.a;
    p.c = _scaleX * t.c;
    p.tx = _scaleX * t.tx;
    p.b = -_scaleY * t.b;
    p.d = -_scaleY * t.d;
    p.ty = _scaleY * (target.designHeight - t.ty);
    return p;
}

// Brings SDL's clip in line with the top of the current target's stack. It has to run after every
// change to the stack and after a return to another target, because clippedAway is recomputed here
// too.
void SdlRenderer::applyClip() {
    Target& target = current();
    target.clippedAway = false;
    if (target.clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const PixelRect& r = target.clips.back();
    SDL_Rect rect;
    // The edges are rounded, not the width, so that clips sharing an edge leave no gap or overlap.
    // With x 10.4 and w 5.2 the left edge is 10 and the right one, 15.6, is 16, a width of 6; a
    // neighbour starting at 15.6 also starts at 16.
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

// Takes an upright rectangle in the target's design space and pushes its overlap with the clip
// already in force. Entries are thus already narrowed by those below them, and reading the top one
// is enough.
void SdlRenderer::pushClipRect(const Rect& worldRect) {
    Target& target = current();
    PixelRect r;
    r.x = worldRect.getMinX() * _scaleX;
    // The pixel top comes from the rectangle's upper edge, its maximum y, since the axis is turned
    // over. With a design height of 640, a scale of 2 and a maximum y of 600, the top is at 80.
    r.y = (target.designHeight - worldRect.getMaxY()) * _scaleY;
    r.w = worldRect.size.width * _scaleX;
    r.h = worldRect.size.height * _scaleY;
    if (!target.clips.empty()) {
        const PixelRect& o = target.clips.back();
        float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        r.x = x0;
        r.y = y0;
        // Rectangles that do not meet would give a negative size. It is held at zero and still
        // pushed, so that the matching popClipRect finds its entry.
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

// Hands out a layer texture of exactly this size. One from the pool leaves the pool, so nested
// layers of equal size get different textures; endLayer puts it back. The content is whatever was
// drawn last, so the caller must clear it. Returns null when SDL cannot make one.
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

// Sends the following drawing to a texture of its own until endLayer. The layer starts with an
// empty clip stack and its own covers, and its design height is that of the given size, so
// toPixels turns y over within the layer.
void SdlRenderer::beginLayer(const Size& size, const Color4B& clearColor) {
    Target layer;
    // Rounded up so that a fraction of a pixel is not cut off, and at least 1 because SDL refuses
    // a texture without a size.
    layer.pixelWidth = std::max(1, static_cast<int>(std::ceil(size.width * _scaleX)));
    layer.pixelHeight = std::max(1, static_cast<int>(std::ceil(size.height * _scaleY)));
    layer.designHeight = size.height;
    layer.clearAlpha = clearColor.a;
    layer.texture = layerTexture(layer.pixelWidth, layer.pixelHeight);
    // Pushed even when there is no texture, so that the matching endLayer pops this entry and not
    // the parent's.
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

// Closes the innermost layer and draws it on the one below as a single picture with one opacity.
// The entry is copied out before the pop, because its texture and covers are still needed
// afterwards.
void SdlRenderer::endLayer(const AffineTransform& transform, const Rect& localRect, uint8_t opacity) {
    if (_targets.size() < 2) {
        ENGINE_LOG_WARN("SDL: endLayer without a matching beginLayer");
        return;
    }
    Target layer = _targets.back();
    _targets.pop_back();
    // The layer's texture must stop being the render target before it can be drawn from. The
    // parent's clip then has to be set again, as the layer worked with its own.
    SDL_SetRenderTarget(_renderer, current().texture);
    applyClip();
    if (!layer.texture) return;
    if (!current().clippedAway && opacity > 0) {
        // Textures keep their blend mode and tints between uses, and this one may come from the
        // pool with another layer's opacity, so all three are set here.
        SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(layer.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(layer.texture, opacity);
        AffineTransform p = toPixels(transform);
        copyQuad(layer.texture, nullptr, p, localRect, false, false);
        size_t order = nextOrder();
        PixelRect landed = bounds(p, localRect);
        if (opacity >= kCoveringAlpha) {
            // What hides names in the layer hides them where it lands: its
            // clear colour when solid, and the covers drawn into it.
            if (layer.clearAlpha == 255) noteCover(landed, order);
            // Turns a cover in layer pixels back into the layer's design units, with y upwards
            // again, and p then takes it to the parent's pixels. This takes the design space as
            // the local space of the transform, so it matches the copied picture when localRect
            // starts at the origin with the size given to beginLayer.
            AffineTransform fromLayerPixels{1.0f / _scaleX, 0.0f, 0.0f, -1.0f / _scaleY, 0.0f, layer.designHeight};
            AffineTransform m = p.concat(fromLayerPixels);
            for (const Cover& c : layer.covers) noteCover(bounds(m, Rect(c.box.x, c.box.y, c.box.w, c.box.h)), order);
        }
        // A darkness over the whole output: what comes after is a popup.
        if (_targets.size() == 1 && layer.clearAlpha > 0 && layer.clearAlpha < 255 && coversOutput(landed))
            _dimmed = true;
    }
    _layerPool.push_back(layer.texture);
}

// Returns the SDL texture for a picture, made on first use, or null when a placeholder should be
// drawn. The pointer leads into _textures and stays good until clearCaches.
const SdlRenderer::LoadedTexture* SdlRenderer::load(const Texture2D* texture) {
    if (!texture || texture->isPlaceholder()) return nullptr;
    // Decoded pixels (from the texture cache) are used as they are; otherwise
    // the file is read once per path.
    std::string key = texture->hasPixels() ? "#" + std::to_string(texture->getId()) : texture->getPath();
    if (key.empty()) return nullptr;
    auto it = _textures.find(key);
    // A failed load is kept as an entry without a texture, so a missing file is not read and
    // warned about again on every draw.
    if (it != _textures.end()) return it->second.texture ? &it->second : nullptr;

    LoadedTexture loaded;
    SDL_Surface* surface = nullptr;
    if (texture->hasPixels()) {
        int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        // The pixels are read as four bytes each, so 64x32 needs at least 8192 bytes; a shorter
        // array counts as a failed load instead of being read past its end. The cast comes first
        // so that the product is worked out in size_t.
        if (w > 0 && h > 0 && texture->getPixels().size() >= static_cast<size_t>(w) * h * 4) {
            // This surface borrows the pixel array and does not copy it. Creating the texture
            // uploads the content, and SDL_FreeSurface leaves a borrowed array alone, so the
            // Texture2D stays its owner.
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

// Tries the exact mode, then the nearest built-in one. False means that neither works and the
// caller must not draw, since the texture would still carry the mode from its last use.
bool SdlRenderer::setTextureBlend(SDL_Texture* texture, const BlendFunc& blend) {
    bool builtin = true;
    SDL_BlendMode mode = exactMode(blend, &builtin);
    if (SDL_SetTextureBlendMode(texture, mode) == 0) return true;
    if (builtinMode(blend, &mode) && SDL_SetTextureBlendMode(texture, mode) == 0) return true;
    noteUnsupportedBlend(blend);
    return false;
}

// The same choice for drawing without a texture, where SDL takes the blend mode from the renderer.
bool SdlRenderer::setDrawBlend(const BlendFunc& blend) {
    bool builtin = true;
    SDL_BlendMode mode = exactMode(blend, &builtin);
    if (SDL_SetRenderDrawBlendMode(_renderer, mode) == 0) return true;
    if (builtinMode(blend, &mode) && SDL_SetRenderDrawBlendMode(_renderer, mode) == 0) return true;
    noteUnsupportedBlend(blend);
    return false;
}

void SdlRenderer::noteUnsupportedBlend(const BlendFunc& blend) {
    // Drawing that cannot be blended tends to return frame after frame, so the first pair is
    // logged and later ones stay silent.
    if (_warnedBlend) return;
    _warnedBlend = true;
    ENGINE_LOG_INFO(
        "SDL: this renderer cannot blend (0x%x, 0x%x); such drawing is skipped (clipping nodes show their "
        "whole box)",
        blend.src, blend.dst);
}

// Tests custom blending on a one-pixel texture that is never drawn. The pair used is a cut-out,
// for which builtinMode has no substitute. A texture that cannot be made also counts as no.
bool SdlRenderer::canComposeBlendModes() {
    SDL_Texture* probe = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!probe) return false;
    bool builtin = true;
    bool ok =
        SDL_SetTextureBlendMode(probe, exactMode(BlendFunc{blend::ZERO, blend::ONE_MINUS_SRC_ALPHA}, &builtin)) == 0;
    SDL_DestroyTexture(probe);
    return ok;
}

// Draws a picture on a transformed rectangle by splitting the transform into what
// SDL_RenderCopyExF takes: a centre, a size, an angle and flips. The texture's blend mode and
// tints must be set beforehand.
void SdlRenderer::copyQuad(SDL_Texture* texture, const Rect* sourceRect, const AffineTransform& p,
                           const Rect& localRect, bool flipX, bool flipY) {
    // The picture's top-left corner and its two edges in pixels.
    Vec2 topLeft = p.apply(Vec2(localRect.getMinX(), localRect.getMaxY()));
    float w = localRect.size.width, h = localRect.size.height;
    Vec2 u(p.a * w, p.b * w);    // along the picture's rows
    // Negated because the columns run down while local y runs up. With p.d = -1 and a height of
    // 20, v is (0, 20), pointing down in pixels.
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
    // Comparing with != cancels a requested vertical flip against a mirrored transform, as two
    // flips leave the picture upright.
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | ((flipY != mirrored) ? SDL_FLIP_VERTICAL : 0);
    double degrees = angle * 180.0 / kPi;
    if (flip == 0 && std::fabs(degrees) < 1e-3) {
        SDL_RenderCopyF(_renderer, texture, srcPtr, &dst);
    } else {
        SDL_RenderCopyExF(_renderer, texture, srcPtr, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

// Draws the ellipse inside the rectangle as a fan of 16 triangles. Vertex 0 is the centre and rim
// point i is vertex 1 + i. The modulo closes the ring: the last triangle is 0, 16, 1.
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

// Fills a transformed rectangle. The upright case paints with the renderer's draw colour and the
// turned case with the colour argument, so the caller must have set the draw colour to the same
// value, and the draw blend mode too.
void SdlRenderer::fillQuad(const AffineTransform& p, const Rect& r, const Color4B& color) {
    if (std::fabs(p.b) < 1e-6f && std::fabs(p.c) < 1e-6f) {
        Vec2 p0 = p.apply(r.origin);
        Vec2 p1 = p.apply(Vec2(r.getMaxX(), r.getMaxY()));
        // The y axis is turned over and a scale may be negative, so the two opposite corners can
        // come in either order; min and fabs give SDL a top-left corner and a positive size.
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

// Fills a rectangle with one colour. The cover and the dimming are judged in the order of drawing,
// so a darkness affects the placeholders that come after it, not those already drawn.
void SdlRenderer::drawColorRect(const AffineTransform& transform, const Rect& localRect, const Color4B& color) {
    if (current().clippedAway || color.a == 0) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    AffineTransform p = toPixels(transform);
    fillQuad(p, localRect, color);
    size_t order = nextOrder();
    PixelRect box = bounds(p, localRect);
    // Only a solid fill hides names; a see-through one is a darkness or a
    // tint, and one over the whole output makes what follows a popup.
    if (color.a == 255)
        noteCover(box, order);
    else if (_targets.size() == 1 && coversOutput(box))
        _dimmed = true;
}

void SdlRenderer::drawTexture(const AffineTransform& transform, const Rect& localRect, const Texture2D* texture,
                              const Rect& textureRect, const Color4B& color, bool flipX, bool flipY,
                              const BlendFunc& blend) {
    if (current().clippedAway || color.a == 0) return;
    const LoadedTexture* loaded = load(texture);
    // A null texture ends here too, since load returns null for it: it becomes a grey box named
    // "?". Below this block the texture is therefore known to be non-null.
    if (!loaded) {
        // The file is there for the game but not for SDL (or it is a
        // placeholder after all): show where it would be.
        Color3B tint = texture ? texture->placeholderTint() : Color3B::GRAY;
        drawPlaceholder(transform, localRect, texture ? texture->getBaseName() : std::string("?"),
                        Color4B(tint, color.a),
                        blend.dst == blend::ONE ? PlaceholderKind::Effect : PlaceholderKind::Picture);
        return;
    }
    // Checked before the order is taken and the cover noted, so a picture that cannot be blended
    // hides no names.
    if (!setTextureBlend(loaded->texture, blend)) return;
    SDL_SetTextureColorMod(loaded->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(loaded->texture, color.a);
    // The texture cache may report a size other than the decoded one (a
    // scaled picture): map the rectangle onto the decoded pixels.
    Rect source = textureRect;
    // The rectangle is in reported pixels. With 200 reported and 100 decoded across, kx is 0.5,
    // and a part at x 40 with width 60 is read from x 20 with width 30.
    float kx = texture->getPixelsWide() > 0 ? static_cast<float>(loaded->width) / texture->getPixelsWide() : 1.0f;
    float ky = texture->getPixelsHigh() > 0 ? static_cast<float>(loaded->height) / texture->getPixelsHigh() : 1.0f;
    source.origin.x *= kx;
    source.size.width *= kx;
    source.origin.y *= ky;
    source.size.height *= ky;
    AffineTransform p = toPixels(transform);
    copyQuad(loaded->texture, &source, p, localRect, flipX, flipY);
    size_t order = nextOrder();
    if (color.a >= kCoveringAlpha && blendCovers(blend)) noteCover(bounds(p, localRect), order);
}

void SdlRenderer::frameQuad(const AffineTransform& p, const Rect& r, const Color4B& color, float inset) {
    float unitX = Vec2(p.a, p.b).length();  // pixels per local unit
    float unitY = Vec2(p.c, p.d).length();
    if (unitX < 1e-6f || unitY < 1e-6f) return;
    float tx = 1.0f / unitX, ty = 1.0f / unitY;  // one pixel, in local units
    Rect in(r.getMinX() + inset * tx, r.getMinY() + inset * ty, r.size.width - 2 * inset * tx,
            r.size.height - 2 * inset * ty);
    // With no room for two strips and something between them, the frame is left out, as the side
    // strips would get a length of zero or less.
    if (in.size.width <= 2 * tx || in.size.height <= 2 * ty) return;
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    fillQuad(p, Rect(in.getMinX(), in.getMinY(), in.size.width, ty), color);
    fillQuad(p, Rect(in.getMinX(), in.getMaxY() - ty, in.size.width, ty), color);
    // The side strips stop short of the top and bottom ones; if they overlapped, a see-through
    // colour would be blended twice at the corners.
    fillQuad(p, Rect(in.getMinX(), in.getMinY() + ty, tx, in.size.height - 2 * ty), color);
    fillQuad(p, Rect(in.getMaxX() - tx, in.getMinY() + ty, tx, in.size.height - 2 * ty), color);
}

// Stands in for a picture with a tinted box, a frame and a name, all sharing one draw order. A box
// under 24 pixels on both sides becomes a dot without a name, while a long thin one stays a box.
void SdlRenderer::drawPlaceholder(const AffineTransform& transform, const Rect& localRect, const std::string& label,
                                  const Color4B& tint, PlaceholderKind kind) {
    if (current().clippedAway || tint.a == 0) return;
    AffineTransform p = toPixels(transform);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    PixelRect box = bounds(p, localRect);
    const bool effect = kind == PlaceholderKind::Effect;
    if (box.w < kDotPixels && box.h < kDotPixels) {
        // A bullet or a spark: a solid round dot reads better than a tiny box
        // (and hides no name).
        fillEllipse(p, localRect, effect ? Color4B(tint.r, tint.g, tint.b, tint.a / 2) : tint);
        nextOrder();
        return;
    }
    // A see-through fill, so what lies below still shows (a popup's opaque,
    // a light's faint), and a solid frame.
    uint8_t fillAlpha = static_cast<uint8_t>(kind == PlaceholderKind::Picture ? tint.a * 3 / 4 : tint.a / 2);
    if (effect)
        fillAlpha = static_cast<uint8_t>(tint.a / 4);
    else if (_dimmed)
        fillAlpha = tint.a;
    Color4B fill(tint.r, tint.g, tint.b, fillAlpha);
    SDL_SetRenderDrawColor(_renderer, fill.r, fill.g, fill.b, fill.a);
    fillQuad(p, localRect, fill);
    frameQuad(p, localRect, Color4B(tint.r / 2, tint.g / 2, tint.b / 2, effect ? tint.a / 2 : tint.a), 0.0f);
    size_t order = nextOrder();
    if (!effect && tint.a >= kCoveringAlpha) noteCover(box, order);
    // Dark text on light tints, light text on dark ones.
    int luminance = (tint.r * 299 + tint.g * 587 + tint.b * 114) / 1000;
    Color4B ink = luminance > 140 ? Color4B(0, 0, 0, tint.a) : Color4B(255, 255, 255, tint.a);
    addName(box, label, ink, order, effect, false);
}

// Marks a touchable area with two rings and a name on a plate. It notes no cover, because the area
// is not filled and what lies inside stays visible.
void SdlRenderer::drawTapArea(const AffineTransform& transform, const Rect& localRect, const std::string& label) {
    if (current().clippedAway) return;
    AffineTransform p = toPixels(transform);
    PixelRect box = bounds(p, localRect);
    // A touch shield over the whole screen needs no finding.
    if (coversOutput(box)) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // A light ring and a dark one inside it: seen on any ground.
    frameQuad(p, localRect, Color4B(255, 220, 40, 255), 0.0f);
    frameQuad(p, localRect, Color4B(0, 0, 0, 200), 1.0f);
    addName(box, label, Color4B(255, 255, 255, 255), nextOrder(), false, true);
}

void SdlRenderer::drawText(const AffineTransform& transform, const Rect& localRect, const std::string& text,
                           const Color4B& color, bool wrap) {
    if (current().clippedAway || color.a == 0 || text.empty()) return;
    AffineTransform p = toPixels(transform);
    // The lengths of the transformed axes are the pixels per local unit, whatever the rotation, so
    // the text is laid out at its size on the target and stays sharp.
    float unitX = Vec2(p.a, p.b).length();
    float unitY = Vec2(p.c, p.d).length();
    float boxW = localRect.size.width * unitX * 0.96f, boxH = localRect.size.height * unitY;
    TextBlock block;
    bool laid = false;
    if (wrap) {
        laid = layoutTypedText(text, boxW, boxH, &block);
    } else {
        // As large as the box allows.
        int pixelSize = std::min(std::max(static_cast<int>(boxH), 4), 160);
        laid = layoutText(text, boxW, boxH, pixelSize, 4, false, &block);
    }
    size_t order = nextOrder();
    if (!laid) return;
    // The cover is the text's own box, not the whole of localRect, so a short label in a wide box
    // does not push names off the empty part.
    noteCover(blockBox(p, localRect, block), order);
    drawBlock(p, localRect, block, color);
}

// Fits text into a box of pixels at a size between minPixels and pixelSize, and fills in the block
// with its lines and its real extent. False, with the block untouched, when there is no text or
// font, the box is too small, or the cache reports size 0.
bool SdlRenderer::layoutText(const std::string& text, float boxW, float boxH, int pixelSize, int minPixels, bool wrap,
                             TextBlock* block) {
    if (text.empty() || !_text->available()) return false;
    int w = static_cast<int>(boxW), h = static_cast<int>(boxH);
    if (w <= 0 || h < minPixels) return false;
    // A copy: the cache may let go of its layouts while this one is used.
    SdlTextCache::Layout layout = _text->layout(text, w, h, pixelSize, minPixels, wrap);
    if (layout.size == 0) return false;
    int widest = 0;
    // The box width is only a limit; names and covers need the width really used, so the lines are
    // measured and the widest one counts.
    for (const std::string& line : layout.lines) {
        int lw = 0, lh = 0;
        if (_text->measure(line, layout.size, &lw, &lh)) widest = std::max(widest, lw);
    }
    block->lines = layout.lines;
    block->size = layout.size;
    block->lineHeight = layout.lineHeight;
    block->width = static_cast<float>(widest);
    block->height = static_cast<float>(layout.lines.size() * layout.lineHeight);
    return true;
}

// Lays out text in an edit box, starting at the box height held between 12 and 20 pixels: 15 for a
// box 15 high, 20 for one 50 high.
bool SdlRenderer::layoutTypedText(const std::string& text, float boxW, float boxH, TextBlock* block) {
    int largest = std::min(std::max(static_cast<int>(boxH), kTypedMinPixels), kTypedPixels);
    if (layoutText(text, boxW, boxH, largest, kTypedMinPixels, true, block)) return true;
    // Too long for the box at the least readable size: its last lines.
    if (!layoutText(text, boxW, 1e6f, kTypedMinPixels, kTypedMinPixels, true, block)) return false;
    // The number of whole lines that fit, but at least one. A box 30 high with lines of 14 keeps
    // 2, so of 5 lines the first 3 are erased and the end of the text stays in view.
    size_t keep = std::max<size_t>(1, static_cast<size_t>(boxH / std::max(1, block->lineHeight)));
    if (block->lines.size() > keep) block->lines.erase(block->lines.begin(), block->lines.end() - keep);
    // Measured again because the widest line may be among those just removed.
    int widest = 0;
    for (const std::string& line : block->lines) {
        int lw = 0, lh = 0;
        if (_text->measure(line, block->size, &lw, &lh)) widest = std::max(widest, lw);
    }
    block->width = static_cast<float>(widest);
    block->height = static_cast<float>(block->lines.size() * block->lineHeight);
    return true;
}

SdlRenderer::PixelRect SdlRenderer::blockBox(const AffineTransform& p, const Rect& localRect, const TextBlock& block) {
    float unitX = Vec2(p.a, p.b).length();
    float unitY = Vec2(p.c, p.d).length();
    // The block is in pixels but bounds() wants local units: 100 pixels at 2 per unit are 50
    // units. Going through local space lets the box follow the node's rotation.
    float lw = unitX > 1e-6f ? block.width / unitX : 0.0f;
    float lh = unitY > 1e-6f ? block.height / unitY : 0.0f;
    return bounds(p, Rect(localRect.getMidX() - lw * 0.5f, localRect.getMidY() - lh * 0.5f, lw, lh));
}

// Draws a block centred in the rectangle and turned with the node. Line sizes are divided by the
// pixels per unit, and copyQuad multiplies them back, so a line texture 60 pixels wide covers 60
// pixels.
void SdlRenderer::drawBlock(const AffineTransform& p, const Rect& localRect, const TextBlock& block,
                            const Color4B& color) {
    float unitX = Vec2(p.a, p.b).length();
    float unitY = Vec2(p.c, p.d).length();
    if (unitX < 1e-6f || unitY < 1e-6f) return;
    // Lines stacked from the top of a block centred in the box.
    float top = localRect.getMidY() + block.height / unitY * 0.5f;
    for (const std::string& line : block.lines) {
        int w = 0, h = 0;
        SDL_Texture* texture = _text->texture(line, block.size, &w, &h);
        if (texture) {
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            float lw = w / unitX, lh = h / unitY;
            copyQuad(texture, nullptr, p, Rect(localRect.getMidX() - lw * 0.5f, top - lh, lw, lh), false, false);
        }
        // Local y runs up, so the next line is lower by subtraction. The step is taken even when a
        // line has no texture, so the rest keep their places.
        top -= block.lineHeight / unitY;
    }
}

// Draws names straight in target pixels, where y runs down and the lines advance by adding. The
// box must be the block's own, as its lines are centred across it and start at its top.
void SdlRenderer::drawUprightBlock(const PixelRect& box, const TextBlock& block, const Color4B& color) {
    float top = box.y;
    for (const std::string& line : block.lines) {
        int w = 0, h = 0;
        SDL_Texture* texture = _text->texture(line, block.size, &w, &h);
        if (texture) {
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            SDL_FRect dst{box.x + (box.w - w) * 0.5f, top, static_cast<float>(w), static_cast<float>(h)};
            SDL_RenderCopyF(_renderer, texture, nullptr, &dst);
        }
        top += block.lineHeight;
    }
}

// Draws a plain list of triangles, three vertices for each, with one colour. Without a loadable
// texture the same triangles are filled with that colour, and no placeholder is drawn.
void SdlRenderer::drawTriangles(const AffineTransform& transform, const Texture2D* texture,
                                const std::vector<TexturedVertex>& vertices, const Color4B& color,
                                const BlendFunc& blend) {
    if (current().clippedAway || vertices.size() < 3 || color.a == 0) return;
    AffineTransform p = toPixels(transform);
    const LoadedTexture* loaded = load(texture);
    SDL_Color c{color.r, color.g, color.b, color.a};
    // Texture coordinates come in reported pixels, so they are divided by the reported size, not
    // the decoded one: 50 of 100 is 0.5 even if the decoded picture is 200 wide.
    float tw = loaded && loaded->width > 0 ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    float th = loaded && loaded->height > 0 ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    std::vector<SDL_Vertex> out;
    out.reserve(vertices.size() - vertices.size() % 3);
    // Vertices left over after the last full triangle are dropped: of 8, the first 6 are used,
    // which is also the number reserved above.
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        for (size_t k = i; k < i + 3; ++k) {
            Vec2 q = p.apply(vertices[k].position);
            SDL_FPoint uv{0, 0};
            if (loaded) uv = SDL_FPoint{clampUnit(vertices[k].texCoord.x / tw), clampUnit(vertices[k].texCoord.y / th)};
            out.push_back(SDL_Vertex{SDL_FPoint{q.x, q.y}, c, uv});
        }
    }
    size_t order = nextOrder();
    if (!out.empty() && color.a >= kCoveringAlpha && blendCovers(blend)) {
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
        noteCover(box, order);
    }
    if (loaded) {
        if (!setTextureBlend(loaded->texture, blend)) return;
        // The colour is already in the vertices. A tint left by an earlier drawTexture of the same
        // picture would multiply it a second time, so both tints go back to 255.
        SDL_SetTextureColorMod(loaded->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(loaded->texture, 255);
        SDL_RenderGeometry(_renderer, loaded->texture, out.data(), static_cast<int>(out.size()), nullptr, 0);
    } else {
        if (!setDrawBlend(blend)) return;
        SDL_RenderGeometry(_renderer, nullptr, out.data(), static_cast<int>(out.size()), nullptr, 0);
    }
}

}  // namespace engine

// Text textures for the window (see SdlTextCache.h).
#include "platform/sdl/SdlTextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/Log.h"

namespace engine {
namespace {

// Debian's fonts-dejavu-core puts the font here; the others are fallbacks
// seen on other systems.
const char* const kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};

// Text is drawn small; a bound on entries keeps a screen full of changing
// numbers from growing the cache without end.
const size_t kMaxEntries = 1024;

// Only a successful stat is asked for, so whether the file really is a font shows later, when
// font() opens it.
bool fileExists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer) : _renderer(renderer) {
    if (!TTF_WasInit() && TTF_Init() != 0) ENGINE_LOG_WARN("SDL: TTF_Init failed: %s", TTF_GetError());
}

// The SDL renderer must still exist here, because destroying a renderer frees its textures too and
// clear() destroys them one by one.
SdlTextCache::~SdlTextCache() {
    clear();
    for (auto& f : _fonts)
        if (f.second) TTF_CloseFont(f.second);
    _fonts.clear();
}

// Fonts stay open; a reference returned by layout() is dead afterwards.
void SdlTextCache::clear() {
    clearTextures();
    _layouts.clear();
}

void SdlTextCache::clearTextures() {
    for (auto& e : _entries)
        if (e.second.texture) SDL_DestroyTexture(e.second.texture);
    _entries.clear();
}

bool SdlTextCache::available() {
    // The search runs once per object and its outcome sticks, so the warning is not repeated and a
    // font installed later goes unnoticed.
    if (!_searched) {
        _searched = true;
        if (const char* env = std::getenv("TARVOQUEST_FONT")) {
            if (fileExists(env)) _fontPath = env;
        }
        // A path taken from the environment ends this loop at once; if that file does not exist,
        // the first candidate found wins.
        for (const char* candidate : kFontCandidates) {
            if (!_fontPath.empty()) break;
            if (fileExists(candidate)) _fontPath = candidate;
        }
        if (_fontPath.empty())
            ENGINE_LOG_WARN(
                "SDL: DejaVuSans.ttf not found (install fonts-dejavu-core); placeholder names are not shown");
    }
    return !_fontPath.empty() && TTF_WasInit();
}

TTF_Font* SdlTextCache::font(int pixelSize) {
    if (!available()) return nullptr;
    auto it = _fonts.find(pixelSize);
    if (it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(_fontPath.c_str(), pixelSize);
    if (!f) ENGINE_LOG_WARN("SDL: cannot open %s at %d px: %s", _fontPath.c_str(), pixelSize, TTF_GetError());
    // A failed open is stored as null too, so the same size is neither tried nor logged again.
    _fonts[pixelSize] = f;
    return f;
}

bool SdlTextCache::measure(const std::string& text, int pixelSize, int* width, int* height) {
    TTF_Font* f = font(pixelSize);
    if (!f || text.empty()) return false;
    return TTF_SizeUTF8(f, text.c_str(), width, height) == 0;
}

// Failure gives width 0, which counts as fitting and so ends the cutting loop in wrapLines().
int SdlTextCache::width(const std::string& text, int pixelSize) {
    int w = 0, h = 0;
    return measure(text, pixelSize, &w, &h) ? w : 0;
}

// Fills lines greedily, joining pieces while the measured line fits. Separators stay at the line's
// end, so the lines put together give the text back: if "enemy_plane." just fits,
// "enemy_plane.png" becomes "enemy_plane." and "png".
std::vector<std::string> SdlTextCache::wrapLines(const std::string& text, int pixelSize, int maxWidth) {
    // Pieces that end after a separator ("enemy_", "plane.", "png").
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        piece += c;
        if (c == '_' || c == '-' || c == '.' || c == '/' || c == ' ') {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);

    std::vector<std::string> lines;
    std::string line;
    for (const std::string& p : pieces) {
        if (line.empty() || width(line + p, pixelSize) <= maxWidth) {
            line += p;
        } else {
            lines.push_back(line);
            line = p;
        }
        // A piece wider than the box is cut between characters (never inside
        // a UTF-8 sequence).
        while (width(line, pixelSize) > maxWidth && line.size() > 1) {
            // Starting one byte short of the end moves something to the next line on each pass;
            // the search then goes back to the longest prefix that fits.
            size_t cut = line.size() - 1;
            while (cut > 1) {
                bool boundary = (static_cast<unsigned char>(line[cut]) & 0xC0) != 0x80;
                if (boundary && width(line.substr(0, cut), pixelSize) <= maxWidth) break;
                --cut;
            }
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            // Zero means that not even the first character, one of several bytes, fits. The line
            // stays too wide and layout() turns this size down.
            if (cut == 0) break;
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Sizes are tried downward one pixel at a time, so the first that fits is the largest. A miss is
// cached as well, with no lines. Finish with the reference before the next call, which may empty
// the cache.
const SdlTextCache::Layout& SdlTextCache::layout(const std::string& text, int maxWidth, int maxHeight, int maxSize,
                                                 int minSize, bool wrap) {
    // The text goes last, so digits or commas in it cannot be taken for limits: a box of 120 by 40
    // with sizes 24 to 9, wrapped, starts with "120,40,24,9w".
    std::string key = std::to_string(maxWidth) + "," + std::to_string(maxHeight) + "," + std::to_string(maxSize) + "," +
                      std::to_string(minSize) + (wrap ? "w" : "n") + "\x1f" + text;
    auto it = _layouts.find(key);
    if (it != _layouts.end()) return it->second;
    if (_layouts.size() >= kMaxEntries) _layouts.clear();
    Layout result;
    for (int size = maxSize; size >= minSize && size > 0 && available(); --size) {
        TTF_Font* f = font(size);
        if (!f) break;
        int lineHeight = TTF_FontHeight(f);
        if (lineHeight > maxHeight) continue;
        std::vector<std::string> lines;
        if (wrap) {
            lines = wrapLines(text, size, maxWidth);
        } else {
            lines.push_back(text);
        }
        // Three lines of 14 pixels need 42, so a box 40 high sends the search on to the next
        // smaller size.
        bool fits = static_cast<int>(lines.size()) * lineHeight <= maxHeight;
        for (const std::string& l : lines) fits = fits && width(l, size) <= maxWidth;
        if (fits) {
            result.size = size;
            result.lineHeight = lineHeight;
            result.lines = lines;
            break;
        }
    }
    return _layouts.emplace(key, result).first->second;
}

// Without text or a font, width and height are left unwritten, so check for null before reading
// them. A failed rendering is cached and stays null until the textures are cleared.
SDL_Texture* SdlTextCache::texture(const std::string& text, int pixelSize, int* width, int* height) {
    if (text.empty()) return nullptr;
    auto key = std::make_pair(pixelSize, text);
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        TTF_Font* f = font(pixelSize);
        if (!f) return nullptr;
        // Only the textures: the caller may be walking the lines of a layout.
        if (_entries.size() >= kMaxEntries) clearTextures();
        Entry entry;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface) {
            entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
        it = _entries.emplace(key, entry).first;
    }
    *width = it->second.width;
    *height = it->second.height;
    return it->second.texture;
}

}  // namespace engine

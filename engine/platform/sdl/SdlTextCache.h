// Small text for the window: placeholder names and label digits, rendered
// with DejaVu Sans through SDL2_ttf and kept as textures by text and size.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlTextCache {
public:
    explicit SdlTextCache(SDL_Renderer* renderer);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // False when no font could be opened (text is then skipped; logged once).
    bool available();
    // Width and height in pixels of text at a font size in pixels.
    bool measure(const std::string& text, int pixelSize, int* width, int* height);
    // White text on transparent (colour it with the texture's colour mod);
    // null when it cannot be drawn. Owned by the cache.
    SDL_Texture* texture(const std::string& text, int pixelSize, int* width, int* height);
    // Text laid out to fit a box: the largest size from maxSize down to
    // minSize at which it fits, broken into lines after '_', '-', '.', '/'
    // and spaces (or anywhere in a long word) when wrap is set. size is 0
    // when it does not fit at minSize.
    struct Layout {
        int size = 0;
        int lineHeight = 0;
        std::vector<std::string> lines;
    };
    const Layout& layout(const std::string& text, int maxWidth, int maxHeight, int maxSize, int minSize, bool wrap);
    void clear();

private:
    TTF_Font* font(int pixelSize);
    void clearTextures();
    int width(const std::string& text, int pixelSize);
    std::vector<std::string> wrapLines(const std::string& text, int pixelSize, int maxWidth);

    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    SDL_Renderer* _renderer;
    std::string _fontPath;
    bool _searched = false;
    std::map<int, TTF_Font*> _fonts;
    std::map<std::pair<int, std::string>, Entry> _entries;
    std::map<std::string, Layout> _layouts;
};

}  // namespace engine

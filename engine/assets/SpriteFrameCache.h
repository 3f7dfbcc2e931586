// The sprite frames of loaded sheets (.plist, XML) by name. A name that no
// sheet holds gives a logged placeholder frame, never null.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "assets/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Drops every frame and every record of loaded sheets; for tests.
    static void reset();

    // Reads a sheet: its frames join the cache under their names. The
    // texture is the sheet's own (its metadata's textureFileName, next to
    // the sheet), else the sheet's name with ".png". A missing or damaged
    // sheet logs one line and adds nothing; a sheet already read is skipped.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The frame of that name. When no sheet holds it: a frame of the image
    // file of that name if there is one, else a placeholder the size the
    // placeholder table gives the name (logged once per name).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // True when a sheet (or addSpriteFrame) holds the name.
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    bool readSheet(const std::string& plist, const std::string& textureFile);
    void put(std::unordered_map<std::string, SpriteFrame*>& map, const std::string& name, SpriteFrame* frame);
    static void clearMap(std::unordered_map<std::string, SpriteFrame*>& map);

    std::unordered_map<std::string, SpriteFrame*> _frames;        // retained
    std::unordered_map<std::string, SpriteFrame*> _placeholders;  // retained
    std::unordered_map<std::string, std::set<std::string>> _framesOfSheet;
    std::set<std::string> _failedSheets;
};

}  // namespace engine

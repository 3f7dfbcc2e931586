/*
 * Loads sprite sheets into frames kept by name and answers lookups by name. A sheet passes from
 * path search through parsePlist and the choice of format to one SpriteFrame per entry, all on one
 * shared texture. _framesOfSheet and _failedSheets remember the sheets already tried, so a
 * repeated request does no work until the record is removed. Substitute frames live in
 * _placeholders, apart from _frames, so a sheet loaded later takes over its names. Both maps own
 * one reference per name, taken in put and given back when the name is replaced or removed.
 */
#include "assets/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/FileUtils.h"
#include "assets/Plist.h"
#include "assets/Texture2D.h"
#include "assets/TextureCache.h"
#include "base/Log.h"

namespace engine {
namespace {

std::string replaceExtension(const std::string& file, const std::string& extension) {
    size_t dot = file.find_last_of('.');
    size_t slash = file.find_last_of('/');
    // A dot before the last slash belongs to a directory: "a.b/c" becomes "a.b/c.png", while
    // "a/c.plist" becomes "a/c.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + extension;
    return file.substr(0, dot) + extension;
}

bool readRect(const PlistValue& v, Rect* rect) {
    std::vector<float> n;
    if (!parseNumberList(v.asString(), &n) || n.size() != 4) return false;
    *rect = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(const PlistValue& v, float* a, float* b) {
    std::vector<float> n;
    if (!parseNumberList(v.asString(), &n) || n.size() != 2) return false;
    *a = n[0];
    *b = n[1];
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

// Unlike removeSpriteFrames, this also drops the placeholders, so missing names are looked up and
// logged afresh.
void SpriteFrameCache::reset() {
    SpriteFrameCache* cache = getInstance();
    cache->removeSpriteFrames();
    clearMap(cache->_placeholders);
    cache->_failedSheets.clear();
}

SpriteFrameCache::~SpriteFrameCache() {
    clearMap(_frames);
    clearMap(_placeholders);
}

void SpriteFrameCache::clearMap(std::unordered_map<std::string, SpriteFrame*>& map) {
    std::unordered_map<std::string, SpriteFrame*> old;
    // The map is emptied before anything is released, so code run by a frame's destruction cannot
    // meet a half-released entry.
    old.swap(map);
    for (auto& entry : old) entry.second->release();
}

void SpriteFrameCache::put(std::unordered_map<std::string, SpriteFrame*>& map, const std::string& name,
                           SpriteFrame* frame) {
    // Retain comes before release because the same frame may be put again under its name, and
    // releasing first could destroy it.
    frame->retain();
    auto it = map.find(name);
    if (it != map.end()) {
        it->second->release();
        it->second = frame;
    } else {
        map[name] = frame;
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    addSpriteFramesWithFile(plist, "");
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // The plist name alone is the key: a second call with another textureFile is skipped until the
    // sheet is removed.
    if (_framesOfSheet.count(plist) || _failedSheets.count(plist)) return;
    if (!readSheet(plist, textureFile)) _failedSheets.insert(plist);
}

bool SpriteFrameCache::readSheet(const std::string& plist, const std::string& textureFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(plist);
    if (path.empty()) {
        if (FileUtils::noteMissingAsset(plist))
            ENGINE_LOG_WARN("sprite sheet \"%s\" not found; its frames will be placeholders", plist.c_str());
        return false;
    }
    PlistValue root;
    std::string error;
    if (!parsePlist(files->getStringFromFile(path), &root, &error) || !root.isDict() || !root["frames"].isDict()) {
        // An empty error means the XML parsed but its structure is not that of a sheet.
        if (error.empty()) error = "no \"frames\" dictionary";
        ENGINE_LOG_WARN("sprite sheet \"%s\" is damaged (%s); its frames will be placeholders", path.c_str(),
                        error.c_str());
        return false;
    }
    const PlistValue& metadata = root["metadata"];
    // Without metadata, each entry's keys tell its format.
    int sheetFormat = -1;
    if (metadata.has("format")) {
        // Clamped before the cast: a number outside the int range would be
        // undefined behaviour (an unknown format reads as none).
        double format = metadata["format"].asNumber(0);
        // Anything below 0, or not finite, becomes -1 and leaves the choice to each entry. A
        // fraction is cut, so 2.7 reads as 2, and 5000 becomes 1000, which takes the same branch
        // as 2 below.
        sheetFormat = std::isfinite(format) ? static_cast<int>(std::clamp(format, -1.0, 1000.0)) : -1;
    }

    // The texture: given, else the metadata's name next to the sheet, else
    // the sheet's own name with ".png".
    std::string texturePath = textureFile;
    if (texturePath.empty()) {
        std::string named = metadata["textureFileName"].asString();
        if (named.empty()) named = metadata["realTextureFileName"].asString();
        if (!named.empty()) {
            std::string beside = FileUtils::directoryOf(plist) + named;
            // The bare name is used only when it exists and the one beside the sheet does not. If
            // neither exists, the path beside the sheet is the one requested.
            texturePath = files->isFileExist(beside) || !files->isFileExist(named) ? beside : named;
        } else {
            texturePath = replaceExtension(plist, ".png");
        }
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);

    // Creating the record here marks the sheet as loaded even if every entry turns out damaged.
    std::set<std::string>& names = _framesOfSheet[plist];
    int bad = 0;
    for (const auto& entry : root["frames"].dict) {
        const PlistValue& f = entry.second;
        int format = sheetFormat;
        // Applies only when the sheet names no format; "textureRect" is tested before "frame", and
        // an entry with neither is read as separate x, y, width and height keys.
        if (format < 0) format = f.has("textureRect") ? 3 : f.has("frame") ? 2 : 0;
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        bool ok = true;
        if (format == 0) {
            rect = Rect(static_cast<float>(f["x"].asNumber()), static_cast<float>(f["y"].asNumber()),
                        static_cast<float>(f["width"].asNumber()), static_cast<float>(f["height"].asNumber()));
            offset = Vec2(static_cast<float>(f["offsetX"].asNumber()), static_cast<float>(f["offsetY"].asNumber()));
            original = Size(static_cast<float>(f["originalWidth"].asNumber()),
                            static_cast<float>(f["originalHeight"].asNumber()));
            // Missing keys read as 0, so the two that give the size are required explicitly; x, y
            // and the offsets may be absent.
            ok = f.has("width") && f.has("height");
        } else if (format == 3) {
            ok = readRect(f["textureRect"], &rect);
            rotated = f["textureRotated"].asBool();
            // Optional keys may be missing, but one that is present and malformed makes the entry
            // bad. A missing source size stays zero, and createWithTexture then uses the rect's
            // size.
            if (f.has("spriteOffset")) ok = ok && readPair(f["spriteOffset"], &offset.x, &offset.y);
            if (f.has("spriteSourceSize"))
                ok = ok && readPair(f["spriteSourceSize"], &original.width, &original.height);
        } else {
            ok = readRect(f["frame"], &rect);
            rotated = f["rotated"].asBool();
            if (f.has("offset")) ok = ok && readPair(f["offset"], &offset.x, &offset.y);
            if (f.has("sourceSize")) ok = ok && readPair(f["sourceSize"], &original.width, &original.height);
        }
        // Negative sizes are refused, while a zero size is kept.
        if (!ok || rect.size.width < 0 || rect.size.height < 0) {
            ++bad;
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        frame->setName(entry.first);
        // The new frame is autoreleased, so the reference taken by put is what keeps it. A name
        // already held by another sheet now gives this frame.
        put(_frames, entry.first, frame);
        names.insert(entry.first);
        if (format == 3) {
            for (const PlistValue& alias : f["aliases"].array) {
                // An alias is the same frame object under a second name, with its own reference;
                // the frame's getName stays the main name.
                put(_frames, alias.asString(), frame);
                names.insert(alias.asString());
            }
        }
    }
    if (bad > 0) ENGINE_LOG_WARN("sprite sheet \"%s\": %d damaged frame entries skipped", path.c_str(), bad);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _framesOfSheet.count(plist) != 0;
}

// Such a frame belongs to no sheet record, so removing a sheet drops it only if that sheet lists
// the same name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    put(_frames, name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it != _frames.end()) return it->second;
    // A substitute made earlier is reused, which keeps both the file search and the log line to
    // one per name.
    auto held = _placeholders.find(name);
    if (held != _placeholders.end()) return held->second;

    SpriteFrame* frame = nullptr;
    if (!name.empty() && FileUtils::getInstance()->isFileExist(name)) {
        frame = SpriteFrame::create(name);
        ENGINE_LOG_INFO("sprite frame \"%s\" is in no loaded sheet; using the image file of that name", name.c_str());
    } else {
        Size size = TextureCache::getInstance()->placeholderSizeFor(name);
        frame = SpriteFrame::createWithTexture(Texture2D::createPlaceholder(name, size));
        ENGINE_LOG_WARN("sprite frame \"%s\" not found; using a %gx%g placeholder", name.c_str(), size.width,
                        size.height);
    }
    frame->setName(name);
    // Kept out of _frames so that hasSpriteFrame and getSpriteFrameCount do not count substitutes.
    put(_placeholders, name, frame);
    return frame;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = _framesOfSheet.find(plist);
    // Forgetting the failure lets a sheet that was missing or damaged be tried again.
    _failedSheets.erase(plist);
    if (sheet == _framesOfSheet.end()) return;
    // Names already removed one by one are passed over, and _framesOfSheet is not touched during
    // the loop, so the set being walked stays valid.
    for (const std::string& name : sheet->second) removeSpriteFrameByName(name);
    _framesOfSheet.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* frame = it->second;
    _frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    clearMap(_frames);
    _framesOfSheet.clear();
    _failedSheets.clear();
}

}  // namespace engine

/*
 * Turns image names into retained Texture2D objects, one per name, kept until they are removed. A
 * lookup in _textures comes first; on a miss load() reads the file, either directly or as a job on
 * one worker thread, and insert() then builds the texture or a placeholder on the engine thread.
 * The job queue and the stop flag are guarded by _jobMutex, while the texture map and the size
 * table have no lock and belong to the engine thread. Async completions carry the generation they
 * were requested in, which lets reset() void them.
 */
#include "assets/TextureCache.h"

#include "assets/FileUtils.h"
#include "assets/ImageDecoder.h"
#include "base/Log.h"
#include "director/Director.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

// Pixel loading goes back to off, so a caller that needs pixels must turn it on again afterwards.
// Jobs already queued still run on the worker, but their completions see a newer generation and
// return without using the result or calling back.
void TextureCache::reset() {
    TextureCache* cache = getInstance();
    cache->removeAllTextures();
    cache->_sizes.clear();
    cache->_sizesLoaded = false;
    cache->_loadPixels = false;
    ++cache->_generation;
}

TextureCache::TextureCache() = default;

// The flag is set under the lock so the worker cannot miss it between testing its condition and
// going to sleep. The join must come before the members are destroyed, since the worker uses the
// queue and mutex, and destroying a joinable std::thread ends the program.
TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(_jobMutex);
        _stopping = true;
    }
    _jobReady.notify_all();
    if (_worker.joinable()) _worker.join();
    removeAllTextures();
}

// Runs on the engine thread and on the worker, so it is static and reports through its result
// instead of touching the cache. Failure shows in two steps: found false means no such file, found
// true with decoded false means a bad one, with reason filled for the log.
TextureCache::LoadResult TextureCache::load(const std::string& file, bool pixels) {
    LoadResult result;
    result.fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    if (result.fullPath.empty()) return result;
    result.found = true;
    std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(result.fullPath);
    if (data.empty()) {
        result.reason = "empty or unreadable";
        return result;
    }
    if (pixels) {
        result.decoded = image::decode(data, &result.width, &result.height, &result.pixels, &result.reason);
    } else {
        result.decoded = image::readSize(data, &result.width, &result.height);
        if (!result.decoded) result.reason = "not a PNG or JPEG image";
    }
    return result;
}

void TextureCache::ensureSizes() {
    if (!_sizesLoaded) reloadPlaceholderSizes();
}

void TextureCache::reloadPlaceholderSizes() {
    // Set before the lookup, so a missing table is searched for and logged once, not at every
    // placeholder.
    _sizesLoaded = true;
    std::string path = FileUtils::getInstance()->fullPathForFilename("placeholder_sizes.txt");
    if (path.empty()) {
        _sizes.clear();
        ENGINE_LOG_INFO("TextureCache: no placeholder_sizes.txt under %s; placeholders are %gx%g",
                        FileUtils::getInstance()->getAssetRoot().c_str(), PlaceholderSizes::DEFAULT_SIZE,
                        PlaceholderSizes::DEFAULT_SIZE);
        return;
    }
    _sizes.parse(FileUtils::getInstance()->getStringFromFile(path), path);
}

Size TextureCache::placeholderSizeFor(const std::string& name) {
    ensureSizes();
    return _sizes.sizeFor(name);
}

bool TextureCache::placeholderTintFor(const std::string& name, Color3B* tint) {
    ensureSizes();
    return _sizes.lookupTint(name, tint);
}

// A placeholder already kept under the name is reused; a real picture kept there is released and
// replaced by a new placeholder.
Texture2D* TextureCache::getPlaceholder(const std::string& name) {
    auto it = _textures.find(name);
    if (it != _textures.end() && it->second->isPlaceholder()) return it->second;
    Texture2D* texture = Texture2D::createPlaceholder(name, placeholderSizeFor(name));
    if (it != _textures.end()) {
        it->second->release();
        _textures.erase(it);
    }
    texture->retain();
    _textures[name] = texture;
    return texture;
}

// The last step of every load. An entry already kept under the name wins and the new result is
// dropped. The pixels are moved out of result, so the caller must not read them afterwards.
Texture2D* TextureCache::insert(const std::string& file, LoadResult& result) {
    auto it = _textures.find(file);
    if (it != _textures.end()) return it->second;
    if (!result.found || !result.decoded) {
        Size size = placeholderSizeFor(file);
        if (!result.found) {
            if (FileUtils::noteMissingAsset(file))
                ENGINE_LOG_WARN("image \"%s\" not found; using a %gx%g placeholder", file.c_str(), size.width,
                                size.height);
        } else {
            ENGINE_LOG_WARN("image \"%s\" cannot be read (%s); using a %gx%g placeholder",
                            result.fullPath.empty() ? file.c_str() : result.fullPath.c_str(), result.reason.c_str(),
                            size.width, size.height);
        }
        return getPlaceholder(file);
    }
    Texture2D* texture =
        Texture2D::createWithImage(file, result.fullPath, result.width, result.height, std::move(result.pixels));
    texture->retain();
    _textures[file] = texture;
    return texture;
}

// A placeholder is kept like any other texture, so a file that turns up later is not tried again
// until its entry is removed. In the same way, a change of the pixel setting does not reload
// pictures already kept.
Texture2D* TextureCache::addImage(const std::string& file) {
    auto it = _textures.find(file);
    if (it != _textures.end()) return it->second;
    if (file.empty()) {
        ENGINE_LOG_WARN("image with an empty name asked for; using a placeholder");
        return getPlaceholder(file);
    }
    LoadResult result = load(file, _loadPixels);
    return insert(file, result);
}

Texture2D* TextureCache::addImageFromData(const std::string& key, const std::vector<unsigned char>& data) {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    LoadResult result;
    // With found set, bytes that fail to decode are logged as unreadable under the key and are not
    // noted as a missing asset.
    result.found = true;  // no file: fullPath stays empty
    if (_loadPixels) {
        result.decoded = image::decode(data, &result.width, &result.height, &result.pixels, &result.reason);
    } else {
        result.decoded = image::readSize(data, &result.width, &result.height);
        if (!result.decoded) result.reason = "not a PNG or JPEG image";
    }
    Texture2D* texture = insert(key, result);
    return texture;
}

std::shared_future<TextureCache::LoadResult> TextureCache::submit(const std::string& file) {
    auto job = std::make_unique<Job>();
    job->file = file;
    job->pixels = _loadPixels;
    std::shared_future<LoadResult> future = job->promise.get_future().share();
    {
        std::lock_guard<std::mutex> lock(_jobMutex);
        _jobs.push_back(std::move(job));
        // The thread starts with the first job. Doing this under the lock is fine: the new thread
        // waits for the mutex and then finds the job already queued.
        if (!_worker.joinable()) _worker = std::thread(&TextureCache::workerLoop, this);
    }
    _jobReady.notify_one();
    return future;
}

void TextureCache::workerLoop() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(_jobMutex);
            _jobReady.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Reached with an empty queue only when stopping, so jobs still queued at shutdown are
            // finished first and each promise gets its value.
            if (_jobs.empty()) return;  // stopping
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Loading happens outside the lock, so submit() never waits for a file read.
        job->promise.set_value(load(job->file, job->pixels));
    }
}

void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture2D*)> callback) {
    unsigned long generation = _generation;
    // The completion is delivered at the start of the next frame whatever the
    // worker's speed, so that a run replays frame for frame. The worker reads
    // the file in the meantime; the completion waits for it if needed.
    std::shared_future<LoadResult> pending;
    // Nothing is submitted for a kept or empty name. If the kept texture is removed before the
    // completion runs, addImage() loads it there synchronously.
    bool cached = _textures.count(file) != 0 || file.empty();
    if (!cached) pending = submit(file);
    Director::getInstance()->runOnEngineThread([this, file, callback, pending, generation]() {
        if (generation != _generation) return;  // the cache was reset meanwhile
        Texture2D* texture = nullptr;
        auto it = _textures.find(file);
        if (it != _textures.end()) {
            texture = it->second;
        } else if (pending.valid()) {
            // A copy, because a shared_future hands out a const result and insert() moves the
            // pixels away. When one file is requested twice in a frame, the second completion
            // finds the first one's texture and skips this.
            LoadResult result = pending.get();
            texture = insert(file, result);
        } else {
            texture = addImage(file);
        }
        // Keeps the texture alive through the callback even if the callback removes it from the
        // cache.
        RefGuard guard(texture);
        if (callback) callback(texture);
    });
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = _textures.find(file);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            Texture2D* held = it->second;
            it = _textures.erase(it);
            held->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    auto it = _textures.find(file);
    if (it == _textures.end()) return;
    Texture2D* held = it->second;
    _textures.erase(it);
    held->release();
}

// The map is emptied before anything is released, so code run by a texture's destruction would
// find no stale pointers in it.
void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> old;
    old.swap(_textures);
    for (auto& entry : old) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own retain.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* held = it->second;
            it = _textures.erase(it);
            held->release();
        } else {
            ++it;
        }
    }
}

}  // namespace engine

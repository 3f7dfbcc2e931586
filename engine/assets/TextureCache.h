// Loads pictures by name and keeps them, synchronously or on a worker thread.
// Call it on the engine thread; only the file reading runs on the worker.
// A file that is missing or broken logs one line and gives a placeholder whose
// size comes from the placeholder size table (assets/placeholder_sizes.txt),
// so the result is never null.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "assets/PlaceholderSizes.h"
#include "assets/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();
    // Drops every texture, forgets the size table (it is read again on the
    // next placeholder) and discards completions not yet delivered; for tests.
    static void reset();

    // The texture of that file, loaded on first use and kept; never null.
    Texture2D* addImage(const std::string& file);
    // A picture given as the bytes of a PNG or JPEG file (a particle file's
    // embedded texture), kept under key; a placeholder when they do not decode.
    Texture2D* addImageFromData(const std::string& key, const std::vector<unsigned char>& data);
    // Loads the file on the worker thread. callback runs exactly once per
    // request, on the engine thread at the start of the next frame, with the
    // texture (a placeholder when the file is missing or broken); requests
    // complete in the order they were made.
    void addImageAsync(const std::string& file, std::function<void(Texture2D*)> callback);

    // The kept texture of that name, or null.
    Texture2D* getTextureForKey(const std::string& file) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return _textures.size(); }

    // Decode pixels too (the window backend wants them); off by default:
    // headless runs read only the size.
    void setLoadPixels(bool load) { _loadPixels = load; }
    bool isLoadPixels() const { return _loadPixels; }

    // A placeholder for name (kept under that name), sized from the table.
    Texture2D* getPlaceholder(const std::string& name);
    // The placeholder size for name: the table's entry, else 64 x 64.
    Size placeholderSizeFor(const std::string& name);
    // The tint the placeholder table gives name, if any.
    bool placeholderTintFor(const std::string& name, Color3B* tint);
    // Reads placeholder_sizes.txt from the asset root now.
    void reloadPlaceholderSizes();

    ~TextureCache();

private:
    struct LoadResult {
        bool found = false;
        bool decoded = false;
        std::string fullPath;
        std::string reason;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
    };
    struct Job {
        std::string file;
        bool pixels;
        std::promise<LoadResult> promise;
    };

    TextureCache();
    static LoadResult load(const std::string& file, bool pixels);
    Texture2D* insert(const std::string& file, LoadResult& result);
    void ensureSizes();
    void workerLoop();
    std::shared_future<LoadResult> submit(const std::string& file);

    std::unordered_map<std::string, Texture2D*> _textures;  // each retained
    PlaceholderSizes _sizes;
    bool _sizesLoaded = false;
    bool _loadPixels = false;
    unsigned long _generation = 0;

    std::mutex _jobMutex;
    std::condition_variable _jobReady;
    std::deque<std::unique_ptr<Job>> _jobs;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace engine

/*
 * Turns file names into full paths and reads the files whole, through one shared object that holds
 * the asset root, the search paths and the writable folder. Reads go from getStringFromFile
 * through getDataFromFile to fullPathForFilename, which does the searching and remembers names it
 * failed to find. One mutex guards the object's settings and that memory, so changing the root or
 * the search paths also clears it. The count of missing assets is separate: it belongs to the
 * process, has its own mutex, and is not cleared by reset or forgetMissingFiles.
 */
#include "assets/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/Log.h"

#ifndef TARVOQUEST_SOURCE_DIR
// Without a build setting, the default assets folder is taken relative to the working directory.
#define TARVOQUEST_SOURCE_DIR "."
#endif

namespace engine {
namespace {

// A static inside a function is built on first use, so getInstance also works while other global
// objects are still being set up.
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

std::string defaultAssetRoot() {
    const char* env = std::getenv("TARVOQUEST_ASSETS");
    // A variable that is set but empty counts as unset; the same holds for the two below.
    if (env && *env) return env;
    return std::string(TARVOQUEST_SOURCE_DIR) + "/assets";
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/tarvoquest";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/tarvoquest";
    return "./tarvoquest-data";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new FileUtils());
    return slot.get();
}

// Resets the existing object in place instead of replacing it, so pointers from getInstance stay
// valid.
void FileUtils::reset() {
    FileUtils* fu = getInstance();
    std::lock_guard<std::mutex> lock(fu->_mutex);
    fu->_root = withSlash(defaultAssetRoot());
    fu->_searchPaths.clear();
    fu->_missing.clear();
    fu->_writablePath = withSlash(defaultWritablePath());
}

FileUtils::FileUtils() : _root(withSlash(defaultAssetRoot())), _writablePath(withSlash(defaultWritablePath())) {}

// Keeps the rule that a stored folder ends in '/', so a path is made by plain joining. An empty
// folder becomes "./", since a lone "/" would mean the file system's root.
std::string FileUtils::withSlash(const std::string& dir) {
    if (dir.empty()) return "./";
    return dir.back() == '/' ? dir : dir + "/";
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing '/', so directoryOf(p) + baseName(p) gives p back.
std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Folders do not count as files, while a symbolic link is judged by what it points to.
bool FileUtils::regularFileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void FileUtils::setAssetRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _root = withSlash(dir);
    // A name missing under the old root may exist under the new one.
    _missing.clear();
}

std::string FileUtils::getAssetRoot() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _root;
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An empty path stays empty and so stands for the root itself. Others get their slash before
    // the comparison, which makes "img" and "img/" the same entry.
    std::string p = path.empty() ? std::string() : withSlash(path);
    for (const std::string& existing : _searchPaths)
        if (existing == p) return;
    _searchPaths.push_back(p);
    _missing.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    _missing.clear();
    for (const std::string& path : paths) {
        std::string p = path.empty() ? std::string() : withSlash(path);
        bool seen = false;
        // The duplicate check is repeated here because addSearchPath would lock _mutex a second
        // time, and a std::mutex cannot be locked twice by one thread.
        for (const std::string& existing : _searchPaths) seen = seen || existing == p;
        if (!seen) _searchPaths.push_back(p);
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return std::string();
    if (isAbsolutePath(name)) return regularFileExists(name) ? name : std::string();
    std::string root;
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A name already looked for everywhere in vain is not looked for again
        // (until the folders change, or forgetMissingFiles()).
        if (_missing.count(name)) return std::string();
        // The settings are copied so that the disk is searched without holding the lock, and other
        // threads need not wait for it.
        root = _root;
        paths = _searchPaths;
    }
    std::string candidate = root + name;
    if (regularFileExists(candidate)) return candidate;
    for (const std::string& path : paths) {
        // With root "/g/assets/" and path "img/", the name "a.png" is tried as
        // "/g/assets/img/a.png"; for path "/mods/" it is "/mods/a.png".
        candidate = (isAbsolutePath(path) ? path : root + path) + name;
        if (regularFileExists(candidate)) return candidate;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // Another thread may have changed the folders during the search, in which case this miss says
    // nothing about the new ones and is not remembered. Once the set is full, further missing
    // names are simply searched for each time.
    if (_missing.size() < kMaxRememberedMissing && root == _root && paths == _searchPaths) _missing.insert(name);
    return std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<unsigned char> data;
    std::string path = fullPathForFilename(name);
    if (path.empty()) return data;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG_WARN("FileUtils: cannot read \"%s\"", path.c_str());
        return data;
    }
    // Stream buffer iterators copy the raw bytes; formatted reading would skip whitespace.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<unsigned char> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePathAsSet() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writablePath;
}

std::string FileUtils::getWritablePath() const {
    std::string path = getWritablePathAsSet();
    std::error_code ec;
    // With the error code argument a failure is logged instead of thrown, and the path is returned
    // all the same, so callers still have to handle a failed open.
    std::filesystem::create_directories(path, ec);
    if (ec) ENGINE_LOG_WARN("FileUtils: cannot create the data folder \"%s\": %s", path.c_str(), ec.message().c_str());
    return path;
}

namespace {
std::mutex missingAssetsMutex;
std::unordered_set<std::string> missingAssets;
bool warnEachMissingAsset = true;
}  // namespace

void FileUtils::setWarnEachMissingAsset(bool each) {
    std::lock_guard<std::mutex> lock(missingAssetsMutex);
    warnEachMissingAsset = each;
}

bool FileUtils::noteMissingAsset(const std::string& name) {
    std::lock_guard<std::mutex> lock(missingAssetsMutex);
    missingAssets.insert(name);
    return warnEachMissingAsset;
}

bool FileUtils::noteMissingAssetOnce(const std::string& name) {
    std::lock_guard<std::mutex> lock(missingAssetsMutex);
    // The insert stands first so that the name is counted even when warnings are off. A name
    // counted then does not return true later, after they are switched on.
    return missingAssets.insert(name).second && warnEachMissingAsset;
}

size_t FileUtils::missingAssetCount() {
    std::lock_guard<std::mutex> lock(missingAssetsMutex);
    return missingAssets.size();
}

void FileUtils::forgetMissingFiles() {
    std::lock_guard<std::mutex> lock(_mutex);
    _missing.clear();
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = withSlash(dir);
}

}  // namespace engine

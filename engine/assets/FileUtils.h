// Finding and reading the game's files: the asset root first, then the search
// paths the game appends, in order; and the writable data folder where the
// stores live. Safe to call from any thread.
#pragma once

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets every setting (root, search paths, writable folder) and reads
    // the defaults again; for tests.
    static void reset();

    // The folder searched first. Default: $TARVOQUEST_ASSETS when set, else
    // the project's assets/ folder. A trailing '/' is added when missing.
    void setAssetRoot(const std::string& dir);
    std::string getAssetRoot() const;

    // Appended search paths are searched after the root, in the order they
    // were added; a relative path is taken under the root, an absolute one as
    // it stands. Adding a path that is already there does nothing.
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // The full path of the first existing file of that name (root first, then
    // each search path); an absolute name is checked as it stands. "" when
    // the file is nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Relative names found nowhere are remembered and not searched for again
    // until the root or the search paths change; this forgets them (for a
    // file made after it was looked for).
    void forgetMissingFiles();
    // "" / empty when the file is missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    // The per-user data folder, with a trailing '/', created when missing.
    // Default: $XDG_DATA_HOME/tarvoquest/, else ~/.local/share/tarvoquest/.
    std::string getWritablePath() const;
    // The same folder without looking at the disk (nothing is created): for
    // callers that only check whether the folder has changed, many times a
    // frame.
    std::string getWritablePathAsSet() const;
    void setWritablePath(const std::string& dir);

    // Asset files (images, sheets, armature exports) that were found nowhere
    // and fell back to placeholders: each name is counted once in the
    // process. On (the default) each one also gets its own log line; off
    // (the app without --verbose) they are only counted.
    static void setWarnEachMissingAsset(bool each);
    // Counts the name; true when its own log line is to be written.
    static bool noteMissingAsset(const std::string& name);
    // The same for a file looked for again at every use (a particle file):
    // true only the first time the name is counted.
    static bool noteMissingAssetOnce(const std::string& name);
    static size_t missingAssetCount();

    // Helpers on path text.
    static bool isAbsolutePath(const std::string& path);
    // "a/b/c.png" -> "c.png".
    static std::string baseName(const std::string& path);
    // "a/b/c.png" -> "a/b/" ("" without a folder).
    static std::string directoryOf(const std::string& path);

private:
    FileUtils();
    static std::string withSlash(const std::string& dir);
    static bool regularFileExists(const std::string& path);

    mutable std::mutex _mutex;
    std::string _root;
    std::vector<std::string> _searchPaths;  // as given (relative or absolute)
    std::string _writablePath;
    static constexpr size_t kMaxRememberedMissing = 4096;
    mutable std::unordered_set<std::string> _missing;
};

}  // namespace engine

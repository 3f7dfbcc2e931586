// The armature data of the process: exports loaded by path, the armatures
// they hold by name, and the placeholder table for armatures whose export is
// missing. Loads can be synchronous or asynchronous; an asynchronous request
// always reports exactly once, on the engine thread, at the start of the next
// frame: also when the file is missing or damaged and also when an earlier
// request named the same export. Engine thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "armature/ArmatureData.h"
#include "armature/PlaceholderTable.h"
#include "scene/Node.h"

namespace engine {

class Ref;

class ArmatureDataManager {
public:
    using Completion = std::function<void(float progress)>;

    static ArmatureDataManager* getInstance();
    // Forgets every export, the placeholder table, the histories and the
    // per-name warnings; for tests. Requests still queued report nothing.
    static void reset();

    // Loads an export now (and the sprite sheets it names). Loading a path
    // that is loaded already does nothing. A missing file is noted (its
    // armatures come from the placeholder table); a damaged one is logged.
    void addArmatureFileInfo(const std::string& exportPath);
    // The same, with the export's sheet and its image given.
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath, const std::string& exportPath);

    // Queues a load; at the start of the next frame it is done and the
    // completion runs with the share of queued requests finished (0 to 1].
    void addArmatureFileInfoAsync(const std::string& exportPath, Completion completion);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& exportPath, Completion completion);
    // With a target: the target is kept alive until its report; the selector
    // is called on it with the progress.
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& exportPath, Ref* target, SEL_SCHEDULE selector);
    void addArmatureFileInfoAsync(const std::string& exportPath, Ref* target, SEL_SCHEDULE selector);

    // Drops an export and the armature data it brought. Armatures made from
    // it keep their own share of the data and play on.
    void removeArmatureFileInfo(const std::string& exportPath);

    bool isExportLoaded(const std::string& exportPath) const;
    // The armature names an export brought ("" list for a missing file).
    std::vector<std::string> armaturesOfExport(const std::string& exportPath) const;
    // Data from a loaded export only.
    ArmatureDataPtr getArmatureData(const std::string& name) const;
    // Data for Armature::create: a loaded export, else the placeholder table;
    // null for an unknown name.
    ArmatureDataPtr findArmatureData(const std::string& name);
    bool hasPlaceholder(const std::string& name);
    const PlaceholderTable& placeholderTable();
    // Replaces the table (tests); the shipped file is not read afterwards.
    void setPlaceholderTableText(const std::string& text);
    // Logs an unknown armature name, once per name.
    void reportUnknownArmature(const std::string& name);

    // Every export path as it became loaded, and every removal asked for, in
    // order (the release lists that tests compare). Kept only while
    // keepHistories(true) is in force (the test fixture turns it on; reset()
    // empties the lists and leaves the setting): a session loads and removes
    // the battle's exports every battle, so unkept they would only grow.
    void keepHistories(bool keep) { _keepHistories = keep; }
    const std::vector<std::string>& getLoadHistory() const { return _loadHistory; }
    const std::vector<std::string>& getRemoveHistory() const { return _removeHistory; }
    int getPendingAsyncCount() const { return _asyncRequested - _asyncDone; }

    // Test seam: while an export is held, asynchronous requests naming it are
    // kept back, load and report alike; releasing it hands them on, in the
    // order they were made, to report at the start of the next frame. Lets a
    // test keep one load outstanding for as long as it likes.
    void holdAsyncReports(const std::string& exportPath);
    void releaseAsyncReports(const std::string& exportPath);

private:
    ArmatureDataManager() = default;
    void loadExport(const std::string& exportPath);
    void loadSheet(const std::string& plistPath, const std::string& imagePath);
    void queueAsync(const std::string& imagePath, const std::string& plistPath, const std::string& exportPath,
                    Completion completion);
    void ensurePlaceholders();

    struct ExportRecord {
        std::vector<ArmatureDataPtr> armatures;
        bool missing = false;
    };
    std::unordered_map<std::string, ExportRecord> _exports;
    std::unordered_map<std::string, ArmatureDataPtr> _byName;
    PlaceholderTable _placeholders;
    bool _placeholdersLoaded = false;
    std::unordered_set<std::string> _reported;
    std::vector<std::string> _loadHistory;
    std::vector<std::string> _removeHistory;
    bool _keepHistories = false;
    int _asyncRequested = 0;
    int _asyncDone = 0;
    std::unordered_set<std::string> _heldExports;
    std::vector<std::pair<std::string, std::function<void()>>> _heldReports;
    // Bumped by reset(), so requests queued before it stay silent.
    unsigned _generation = 0;
};

}  // namespace engine

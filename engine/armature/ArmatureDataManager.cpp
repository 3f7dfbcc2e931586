// The armature data manager.
#include "armature/ArmatureDataManager.h"

#include <memory>

#include "armature/ExportReader.h"
#include "assets/FileUtils.h"
#include "assets/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"

namespace engine {
namespace {

// Keeps the loaded exports by path and their armatures by name, beside the placeholder table for
// names no export covers. Synchronous and queued requests both end in loadExport() and
// loadSheet(); a queued one reaches them through a closure run by the director, or waits in
// _heldReports while its export is held. The two request counters are shared by the requests in
// flight and give each report its progress. The table is read on the first query that needs it,
// and reset() silences older closures by the generation number they carry.
const char* const kPlaceholderTablePath = "armatures/placeholders.txt";

ArmatureDataManager*& instanceSlot() {
    static ArmatureDataManager* instance = nullptr;
    return instance;
}

// Holds a target for a queued request; released when the request is done or
// dropped unrun (a director reset).
struct TargetHold {
    explicit TargetHold(Ref* t) : target(t) {
        if (target) target->retain();
    }
    ~TargetHold() {
        if (target) target->release();
    }
    // A copy would release the target a second time for a single retain, so a hold is only passed
    // around through a shared_ptr.
    TargetHold(const TargetHold&) = delete;
    TargetHold& operator=(const TargetHold&) = delete;
    Ref* target;
};

}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    ArmatureDataManager*& instance = instanceSlot();
    if (!instance) instance = new ArmatureDataManager();
    return instance;
}

void ArmatureDataManager::reset() {
    ArmatureDataManager* instance = getInstance();
    // The object is assigned over and not deleted, because queued closures still hold its address
    // as this. A closure queued at generation 0 finds 1 after the first reset and returns without
    // loading or reporting.
    unsigned generation = instance->_generation + 1;
    bool keepHistories = instance->_keepHistories;
    *instance = ArmatureDataManager();
    instance->_generation = generation;
    instance->_keepHistories = keepHistories;
}

// ------------------------------------------------------------------ loading

void ArmatureDataManager::addArmatureFileInfo(const std::string& exportPath) {
    loadExport(exportPath);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& exportPath) {
    loadExport(exportPath);
    loadSheet(plistPath, imagePath);
}

void ArmatureDataManager::loadSheet(const std::string& plistPath, const std::string& imagePath) {
    // Sheets of a missing export are missing too: the export has said so once.
    if (plistPath.empty() || !FileUtils::getInstance()->isFileExist(plistPath)) return;
    if (imagePath.empty())
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath);
    else
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
}

void ArmatureDataManager::loadExport(const std::string& exportPath) {
    if (exportPath.empty()) {
        ENGINE_LOG_WARN("armature export: empty path ignored");
        return;
    }
    // A missing or damaged export has a record as well, so asking again neither reads the file nor
    // logs until removeArmatureFileInfo() erases that record.
    if (_exports.count(exportPath)) return;

    ExportRecord record;
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(exportPath);
    if (fullPath.empty()) {
        record.missing = true;
        if (FileUtils::noteMissingAsset(exportPath))
            ENGINE_LOG_INFO("armature export \"%s\" not found: its armatures use placeholder data", exportPath.c_str());
    } else {
        std::string text = files->getStringFromFile(fullPath);
        ExportData exportData;
        std::string error;
        if (text.empty()) error = "empty or unreadable";
        if (error.empty() && readArmatureExport(text, exportPath, exportData, error)) {
            if (exportData.skippedEntries > 0)
                ENGINE_LOG_WARN("armature export \"%s\": %d malformed entries skipped", exportPath.c_str(),
                                exportData.skippedEntries);
            for (auto& data : exportData.armatures) record.armatures.push_back(data);
            std::string folder = FileUtils::directoryOf(exportPath);
            for (size_t i = 0; i < exportData.sheetFiles.size(); ++i) {
                // Sheets and images are paired by position. With two sheets and one image the
                // second sheet gets an empty image path, and loadSheet() then calls the overload
                // that takes the plist alone.
                std::string image = i < exportData.imageFiles.size() ? folder + exportData.imageFiles[i] : "";
                loadSheet(folder + exportData.sheetFiles[i], image);
            }
        } else {
            record.missing = true;
            ENGINE_LOG_WARN("armature export \"%s\" is damaged (%s): its armatures use placeholder data",
                            exportPath.c_str(), error.c_str());
        }
    }
    // The names go in before the record is moved away. When two exports bring the same name, the
    // one loaded later answers for it.
    for (const ArmatureDataPtr& data : record.armatures) _byName[data->name] = data;
    _exports[exportPath] = std::move(record);
    if (_keepHistories) _loadHistory.push_back(exportPath);
}

void ArmatureDataManager::queueAsync(const std::string& imagePath, const std::string& plistPath,
                                     const std::string& exportPath, Completion completion) {
    ++_asyncRequested;
    unsigned generation = _generation;
    std::function<void()> report = [this, generation, imagePath, plistPath, exportPath,
                                    completion = std::move(completion)]() {
        if (generation != _generation) return;
        loadExport(exportPath);
        loadSheet(plistPath, imagePath);
        ++_asyncDone;
        float progress = static_cast<float>(_asyncDone) / static_cast<float>(_asyncRequested);
        // Three requests queued together report 1/3, 2/3 and 1. The counters return to zero before
        // the completion runs, so a request made from the last report starts a new count and
        // reports 1 by itself.
        if (_asyncDone >= _asyncRequested) _asyncDone = _asyncRequested = 0;
        if (completion) completion(progress);
    };
    // The hold is looked up once, at queueing time; a request already given to the director is not
    // kept back by a later holdAsyncReports().
    if (_heldExports.count(exportPath)) {
        _heldReports.emplace_back(exportPath, std::move(report));
        return;
    }
    Director::getInstance()->runOnEngineThread(std::move(report));
}

void ArmatureDataManager::holdAsyncReports(const std::string& exportPath) {
    _heldExports.insert(exportPath);
}

void ArmatureDataManager::releaseAsyncReports(const std::string& exportPath) {
    _heldExports.erase(exportPath);
    // Reports of other exports go back on the held list in their old order; only the matching ones
    // are handed to the director.
    std::vector<std::pair<std::string, std::function<void()>>> stillHeld;
    for (auto& held : _heldReports) {
        if (held.first == exportPath)
            Director::getInstance()->runOnEngineThread(std::move(held.second));
        else
            stillHeld.push_back(std::move(held));
    }
    _heldReports = std::move(stillHeld);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& exportPath, Completion completion) {
    queueAsync("", "", exportPath, std::move(completion));
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& exportPath, Completion completion) {
    queueAsync(imagePath, plistPath, exportPath, std::move(completion));
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& exportPath, Ref* target, SEL_SCHEDULE selector) {
    // std::function needs a copyable callable and TargetHold forbids copies, so the closure shares
    // one hold. The target's single retain ends with the last copy of the closure, whether it ran
    // or was dropped.
    auto hold = std::make_shared<TargetHold>(target);
    queueAsync(imagePath, plistPath, exportPath, [hold, selector](float progress) {
        if (hold->target && selector) (hold->target->*selector)(progress);
    });
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& exportPath, Ref* target, SEL_SCHEDULE selector) {
    addArmatureFileInfoAsync("", "", exportPath, target, selector);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& exportPath) {
    if (_keepHistories) _removeHistory.push_back(exportPath);
    auto it = _exports.find(exportPath);
    if (it == _exports.end()) return;
    for (const ArmatureDataPtr& data : it->second.armatures) {
        auto named = _byName.find(data->name);
        // The name may belong to another export by now: if A and B both bring "hero" and B was
        // loaded later, removing A leaves B's entry alone because the pointers differ.
        if (named != _byName.end() && named->second == data) _byName.erase(named);
    }
    _exports.erase(it);
}

// ------------------------------------------------------------------ queries

bool ArmatureDataManager::isExportLoaded(const std::string& exportPath) const {
    // True for a missing or damaged export too, since its record is kept with an empty armature
    // list.
    return _exports.count(exportPath) != 0;
}

std::vector<std::string> ArmatureDataManager::armaturesOfExport(const std::string& exportPath) const {
    std::vector<std::string> names;
    auto it = _exports.find(exportPath);
    if (it != _exports.end())
        for (const ArmatureDataPtr& data : it->second.armatures) names.push_back(data->name);
    return names;
}

ArmatureDataPtr ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

ArmatureDataPtr ArmatureDataManager::findArmatureData(const std::string& name) {
    // Exports are asked first, so once a real export is loaded its data takes the place of a
    // placeholder of the same name.
    if (ArmatureDataPtr data = getArmatureData(name)) return data;
    ensurePlaceholders();
    auto it = _placeholders.armatures.find(name);
    return it == _placeholders.armatures.end() ? nullptr : it->second;
}

bool ArmatureDataManager::hasPlaceholder(const std::string& name) {
    ensurePlaceholders();
    return _placeholders.armatures.count(name) != 0;
}

const PlaceholderTable& ArmatureDataManager::placeholderTable() {
    ensurePlaceholders();
    return _placeholders;
}

void ArmatureDataManager::setPlaceholderTableText(const std::string& text) {
    std::vector<std::string> problems;
    _placeholders = parsePlaceholderTable(text, problems);
    for (const std::string& problem : problems) ENGINE_LOG_WARN("placeholder armature table: %s", problem.c_str());
    _placeholdersLoaded = true;
}

void ArmatureDataManager::ensurePlaceholders() {
    if (_placeholdersLoaded) return;
    // Set before reading, so a missing table is tried and warned about once and not on each
    // lookup.
    _placeholdersLoaded = true;
    std::string text = FileUtils::getInstance()->getStringFromFile(kPlaceholderTablePath);
    if (text.empty()) {
        ENGINE_LOG_WARN("placeholder armature table \"%s\" is missing: unknown armatures will be empty",
                        kPlaceholderTablePath);
        return;
    }
    setPlaceholderTableText(text);
}

void ArmatureDataManager::reportUnknownArmature(const std::string& name) {
    // insert() reports true only for a name not yet in the set, so repeated requests for the same
    // unknown armature log one line.
    if (_reported.insert(name).second)
        ENGINE_LOG_WARN("armature \"%s\" is in no loaded export and not in the placeholder table: empty armature",
                        name.c_str());
}

}  // namespace engine

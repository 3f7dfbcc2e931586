// Reads the animation editor's JSON export (".ExportJson"): armature names,
// bones and their displays, movements (name, length in frames, loop flag,
// speed factor, frame events) and the display sizes from the texture list.
// Everything else in the file (tweens, skins, transforms) is ignored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "armature/ArmatureData.h"

namespace engine {

struct ExportData {
    std::vector<std::shared_ptr<ArmatureData>> armatures;
    // The sprite sheets and images the export names, as written in the file.
    std::vector<std::string> sheetFiles;
    std::vector<std::string> imageFiles;
    // Entries of the wrong shape that were left out.
    int skippedEntries = 0;
};

// Parses `text`. Returns false with a short reason in `error` when the text is
// not an export at all (not JSON, not an object, no armature list); entries of
// the wrong type inside a valid export are skipped and counted. Never throws.
bool readArmatureExport(const std::string& text, const std::string& source, ExportData& out, std::string& error);

}  // namespace engine

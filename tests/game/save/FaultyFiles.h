// The game's syncs, renames and links as steps of FaultyVfs.h (FaultyFiles.cpp).
#pragma once

#include <string>
#include <vector>

namespace savetest {

// Writes each file step down in `steps` from now on ("sync PATH",
// "rename FROM TO", "link FROM TO"); null stops.
void traceFileSteps(std::vector<std::string>* steps);

}  // namespace savetest

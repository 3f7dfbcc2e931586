// The command line of the tarvoquest program.
#pragma once

#include <cstdint>
#include <string>

struct Options {
    bool headless = false;
    double seconds = -1.0;  // < 0: until the game ends (window) or 10 s (headless)
    std::string dataDir;
    std::string assetsDir;
    uint32_t seed = 0;
    bool hasSeed = false;
    std::string inputFile;
    bool trace = false;
    bool verbose = false;
    std::string screenshot;
};

// Returns 0 on success; 1 for --help (or -h), which asks for the usage text
// and nothing else (error is left empty); 2 with a message in error for a bad
// command line.
int parseOptions(int argc, char** argv, Options& options, std::string& error);
const char* usageText();

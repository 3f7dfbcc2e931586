/*
 * Turns the command line into an Options record and holds the help text that describes it.
 * Arguments are read left to right, and the first bad one ends the parse with a message in error.
 * The result is 0 to go on, 1 when help was asked for and 2 for a mistake. Options read before a
 * stop stay written, so the record is only complete on 0.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/InputScript.h"

const char* usageText() {
    return "usage: tarvoquest [options]\n"
           "  --headless         run without a window, as fast as possible\n"
           "  --seconds S        stop after S seconds of game time\n"
           "  --data-dir DIR     where saved data lives (default: $XDG_DATA_HOME/tarvoquest)\n"
           "  --assets DIR       the asset root (default: the project's assets/)\n"
           "  --seed N           seed the random sources\n"
           "  --input FILE       play a script of timed taps, drags and keys\n"
           "  --trace            print one line per event: scene, host, sound, music, http, level, hero, spend\n"
           "  --verbose          name every missing asset file (otherwise one line at the end counts them)\n"
           "  --screenshot FILE  write a PNG of the window after --seconds and exit\n"
           "  --help             show this text\n";
}

int parseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A value is neither empty nor another flag (--data-dir --trace
        // would make a folder named "--trace").
        auto value = [&](std::string& out) {
            // Reads the argument after the current flag; on failure it fills error itself, so
            // callers just return 2.
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            std::string next = argv[i + 1];
            // Only a leading double dash counts as a flag, so "-5" passes here and is left to the
            // number checks.
            if (next.empty() || next.rfind("--", 0) == 0) {
                error = arg + " needs a value, not " + (next.empty() ? std::string("''") : next);
                return false;
            }
            // Moving i on consumes the value, so the loop does not read it again as an option.
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--seconds") {
            if (!value(v)) return 2;
            char* end = nullptr;
            options.seconds = std::strtod(v.c_str(), &end);
            // strtod also accepts "inf" and "nan", hence the isfinite test; the end pointer
            // rejects empty numbers and trailing text such as "5s".
            if (end == v.c_str() || *end != '\0' || !std::isfinite(options.seconds) || options.seconds < 0) {
                error = "--seconds needs a number >= 0";
                return 2;
            }
            if (options.seconds > engine::kMaxScriptSeconds) {
                error = "--seconds " + v + " is beyond what the frame counter can reach";
                return 2;
            }
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return 2;
        } else if (arg == "--assets") {
            if (!value(options.assetsDir)) return 2;
        } else if (arg == "--seed") {
            if (!value(v)) return 2;
            char* end = nullptr;
            // strtoull sets errno on overflow but never clears it, so an old ERANGE would
            // otherwise reject a good seed.
            errno = 0;
            unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a sign and wraps negatives to huge unsigned values, so "-1" is
            // turned down here as not a whole number.
            if (end == v.c_str() || *end != '\0' || v[0] == '-' || v[0] == '+') {
                error = "--seed needs a whole number";
                return 2;
            }
            // The seed is stored in 32 bits: 4294967295 is accepted, while 4294967296 would be cut
            // to 0 by the cast below.
            if (errno == ERANGE || seed > std::numeric_limits<uint32_t>::max()) {
                error = "--seed " + v + " is outside 0.." + std::to_string(std::numeric_limits<uint32_t>::max());
                return 2;
            }
            options.seed = static_cast<uint32_t>(seed);
            // Tells an explicit seed of 0 apart from no seed at all.
            options.hasSeed = true;
        } else if (arg == "--input") {
            if (!value(options.inputFile)) return 2;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return 2;
        } else if (arg == "--help" || arg == "-h") {
            error = "";
            return 1;
        } else {
            error = "unknown option " + arg;
            return 2;
        }
    }
    // Checked after the loop so that the two flags conflict in either order.
    if (options.headless && !options.screenshot.empty()) {
        error = "--screenshot needs the window; it cannot be used with --headless";
        return 2;
    }
    return 0;
}

// Small helpers shared by the two audio players: checking the numbers a caller
// passes and printing them for the recorder. Internal to engine/audio.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "base/Log.h"

namespace engine {
namespace audio_detail {

inline std::string number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// Clamps value to [low, high]; NaN gives fallback. Logs when it had to change.
inline float checked(float value, float low, float high, float fallback, const char* what) {
    if (std::isnan(value)) {
        ENGINE_LOG_WARN("audio: %s is NaN, using %g", what, static_cast<double>(fallback));
        return fallback;
    }
    if (value < low || value > high) {
        float clamped = value < low ? low : high;
        ENGINE_LOG_WARN("audio: %s %g out of range, using %g", what, static_cast<double>(value),
                        static_cast<double>(clamped));
        return clamped;
    }
    return value;
}

}  // namespace audio_detail
}  // namespace engine

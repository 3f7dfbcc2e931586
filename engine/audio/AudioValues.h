// Small helpers shared by the two audio players: checking the numbers a caller
// passes and printing them for the recorder. Internal to engine/audio.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <deque>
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

// A sound that plays once and has no voice (headless, or its file is
// missing) never ends by itself, so a player would keep it for good. The
// players keep the newest kVoicelessKept of them active and forget older
// ones: nothing can be heard of them, and a session plays thousands.
constexpr size_t kVoicelessKept = 128;

// The ids of those sounds, oldest first. add() returns the id that falls out
// (0 when none does); ids that were stopped meanwhile may fall out too.
template <typename Id>
class VoicelessIds {
public:
    Id add(Id id) {
        _ids.push_back(id);
        if (_ids.size() <= kVoicelessKept) return 0;
        Id oldest = _ids.front();
        _ids.pop_front();
        return oldest;
    }
    void clear() { _ids.clear(); }

private:
    std::deque<Id> _ids;
};

}  // namespace audio_detail
}  // namespace engine

// A log of what the engine did that tests and --trace read: scene changes,
// host calls, sounds, music, HTTP requests. Modules report into it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct RecordedEvent {
    long frame = 0;
    std::string kind;     // "scene", "host", "sound", "music", "http", ...
    std::string details;  // free text, for example "LoadingScene"
};

class Recorder {
public:
    static Recorder& instance();

    // Safe from any thread; the frame is the director's current frame.
    void record(const std::string& kind, const std::string& details);
    std::vector<RecordedEvent> events() const;
    std::vector<RecordedEvent> eventsOfKind(const std::string& kind) const;
    void clear();

    // Called for every event as it is recorded (the --trace printer).
    void setListener(std::function<void(const RecordedEvent&)> listener);

private:
    mutable std::mutex _mutex;
    std::vector<RecordedEvent> _events;
    std::function<void(const RecordedEvent&)> _listener;
};

}  // namespace engine

// A log of what the engine did that tests and --trace read: scene changes,
// host calls, sounds, music, HTTP requests. Modules report into it.
#pragma once

#include <deque>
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

// It keeps only the newest events, up to its capacity (what tests read); the
// app keeps none, its --trace printer sees each event as it comes.
class Recorder {
public:
    static Recorder& instance();

    static constexpr size_t kDefaultCapacity = 10000;
    // The most events kept; older ones are dropped first. 0 keeps none.
    void setCapacity(size_t events);
    size_t capacity() const;

    // Safe from any thread; the frame is the director's current frame.
    void record(const std::string& kind, const std::string& details);
    std::vector<RecordedEvent> events() const;
    std::vector<RecordedEvent> eventsOfKind(const std::string& kind) const;
    void clear();

    // Called for every event as it is recorded (the --trace printer).
    void setListener(std::function<void(const RecordedEvent&)> listener);

private:
    mutable std::mutex _mutex;
    std::deque<RecordedEvent> _events;
    size_t _capacity = kDefaultCapacity;
    std::function<void(const RecordedEvent&)> _listener;
};

}  // namespace engine

/*
 * Stamps each event with the director's current frame, appends it to a bounded queue and passes it
 * to the listener. One mutex guards the queue, the capacity and the listener. Readers get copies,
 * so later recording does not change what they hold.
 */
#include "base/Recorder.h"

#include "director/Director.h"

namespace engine {

Recorder& Recorder::instance() {
    static Recorder recorder;
    return recorder;
}

void Recorder::record(const std::string& kind, const std::string& details) {
    RecordedEvent event{Director::currentFrame(), kind, details};
    std::function<void(const RecordedEvent&)> listener;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_capacity > 0) {
            if (_events.size() >= _capacity) _events.pop_front();
            _events.push_back(event);
        }
        // Copied under the lock but called after it is released, so a listener can read the
        // recorder without deadlock, and replacing it meanwhile does not destroy the one running.
        listener = _listener;
    }
    if (listener) listener(event);
}

void Recorder::setCapacity(size_t events) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Lowering the limit from 5 to 2 with five events held drops the three oldest at once.
    _capacity = events;
    while (_events.size() > _capacity) _events.pop_front();
}

size_t Recorder::capacity() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _capacity;
}

std::vector<RecordedEvent> Recorder::events() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return std::vector<RecordedEvent>(_events.begin(), _events.end());
}

std::vector<RecordedEvent> Recorder::eventsOfKind(const std::string& kind) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<RecordedEvent> result;
    for (const auto& e : _events)
        if (e.kind == kind) result.push_back(e);
    return result;
}

void Recorder::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _events.clear();
}

void Recorder::setListener(std::function<void(const RecordedEvent&)> listener) {
    std::lock_guard<std::mutex> lock(_mutex);
    _listener = std::move(listener);
}

}  // namespace engine

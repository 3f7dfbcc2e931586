// The recording desktop host that stands in for the Java host without a JVM.
#include "host/DesktopHost.h"

#include "base/Recorder.h"

namespace engine {

DesktopHost& DesktopHost::instance() {
    static DesktopHost host;
    return host;
}

DesktopHost::DesktopHost() {
    restoreDefaultAnswersLocked();
}

// The caller holds _mutex, except the constructor, whose object no other thread can see yet.
// Assigning the whole map also drops names that setAnswer added.
void DesktopHost::restoreDefaultAnswersLocked() {
    _answers = {
        {"getIMEI", "000000000000000"}, {"getIMSI", "000000000000000"}, {"getMAC", "02:00:00:00:00:00"},
        {"getVersionCode", "1"},        {"getChannelID", "desktop"},
    };
}

void DesktopHost::onCall(const std::string& methodName, Handler handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (handler)
        _handlers[methodName] = std::move(handler);
    else
        _handlers.erase(methodName);
}

void DesktopHost::setAnswer(const std::string& methodName, const std::string& answer) {
    std::lock_guard<std::mutex> lock(_mutex);
    _answers[methodName] = answer;
}

std::string DesktopHost::answerFor(const std::string& methodName) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _answers.find(methodName);
    return it == _answers.end() ? std::string() : it->second;
}

// The shared half of call and callForString. Answer and handler are read under one lock, so they
// belong to the same moment. A method without a fixed answer leaves answer untouched, so callers
// pass it in empty.
DesktopHost::Handler DesktopHost::dispatch(const HostCall& call, std::string& answer) {
    Recorder::instance().record("host", call.describe());
    std::lock_guard<std::mutex> lock(_mutex);
    if (_keepCalls) {
        // With 4096 calls kept, the oldest 2048 go before this one is added, leaving 2049.
        // Dropping half at a time avoids shifting the vector on each later call.
        if (_calls.size() >= kKeptCalls) _calls.erase(_calls.begin(), _calls.begin() + kKeptCalls / 2);
        _calls.push_back(call);
    }
    auto answerIt = _answers.find(call.methodName);
    if (answerIt != _answers.end()) answer = answerIt->second;
    auto handlerIt = _handlers.find(call.methodName);
    return handlerIt == _handlers.end() ? Handler() : handlerIt->second;
}

void DesktopHost::call(const HostCall& call) {
    std::string answer;
    // The handler runs on a copy, outside the lock, so it may call out again
    // or replace itself.
    Handler handler = dispatch(call, answer);
    if (handler) handler(call, answer);
}

std::string DesktopHost::callForString(const HostCall& call) {
    std::string answer;
    Handler handler = dispatch(call, answer);
    // The handler sees the answer as const, and a setAnswer made inside it affects later calls,
    // not the string returned here.
    if (handler) handler(call, answer);
    return answer;
}

std::vector<HostCall> DesktopHost::calls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
}

void DesktopHost::setKeepCalls(bool keep) {
    std::lock_guard<std::mutex> lock(_mutex);
    _keepCalls = keep;
    // Swapping with a temporary gives the storage back, which clear() would keep as capacity.
    if (!keep) std::vector<HostCall>().swap(_calls);
}

void DesktopHost::reset() {
    // A handler that dispatch has already copied out can still run after this.
    std::lock_guard<std::mutex> lock(_mutex);
    _keepCalls = true;
    _calls.clear();
    _handlers.clear();
    restoreDefaultAnswersLocked();
}

}  // namespace engine

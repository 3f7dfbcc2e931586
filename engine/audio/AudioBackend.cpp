// Holder of the installed audio backend.
#include "audio/AudioBackend.h"

#include <mutex>

namespace engine {
namespace {
std::mutex& backendMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<AudioBackend>& backendSlot() {
    static std::shared_ptr<AudioBackend> backend;
    return backend;
}
}  // namespace

void setAudioBackend(std::shared_ptr<AudioBackend> backend) {
    std::shared_ptr<AudioBackend> old;
    {
        std::lock_guard<std::mutex> lock(backendMutex());
        old = std::move(backendSlot());
        backendSlot() = std::move(backend);
    }
    // The old backend is destroyed here, outside the lock (or later, by the
    // last call still using it).
}

std::shared_ptr<AudioBackend> getAudioBackend() {
    std::lock_guard<std::mutex> lock(backendMutex());
    return backendSlot();
}

}  // namespace engine

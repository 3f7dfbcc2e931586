// The battle audio engine: recorded for tests and --trace, played through the
// installed backend.
#include "audio/AudioEngine.h"

#include <climits>

#include "audio/AudioBackend.h"
#include "audio/AudioValues.h"
#include "base/Log.h"
#include "base/Recorder.h"

namespace engine {

using audio_detail::checked;
using audio_detail::number;

namespace {
// Each caller records before it checks arguments or looks up the id, so calls that end up doing
// nothing are in the record too.
void recordSound(const std::string& details) {
    Recorder::instance().record("sound", details);
}
}  // namespace

AudioEngine& AudioEngine::self() {
    static AudioEngine instance;
    return instance;
}

// The caller holds _mutex. Only a sound that got a voice can finish here; without a backend, or
// with voice 0, there is nothing to ask, so the entry stays.
void AudioEngine::pruneFinishedLocked() {
    auto backend = getAudioBackend();
    if (!backend) return;
    for (auto it = _sounds.begin(); it != _sounds.end();) {
        if (it->second.voice > 0 && !backend->isSoundActive(it->second.voice))
            it = _sounds.erase(it);
        else
            ++it;
    }
}

// The record shows the volume as passed, not as played: a volume of 1.5 is recorded as "volume
// 1.5" and played at 1, and NaN also plays at 1. The backend is called with _mutex held, and that
// mutex is not recursive, so a backend must not call back into this class from playSound.
int AudioEngine::play2d(const std::string& file, bool loop, float volume) {
    std::string details = "play " + file;
    if (loop) details += " loop";
    if (volume != 1.0f) details += " volume " + number(volume);
    recordSound(details);
    if (file.empty()) {
        ENGINE_LOG_WARN("audio: play2d with an empty file name ignored");
        return INVALID_AUDIO_ID;
    }
    volume = checked(volume, 0.0f, 1.0f, 1.0f, "sound volume");

    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    e.pruneFinishedLocked();
    int id = e._nextId;
    // Going back to 1 avoids signed overflow and keeps ids positive, clear of INVALID_AUDIO_ID and
    // of the 0 that _voiceless.add() returns for "none".
    e._nextId = e._nextId == INT_MAX ? 1 : e._nextId + 1;
    Sound sound;
    sound.file = file;
    sound.loop = loop;
    if (auto backend = getAudioBackend()) sound.voice = backend->playSound(file, loop, volume, 0.0f, 1.0f);
    e._sounds[id] = sound;
    // Loops are left out, so a silent looping sound stays until it is stopped. With ids 1 to 128
    // waiting, adding 129 returns 1, and sound 1 is forgotten. The entry is looked up and tested
    // again because that id may have been stopped in the meantime.
    if (sound.voice <= 0 && !loop)
        if (int gone = e._voiceless.add(id)) {
            auto it = e._sounds.find(gone);
            if (it != e._sounds.end() && it->second.voice <= 0 && !it->second.loop) e._sounds.erase(it);
        }
    return id;
}

// An unknown or ended id is recorded and otherwise ignored. After a stop the id is gone, so
// getState() gives Error for it.
void AudioEngine::stop(int audioId) {
    recordSound("stop " + std::to_string(audioId));
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    auto it = e._sounds.find(audioId);
    if (it == e._sounds.end()) return;
    if (it->second.voice > 0)
        if (auto backend = getAudioBackend()) backend->stopSound(it->second.voice);
    e._sounds.erase(it);
}

void AudioEngine::stopAllLocked() {
    if (auto backend = getAudioBackend())
        for (auto& entry : _sounds)
            if (entry.second.voice > 0) backend->stopSound(entry.second.voice);
    _sounds.clear();
    // Must be cleared along with the sounds: end() restarts ids at 1, and an old id left here
    // could push out a new sound with the same number.
    _voiceless.clear();
}

void AudioEngine::stopAll() {
    recordSound("stopAll");
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    e.stopAllLocked();
}

// The paused flag is kept even without a voice, so getState() answers the same way headless. A
// repeated pause does not reach the backend.
void AudioEngine::pause(int audioId) {
    recordSound("pause " + std::to_string(audioId));
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    auto it = e._sounds.find(audioId);
    if (it == e._sounds.end() || it->second.paused) return;
    it->second.paused = true;
    if (it->second.voice > 0)
        if (auto backend = getAudioBackend()) backend->pauseSound(it->second.voice);
}

void AudioEngine::resume(int audioId) {
    recordSound("resume " + std::to_string(audioId));
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    auto it = e._sounds.find(audioId);
    if (it == e._sounds.end() || !it->second.paused) return;
    it->second.paused = false;
    if (it->second.voice > 0)
        if (auto backend = getAudioBackend()) backend->resumeSound(it->second.voice);
}

// Affects the sounds active now; one started afterwards plays normally. It does not remember which
// were already paused, so resumeAll() also resumes those paused one by one with pause().
void AudioEngine::pauseAll() {
    recordSound("pauseAll");
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    auto backend = getAudioBackend();
    for (auto& entry : e._sounds) {
        if (entry.second.paused) continue;
        entry.second.paused = true;
        if (backend && entry.second.voice > 0) backend->pauseSound(entry.second.voice);
    }
}

void AudioEngine::resumeAll() {
    recordSound("resumeAll");
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    auto backend = getAudioBackend();
    for (auto& entry : e._sounds) {
        if (!entry.second.paused) continue;
        entry.second.paused = false;
        if (backend && entry.second.voice > 0) backend->resumeSound(entry.second.voice);
    }
}

// The name is marked after the backend call returns, and it is marked without a backend or when
// the file is missing too. isPreloaded() therefore tells that a preload was asked for, not that
// data is loaded.
void AudioEngine::preload(const std::string& file) {
    recordSound("preload " + file);
    if (file.empty()) {
        ENGINE_LOG_WARN("audio: preload with an empty file name ignored");
        return;
    }
    // Decoded outside the engine's lock so plays on the engine thread go on.
    if (auto backend = getAudioBackend()) backend->preloadSound(file);
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    e._preloaded.insert(file);
}

// Voices using the file are stopped before the backend is told to drop its data. The backend is
// fetched once, so the same one gets the stops and the unload, and the unload runs outside the
// lock.
void AudioEngine::uncache(const std::string& file) {
    recordSound("uncache " + file);
    auto backend = getAudioBackend();
    {
        AudioEngine& e = self();
        std::lock_guard<std::mutex> lock(e._mutex);
        e._preloaded.erase(file);
        for (auto it = e._sounds.begin(); it != e._sounds.end();) {
            if (it->second.file != file) {
                ++it;
                continue;
            }
            if (backend && it->second.voice > 0) backend->stopSound(it->second.voice);
            it = e._sounds.erase(it);
        }
    }
    if (backend) backend->unloadSound(file);
}

AudioState AudioEngine::getState(int audioId) {
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    // Without this a sound that has ended by itself would still be reported as Playing.
    e.pruneFinishedLocked();
    auto it = e._sounds.find(audioId);
    if (it == e._sounds.end()) return AudioState::Error;
    return it->second.paused ? AudioState::Paused : AudioState::Playing;
}

int AudioEngine::getActiveCount() {
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    e.pruneFinishedLocked();
    return static_cast<int>(e._sounds.size());
}

bool AudioEngine::isPreloaded(const std::string& file) {
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    return e._preloaded.count(file) != 0;
}

// Unlike the other stops this leaves no record. Only the list of preloaded names is cleared; the
// backend is not asked to unload them.
void AudioEngine::end() {
    AudioEngine& e = self();
    std::lock_guard<std::mutex> lock(e._mutex);
    e.stopAllLocked();
    e._preloaded.clear();
    e._nextId = 1;
}

}  // namespace engine

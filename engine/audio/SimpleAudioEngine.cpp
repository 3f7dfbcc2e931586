// The menu audio player: effects by file and one background music stream,
// recorded for tests and --trace, played through the installed backend.
#include "audio/SimpleAudioEngine.h"

#include <vector>

#include "audio/AudioBackend.h"
#include "audio/AudioValues.h"
#include "base/Log.h"
#include "base/Recorder.h"

namespace engine {

using audio_detail::checked;
using audio_detail::number;

namespace {
// Effects share the "sound" kind with the battle engine and are told apart by this prefix; music
// has a kind of its own.
void recordSound(const std::string& details) {
    Recorder::instance().record("sound", "effect " + details);
}
void recordMusic(const std::string& details) {
    Recorder::instance().record("music", details);
}
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine instance;
    return &instance;
}

void SimpleAudioEngine::end() {
    SimpleAudioEngine* self = getInstance();
    std::lock_guard<std::mutex> lock(self->_mutex);
    self->resetLocked();
}

// The caller holds _mutex. Voices and music are stopped first, while their handles and flags are
// still known. _musicPlaying stays true during a pause, so paused music is stopped as well. The
// volumes return to 1 without a call to the backend, which receives them with the next play.
void SimpleAudioEngine::resetLocked() {
    auto backend = getAudioBackend();
    if (backend) {
        for (auto& entry : _effects)
            if (entry.second.voice > 0) backend->stopSound(entry.second.voice);
        if (_musicPlaying) backend->stopMusic(true);
    }
    _effects.clear();
    _voiceless.clear();
    _preloaded.clear();
    _nextId = 1;
    _music.clear();
    _musicPlaying = false;
    _musicPaused = false;
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
}

void SimpleAudioEngine::pruneFinishedLocked() {
    auto backend = getAudioBackend();
    if (!backend) return;
    for (auto it = _effects.begin(); it != _effects.end();) {
        // An effect the backend never started (missing file) keeps its id
        // alive like a headless one; only one that did play can finish.
        if (it->second.voice > 0 && !backend->isSoundActive(it->second.voice))
            it = _effects.erase(it);
        else
            ++it;
    }
}

// Returns an id above 0, or 0 for an empty name. The record is written first and holds the numbers
// as passed, before they are corrected below.
unsigned int SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string details = "play " + file;
    if (loop) details += " loop";
    if (pitch != 1.0f) details += " pitch " + number(pitch);
    if (pan != 0.0f) details += " pan " + number(pan);
    if (gain != 1.0f) details += " gain " + number(gain);
    recordSound(details);

    if (file.empty()) {
        ENGINE_LOG_WARN("audio: playEffect with an empty file name ignored");
        return 0;
    }
    // Written as a negation so that NaN lands here too, along with zero and negative values. What
    // is left is then limited to 0.125 to 8: a pitch of 20 plays at 8, and 0.01 plays at 0.125.
    if (!(pitch > 0.0f)) {
        ENGINE_LOG_WARN("audio: effect pitch %g is not positive, using 1", static_cast<double>(pitch));
        pitch = 1.0f;
    }
    pitch = checked(pitch, 0.125f, 8.0f, 1.0f, "effect pitch");
    pan = checked(pan, -1.0f, 1.0f, 0.0f, "effect pan");
    gain = checked(gain, 0.0f, 1.0f, 1.0f, "effect gain");

    std::lock_guard<std::mutex> lock(_mutex);
    pruneFinishedLocked();
    unsigned int id = _nextId++;
    if (_nextId == 0) _nextId = 1;  // after four billion plays, still never 0
    Effect effect;
    effect.file = file;
    // Stored without the effects volume, so setEffectsVolume() can work out the voice's loudness
    // afresh instead of scaling an already scaled value.
    effect.gain = gain;
    effect.loop = loop;
    if (auto backend = getAudioBackend())
        effect.voice = backend->playSound(file, loop, gain * _effectsVolume, pan, pitch);
    _effects[id] = effect;
    // Keeps silent one-shot effects from piling up: the 129th waiting id pushes out the oldest.
    // That one may have been stopped already, hence the lookup and the second test before erasing.
    // Looping effects are never put in this queue.
    if (effect.voice <= 0 && !loop)
        if (unsigned int gone = _voiceless.add(id)) {
            auto it = _effects.find(gone);
            if (it != _effects.end() && it->second.voice <= 0 && !it->second.loop) _effects.erase(it);
        }
    return id;
}

// An id that is unknown, has been stopped or was dropped as finished is recorded and then ignored,
// so callers may stop late.
void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    recordSound("stop " + std::to_string(soundId));
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _effects.find(soundId);
    if (it == _effects.end()) return;
    if (it->second.voice > 0)
        if (auto backend = getAudioBackend()) backend->stopSound(it->second.voice);
    _effects.erase(it);
}

// Music, the effects volume and the preloaded names are left as they are, and ids keep counting
// up, so an old id does not come to mean a new effect.
void SimpleAudioEngine::stopAllEffects() {
    recordSound("stopAll");
    std::lock_guard<std::mutex> lock(_mutex);
    if (auto backend = getAudioBackend())
        for (auto& entry : _effects)
            if (entry.second.voice > 0) backend->stopSound(entry.second.voice);
    _effects.clear();
    _voiceless.clear();
}

// The flag changes even for an effect without a voice. The backend hears only of real changes, so
// a second pause in a row does nothing.
void SimpleAudioEngine::pauseEffect(unsigned int soundId) {
    recordSound("pause " + std::to_string(soundId));
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _effects.find(soundId);
    if (it == _effects.end() || it->second.paused) return;
    it->second.paused = true;
    if (it->second.voice > 0)
        if (auto backend = getAudioBackend()) backend->pauseSound(it->second.voice);
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId) {
    recordSound("resume " + std::to_string(soundId));
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _effects.find(soundId);
    if (it == _effects.end() || !it->second.paused) return;
    it->second.paused = false;
    if (it->second.voice > 0)
        if (auto backend = getAudioBackend()) backend->resumeSound(it->second.voice);
}

// Covers the effects active at this moment and leaves the music alone. resumeAllEffects() clears
// every paused flag, including those set earlier by pauseEffect().
void SimpleAudioEngine::pauseAllEffects() {
    recordSound("pauseAll");
    std::lock_guard<std::mutex> lock(_mutex);
    auto backend = getAudioBackend();
    for (auto& entry : _effects) {
        if (entry.second.paused) continue;
        entry.second.paused = true;
        if (backend && entry.second.voice > 0) backend->pauseSound(entry.second.voice);
    }
}

void SimpleAudioEngine::resumeAllEffects() {
    recordSound("resumeAll");
    std::lock_guard<std::mutex> lock(_mutex);
    auto backend = getAudioBackend();
    for (auto& entry : _effects) {
        if (!entry.second.paused) continue;
        entry.second.paused = false;
        if (backend && entry.second.voice > 0) backend->resumeSound(entry.second.voice);
    }
}

void SimpleAudioEngine::preloadEffect(const std::string& file) {
    recordSound("preload " + file);
    if (file.empty()) {
        ENGINE_LOG_WARN("audio: preloadEffect with an empty file name ignored");
        return;
    }
    // The decode runs outside the player's lock: a preload on the worker
    // thread must not hold up plays on the engine thread.
    if (auto backend = getAudioBackend()) backend->preloadSound(file);
    std::lock_guard<std::mutex> lock(_mutex);
    // Marks the name as asked for, whether or not a backend is installed or could load the file.
    _preloaded.insert(file);
}

// The order matters: voices playing this file are stopped under the lock, then the data is
// unloaded outside it. Holding one backend pointer throughout sends both steps to the same
// backend, even if another is installed in between.
void SimpleAudioEngine::unloadEffect(const std::string& file) {
    recordSound("unload " + file);
    auto backend = getAudioBackend();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _preloaded.erase(file);
        // Effects of this file stop with their data.
        for (auto it = _effects.begin(); it != _effects.end();) {
            if (it->second.file != file) {
                ++it;
                continue;
            }
            if (backend && it->second.voice > 0) backend->stopSound(it->second.voice);
            it = _effects.erase(it);
        }
    }
    if (backend) backend->unloadSound(file);
}

// Drops finished effects before looking, so it may change the list. A paused effect counts as
// active, and so does one without a voice until it is stopped or pushed out by newer ones.
bool SimpleAudioEngine::isEffectActive(unsigned int soundId) {
    std::lock_guard<std::mutex> lock(_mutex);
    pruneFinishedLocked();
    return _effects.count(soundId) != 0;
}

bool SimpleAudioEngine::isEffectPreloaded(const std::string& file) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _preloaded.count(file) != 0;
}

// Takes no lock because it touches none of the player's state: the current music, its name and its
// flags stay as they were.
void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    recordMusic("preload " + file);
    if (file.empty()) {
        ENGINE_LOG_WARN("audio: preloadBackgroundMusic with an empty file name ignored");
        return;
    }
    if (auto backend = getAudioBackend()) backend->preloadMusic(file);
}

// An empty name leaves the current music running. Otherwise the new file replaces the old state at
// once, with no stop in between, and a pause is forgotten. The state does not depend on what
// playMusic() returns; isBackgroundMusicPlaying() later asks the backend whether the music is
// still active.
void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    recordMusic("play " + file + (loop ? " loop" : ""));
    if (file.empty()) {
        ENGINE_LOG_WARN("audio: playBackgroundMusic with an empty file name ignored");
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _music = file;
    _musicPlaying = true;
    _musicPaused = false;
    if (auto backend = getAudioBackend()) backend->playMusic(file, loop, _musicVolume);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    recordMusic(releaseData ? "stop release" : "stop");
    std::lock_guard<std::mutex> lock(_mutex);
    _musicPlaying = false;
    _musicPaused = false;
    _music.clear();
    // Called even when no music is marked as playing, so a release request still reaches the
    // backend after the music has ended by itself.
    if (auto backend = getAudioBackend()) backend->stopMusic(releaseData);
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    recordMusic("pause");
    std::lock_guard<std::mutex> lock(_mutex);
    // Without music, or when it is already paused, nothing changes and the backend is not called.
    if (!_musicPlaying || _musicPaused) return;
    _musicPaused = true;
    if (auto backend = getAudioBackend()) backend->pauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    recordMusic("resume");
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_musicPlaying || !_musicPaused) return;
    _musicPaused = false;
    if (auto backend = getAudioBackend()) backend->resumeMusic();
}

// More than a query: this is where music that ended by itself is noticed, and its name and flag
// are cleared. The backend is not asked during a pause, so paused music cannot be taken for ended.
// Without a backend, music counts as playing until it is stopped or paused.
bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_musicPlaying && !_musicPaused) {
        auto backend = getAudioBackend();
        if (backend && !backend->isMusicActive()) {
            _musicPlaying = false;
            _music.clear();
        }
    }
    return _musicPlaying && !_musicPaused;
}

// Empty after a stop. When music ends by itself, the name stays until isBackgroundMusicPlaying()
// is called and notices it.
std::string SimpleAudioEngine::getCurrentBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _music;
}

float SimpleAudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicVolume;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    recordMusic("volume " + number(volume));
    // Tested here because checked() would turn NaN into its fallback of 1 and jump to full volume;
    // this way the old volume stays.
    if (std::isnan(volume)) {
        ENGINE_LOG_WARN("audio: music volume NaN ignored");
        return;
    }
    volume = checked(volume, 0.0f, 1.0f, 1.0f, "music volume");
    std::lock_guard<std::mutex> lock(_mutex);
    // Kept for the next playBackgroundMusic() as well, so a volume set while nothing plays, or
    // with no backend, is not lost.
    _musicVolume = volume;
    if (auto backend = getAudioBackend()) backend->setMusicVolume(volume);
}

float SimpleAudioEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsVolume;
}

// Reaches effects already playing as well as later ones. An effect with gain 0.5 started at volume
// 0.5 plays at 0.25; setting the volume to 1 brings it to 0.5. NaN is ignored and keeps the old
// volume, and other values are clamped to 0 to 1.
void SimpleAudioEngine::setEffectsVolume(float volume) {
    recordSound("volume " + number(volume));
    if (std::isnan(volume)) {
        ENGINE_LOG_WARN("audio: effects volume NaN ignored");
        return;
    }
    volume = checked(volume, 0.0f, 1.0f, 1.0f, "effects volume");
    std::lock_guard<std::mutex> lock(_mutex);
    _effectsVolume = volume;
    if (auto backend = getAudioBackend())
        for (auto& entry : _effects)
            if (entry.second.voice > 0) backend->setSoundVolume(entry.second.voice, entry.second.gain * volume);
}

}  // namespace engine

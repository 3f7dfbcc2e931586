// The menu audio player: short effects by file (with loop, pitch, pan and
// gain, each play returning an id) and one background music stream.
//
// Every call is recorded in engine::Recorder, in call order:
//   kind "sound", details for effects (prefixed "effect " so they are told
//   apart from the battle engine's sounds):
//     "effect play <file>"  then " loop" when looping, and " pitch <p>",
//                           " pan <p>", " gain <g>" for values other than
//                           1, 0 and 1
//     "effect stop <id>"    "effect stopAll"
//     "effect pause <id>"   "effect resume <id>"
//     "effect pauseAll"     "effect resumeAll"
//     "effect preload <file>"   "effect unload <file>"   "effect volume <v>"
//   kind "music":
//     "play <file>" (+ " loop")   "stop"   "stop release"   "pause"   "resume"
//     "preload <file>"   "volume <v>"
// Numbers are printed with %g (1.5, 0.25, -1).
//
// Playback goes to the installed AudioBackend (silence without one). The
// player's own state (active ids, music state) is kept the same either way:
// headless, an effect stays active until it is stopped (of the effects that
// play once without a voice, only the newest 128 are kept active, see
// AudioValues.h) and music plays until it is stopped; with a backend they also end when the sound ends.
// preloadEffect and preloadBackgroundMusic are safe from any thread; the other
// calls belong to the engine thread (they are locked all the same).
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "audio/AudioValues.h"

namespace engine {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Drops all state (ids start again at 1, music stopped); tests call it
    // between cases. Does not touch the backend beyond stopping what plays.
    static void end();

    // Effects. Ids start at 1 and are never reused within a run; 0 means no
    // effect was started (empty file name).
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void pauseEffect(unsigned int soundId);
    void resumeEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // True from play until stop (or, with a backend, until the sound ends).
    bool isEffectActive(unsigned int soundId);
    bool isEffectPreloaded(const std::string& file) const;

    // Background music: one stream; a new play replaces the old one.
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // releaseData: also forget the decoded music (the next play loads it again).
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Playing and not paused.
    bool isBackgroundMusicPlaying();
    // The file of the current (playing or paused) music, "" when none.
    std::string getCurrentBackgroundMusic();

    // Volumes 0..1 (out of range values are clamped, NaN is refused).
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const;
    // Applies to the effects playing now and to later ones.
    void setEffectsVolume(float volume);

private:
    SimpleAudioEngine() = default;
    struct Effect {
        std::string file;
        int voice = 0;
        float gain = 1.0f;
        bool loop = false;
        bool paused = false;
    };
    void pruneFinishedLocked();
    void resetLocked();

    mutable std::mutex _mutex;
    unsigned int _nextId = 1;
    std::map<unsigned int, Effect> _effects;
    audio_detail::VoicelessIds<unsigned int> _voiceless;
    std::set<std::string> _preloaded;
    std::string _music;
    bool _musicPlaying = false;
    bool _musicPaused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

}  // namespace engine

// The battle audio engine: sounds played by file with loop and volume, each
// play returning an id; stop one or all, pause and resume all, preload. The
// battle plays its music through it too (a looping sound).
//
// Every call is recorded in engine::Recorder, kind "sound", in call order:
//   "play <file>"  then " loop" when looping and " volume <v>" when not 1
//   "stop <id>"   "stopAll"   "pause <id>"   "resume <id>"
//   "pauseAll"    "resumeAll"   "preload <file>"   "uncache <file>"
// (The menu player's effects carry the prefix "effect ", see
// SimpleAudioEngine.h.) Numbers are printed with %g.
//
// Playback goes to the installed AudioBackend; headless, a sound stays active
// until it is stopped (of the sounds that play once without a voice, only the
// newest 128 are kept active, see AudioValues.h). preload and uncache are safe from any thread; the other
// calls belong to the engine thread (they are locked all the same).
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "audio/AudioValues.h"

namespace engine {

enum class AudioState { Error = -1, Playing, Paused };

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;

    // Returns an id (1, 2, ...; never reused within a run), or INVALID_AUDIO_ID
    // for an empty file name. volume is clamped to 0..1.
    static int play2d(const std::string& file, bool loop = false, float volume = 1.0f);
    static void stop(int audioId);
    static void stopAll();
    static void pause(int audioId);
    static void resume(int audioId);
    static void pauseAll();
    static void resumeAll();
    static void preload(const std::string& file);
    static void uncache(const std::string& file);

    // Playing or Paused while the id is active; Error for an unknown or ended id.
    static AudioState getState(int audioId);
    // How many sounds are active (playing or paused).
    static int getActiveCount();
    static bool isPreloaded(const std::string& file);

    // Drops all state (ids start again at 1); tests call it between cases.
    static void end();

private:
    struct Sound {
        std::string file;
        int voice = 0;
        bool loop = false;
        bool paused = false;
    };
    static AudioEngine& self();
    void pruneFinishedLocked();
    // Stops every voice and forgets every sound; the caller holds _mutex.
    void stopAllLocked();

    std::mutex _mutex;
    int _nextId = 1;
    std::map<int, Sound> _sounds;
    audio_detail::VoicelessIds<int> _voiceless;
    std::set<std::string> _preloaded;
};

}  // namespace engine

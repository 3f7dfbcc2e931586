// The seam between the two audio players and whatever makes sound. The players
// keep their own state and record every call; a backend, when one is
// installed (the window target installs SDL2_mixer), does the real playback.
// Without a backend everything is silent.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Sounds (menu effects and battle sounds). File names are as the game
    // gives them; the backend resolves them through the search paths.
    // preloadSound and unloadSound may be called from any thread.
    virtual void preloadSound(const std::string& file) = 0;
    virtual void unloadSound(const std::string& file) = 0;
    // Starts a sound; returns a voice handle above 0, or 0 when nothing plays
    // (missing file, no free channel). volume 0..1, pan -1..1, pitch > 0.
    virtual int playSound(const std::string& file, bool loop, float volume, float pan, float pitch) = 0;
    virtual void stopSound(int voice) = 0;
    virtual void pauseSound(int voice) = 0;
    virtual void resumeSound(int voice) = 0;
    virtual void setSoundVolume(int voice, float volume) = 0;
    // False once the voice has ended by itself, was stopped, or never played.
    virtual bool isSoundActive(int voice) = 0;

    // The one background music stream.
    virtual void preloadMusic(const std::string& file) = 0;
    virtual bool playMusic(const std::string& file, bool loop, float volume) = 0;
    // release: also free the decoded data of the music.
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // False once a non-looping music has ended by itself.
    virtual bool isMusicActive() = 0;
};

// Installs the backend both players use from now on (null: silence).
// Thread-safe; a call in flight on another thread keeps the old backend alive
// until it returns.
void setAudioBackend(std::shared_ptr<AudioBackend> backend);
std::shared_ptr<AudioBackend> getAudioBackend();

}  // namespace engine

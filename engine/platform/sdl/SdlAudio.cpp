// The SDL2_mixer audio backend: effects on mixer channels, background music
// on the music stream, decoded data cached by file name.
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "assets/FileUtils.h"
#include "audio/AudioBackend.h"
#include "base/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// Which voice each channel plays (0: none). Written by the mixer's
// channel-finished callback on the audio thread, so only atomics: taking a
// lock there could deadlock with a halt made under our own lock.
std::array<std::atomic<int>, kChannels> channelVoice{};
std::atomic<bool> musicActive{false};

// SDL keeps per-thread data (its error text) for every thread that calls it,
// and frees it only for threads it started itself. A worker thread that
// preloads through SDL frees that data when it ends.
std::thread::id engineThread;
struct SdlThreadData {
    bool used = false;
    ~SdlThreadData() {
        if (used) SDL_TLSCleanup();
    }
};
thread_local SdlThreadData sdlThreadData;
void noteSdlUseOnThisThread() {
    if (std::this_thread::get_id() != engineThread) sdlThreadData.used = true;
}

void onChannelFinished(int channel) {
    if (channel >= 0 && channel < kChannels) channelVoice[channel].store(0);
}
void onMusicFinished() {
    musicActive.store(false);
}

class SdlAudioBackend : public AudioBackend {
public:
    ~SdlAudioBackend() override {
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& entry : _chunks) Mix_FreeChunk(entry.second);
        for (auto& entry : _musics) Mix_FreeMusic(entry.second);
        _chunks.clear();
        _musics.clear();
    }

    void preloadSound(const std::string& file) override {
        noteSdlUseOnThisThread();
        chunkFor(file);
    }

    void unloadSound(const std::string& file) override {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _chunks.find(file);
        if (it == _chunks.end()) return;
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_GetChunk(ch) == it->second && Mix_Playing(ch)) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second);
        _chunks.erase(it);
    }

    int playSound(const std::string& file, bool loop, float volume, float pan, float) override {
        Mix_Chunk* chunk = chunkFor(file);
        if (!chunk) return 0;
        std::lock_guard<std::mutex> lock(_mutex);
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            if (channel >= kChannels) Mix_HaltChannel(channel);
            return 0;  // every channel busy: this one is not heard
        }
        int voice = ++_lastVoice;
        channelVoice[channel].store(voice);
        _voiceChannels[voice] = channel;
        Mix_Volume(channel, toMixVolume(volume));
        Uint8 left = pan > 0.0f ? static_cast<Uint8>(255.0f * (1.0f - pan)) : 255;
        Uint8 right = pan < 0.0f ? static_cast<Uint8>(255.0f * (1.0f + pan)) : 255;
        Mix_SetPanning(channel, left, right);
        return voice;
    }

    void stopSound(int voice) override {
        std::lock_guard<std::mutex> lock(_mutex);
        int channel = channelOfLocked(voice);
        if (channel >= 0) Mix_HaltChannel(channel);
        _voiceChannels.erase(voice);
    }

    void pauseSound(int voice) override {
        std::lock_guard<std::mutex> lock(_mutex);
        int channel = channelOfLocked(voice);
        if (channel >= 0) Mix_Pause(channel);
    }

    void resumeSound(int voice) override {
        std::lock_guard<std::mutex> lock(_mutex);
        int channel = channelOfLocked(voice);
        if (channel >= 0) Mix_Resume(channel);
    }

    void setSoundVolume(int voice, float volume) override {
        std::lock_guard<std::mutex> lock(_mutex);
        int channel = channelOfLocked(voice);
        if (channel >= 0) Mix_Volume(channel, toMixVolume(volume));
    }

    bool isSoundActive(int voice) override {
        std::lock_guard<std::mutex> lock(_mutex);
        bool active = channelOfLocked(voice) >= 0;
        if (!active) _voiceChannels.erase(voice);
        return active;
    }

    void preloadMusic(const std::string& file) override {
        noteSdlUseOnThisThread();
        musicFor(file);
    }

    bool playMusic(const std::string& file, bool loop, float volume) override {
        Mix_HaltMusic();  // a new play replaces the old music, also when the new file is missing
        musicActive.store(false);
        Mix_Music* music = musicFor(file);
        if (!music) return false;
        std::lock_guard<std::mutex> lock(_mutex);
        Mix_VolumeMusic(toMixVolume(volume));
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
            ENGINE_LOG_WARN("audio: could not play music %s: %s", file.c_str(), Mix_GetError());
            return false;
        }
        musicActive.store(true);
        _currentMusic = file;
        return true;
    }

    void stopMusic(bool release) override {
        Mix_HaltMusic();
        musicActive.store(false);
        std::lock_guard<std::mutex> lock(_mutex);
        if (release && !_currentMusic.empty()) {
            auto it = _musics.find(_currentMusic);
            if (it != _musics.end()) {
                Mix_FreeMusic(it->second);
                _musics.erase(it);
            }
        }
        _currentMusic.clear();
    }

    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(float volume) override { Mix_VolumeMusic(toMixVolume(volume)); }
    bool isMusicActive() override { return musicActive.load(); }

private:
    static int toMixVolume(float volume) {
        if (!(volume > 0.0f)) return 0;
        if (volume >= 1.0f) return MIX_MAX_VOLUME;
        return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
    }

    int channelOfLocked(int voice) {
        auto it = _voiceChannels.find(voice);
        if (it == _voiceChannels.end()) return -1;
        return channelVoice[it->second].load() == voice ? it->second : -1;
    }

    // The full path of an existing file, "" (logged once per name) otherwise.
    std::string pathFor(const std::string& file) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        if (path.empty()) warnOnce(file, "audio: %s not found, playing nothing");
        return path;
    }

    void warnOnce(const std::string& file, const char* format) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_warned.insert(file).second) ENGINE_LOG_WARN(format, file.c_str());
    }

    // Decoded outside the lock: a preload on a worker thread must not hold up
    // plays on the engine thread.
    Mix_Chunk* chunkFor(const std::string& file) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            auto it = _chunks.find(file);
            if (it != _chunks.end()) return it->second;
            if (_warned.count(file)) return nullptr;
        }
        std::string path = pathFor(file);
        if (path.empty()) return nullptr;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            warnOnce(file, "audio: %s could not be decoded, playing nothing");
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        auto inserted = _chunks.emplace(file, chunk);
        if (!inserted.second) Mix_FreeChunk(chunk);  // another thread was quicker
        return inserted.first->second;
    }

    Mix_Music* musicFor(const std::string& file) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            auto it = _musics.find(file);
            if (it != _musics.end()) return it->second;
            if (_warned.count(file)) return nullptr;
        }
        std::string path = pathFor(file);
        if (path.empty()) return nullptr;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) {
            warnOnce(file, "audio: music %s could not be decoded, playing nothing");
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        auto inserted = _musics.emplace(file, music);
        if (!inserted.second) Mix_FreeMusic(music);
        return inserted.first->second;
    }

    std::mutex _mutex;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<std::string, Mix_Music*> _musics;
    std::map<int, int> _voiceChannels;  // voice -> channel
    std::set<std::string> _warned;
    std::string _currentMusic;
    int _lastVoice = 0;
};

bool deviceOpen = false;

}  // namespace

bool installSdlAudio() {
    if (deviceOpen) return true;
    engineThread = std::this_thread::get_id();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOG_INFO("audio: no audio device (%s); sounds are silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // whatever it manages; WAV needs nothing
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENGINE_LOG_INFO("audio: could not open the audio device (%s); sounds are silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    for (auto& voice : channelVoice) voice.store(0);
    Mix_ChannelFinished(onChannelFinished);
    Mix_HookMusicFinished(onMusicFinished);
    setAudioBackend(std::make_shared<SdlAudioBackend>());
    deviceOpen = true;
    return true;
}

void shutdownSdlAudio() {
    if (!deviceOpen) return;
    setAudioBackend(nullptr);  // the backend halts and frees everything as it goes
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // With nothing else of SDL in use, let SDL free its own globals too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    deviceOpen = false;
}

}  // namespace engine

// The SDL2_mixer backend under SDL's dummy audio driver (no sound card
// needed): real decoding and mixing of small WAV files the test writes, sounds
// that end by themselves, silence for missing files, and preloads from another
// thread while the engine thread plays.
#include <gtest/gtest.h>

#ifdef TARVOQUEST_HAVE_SDL

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "Fixture.h"
#include "assets/FileUtils.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "platform/sdl/SdlAudio.h"

using engine::AudioEngine;
using engine::AudioState;
using engine::SimpleAudioEngine;

namespace {

// A mono 16-bit PCM WAV of a quiet tone.
void writeWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    // The cast drops the fraction: 0.05 s is 1102.5 samples, so 1102 are written, which take 2204
    // data bytes.
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write an integer's bytes as they lie in memory. WAV fields are little-endian,
    // so the header is right only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the 8 bytes of tag and size before it: 36 further header bytes plus
    // the samples, 2240 for the 0.05 s file.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // A square wave that changes sign after 25 samples, so a period is 50 samples and the tone
    // 22050 / 50 = 441 Hz. The cast keeps the bit pattern of -600, which a 16-bit reader takes as
    // signed again.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 25) % 2 ? 600 : -600));
}

// Polls every 5 ms. The condition is tried before the deadline is looked at, so it runs at least
// once, and once more after the last sleep.
template <class Condition>
bool waitFor(Condition condition, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SdlAudioTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    void SetUp() override {
        // SDL picks its driver when the audio device is opened, so this has to come before
        // installSdlAudio(). The 1 overrides a value already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::FileUtils::getInstance()->setAssetRoot(fixture.dataDir());
        writeWav(fixture.dataDir() + "/short.wav", 0.05);
        writeWav(fixture.dataDir() + "/long.wav", 2.0);
        std::ofstream(fixture.dataDir() + "/broken.ogg") << "not audio at all";
        SimpleAudioEngine::end();
        AudioEngine::end();
        // A skip here leaves out the test body, but TearDown still runs, so shutdownSdlAudio() is
        // also called after a failed install.
        if (!engine::installSdlAudio()) GTEST_SKIP() << "SDL2_mixer could not open the dummy audio device";
    }
    void TearDown() override {
        // The engines end while the backend is still up; the backend goes last.
        SimpleAudioEngine::end();
        AudioEngine::end();
        engine::shutdownSdlAudio();
    }
};

TEST_F(SdlAudioTest, SoundsPlayAndEndByThemselves) {
    auto* menu = SimpleAudioEngine::getInstance();
    // A busy machine may let a 50 ms sound finish before the next line runs,
    // so "playing" is checked on a 2 s one.
    unsigned longOne = menu->playEffect("long.wav");
    unsigned shortOne = menu->playEffect("short.wav");
    unsigned looping = menu->playEffect("short.wav", true);
    int battle = AudioEngine::play2d("long.wav", true, 0.5f);
    EXPECT_TRUE(menu->isEffectActive(longOne));
    menu->stopEffect(longOne);
    // The 5 s is only a ceiling for a slow machine; the wait returns as soon as the effect is
    // over.
    EXPECT_TRUE(waitFor([&] { return !menu->isEffectActive(shortOne); }, 5.0)) << "a 50 ms effect ends by itself";
    EXPECT_TRUE(menu->isEffectActive(looping)) << "a looping effect goes on";
    EXPECT_EQ(AudioEngine::getState(battle), AudioState::Playing);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(battle), AudioState::Paused);
    AudioEngine::resumeAll();
    menu->stopEffect(looping);
    AudioEngine::stopAll();
    EXPECT_FALSE(menu->isEffectActive(looping));
    // A stopped id has no state left to report, and Error is the answer for it.
    EXPECT_EQ(AudioEngine::getState(battle), AudioState::Error);
}

TEST_F(SdlAudioTest, MusicPlaysAndAOnceMusicEnds) {
    auto* menu = SimpleAudioEngine::getInstance();
    menu->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(menu->isBackgroundMusicPlaying());
    // The once-only file takes over from the looping one. If the loop went on underneath, the wait
    // below would run out.
    menu->playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(waitFor([&] { return !menu->isBackgroundMusicPlaying(); }, 5.0));
    menu->playBackgroundMusic("long.wav", true);
    menu->stopBackgroundMusic(true);
    EXPECT_FALSE(menu->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, MissingAndBrokenFilesAreSilentAndLoggedOnce) {
    auto* menu = SimpleAudioEngine::getInstance();
    // Three rounds of the same failures: the ids must be usable every time, while the counts below
    // allow one log line per file.
    for (int i = 0; i < 3; ++i) {
        // The caller gets a non-zero id even for a missing file, so playing code needs no error
        // branch.
        EXPECT_NE(menu->playEffect("nowhere.ogg"), 0u);
        EXPECT_NE(AudioEngine::play2d("broken.ogg"), AudioEngine::INVALID_AUDIO_ID);
        menu->playBackgroundMusic("nowhere.mp3", true);
    }
    int notFound = 0, undecodable = 0;
    for (const auto& line : fixture.logs()) {
        if (line.find("nowhere.ogg not found") != std::string::npos) ++notFound;
        if (line.find("broken.ogg could not be decoded") != std::string::npos) ++undecodable;
    }
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(undecodable, 1);
}

TEST_F(SdlAudioTest, PreloadOnAWorkerWhileTheEngineThreadPlays) {
    auto* menu = SimpleAudioEngine::getInstance();
    // The worker loads the same files that the loop below starts and stops, so loading and playing
    // overlap on shared sounds.
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            menu->preloadEffect(i % 2 ? "short.wav" : "long.wav");
            AudioEngine::preload("short.wav");
            menu->preloadBackgroundMusic("long.wav");
        }
    });
    for (int i = 0; i < 50; ++i) {
        menu->stopEffect(menu->playEffect("short.wav"));
        AudioEngine::stop(AudioEngine::play2d("long.wav"));
    }
    // Joined before the checks, so that all preloads are done; a thread still joinable at its
    // destruction would also end the program.
    worker.join();
    EXPECT_TRUE(menu->isEffectPreloaded("long.wav"));
    EXPECT_TRUE(AudioEngine::isPreloaded("short.wav"));
}

}  // namespace

#else

// Keeps the suite's name in a build without SDL, where it shows up as skipped instead of
// vanishing.
TEST(SdlAudioTest, NeedsTheWindowTarget) {
    GTEST_SKIP() << "built without SDL2";
}

#endif

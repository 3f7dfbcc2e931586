// The two audio players: every call recorded in order with its details, the
// players' own state, the hand-over to a backend, and preloads from another
// thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Fixture.h"
#include "audio/AudioBackend.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Recorder.h"

using engine::AudioEngine;
using engine::AudioState;
using engine::Recorder;
using engine::SimpleAudioEngine;

namespace {

// Records what reaches it; voices can be ended from the test as if the sound
// had finished playing.
class RecordingBackend : public engine::AudioBackend {
public:
    // One playSound call's arguments, plus flags the tests read and set. playSound fills it by
    // position, so the field order here has to match the braces there.
    struct Voice {
        std::string file;
        bool loop = false;
        float volume = 0, pan = 0, pitch = 0;
        bool paused = false;
        bool active = true;
    };
    // Guards calls and voices, because preloads arrive on a worker thread while the test's thread
    // plays. It is not recursive and note() locks it itself, so the methods below call note()
    // first and lock only afterwards.
    std::mutex mutex;
    std::vector<std::string> calls;
    std::map<int, Voice> voices;
    std::set<std::string> missing;  // files that "do not exist"
    // Counts up before use, so the first voice is 1 and 0 stays free to mean that no voice was
    // started.
    int lastVoice = 0;
    bool musicActive = false;
    // When set, preloadSound waits for it (a slow decode on the worker).
    std::function<void()> onPreload;

    void note(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    // The hook runs outside the mutex: a preload held up in it leaves playSound and the rest free
    // to lock. The call is noted only once the hook has returned.
    void preloadSound(const std::string& file) override {
        if (onPreload) onPreload();
        note("preloadSound " + file);
    }
    void unloadSound(const std::string& file) override { note("unloadSound " + file); }
    // The call is noted before the file is looked up, so a missing file still shows in calls. It
    // takes no voice number, though: a.ogg, missing.ogg and loop.ogg played in turn give 1, 0 and
    // 2.
    int playSound(const std::string& file, bool loop, float volume, float pan, float pitch) override {
        note("playSound " + file);
        std::lock_guard<std::mutex> lock(mutex);
        if (missing.count(file)) return 0;
        voices[++lastVoice] = Voice{file, loop, volume, pan, pitch, false, true};
        return lastVoice;
    }
    // The voice is marked inactive but kept in the map, so a test can still read what it was
    // started with.
    void stopSound(int voice) override {
        note("stopSound " + std::to_string(voice));
        std::lock_guard<std::mutex> lock(mutex);
        voices[voice].active = false;
    }
    void pauseSound(int voice) override {
        note("pauseSound " + std::to_string(voice));
        std::lock_guard<std::mutex> lock(mutex);
        voices[voice].paused = true;
    }
    void resumeSound(int voice) override {
        note("resumeSound " + std::to_string(voice));
        std::lock_guard<std::mutex> lock(mutex);
        voices[voice].paused = false;
    }
    // Not noted, so volume changes never show up in the call lists the tests compare; they are
    // checked through the voice's volume instead.
    void setSoundVolume(int voice, float volume) override {
        std::lock_guard<std::mutex> lock(mutex);
        voices[voice].volume = volume;
    }
    // Looks the voice up with find, since operator[] would add an active voice for an unknown
    // number. Not noted either, so it does not matter to the call lists how often a player asks.
    bool isSoundActive(int voice) override {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = voices.find(voice);
        return it != voices.end() && it->second.active;
    }
    // Ends a voice without noting a stopSound, which is how a test tells a sound that ran out from
    // one a player stopped.
    void finish(int voice) {
        std::lock_guard<std::mutex> lock(mutex);
        voices[voice].active = false;
    }
    void preloadMusic(const std::string& file) override { note("preloadMusic " + file); }
    // The volume is dropped and only the loop flag goes into the text, so "playMusic m.mp3 loop"
    // is the whole record of a looping start.
    bool playMusic(const std::string& file, bool loop, float) override {
        note("playMusic " + file + (loop ? " loop" : ""));
        musicActive = true;
        return true;
    }
    void stopMusic(bool release) override {
        note(release ? "stopMusic release" : "stopMusic");
        musicActive = false;
    }
    void pauseMusic() override { note("pauseMusic"); }
    void resumeMusic() override { note("resumeMusic"); }
    void setMusicVolume(float) override {}
    bool isMusicActive() override { return musicActive; }
};

class AudioPlayersTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    // The players and the recorder are shared by the whole process, so each test first ends what
    // an earlier one may have left. The recorder is cleared last, so that anything recorded while
    // ending the players is gone too.
    AudioPlayersTest() {
        SimpleAudioEngine::end();
        AudioEngine::end();
        Recorder::instance().clear();
    }
    // This body runs before the fixture member is destroyed. The backend is taken away first, so
    // the players end without a test's RecordingBackend behind them.
    ~AudioPlayersTest() override {
        engine::setAudioBackend(nullptr);
        SimpleAudioEngine::end();
        AudioEngine::end();
    }
    static std::vector<std::string> details(const std::string& kind) {
        std::vector<std::string> out;
        for (const auto& e : Recorder::instance().eventsOfKind(kind)) out.push_back(e.details);
        return out;
    }
    // Keeps both kinds in one list in the order they were recorded, so a test can check how calls
    // to the two players interleave. Effects of the menu player are also of kind "sound"; their
    // details start with "effect".
    static std::vector<std::string> soundAndMusic() {
        std::vector<std::string> out;
        for (const auto& e : Recorder::instance().events())
            if (e.kind == "sound" || e.kind == "music") out.push_back(e.kind + " " + e.details);
        return out;
    }
};

TEST_F(AudioPlayersTest, EveryCallOfBothPlayersIsRecordedInOrder) {
    auto* menu = SimpleAudioEngine::getInstance();
    menu->preloadEffect("MainUI/sound/logo2.ogg");
    unsigned click = menu->playEffect("MainUI/sound/logo2.ogg");
    // The arguments after the loop flag are pitch, pan and gain, each given a different value so
    // that a mix-up would show in the recorded text.
    unsigned loop = menu->playEffect("MainUI/sound/jinbi1.mp3", true, 1.5f, -0.5f, 0.25f);
    menu->playBackgroundMusic("MainUI/sound/menu2.mp3", true);
    int shot = AudioEngine::play2d("qom_audio/Sfx/sfx_hitNpc.ogg");
    // For this player the music is one more sound with an id, recorded as "sound"; only the menu
    // player's background music is recorded as "music".
    int bgm = AudioEngine::play2d("qom_audio/Bgm/BGM1.mp3", true, 0.5f);
    menu->stopEffect(loop);
    AudioEngine::pauseAll();
    menu->pauseBackgroundMusic();
    AudioEngine::resumeAll();
    menu->resumeBackgroundMusic();
    AudioEngine::stop(shot);
    AudioEngine::stopAll();
    menu->stopAllEffects();
    menu->stopBackgroundMusic(true);
    AudioEngine::preload("qom_audio/Sfx/sfx_wind.ogg");
    menu->preloadBackgroundMusic("MainUI/sound/xuanrenMusic.ogg");

    // Each player counts its ids from 1 on its own. The background music started between the
    // effects and the battle sounds uses up no id in either.
    EXPECT_EQ(click, 1u);
    EXPECT_EQ(loop, 2u);
    EXPECT_EQ(shot, 1);
    EXPECT_EQ(bgm, 2);
    // Only values that differ from the defaults are written out: the plain play of logo2.ogg ends
    // at its file name, while jinbi1.mp3 carries loop, pitch, pan and gain. No backend is set in
    // this test, so recording does not depend on one.
    const std::vector<std::string> expected = {
        "sound effect preload MainUI/sound/logo2.ogg",
        "sound effect play MainUI/sound/logo2.ogg",
        "sound effect play MainUI/sound/jinbi1.mp3 loop pitch 1.5 pan -0.5 gain 0.25",
        "music play MainUI/sound/menu2.mp3 loop",
        "sound play qom_audio/Sfx/sfx_hitNpc.ogg",
        "sound play qom_audio/Bgm/BGM1.mp3 loop volume 0.5",
        "sound effect stop 2",
        "sound pauseAll",
        "music pause",
        "sound resumeAll",
        "music resume",
        "sound stop 1",
        "sound stopAll",
        "sound effect stopAll",
        "music stop release",
        "sound preload qom_audio/Sfx/sfx_wind.ogg",
        "music preload MainUI/sound/xuanrenMusic.ogg",
    };
    EXPECT_EQ(soundAndMusic(), expected);
}

TEST_F(AudioPlayersTest, IdsStayUniqueAndStopsActOnlyOnTheirOwnSound) {
    auto* menu = SimpleAudioEngine::getInstance();
    unsigned a = menu->playEffect("a.ogg");
    unsigned b = menu->playEffect("b.ogg");
    menu->stopEffect(a);
    unsigned c = menu->playEffect("c.ogg");
    EXPECT_NE(c, a) << "an id is not reused";
    EXPECT_FALSE(menu->isEffectActive(a));
    EXPECT_TRUE(menu->isEffectActive(b));
    menu->stopEffect(999);  // unknown: recorded, nothing else
    EXPECT_TRUE(menu->isEffectActive(b));
    EXPECT_TRUE(menu->isEffectActive(c));
    menu->stopAllEffects();
    EXPECT_FALSE(menu->isEffectActive(b));
    EXPECT_FALSE(menu->isEffectActive(c));

    int x = AudioEngine::play2d("x.ogg", true);
    int y = AudioEngine::play2d("y.ogg");
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(x), AudioState::Paused);
    // Resuming one id lifts the earlier pauseAll for that sound alone; x waits for resumeAll.
    AudioEngine::resume(y);
    EXPECT_EQ(AudioEngine::getState(y), AudioState::Playing);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(x), AudioState::Playing);
    AudioEngine::stop(x);
    // A stopped id is forgotten rather than kept in a stopped state, so asking for it gives Error,
    // and only y is left in the count.
    EXPECT_EQ(AudioEngine::getState(x), AudioState::Error);
    EXPECT_EQ(AudioEngine::getActiveCount(), 1);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getActiveCount(), 0);

    // The two players keep separate ids and separate stops.
    unsigned menuSound = menu->playEffect("m.ogg");
    int battleSound = AudioEngine::play2d("n.ogg");
    AudioEngine::stopAll();
    EXPECT_TRUE(menu->isEffectActive(menuSound));
    EXPECT_EQ(AudioEngine::getState(battleSound), AudioState::Error);
}

TEST_F(AudioPlayersTest, OfTheOneShotsWithoutAVoiceOnlyTheNewestStayActive) {
    // Headless, or with its file missing, a sound that plays once never ends
    // by itself: a session plays thousands, and the players keep only the
    // newest of them (and every loop) active.
    constexpr int kPlays = 2000;
    // Taken from the players' own constant, so the index sums below follow when that limit
    // changes.
    constexpr int kKept = static_cast<int>(engine::audio_detail::kVoicelessKept);
    for (bool withBackend : {false, true}) {
        SCOPED_TRACE(withBackend ? "files missing" : "headless");
        auto backend = std::make_shared<RecordingBackend>();
        // Makes playSound return 0 for every play in the second round, loops included, so that no
        // sound there has a voice whose end could be asked for.
        backend->missing.insert("hit.ogg");
        if (withBackend) engine::setAudioBackend(backend);
        auto* menu = SimpleAudioEngine::getInstance();
        // The loops are started before all the one-shots, so they are the oldest sounds and would
        // be the first to go if loops counted towards the limit.
        unsigned menuLoop = menu->playEffect("hit.ogg", true);
        int battleLoop = AudioEngine::play2d("hit.ogg", true);
        std::vector<unsigned> effects;
        std::vector<int> sounds;
        for (int i = 0; i < kPlays; ++i) {
            effects.push_back(menu->playEffect("hit.ogg"));
            sounds.push_back(AudioEngine::play2d("hit.ogg"));
        }
        EXPECT_TRUE(menu->isEffectActive(menuLoop));
        EXPECT_EQ(AudioEngine::getState(battleLoop), AudioState::Playing);
        // The battle player's loop plus its newest one-shots. The menu player's 2000 effects are
        // not in this count, as each player keeps its own.
        EXPECT_EQ(AudioEngine::getActiveCount(), 1 + kKept);
        // The plays have indices 0 to 1999, so the kept ones start at kPlays - kKept. If 100 were
        // kept, 1900 would be the oldest still active and 1899 the newest forgotten; testing both
        // sides pins the limit exactly.
        EXPECT_TRUE(menu->isEffectActive(effects[kPlays - kKept]));
        EXPECT_FALSE(menu->isEffectActive(effects[kPlays - kKept - 1]));
        EXPECT_EQ(AudioEngine::getState(sounds[kPlays - kKept]), AudioState::Playing);
        EXPECT_EQ(AudioEngine::getState(sounds[kPlays - kKept - 1]), AudioState::Error);
        // Calls naming a forgotten sound are recorded as they always were.
        Recorder::instance().clear();
        AudioEngine::stop(sounds.front());
        menu->pauseEffect(effects.front());
        EXPECT_EQ(soundAndMusic(), (std::vector<std::string>{"sound stop " + std::to_string(sounds.front()),
                                                             "sound effect pause " + std::to_string(effects.front())}));
        // Ends the round as the destructor would, so the next one starts with fresh players, no
        // loops left over and no backend from this round.
        engine::setAudioBackend(nullptr);
        SimpleAudioEngine::end();
        AudioEngine::end();
    }
}

TEST_F(AudioPlayersTest, BackgroundMusicState) {
    auto* menu = SimpleAudioEngine::getInstance();
    EXPECT_FALSE(menu->isBackgroundMusicPlaying());
    menu->pauseBackgroundMusic();
    menu->resumeBackgroundMusic();
    EXPECT_FALSE(menu->isBackgroundMusicPlaying()) << "resume starts nothing that was not playing";

    menu->playBackgroundMusic("MainUI/sound/menu2.mp3", true);
    EXPECT_TRUE(menu->isBackgroundMusicPlaying());
    // Paused music counts as not playing, yet its name is kept; only stopBackgroundMusic empties
    // it.
    menu->pauseBackgroundMusic();
    EXPECT_FALSE(menu->isBackgroundMusicPlaying());
    EXPECT_EQ(menu->getCurrentBackgroundMusic(), "MainUI/sound/menu2.mp3");
    menu->resumeBackgroundMusic();
    EXPECT_TRUE(menu->isBackgroundMusicPlaying());
    // Starting another file needs no stop in between: the new name simply replaces the old one.
    menu->playBackgroundMusic("MainUI/sound/xuanrenMusic.ogg", true);
    EXPECT_EQ(menu->getCurrentBackgroundMusic(), "MainUI/sound/xuanrenMusic.ogg");
    menu->stopBackgroundMusic();
    EXPECT_FALSE(menu->isBackgroundMusicPlaying());
    EXPECT_EQ(menu->getCurrentBackgroundMusic(), "");
}

TEST_F(AudioPlayersTest, BadValuesAreLoggedAndMadeSafe) {
    auto backend = std::make_shared<RecordingBackend>();
    engine::setAudioBackend(backend);
    auto* menu = SimpleAudioEngine::getInstance();
    // Three bad values in one call: pitch 0, pan 5 and a gain that is not a number. The play still
    // goes ahead, with each value replaced before it reaches the backend.
    menu->playEffect("a.ogg", false, 0.0f, 5.0f, std::nanf(""));
    // An empty name is refused with the id that stands for no sound, unlike a missing file, which
    // still gets a usable id.
    EXPECT_EQ(menu->playEffect(""), 0u);
    EXPECT_EQ(AudioEngine::play2d("", false), AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::play2d("b.ogg", false, -3.0f);
    menu->setEffectsVolume(7.0f);
    menu->setBackgroundMusicVolume(std::nanf(""));

    {
        std::lock_guard<std::mutex> lock(backend->mutex);
        // Voice 1 is a.ogg and voice 2 is b.ogg. The size is asserted first because reading
        // voices[1] would otherwise create the entry it looks for.
        ASSERT_EQ(backend->voices.size(), 2u) << "empty names never reach the backend";
        // The pitch of 0 becomes the normal 1, the pan of 5 is cut to 1, and the gain that was not
        // a number becomes 1. Below, the volume of -3 is raised to 0.
        EXPECT_EQ(backend->voices[1].pitch, 1.0f);
        EXPECT_EQ(backend->voices[1].pan, 1.0f);
        EXPECT_EQ(backend->voices[1].volume, 1.0f);
        EXPECT_EQ(backend->voices[2].volume, 0.0f);
    }
    EXPECT_EQ(menu->getEffectsVolume(), 1.0f);
    EXPECT_EQ(menu->getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(fixture.logged("pitch"));
    EXPECT_TRUE(fixture.logged("empty file name"));
    EXPECT_TRUE(fixture.logged("NaN"));
}

TEST_F(AudioPlayersTest, TheBackendPlaysWhatThePlayersAreAskedAndEndsFinishedSounds) {
    auto backend = std::make_shared<RecordingBackend>();
    backend->missing.insert("missing.ogg");
    engine::setAudioBackend(backend);
    auto* menu = SimpleAudioEngine::getInstance();

    menu->setEffectsVolume(0.5f);
    unsigned quiet = menu->playEffect("a.ogg", false, 1.0f, 0.0f, 0.5f);
    unsigned silent = menu->playEffect("missing.ogg");
    EXPECT_NE(silent, 0u) << "a missing file still gives an id (it is simply not heard)";
    {
        std::lock_guard<std::mutex> lock(backend->mutex);
        EXPECT_FLOAT_EQ(backend->voices[1].volume, 0.25f) << "gain times the effects volume";
    }
    // The new volume is applied to the gain the effect was started with, 0.5 times 1, and not to
    // the 0.25 it is playing at. The player therefore has to remember each effect's own gain.
    menu->setEffectsVolume(1.0f);
    {
        std::lock_guard<std::mutex> lock(backend->mutex);
        EXPECT_FLOAT_EQ(backend->voices[1].volume, 0.5f) << "the volume applies to playing effects";
    }
    backend->finish(1);
    EXPECT_FALSE(menu->isEffectActive(quiet)) << "a sound that ended by itself is no longer active";
    // The missing file never got a voice, so the backend has nothing to report as ended and the
    // effect stays active.
    EXPECT_TRUE(menu->isEffectActive(silent));

    // Gets backend voice 2: both players draw from the same backend numbers, and missing.ogg used
    // none.
    int loopId = AudioEngine::play2d("loop.ogg", true);
    AudioEngine::pauseAll();
    AudioEngine::pauseAll();  // a second pause reaches nothing twice
    AudioEngine::resumeAll();
    AudioEngine::stop(loopId);
    menu->playBackgroundMusic("m.mp3", true);
    menu->pauseBackgroundMusic();
    menu->pauseBackgroundMusic();
    menu->stopBackgroundMusic(true);

    std::vector<std::string> calls;
    {
        std::lock_guard<std::mutex> lock(backend->mutex);
        calls = backend->calls;
    }
    // There is no stopSound 1, because that voice ended by itself, and the doubled pauses of the
    // sound and of the music appear once each. The volume changes are left out since the backend
    // does not note them.
    const std::vector<std::string> expected = {
        "playSound a.ogg", "playSound missing.ogg", "playSound loop.ogg", "pauseSound 2",      "resumeSound 2",
        "stopSound 2",     "playMusic m.mp3 loop",  "pauseMusic",         "stopMusic release",
    };
    EXPECT_EQ(calls, expected);
}

// The sound-preload worker preloads from its own thread while the engine
// thread plays: nothing is lost, and a slow decode does not hold up plays.
TEST_F(AudioPlayersTest, PreloadFromAnotherThreadDoesNotBlockPlays) {
    auto backend = std::make_shared<RecordingBackend>();
    std::mutex gateMutex;
    std::condition_variable gate;
    bool released = false;
    std::atomic<bool> firstPreloadWaiting{false};
    // exchange returns the old value, so exactly one preload sees false and goes on to wait,
    // whichever thread it comes from. The flag is also what tells the test's thread that the
    // worker is now held.
    backend->onPreload = [&] {
        if (firstPreloadWaiting.exchange(true)) return;  // only the first one is slow
        std::unique_lock<std::mutex> lock(gateMutex);
        // The predicate covers a release that comes before the wait starts as well as a spurious
        // wake-up. The time limit lets the worker go on even if the gate is never opened.
        gate.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    };
    engine::setAudioBackend(backend);
    auto* menu = SimpleAudioEngine::getInstance();

    const int files = 200;
    std::thread worker([&] {
        for (int i = 0; i < files; ++i) {
            menu->preloadEffect("MainUI/sound/e" + std::to_string(i) + ".ogg");
            // Music is preloaded for even numbers only, 100 of the 200, which the counts and the
            // last event below rely on.
            if (i % 2 == 0) menu->preloadBackgroundMusic("MainUI/sound/m" + std::to_string(i) + ".ogg");
            AudioEngine::preload("qom_audio/Sfx/s" + std::to_string(i) + ".ogg");
        }
    });
    // While the worker is stuck in its first decode, the engine thread plays.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!firstPreloadWaiting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(firstPreloadWaiting);
    unsigned played = menu->playEffect("MainUI/sound/logo2.ogg");
    int shot = AudioEngine::play2d("qom_audio/Sfx/sfx_hitNpc.ogg");
    EXPECT_NE(played, 0u);
    EXPECT_NE(shot, AudioEngine::INVALID_AUDIO_ID);
    {
        // released is set under the mutex the waiting preload checks it with, so the change cannot
        // fall between its check and its sleep and be missed.
        std::lock_guard<std::mutex> lock(gateMutex);
        released = true;
    }
    gate.notify_all();
    // From here on plays and stops run while the worker works through its remaining preloads, so
    // both threads use the players and the recorder at once.
    for (int i = 0; i < 50; ++i) {
        menu->stopEffect(menu->playEffect("x.ogg"));
        AudioEngine::stop(AudioEngine::play2d("y.ogg"));
    }
    // Joined before any result is read: only then are all preloads done and the recorder's events
    // no longer growing.
    worker.join();

    for (int i = 0; i < files; ++i) {
        EXPECT_TRUE(menu->isEffectPreloaded("MainUI/sound/e" + std::to_string(i) + ".ogg"));
        EXPECT_TRUE(AudioEngine::isPreloaded("qom_audio/Sfx/s" + std::to_string(i) + ".ogg"));
    }
    // The worker's own calls keep their order among themselves.
    std::vector<std::string> worker_events;
    // Leaves out the plays and stops of the other thread, whose place among the worker's events
    // changes from run to run.
    for (const auto& e : Recorder::instance().events())
        if (e.details.find("preload") != std::string::npos) worker_events.push_back(e.kind + " " + e.details);
    // 200 effects, 200 battle sounds and 100 pieces of music make 500 events; any other number
    // means one was lost or recorded twice.
    ASSERT_EQ(worker_events.size(), static_cast<size_t>(files * 2 + files / 2));
    EXPECT_EQ(worker_events[0], "sound effect preload MainUI/sound/e0.ogg");
    EXPECT_EQ(worker_events[1], "music preload MainUI/sound/m0.ogg");
    EXPECT_EQ(worker_events[2], "sound preload qom_audio/Sfx/s0.ogg");
    // 199 is odd, so the last round has no music, and its battle sound comes after its effect.
    EXPECT_EQ(worker_events.back(), "sound preload qom_audio/Sfx/s199.ogg");
}

}  // namespace

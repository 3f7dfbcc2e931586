// The boot's sound-preload task: what it loads depends on the one count of
// finished loads it sees, and it runs once per process.
#include "LoadingTestSupport.h"
#include "audio/SimpleAudioEngine.h"

namespace {

using loadingtest::LoadingTest;

class SoundPreloadTest : public LoadingTest {
protected:
    ~SoundPreloadTest() override { engine::SimpleAudioEngine::end(); }

    std::vector<std::string> soundEvents() const {
        std::vector<std::string> details;
        for (const auto& event : engine::Recorder::instance().events())
            if (event.kind == "sound" || event.kind == "music") details.push_back(event.details);
        return details;
    }
};

TEST_F(SoundPreloadTest, TheCountSeenPicksTheSoundsAndTheTaskRunsOnce) {
    struct Case {
        const char* name;
        int count;
        std::vector<int> effects;
        std::vector<int> music;
    };
    const Case cases[] = {
        {"the first mark", 10, {3}, {}},
        {"the usual start", 1, {}, {}},
        {"between marks", 155, {}, {}},
        {"the big mark", 150, {30, 15, 16, 17, 18, 19, 20, 21, 22, 26, 27, 28, 31, 32, 33, 39}, {}},
        {"two effects", 170, {37, 41}, {}},
        {"the title music", 300, {}, {77}},
        {"the last mark", 310, {}, {78, 79, 80}},
    };
    LoadingScene* loader = LoadingScene::create();
    ASSERT_NE(loader, nullptr);
    Global* global = Global::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the sound tables do for those ids, in that order.
        engine::Recorder::instance().clear();
        for (int id : c.effects) global->dealSoundEffect(id, 0, false, 0);
        for (int id : c.music) global->dealSoundMusic(id, 0, false);
        const std::vector<std::string> expected = soundEvents();
        EXPECT_EQ(expected.size(), c.effects.size() + c.music.size());

        engine::Recorder::instance().clear();
        // The first case runs as a fresh launch has it; the others rearm the task.
        if (&c != cases) global->isFirstLoadSound = true;
        loader->m_nResAddCount = c.count;
        loader->initMusic();
        EXPECT_EQ(soundEvents(), expected);
        EXPECT_FALSE(global->getIsFirstLoadSound());

        // A second run finds the preload done and loads nothing.
        engine::Recorder::instance().clear();
        loader->initMusic();
        EXPECT_TRUE(soundEvents().empty());
    }
}

}  // namespace

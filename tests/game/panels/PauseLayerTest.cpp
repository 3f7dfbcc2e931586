// The pause panel and its quit confirmation over a paused battle: what the
// panel reports to the host, continue pressed once or twice during its
// shrink, the clocks of the battle root that keep running under it, the
// confirmation's way back to the battle, and the quit: isInLevel cleared at
// once, every sound stopped, the 67 battle files released in load order and
// the level select (or the title menu after the tutorial) in place.
#include <algorithm>

#include "LoadingResourceLists.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PanelBattle.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "battle/scene/KolGamePauseLayer.h"
#include "ui/Button.h"

namespace {

using Vantor::KolGamePauseAffirmLayer;
using Vantor::KolGamePauseLayer;

// The recorder's text for a button click. Counting it tells how many taps reached a button, even
// where a tap changes nothing else.
const char* const kClick = "play qom_audio/Sfx/sfx_button.ogg";

// Taps go through the fixture's touch input and not straight to the handlers, so hidden, shrinking
// or disabled buttons behave here as they do for a player.
class PauseLayerTest : public panelstest::PanelTest {
protected:
    // As the HUD's pause button does: the battle first, then the panel.
    KolGamePauseLayer* openPausePanel() {
        // The pause is set before the panel exists, so a test that finds the battle running again
        // knows the panel's buttons lifted it. Treat the returned pointer as good only while the
        // panel is on the HUD; after a close the tests look the panel up again.
        scene()->setPauseState(true);
        KolGamePauseLayer* panel = KolGamePauseLayer::create();
        hud()->addChild(panel);
        return panel;
    }
    // Tag 0 is the button that goes back to the battle and tag 1 the one that leads towards
    // quitting, on the pause panel and on the confirmation alike. The result is null if the tag is
    // absent or belongs to something other than a button.
    static engine::ui::Button* button(engine::Node* panelSprite, int tag) {
        return dynamic_cast<engine::ui::Button*>(panelSprite->getChildByTag(tag));
    }
    KolGamePauseLayer* pausePanelOnHud() const { return fixture.findByType<KolGamePauseLayer>(hud()); }
    // The confirmation hangs below the pause panel, not directly on the HUD, so this relies on the
    // search going deeper than the HUD's own children.
    KolGamePauseAffirmLayer* confirmationOnHud() const { return fixture.findByType<KolGamePauseAffirmLayer>(hud()); }
};

TEST_F(PauseLayerTest, ReportsThePauseToTheHostWithTheTutorialAsLevelZero) {
    // The first number of the report is the level, with the tutorial, 99, sent as 0; the second is
    // 1 in these reports.
    const struct {
        int level;
        const char* report;
    } cases[] = {{99, "UmengLevel(0, 1)"}, {7, "UmengLevel(7, 1)"}, {1, "UmengLevel(1, 1)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // SetUp runs once for the whole test, so the loop itself has to drop the battle of the
        // case before.
        engine::Director::reset();
        ASSERT_NO_FATAL_FAILURE(openBattle({c.level, 1, 1}));
        engine::Recorder::instance().clear();
        // No frame is stepped before the check: the report has to be made while the panel is
        // created or added.
        openPausePanel();
        // The information-feed switch starts off: no advert request.
        EXPECT_EQ(details("host"), std::vector<std::string>{c.report});
    }
}

TEST_F(PauseLayerTest, PopsInAndHasItsButtonsWhereTheTableSays) {
    ASSERT_NO_FATAL_FAILURE(openBattle());
    KolGamePauseLayer* panel = openPausePanel();
    EXPECT_EQ(panel->panelSprite->getPosition(), engine::Vec2(240, 402));
    // Read before any frame has run. The scale starts at 0 and is exactly 1 after 0.6 s, which is
    // why the other tests wait that long before they tap.
    EXPECT_EQ(panel->panelSprite->getScale(), 0.0f);
    fixture.stepSeconds(0.6);
    EXPECT_EQ(panel->panelSprite->getScale(), 1.0f);
    ASSERT_NE(button(panel->panelSprite, 0), nullptr);
    ASSERT_NE(button(panel->panelSprite, 1), nullptr);
    // Positions inside the panel's sprite, not on the screen; tapNode converts them before it
    // taps.
    EXPECT_EQ(button(panel->panelSprite, 0)->getPosition(), engine::Vec2(281, 60));
    EXPECT_EQ(button(panel->panelSprite, 1)->getPosition(), engine::Vec2(110, 60));
    // The continue button breathes; the quit button does not.
    EXPECT_EQ(button(panel->panelSprite, 0)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(button(panel->panelSprite, 1)->getNumberOfRunningActions(), 0u);
}

TEST_F(PauseLayerTest, ContinuePressedTwiceDuringTheShrinkClicksTwiceButResumesAndClosesOnce) {
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // Must be on before the panel is made, because the first advert request comes with its
    // opening. TearDown switches it off again.
    Global::getInstance()->infoFeedAdsEnabled = true;
    engine::Recorder::instance().clear();
    KolGamePauseLayer* panel = openPausePanel();
    fixture.stepSeconds(0.6);
    ASSERT_TRUE(battlePaused());

    engine::ui::Button* resume = button(panel->panelSprite, 0);
    tapNode(resume);
    // With the frame that tapNode runs, about four frames of the shrink have passed. The second
    // tap works out the button's place anew, since it moves with the shrinking panel.
    fixture.step(3);
    ASSERT_GT(panel->panelSprite->getScale(), 0.2f) << "still shrinking, still tappable";
    tapNode(resume);
    EXPECT_EQ(countOf("sound", kClick), 2);
    EXPECT_EQ(pausePanelOnHud(), panel) << "nothing closes before the shrink ends";

    fixture.stepSeconds(0.3);
    EXPECT_EQ(pausePanelOnHud(), nullptr);
    EXPECT_FALSE(battlePaused());
    // The request with 1 belongs to the opening and the one with 2 to a press of continue. Two
    // presses give two of the latter, so the second press is not swallowed.
    EXPECT_EQ(details("host"), (std::vector<std::string>{"UmengLevel(1, 1)", "GuangGaoTanChu_XinXiLiu(1)",
                                                         "GuangGaoTanChu_XinXiLiu(2)", "GuangGaoTanChu_XinXiLiu(2)"}));
}

TEST_F(PauseLayerTest, TheDoubleFireAndMagnetClocksAndTheMusicGoOnUnderThePanel) {
    ASSERT_NO_FATAL_FAILURE(openBattle());
    timeOfMagnet = 5.0f;
    timeOfDoubleFire = 5.0f;
    scene()->cutDown(0);
    scene()->cutDown(1);
    engine::Recorder::instance().clear();
    openPausePanel();
    fixture.stepSeconds(1.0);
    // 5.0 less one second is 4.0; the tolerance of 0.15 s is nine frames at 60 a second. Clocks
    // halted by the pause would still read 5.0.
    EXPECT_NEAR(timeOfMagnet, 4.0f, 0.15f);
    EXPECT_NEAR(timeOfDoubleFire, 4.0f, 0.15f);
    // Effects may still sound, but none may be recorded as paused, and no music event of any sort
    // is allowed.
    for (const std::string& d : details("sound")) EXPECT_EQ(d.find("pause"), std::string::npos) << d;
    EXPECT_TRUE(details("music").empty());
}

TEST_F(PauseLayerTest, DoNotQuitGoesStraightBackToTheBattle) {
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // Set by hand so that the check at the end shows that declining leaves it alone.
    isInLevel = true;
    Global::getInstance()->infoFeedAdsEnabled = true;
    engine::Recorder::instance().clear();
    KolGamePauseLayer* panel = openPausePanel();
    fixture.stepSeconds(0.6);
    tapNode(button(panel->panelSprite, 1));
    KolGamePauseAffirmLayer* confirmation = confirmationOnHud();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->getParent(), panel);
    // Only the sprite is hidden. The panel node stays in the tree because it is the confirmation's
    // parent, so going back to the battle has to take both away.
    EXPECT_FALSE(panel->panelSprite->isVisible());
    EXPECT_EQ(confirmation->panelSprite->getPosition(), engine::Vec2(240, 400));

    fixture.stepSeconds(0.6);
    tapNode(button(confirmation->panelSprite, 0));
    fixture.stepSeconds(0.3);
    EXPECT_EQ(pausePanelOnHud(), nullptr) << "the pause panel does not come back";
    EXPECT_EQ(confirmationOnHud(), nullptr);
    EXPECT_FALSE(battlePaused());
    EXPECT_TRUE(isInLevel);
    EXPECT_EQ(screen(), "KolGameScene");
    // The advert is asked for by the pause panel's buttons, not the confirmation's.
    EXPECT_EQ(details("host"), (std::vector<std::string>{"UmengLevel(1, 1)", "GuangGaoTanChu_XinXiLiu(1)",
                                                         "GuangGaoTanChu_XinXiLiu(2)"}));
}

TEST_F(PauseLayerTest, QuittingStopsEverySoundReleasesTheBattleFilesAndOpensTheNextScreen) {
    // The last column is the value expected in XuanGuan_Type: 1 when the level select opens, and
    // still 0 after the tutorial, which leads to the title.
    const struct {
        int level;
        const char* next;
        int levelSelectEntry;
    } cases[] = {{1, "XuanGuanLayer", 1}, {7, "XuanGuanLayer", 1}, {99, "MainScene", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        engine::Director::reset();
        // The removal history is compared as a whole at the end, so it must not carry over from
        // the case before.
        engine::ArmatureDataManager::reset();
        // The cases before leave 1 in both globals. Without this the tutorial case would find that
        // 1 where it expects 0, and the others would pass on a leftover value.
        XuanGuan_Type = 0;
        MainMenu_music_type = 0;
        writeStore(SavedKeys::GameZhiYin, "3");
        ASSERT_NO_FATAL_FAILURE(openBattle({c.level, 1, 1}));
        // Music and an effect are started so that the quit has something to stop; with nothing
        // playing, the later count of 0 would prove nothing.
        engine::SimpleAudioEngine::getInstance()->playBackgroundMusic("MainUI/sound/menu2.mp3", true);
        scene()->playEffectSound("qom_audio/Sfx/sfx_roleBeHit.mp3", false);
        ASSERT_GT(engine::AudioEngine::getActiveCount(), 0);
        isInLevel = true;  // the director sets it when a level starts

        KolGamePauseLayer* panel = openPausePanel();
        fixture.stepSeconds(0.6);
        tapNode(button(panel->panelSprite, 1));
        KolGamePauseAffirmLayer* confirmation = confirmationOnHud();
        ASSERT_NE(confirmation, nullptr);
        fixture.stepSeconds(0.6);
        engine::Recorder::instance().clear();
        engine::ui::Button* quit = button(confirmation->panelSprite, 1);
        // Kept from before the press, so the second tap lands on the same spot once the sprite is
        // hidden.
        const engine::Vec2 quitAt = onScreen(quit);
        tapNode(quit);
        const long pressed = engine::Director::currentFrame();
        EXPECT_FALSE(isInLevel) << "cleared at the press";
        EXPECT_FALSE(confirmation->panelSprite->isVisible());
        // The hidden buttons take no more presses.
        fixture.tap(quitAt);
        fixture.step();
        EXPECT_EQ(countOf("sound", kClick), 1);

        // The cloud comes down over the HUD before anything is stopped.
        engine::Armature* cloud = nullptr;
        // The waits listed below add up to 2.1 s, about 126 frames at 60 a second. The limit of
        // 300 leaves room for them, while the lower bound of 120 catches a quit that skips one of
        // the longer steps.
        ASSERT_TRUE(fixture.stepUntil(
            [&] {
                // The parent test leaves out a cloud of the same name deeper in the HUD's tree.
                for (engine::Armature* a : fixture.findAllByType<engine::Armature>(hud()))
                    if (a->getArmatureName() == "vekcloud" && a->getParent() == hud()) cloud = a;
                return cloud != nullptr;
            },
            300));
        EXPECT_EQ(cloud->getLocalZOrder(), 999999);
        // 0.2 s grow, 0.5 s wait, the exit movement (1 s), 0.4 s swell and shrink.
        EXPECT_GE(engine::Director::currentFrame() - pressed, 120);
        // Sounds and battle files must still be untouched when the cloud appears; both are dealt
        // with between here and the change of screen.
        EXPECT_EQ(countOf("sound", "stopAll"), 0);
        EXPECT_TRUE(engine::ArmatureDataManager::getInstance()->getRemoveHistory().empty());
        EXPECT_EQ(countOf("sound", "play qom_audio/Sfx/sfx_hpDisappear.ogg"), 1);

        ASSERT_TRUE(fixture.stepUntil([&] { return screen() != "KolGameScene"; }, 120));
        EXPECT_EQ(screen(), c.next);
        EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(fixture.runningScene()), nullptr) << "no transition";
        EXPECT_EQ(countOf("sound", "stopAll"), 1);
        EXPECT_EQ(engine::AudioEngine::getActiveCount(), 0);
        EXPECT_EQ(countOf("music", "stop release"), 1);
        // Comparing whole lists checks the order as well, and that no file is released twice or
        // left out. The separate size check notices a change to the list itself, which the
        // comparison alone would accept.
        EXPECT_EQ(engine::ArmatureDataManager::getInstance()->getRemoveHistory(),
                  LoadingResourceLists::battleArmatureExports());
        EXPECT_EQ(LoadingResourceLists::battleArmatureExports().size(), 67u);
        EXPECT_EQ(MainMenu_music_type, 1);
        EXPECT_EQ(XuanGuan_Type, c.levelSelectEntry);
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "3") << "nothing is saved";
        EXPECT_FALSE(isInLevel);
    }
}

}  // namespace

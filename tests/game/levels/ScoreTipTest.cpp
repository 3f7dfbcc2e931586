// The director's score tip: when it shows, how its pictures and voices cycle,
// and that its pictures leave the HUD again.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "assets/Texture2D.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "scene/Sprite.h"

namespace {

class ScoreTipTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    void SetUp() override {
        battletest::BattleSetup setup;
        setup.level = 1;
        battletest::startBattle(fixture, setup);
        fixture.step();
        director = Vantor::KolGameScene::getInstance()->enemyManager;
        ASSERT_NE(director, nullptr);
    }
    Vantor::KolEnemyManager* director = nullptr;
    size_t tipPictures() const {
        size_t n = 0;
        for (engine::Node* child : Vantor::KolGameScene::getInstance()->uiLayer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getTexture() && sprite->getTexture()->getBaseName().rfind("tips_", 0) == 0) ++n;
        }
        return n;
    }
    size_t tipSounds() const {
        size_t n = 0;
        for (const auto& e : fixture.events("sound"))
            if (e.details.find("qom_audio/Sfx/tips_") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(ScoreTipTest, ShowsOnlyJustPastAMultipleOf200AndAfterItsCoolDown) {
    struct Case {
        int score;
        int cooldown;
        bool shows;
    } cases[] = {
        {200, 0, false}, {201, 0, true}, {214, 0, true},  {215, 0, false},
        {400, 0, true},  {414, 0, true}, {201, 1, false}, {100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        currentScoreNum = c.score;
        director->tipCooldown = c.cooldown;
        size_t before = tipSounds();
        director->QOM_tips();
        EXPECT_EQ(tipSounds() > before, c.shows);
        if (c.shows) {
            EXPECT_EQ(director->tipCooldown, 50);
        }
    }
}

TEST_F(ScoreTipTest, PicturesCycleOneToFiveAndLeaveTheHud) {
    currentScoreNum = 201;
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        director->tipCooldown = 0;
        director->QOM_tips();
        shown.push_back(director->tipIndex);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 1}));
    EXPECT_EQ(tipPictures(), 12u);  // a picture and its glow each
    // 0.8 s in, 0.5 s held, 0.3 s out; the opening of the battle may hold
    // the HUD's children for a while first.
    EXPECT_TRUE(fixture.stepUntil([&] { return tipPictures() == 0; }, 5 * 60));
}

}  // namespace

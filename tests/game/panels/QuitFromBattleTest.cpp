// A level-1 battle played to its fight, paused with the HUD's pause button,
// and quit through the confirmation: the player ends on the level select.
#include "LoadingResourceLists.h"
#include "PanelBattle.h"
#include "armature/ArmatureDataManager.h"
#include "battle/scene/KolGamePauseLayer.h"
#include "ui/Button.h"

namespace {

using Vantor::KolGamePauseAffirmLayer;
using Vantor::KolGamePauseLayer;

class QuitFromBattleTest : public panelstest::PanelTest {};

TEST_F(QuitFromBattleTest, PauseButtonThenQuitEndsOnTheLevelSelect) {
    ASSERT_NO_FATAL_FAILURE(openBattle({1, 1, 1}));
    isInLevel = true;  // the director sets it when a level starts
    ASSERT_TRUE(stepToFight());
    fixture.stepSeconds(1.0);

    // The HUD's pause button: tag 0 on the heart panel.
    auto* pauseButton = dynamic_cast<engine::ui::Button*>(hud()->heartPanel->getChildByTag(0));
    ASSERT_NE(pauseButton, nullptr);
    ASSERT_TRUE(pauseButton->isVisible());
    tapNode(pauseButton);
    KolGamePauseLayer* panel = fixture.findByType<KolGamePauseLayer>(hud());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(battlePaused());
    fixture.stepSeconds(0.6);

    tapNode(panel->panelSprite->getChildByTag(1));
    KolGamePauseAffirmLayer* confirmation = fixture.findByType<KolGamePauseAffirmLayer>(hud());
    ASSERT_NE(confirmation, nullptr);
    fixture.stepSeconds(0.6);
    tapNode(confirmation->panelSprite->getChildByTag(1));
    EXPECT_FALSE(isInLevel);

    ASSERT_TRUE(fixture.stepUntil([this] { return screen() == "XuanGuanLayer"; }, 400));
    EXPECT_EQ(Vantor::KolGameScene::getInstance(), nullptr) << "the battle is gone";
    EXPECT_EQ(XuanGuan_Type, 1);
    XuanGuanLayer* levelSelect = fixture.findByType<XuanGuanLayer>();
    ASSERT_NE(levelSelect, nullptr);
    EXPECT_FALSE(levelSelect->_getXuanGuanTouch()) << "entered under its cloud";
    EXPECT_EQ(engine::ArmatureDataManager::getInstance()->getRemoveHistory(),
              LoadingResourceLists::battleArmatureExports());
    EXPECT_EQ(fixture.events("scene").back().details, "XuanGuanLayer");
}

}  // namespace

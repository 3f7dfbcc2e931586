// What a player sees of the placeholder art on the title, its popups and
// notices, the battle's HUD, panels and shop, the pre-battle popup, the
// stamina refill, the victory and the defeat: each control's picture is drawn
// on the screen over the point where the input scripts tap it, and no two
// controls of one screen are drawn over each other. The boxes are those the
// renderer is asked to draw, in design space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGamePauseLayer.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/QOM_PropShop.h"
#include "battle/scene/ReviveLayer.h"
#include "menus/levelflow/NewBuChongTiLiLayer.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/levelflow/ZhanQianLayer.h"
#include "menus/rewards/LiBaoJiHeLayer.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/HBYS_TiShiLayer.h"
#include "menus/title/JieSuoTiShiLayer.h"
#include "menus/title/JuQingLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/MeiRiLayer.h"
#include "menus/title/XiangQingLayer.h"
#include "menus/title/XingXingBuZuTiShiLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "menus/title/YaoShiAndHongBaoLayer.h"
#include "scene/RecordingRenderer.h"

namespace {

// A control as the player finds it: the name its picture is drawn with (an
// armature's also carries its movement) and the point a tap aims at.
struct Control {
    // Matched as the start of the drawn label, not as the whole of it. "tousujianyi1" has no file
    // ending because the label of an armature goes on with the name of its movement.
    const char* drawn;
    // In design space, the same space as the recorded boxes. The checks below take the screen to
    // be 480 wide and 800 high.
    engine::Vec2 tap;
};

// One recorded placeholder: the text it is drawn with and its rectangle after the transform in
// force at that draw, so boxes from different nodes can be compared with each other.
struct DrawnBox {
    std::string label;
    engine::Rect box;
};

// Draws the tree into a recorder instead of a window and returns the boxes in draw order, so a
// later entry lies over an earlier one. The walk starts from the identity transform: when a popup
// deeper in the tree is passed, nothing its ancestors do to the position is counted. Its boxes
// therefore match the screen as long as those ancestors stand unmoved and unscaled.
std::vector<DrawnBox> drawnPlaceholders(engine::Node* root) {
    engine::RecordingRenderer canvas;
    root->visit(&canvas, engine::AffineTransform::IDENTITY);
    std::vector<DrawnBox> boxes;
    for (const engine::DrawCommand* c : canvas.commandsOf(engine::DrawCommand::Kind::Placeholder))
        boxes.push_back({c->text, c->transform.applyRect(c->rect)});
    return boxes;
}

// A text shorter than the start gives false: compare then sets the whole text against the longer
// start and finds them unequal. No length check is needed, as position 0 is valid even in an empty
// string.
bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at x
// 100 and one beginning at x 100 give 100 < 100, which is false.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

std::string describe(const engine::Rect& r) {
    return "(" + std::to_string(r.getMinX()) + ", " + std::to_string(r.getMinY()) + ")-(" +
           std::to_string(r.getMaxX()) + ", " + std::to_string(r.getMaxY()) + ")";
}

// Each control's picture, the last drawn of its name under the tap point,
// lies on the screen (a sliver of 2 at an edge forgiven), and the pictures of
// the controls do not overlap.
void expectControlsDrawnApart(engine::Node* root, const std::vector<Control>& controls) {
    // Drawn once for the whole list, so the controls are all judged on the same frame. The vector
    // is not changed afterwards, which keeps the pointers taken into it below valid.
    const std::vector<DrawnBox> drawn = drawnPlaceholders(root);
    std::vector<engine::Rect> found;
    for (const Control& control : controls) {
        SCOPED_TRACE(control.drawn);
        const DrawnBox* picture = nullptr;
        // There is no break on a match, because the last one drawn is the one the player sees on
        // top. Both the name and the point must fit: the same picture may be drawn elsewhere on
        // the screen, and another picture may cover the same point.
        for (const DrawnBox& d : drawn)
            if (startsWith(d.label, control.drawn) && d.box.containsPoint(control.tap)) picture = &d;
        if (!picture) {
            // A failure that does not end the function, so one missing picture still leaves the
            // remaining controls to be checked.
            ADD_FAILURE() << "no picture drawn under the tap point " << control.tap.x << ", " << control.tap.y;
            continue;
        }
        const engine::Rect& box = picture->box;
        EXPECT_TRUE(box.getMinX() >= -2 && box.getMinY() >= -2 && box.getMaxX() <= 482 && box.getMaxY() <= 802)
            << "off the screen: " << describe(box);
        // Each new box is held against those already accepted, which covers every pair once: with
        // four controls found, that is 0 + 1 + 2 + 3 = 6 comparisons.
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_FALSE(overlap(found[i], box))
                << "drawn over " << controls[i].drawn << ": " << describe(found[i]) << " and " << describe(box);
        found.push_back(box);
    }
}

class ScreenLookTest : public ::testing::Test {
protected:
    // The overrides come after the reset so that it cannot undo them. The fixed clock, noon on 10
    // March 2026, gives the daily reward the same date on every run.
    void SetUp() override {
        // The program's own start values: banner, more games and complaint shown.
        screentest::resetToLaunch();
        Global::getInstance()->toyClaimShown = false;
        MainMenu_music_type = 0;
        isInLevel = false;
        engine::Clock::setLocal(2026, 3, 10, 12, 0, 0);
    }
    // These are program-wide variables that outlive a test. The victory test changes the level,
    // stars and score, so they are put back here for whichever test runs next.
    void TearDown() override {
        screentest::resetToLaunch();
        currentLevelID = 3;
        stars_now = 0;
        currentScoreNum = 0;
        isInLevel = false;
        engine::AutoreleasePool::instance().drain();
    }
    engine::Node* running() const { return fixture.runningScene(); }
    // A plain scene with the popup on it, after its pop-in.
    void openPopup(engine::Node* popup) {
        // The popup gets an empty scene that replaces the running one. Nothing else is drawn with
        // it, and a popup opened earlier cannot supply a picture for a later check.
        engine::Scene* scene = fixture.runScene(engine::Scene::create());
        scene->addChild(popup);
        fixture.stepSeconds(1.0);
    }
    // Starts a battle with the default set-up apart from the pet key and lets it run for a second
    // before its controls are looked at. The caller checks the result for null.
    Vantor::KolGameScene* openBattle() {
        battletest::BattleSetup setup;
        setup.writePetKey = false;
        Vantor::KolGameScene* battle = battletest::startBattle(fixture, setup);
        fixture.stepSeconds(1.0);
        return battle;
    }
    engine::test::Fixture fixture;
};

// One pass through the title in the order a player meets it: the reward offered, claimed and
// closed, then the settings, then the story. Each stage needs the state the one before has left.
TEST_F(ScreenLookTest, TheTitleItsDailyRewardAndTheStory) {
    fixture.runScene(MainScene::createScene());
    fixture.stepSeconds(1.0);
    MeiRiLayer* reward = fixture.findByType<MeiRiLayer>();
    ASSERT_NE(reward, nullptr);
    {
        // The braces end the trace with the block, so a failure in a later stage is not also
        // labelled with this one.
        SCOPED_TRACE("the reward offered");
        expectControlsDrawnApart(running(), {{"mianfeilingqu_xx.png", {240, 100}}});
    }
    // The callback is called directly with the item a tap would choose. The close button appears
    // some time after the claim, hence the wait for closeShown, limited to 120 steps so that a
    // stuck reward fails the test instead of hanging it.
    reward->menuSpriteCallback(reward->claimItem);
    ASSERT_TRUE(fixture.stepUntil([reward] { return reward->closeShown; }, 120));
    {
        SCOPED_TRACE("the reward claimed");
        expectControlsDrawnApart(running(), {{"zhuanpanchoujiang_033.png", {240, 239}}});
    }
    reward->menuSpriteCallback(reward->closeItem);
    fixture.step();
    MainScene* title = fixture.findByType<MainScene>();
    ASSERT_NE(title, nullptr);
    title->menuCloseCallback(title->settingsItem);
    fixture.stepSeconds(1.0);
    {
        SCOPED_TRACE("the title with its settings open");
        // Seven controls at once. The three at y 700 stand between the settings button and the
        // left side, 39 apart (336.32, 375.32, 414.32), so a wider picture in that row would show
        // up as an overlap.
        expectControlsDrawnApart(running(), {{"guanbianniu.png", {35, 698}},
                                             {"shezhianniu.png", {445, 698}},
                                             {"guanyuanniu.png", {336.32f, 700}},
                                             {"yinyueanniu.png", {375.32f, 700}},
                                             {"yingpian.png", {414.32f, 700}},
                                             {"tousujianyi1", {447, 216}},
                                             {"moreGame.png", {440, 130}}});
    }
    fixture.runScene(JuQingLayer::createScene());
    fixture.step();
    SCOPED_TRACE("the story");
    expectControlsDrawnApart(running(), {{"ignore.png", {440, 19}}});
}

// Without the top banner the exit and settings buttons stand 64 higher and the
// complaint button moves to the upper right, by the more-games button's column.
TEST_F(ScreenLookTest, TheTitleWithoutTheBanner) {
    // Both values are set before the scene is created, because the title is laid out from them.
    // With the settings flag already true the row of three is there without a press on the
    // settings button.
    Global::getInstance()->bannerAdsEnabled = false;
    SheZhi_visbale = true;
    fixture.runScene(MainScene::createScene());
    MeiRiLayer* reward = fixture.findByType<MeiRiLayer>();
    ASSERT_NE(reward, nullptr);
    // The reward is taken off directly instead of being claimed, since this test is about the
    // controls of the title itself.
    reward->removeFromParent(true);
    fixture.stepSeconds(1.0);
    // Against the test above, 698 becomes 762 and 700 becomes 764, while the more-games button
    // keeps its place at (440, 130).
    expectControlsDrawnApart(running(), {{"guanbianniu.png", {35, 762}},
                                         {"shezhianniu.png", {445, 762}},
                                         {"guanyuanniu.png", {336.32f, 764}},
                                         {"yinyueanniu.png", {375.32f, 764}},
                                         {"yingpian.png", {414.32f, 764}},
                                         {"tousujianyi1", {448, 684}},
                                         {"moreGame.png", {440, 130}}});
}

TEST_F(ScreenLookTest, TheTitlesTipsAndNotices) {
    const struct {
        const char* name;
        // A function rather than a finished node, so each popup is made when its turn comes. The
        // type variable has to be set just before create(), and three of the cases set the same
        // one, GongGao_type, to different values.
        std::function<engine::Node*()> open;
        std::vector<Control> controls;
    } cases[] = {
        {"hero unlock condition",
         [] {
             JieSuoTiShiLayer_Type = 2;
             return JieSuoTiShiLayer::create();
         },
         {{"xinx_tanchu_qd.png", {239, 338}}}},
        {"too few stars", [] { return XingXingBuZuTiShiLayer::create(); }, {{"xinx_tanchu_qd.png", {239, 338}}}},
        {"too few keys",
         [] {
             HBYS_TiShiLayer_type = 2;
             return HBYS_TiShiLayer::create();
         },
         {{"xinx_tanchu_qcg.png", {239, 338}}, {"closeBtn.png", {422.5f, 516}}}},
        {"keys help",
         [] {
             YaoShiAndHongBaoLayer_type = 1;
             return YaoShiAndHongBaoLayer::create();
         },
         {{"xx_bangzhu03_btn.png", {240, 240}}}},
        {"building notice",
         [] {
             GongGao_type = 1;
             return GongGaoLayer::create();
         },
         {{"gonggao_btn2.png", {239, 94}}, {"closeBtn.png", {438, 708}}}},
        {"toy notice",
         [] {
             GongGao_type = 2;
             return GongGaoLayer::create();
         },
         {{"gonggao_btn.png", {239, 94}}}},
        {"toy claim notice",
         [] {
             GongGao_type = 3;
             return GongGaoLayer::create();
         },
         {{"gonggao_lqbtn.png", {239, 94}}}},
        {"notice details", [] { return XiangQingLayer::create(); }, {{"gonggao_btn_ljxq.png", {239, 308}}}},
    };
    // Each turn replaces the scene of the one before, so the cases do not depend on their order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPopup(c.open());
        expectControlsDrawnApart(running(), c.controls);
    }
}

// Puts each panel on the HUD in turn and takes it off before the next. The checks after the first
// pass the panel itself as root, which keeps the HUD beneath it out of the recorded boxes.
TEST_F(ScreenLookTest, TheBattleHudAndItsPanels) {
    Vantor::KolGameScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    Vantor::KolGameUiLayer* hud = battle->uiLayer;
    ASSERT_NE(hud, nullptr);
    {
        SCOPED_TRACE("the HUD");
        expectControlsDrawnApart(running(), {{"vek_ui_btnPause.png", {446, 687}},
                                             {"vek_ui_btnCiTie.png", {44, 188}},
                                             {"vek_ui_btnShield.png", {44, 94}},
                                             {"vek_ui_btnDaZhao1.png", {436, 94}}});
    }
    battle->setPauseState(true);
    Vantor::KolGamePauseLayer* pause = Vantor::KolGamePauseLayer::create();
    hud->addChild(pause);
    fixture.stepSeconds(0.6);
    {
        SCOPED_TRACE("the pause panel");
        expectControlsDrawnApart(pause,
                                 {{"pauseLayer_btn_yes.png", {155, 332}}, {"pauseLayer_btn_no.png", {326, 332}}});
    }
    // The panel's child with tag 1 is handed to the callback as the pressed button, and that press
    // is what brings up the quit confirmation.
    pause->buttonCallBack(fixture.findAll([](engine::Node* n) { return n->getTag() == 1; }, pause->panelSprite)[0]);
    fixture.stepSeconds(0.6);
    // Looked for below the pause panel, where the callback puts it. Removing the pause panel
    // further down therefore takes the confirmation away too.
    auto* confirmation = fixture.findByType<Vantor::KolGamePauseAffirmLayer>(pause);
    ASSERT_NE(confirmation, nullptr);
    {
        SCOPED_TRACE("the quit confirmation");
        // The confirmation uses the same two picture names as the panel behind it, only 2 lower
        // (330 against 332). Starting from the confirmation makes sure that its own buttons are
        // the ones measured.
        expectControlsDrawnApart(confirmation,
                                 {{"pauseLayer_btn_yes.png", {155, 330}}, {"pauseLayer_btn_no.png", {326, 330}}});
    }
    pause->removeFromParent(true);
    battle->reviveTimes = 3;
    Vantor::ReviveLayer* revive = Vantor::ReviveLayer::create();
    hud->addChild(revive);
    // The offer does not take an answer at once. The wait ends when it does, and the extra 0.2 s
    // lets the buttons settle before they are measured.
    ASSERT_TRUE(fixture.stepUntil([revive] { return revive->answerEnabled; }, 120));
    fixture.stepSeconds(0.2);
    {
        SCOPED_TRACE("the revive offer");
        expectControlsDrawnApart(revive, {{"reviveBtn.png", {240, 200}}, {"closeBtn.png", {450, 750}}});
    }
    revive->removeFromParent(true);
    Vantor::QOM_PropShop* shop = Vantor::QOM_PropShop::create();
    hud->addChild(shop);
    fixture.stepSeconds(1.0);
    {
        SCOPED_TRACE("the shop");
        // The first three share a column at x 386 with tap points 82 and 84 apart, so pictures
        // that grow in height would be caught here first.
        expectControlsDrawnApart(shop, {{"propShop_btn_10diamond.png", {386, 246}},
                                        {"propShop_btn_2500coin.png", {386, 164}},
                                        {"propShop_btn_2000coin.png", {386, 80}},
                                        {"back.png", {70, 671}}});
    }
    shop->removeFromParent(true);
    LiBaoJiHeLayer_Type = 11;
    LiBaoJiHeLayer* gift = LiBaoJiHeLayer::create();
    // Added to the running scene rather than the HUD, with a z-order high enough to lie above the
    // battle.
    running()->addChild(gift, 99999);
    fixture.stepSeconds(1.0);
    SCOPED_TRACE("the gift pack");
    expectControlsDrawnApart(gift, {{"libao_menu2.png", {240, 89}}});
}

TEST_F(ScreenLookTest, ThePreBattlePopupAndTheStaminaRefill) {
    // Stored before the level select is created, so the scene is built with these values in place.
    battletest::writeStore(SavedKeys::GameZhiYin, "17");
    battletest::writeStore(SavedKeys::GameTiLi, "100");
    fixture.runScene(XuanGuanLayer::createScene());
    fixture.step();
    XuanGuanLayer* levelSelect = Global::getInstance()->xuanGuanLayer;
    ASSERT_NE(levelSelect, nullptr);
    Game_GuanKa = 1;
    ZhanQianLayer* popup = ZhanQianLayer::create();
    levelSelect->addChild(popup, 99999999);
    // The popup was added by hand, so the level select is told by hand as well that one is open.
    levelSelect->popupOpen = true;
    fixture.stepSeconds(1.5);
    {
        SCOPED_TRACE("the pre-battle popup");
        expectControlsDrawnApart(popup, {{"zhanqian_guankadiaoluo_03.png", {344, 193}},
                                         {"zhanqian_guankadiaoluo_04.png", {128, 192}},
                                         {"closeBtn.png", {414, 601}},
                                         {"nengyuan_jiahao.png", {305, 562}}});
    }
    NewBuChongTiLiLayer* refill = NewBuChongTiLiLayer::create();
    popup->addChild(refill, 99999);
    fixture.stepSeconds(1.0);
    SCOPED_TRACE("the stamina refill");
    // The refill lies on the pre-battle popup, and both draw a closeBtn.png, at (410, 575) and
    // (414, 601). With the refill as root the close button of the popup below cannot stand in for
    // its own.
    expectControlsDrawnApart(
        refill, {{"closeBtn.png", {410, 575}}, {"yxz_nydc_04.png", {157, 291}}, {"yxz_nydc_03.png", {324, 291}}});
}

// The victory's three buttons are armature faces over invisible tap areas;
// the defeat overlay's two buttons lie on its panel.
TEST_F(ScreenLookTest, TheVictoryAndTheDefeat) {
    battletest::writeStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, 4), "1");
    // The victory screen is opened without a battle before it, so the level, stars and score a
    // battle would leave behind are filled in here first.
    Game_GuanKa = currentLevelID = 4;
    stars_now = 3;
    currentScoreNum = 4321;
    fixture.runScene(NewShengLiLayer::createScene());
    fixture.stepSeconds(3.0);
    {
        SCOPED_TRACE("the victory");
        // The first name is also the start of the other two, so the name alone would fit all three
        // faces. The tap point decides: only a face whose box holds (64, 53) counts for the first
        // control.
        expectControlsDrawnApart(running(), {{"vek_x_xg_lb Animation1", {64, 53}},
                                             {"vek_x_xg_lb Animation1_Copy1_Copy2_Copy3", {200, 53}},
                                             {"vek_x_xg_lb Animation1_Copy1_Copy2_Copy2_Copy4_Copy1", {377, 53}}});
    }
    openPopup(NewShiBaiLayer::create());
    SCOPED_TRACE("the defeat");
    expectControlsDrawnApart(running(), {{"shibai_zaishishi_btn.png", {250, 372}}, {"closeBtn.png", {409, 638}}});
}

}  // namespace

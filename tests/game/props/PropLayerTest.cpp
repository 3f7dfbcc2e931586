// The prop layers: the factory by category (the class each category makes,
// the numbers that make nothing), the two layers' places in the battle's
// drawing order, and a prop that removes itself leaving neither the layer
// nor its list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PropsBattle.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolProp1.h"
#include "battle/weapons/QOM_prop_fen.h"
#include "battle/weapons/QOM_prop_fen_award.h"
#include "battle/weapons/VEK_props.h"
#if __has_include("battle/weapons/QOM_props.h")
#include "battle/weapons/QOM_props.h"
#endif
#if __has_include("battle/weapons/prop_zhengJiu.h")
#include "battle/weapons/prop_zhengJiu.h"
#endif
#if __has_include("battle/weapons/QOM_LJ.h")
#include "battle/weapons/QOM_LJ.h"
#endif
#if __has_include("battle/weapons/Balloons.h")
#include "battle/weapons/Balloons.h"
#endif

namespace {

using propstest::PropsBattle;
using Vantor::KolPropBase;
using Vantor::kPropAwardItem;
using Vantor::kPropBalloon;
using Vantor::kPropGem;
using Vantor::kPropHazard;
using Vantor::kPropPowerUp;
using Vantor::kPropRescueRing;
using Vantor::kPropScoreItem;
using Vantor::kPropWingman;

// Checks how the prop layer makes, lists and gives up props, and where the two prop layers stand
// among the battle scene's children. createProp turns a category and a subtype into an object that
// is both a child of the layer and the last entry of its props list. The tests compare those two
// records after making a prop, after a refused number and after a prop has removed itself, since
// they have to change together.
class PropLayerTest : public PropsBattle {};

// The rows for four of the categories are there only when their headers are, under the same
// conditions as the includes at the top. A new category needs its include and its row under one
// condition.
TEST_F(PropLayerTest, EachCategoryMakesItsClass) {
    struct Case {
        int category;
        int subtype;
        // Tests the real type of the object through a cast, since createProp returns the base
        // class.
        std::function<bool(KolPropBase*)> isClass;
    };
    const Case cases[] = {
        {kPropGem, 1, [](KolPropBase* p) { return dynamic_cast<Vantor::KolProp1*>(p) != nullptr; }},
        {kPropScoreItem, 1, [](KolPropBase* p) { return dynamic_cast<Vantor::QOM_prop_fen*>(p) != nullptr; }},
        {kPropAwardItem, 0, [](KolPropBase* p) { return dynamic_cast<Vantor::QOM_prop_fen_award*>(p) != nullptr; }},
        {kPropPowerUp, 7, [](KolPropBase* p) { return dynamic_cast<Vantor::VEK_props*>(p) != nullptr; }},
#if __has_include("battle/weapons/QOM_props.h")
        {kPropHazard, 10, [](KolPropBase* p) { return dynamic_cast<Vantor::QOM_props*>(p) != nullptr; }},
#endif
#if __has_include("battle/weapons/prop_zhengJiu.h")
        {kPropRescueRing, 1, [](KolPropBase* p) { return dynamic_cast<Vantor::prop_zhengJiu*>(p) != nullptr; }},
#endif
#if __has_include("battle/weapons/QOM_LJ.h")
        {kPropWingman, 1, [](KolPropBase* p) { return dynamic_cast<Vantor::QOM_LJ*>(p) != nullptr; }},
#endif
#if __has_include("battle/weapons/Balloons.h")
        {kPropBalloon, 1, [](KolPropBase* p) { return dynamic_cast<Vantor::Balloons*>(p) != nullptr; }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category));
        // Nothing is cleared between the cases, so the props pile up and both sizes are taken
        // again before each one.
        const size_t children = props()->getChildrenCount();
        const size_t listedBefore = props()->props.size();
        KolPropBase* p = props()->createProp(c.category, c.subtype, engine::Vec2(240, 400));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(c.isClass(p));
        EXPECT_EQ(p->subtype, c.subtype);
        EXPECT_EQ(p->getParent(), props());
        EXPECT_EQ(p->getLocalZOrder(), 0);
        EXPECT_EQ(props()->getChildrenCount(), children + 1);
        EXPECT_EQ(props()->props.size(), listedBefore + 1);
        // New props go to the end of the list, so its order is the order of making.
        EXPECT_EQ(props()->props.back(), p);
    }
}

// Each number is asked for twice, and both calls must return null and leave layer and list as they
// were. The message comes once for a number, not once for a call.
TEST_F(PropLayerTest, NumbersWithoutAPropMakeNothingAndSaySoOnce) {
    for (int category : {0, 2, 103, 109, -1}) {
        SCOPED_TRACE(category);
        const size_t children = props()->getChildrenCount();
        EXPECT_EQ(props()->createProp(category, 1, engine::Vec2(240, 400)), nullptr);
        EXPECT_EQ(props()->createProp(category, 1, engine::Vec2(240, 400)), nullptr);
        EXPECT_EQ(props()->getChildrenCount(), children);
        EXPECT_TRUE(props()->props.empty());
    }
    EXPECT_TRUE(fixture.logged("unknown prop category 103"));
    int lines = 0;
    // The semicolon ends the number in the search, so a longer number beginning with 103 would not
    // be counted.
    for (const std::string& line : fixture.logs()) lines += line.find("category 103;") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(PropLayerTest, ObstacleLayerDrawsBelowEnemiesAndHeroPickupLayerAboveHeroBelowHud) {
    const auto& layers = scene()->getChildren();
    // A child's index stands for its drawing order: a lower index is drawn earlier and so lies
    // below.
    auto at = [&](engine::Node* n) { return layers.getIndex(n); };
    // Checked first because a layer missing from the scene would give a negative index, and that
    // would pass the checks that it lies before the enemies and the hero.
    ASSERT_GE(at(obstacles()), 0);
    EXPECT_LT(at(scene()->backgroundLayer), at(obstacles()));
    EXPECT_LT(at(obstacles()), at(director()));
    EXPECT_LT(at(obstacles()), at(hero()));
    EXPECT_LT(at(hero()), at(props()));
    EXPECT_LT(at(props()), at(scene()->effectManager));
    EXPECT_LT(at(props()), at(hud()));
    // The comparisons above hold for drawing only while all children share one z-order; with
    // different values the index would no longer decide.
    for (engine::Node* n : layers) EXPECT_EQ(n->getLocalZOrder(), 0);
}

// At 3 points a frame the first power-up goes from -40 to -52 in four frames and is flagged there;
// the fifth frame takes it out. The second falls only from 600 to 585 and has to stay, which shows
// that a removal during the update does not disturb its neighbour.
TEST_F(PropLayerTest, APropThatRemovesItselfLeavesLayerAndList) {
    auto* fallen = make<Vantor::VEK_props>(107, 8, engine::Vec2(100, -40));
    auto* kept = make<Vantor::VEK_props>(107, 9, engine::Vec2(300, 600));
    ASSERT_NE(fallen, nullptr);
    // The layer and the list both let go of it during the steps, so the test holds its own
    // reference for the checks.
    fallen->retain();
    fixture.step(5);  // falls below -50, is flagged, then leaves
    EXPECT_EQ(fallen->getParent(), nullptr);
    EXPECT_FALSE(listed(fallen));
    EXPECT_TRUE(listed(kept));
    EXPECT_EQ(props()->props.size(), 1u);
    fallen->release();
}

// The scene depends on where the prop's layer hangs: a layer in the battle leads to it, one under
// a plain node gives null. Making a prop must therefore work without a battle, and code that uses
// battleScene() has to expect null.
TEST_F(PropLayerTest, BattleSceneFindsTheLayersScene) {
    auto* p = make<Vantor::VEK_props>(107, 7, engine::Vec2(100, 400));
    EXPECT_EQ(p->battleScene(), scene());
    // A prop layer outside any battle scene has no battle.
    auto* own = Vantor::KolPropManager::create();
    engine::Node* holder = engine::Node::create();
    holder->addChild(own);
    KolPropBase* loose = own->createProp(kPropPowerUp, 7, engine::Vec2(240, 300));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->battleScene(), nullptr);
}

}  // namespace

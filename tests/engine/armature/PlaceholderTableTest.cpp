// The placeholder table: its parser, and the shipped table against the
// movement contracts the game's code relies on (indices, names, loop flags,
// frame events and their bones).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Fixture.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "armature/PlaceholderTable.h"

using namespace engine;

namespace {

// The text has good and bad lines side by side: a bad line must be reported with its number and
// skipped, while the lines around it still count.
TEST(PlaceholderTable, ParsesNamesRangesRepeatsAndEventsAndReportsBadLines) {
    const char* text =
        "# comment\n"
        "armature solo 30x40\n"
        "walk loop 20 @5=step @3:Arm=swing   # trailing comment\n"
        "- once 10 x2\n"
        "armature pair{1..3} other\n"
        "- loop 60\n"
        "bogus line here\n"
        "- sometimes 10\n"
        "- once 10 @11=tooLate\n"
        "armature bad{3..1}\n"
        "- loop 5\n";
    std::vector<std::string> problems;
    PlaceholderTable table = parsePlaceholderTable(text, problems);
    // In the order of the file, with the range opened in place: "pair{1..3} other" gives three
    // names and then the fourth. Nothing from "bad{3..1}" is here, since a range that runs
    // backwards is refused.
    EXPECT_EQ(table.names, (std::vector<std::string>{"solo", "pair1", "pair2", "pair3", "other"}));
    const ArmatureData& solo = *table.armatures.at("solo");
    EXPECT_EQ(solo.size, Size(30, 40));
    // One from the "walk" line and two from "- once 10 x2", where x2 repeats the movement.
    ASSERT_EQ(solo.movements.size(), 3u);
    EXPECT_EQ(solo.movements[0].name, "walk");
    ASSERT_EQ(solo.movements[0].events.size(), 2u);
    // The line gives the event at 5 before the one at 3; the parser sorts them, as the export
    // reader does.
    EXPECT_EQ(solo.movements[0].events[0].frame, 3);
    EXPECT_EQ(solo.movements[0].events[0].bone, "Arm");
    // "@5=step" names no bone, so the event goes to "Layer1".
    EXPECT_EQ(solo.movements[0].events[1].bone, "Layer1");
    // The table has no bone lines. A bone exists because an event names it.
    EXPECT_NE(solo.findBone("Arm"), nullptr);
    // A dash leaves the name to the parser, which uses "mv" and the movement's index. "walk" holds
    // index 0, so the repeated pair become mv1 and mv2.
    EXPECT_EQ(solo.movements[1].name, "mv1");
    EXPECT_EQ(solo.movements[2].name, "mv2");
    EXPECT_FALSE(solo.movements[2].loop);
    const ArmatureData& pair2 = *table.armatures.at("pair2");
    // The names on one armature line share its movements, but each has data of its own under its
    // own name.
    EXPECT_EQ(pair2.name, "pair2");
    EXPECT_EQ(pair2.size, Size(kDefaultArmatureWidth, kDefaultArmatureHeight));
    // The loop line counts, but the three bad lines after it add nothing. The one with the event
    // at frame 11 of 10 is refused whole, not kept without its event.
    EXPECT_EQ(pair2.movements.size(), 1u);
    // The bad movement lines, the bad armature line and the line after it.
    ASSERT_EQ(problems.size(), 5u);
    // A search backwards from position 0 can match at the start alone, so this tests the prefix.
    // Lines are counted from 1 and the comment line counts too.
    EXPECT_EQ(problems[0].rfind("line 7:", 0), 0u);
    EXPECT_EQ(problems[3].rfind("line 10:", 0), 0u);
}

// The options follow the names on an armature line: a size, "at" with a point, and "effect". They
// may be left out, and then the defaults checked for "plain" apply.
TEST(PlaceholderTable, PlacesTheBoxAndMarksEffects) {
    const char* text =
        "armature button 100x50 at -60,0\n"
        "- loop 60\n"
        "armature glow sparkle 200x100 effect\n"
        "- loop 60\n"
        "armature plain\n"
        "- loop 60\n"
        "armature late 30x30 effect oops\n"
        "armature lost at\n";
    std::vector<std::string> problems;
    PlaceholderTable table = parsePlaceholderTable(text, problems);
    const ArmatureData& button = *table.armatures.at("button");
    EXPECT_EQ(button.size, Size(100, 50));
    // The point may be negative. It moves the centre of the box away from the armature's origin,
    // while the size stays as given.
    EXPECT_EQ(button.placeholderCentre, Vec2(-60, 0));
    EXPECT_FALSE(button.placeholderEffect);
    EXPECT_TRUE(table.armatures.at("glow")->placeholderEffect);
    // Options hold for every name on the line, so "sparkle" gets the size and the mark just as
    // "glow" does.
    EXPECT_TRUE(table.armatures.at("sparkle")->placeholderEffect);
    EXPECT_EQ(table.armatures.at("sparkle")->size, Size(200, 100));
    EXPECT_EQ(table.armatures.at("plain")->placeholderCentre, Vec2::ZERO);
    EXPECT_FALSE(table.armatures.at("plain")->placeholderEffect);
    // A name after the options, and "at" without its point.
    EXPECT_EQ(table.armatures.count("late"), 0u);
    EXPECT_EQ(table.armatures.count("lost"), 0u);
    EXPECT_EQ(problems.size(), 2u);
}

TEST(PlaceholderTable, SurvivesSeededGarbage) {
    std::mt19937 rng(7u);
    // Pieces of the real syntax, so that random joins get past the first checks of the parser.
    // Among them are broken ranges and events, a zero repeat, a very large repeat and a range of
    // 2001 names.
    const std::string words[] = {"armature", "-",  "loop", "once",   "x3",    "@1=e",       "@:=", "{1..", "..9}",
                                 "12x",      "60", "x0",   "x99999", "@-1=e", "a{0..2000}", "\n",  "#",    "  "};
    for (int run = 0; run < 500; ++run) {
        std::string text;
        int n = static_cast<int>(rng() % 60);
        // Two of three joins are a space and one a line break, which makes lines of a few words on
        // average, long enough to form whole armature and movement lines.
        for (int i = 0; i < n; ++i) text += words[rng() % std::size(words)] + (rng() % 3 ? " " : "\n");
        std::vector<std::string> problems;
        PlaceholderTable table = parsePlaceholderTable(text, problems);
        // What the problems say is left open, as random lines may or may not be valid. The test
        // asks that parsing ends and that the accepted events lie within their movements.
        for (const auto& entry : table.armatures)
            for (const MovementData& m : entry.second->movements)
                for (const FrameEventData& e : m.events) EXPECT_LE(e.frame, m.duration);
    }
}

// What the game's code relies on: armature, movement index, its name ("" for
// any), whether it loops, and its frame events as "bone:event".
struct Contract {
    const char* armature;
    // Counted from 0 in the order of the table, because the game plays many movements by index. A
    // line put in before another one shifts it and breaks its row here.
    int index;
    const char* name;
    bool loop;
    // Compared as a whole list in frame order, so an empty list demands that the movement has no
    // events at all, and an added event in the table needs a change here too.
    std::vector<std::string> events;
};

// Built on first use and then shared by the tests that go through it. A new row is thus checked
// for its name, loop flag and events, and also for the timing of those events.
const std::vector<Contract>& contracts() {
    static const std::vector<Contract> table = {
        {"Shouzhi", 0, "", true, {}},
        {"Role_1", 3, "Animation3", false, {}},
        {"Role_6", 0, "", true, {}},
        {"Fuwuqi", 0, "fwq1_1", true, {}},
        {"Fuwuqi", 8, "fwq3_3", true, {}},
        {"loadingloading", 0, "", true, {}},
        {"vekcloud", 0, "", false, {}},
        {"vekwind", 0, "", false, {"Layer1:moveNowNew"}},
        {"Daoju_1", 0, "", false, {}},
        {"Daoju_1", 1, "", true, {}},
        {"Daoju_1", 2, "", true, {}},
        {"Dazhaobianshen", 2, "", false, {}},
        {"Dazhao_texture", 0, "", false, {"Layer1:changeNow"}},
        {"Dazhao_texture", 3, "", true, {}},
        {"Quell_yxz_tx", 5, "", true, {}},
        {"renwutishi", 0, "", false, {}},
        {"quell_tuichu", 0, "", false, {}},
        {"quell_fuhuo", 0, "fuhuo_In", false, {}},
        {"quell_fuhuo", 1, "", true, {}},
        {"quell_fuhuo", 2, "fuhuo_Out", false, {}},
        {"vekbg03", 0, "", false, {}},
        {"vekbg04", 0, "", true, {}},
        {"vekbg05_wind", 0, "vekbg05_wind", false, {}},
        {"vekbg05_wind", 1, "vekbg05_wind_02", false, {}},
        {"vekbg05_wind", 2, "vekbg05_wind_03", false, {}},
        {"snow", 1, "", true, {}},
        {"vek_daojutishi", 4, "", false, {}},
        {"SJbuling01", 0, "", false, {}},
        {"daoju1", 0, "daoju1_1", true, {}},
        {"daoju1", 1, "daoju1_2", false, {}},
        {"daoju1", 2, "daoju1_3", true, {}},
        {"daoju2", 0, "daoju2_1", true, {}},
        {"daoju2", 1, "daoju2_2", false, {"Layer1:bombNow"}},
        {"baozha4", 0, "", false, {}},
        {"veknewboom", 0, "", false, {}},
        {"xiaohuoban", 3, "", true, {}},
        {"vekrescue", 0, "vekrescue_01", true, {}},
        {"vekrescue", 1, "vekrescue_02", false, {}},
        {"vekrescue", 2, "vekrescue_03", true, {}},
        {"vekrescue", 3, "vekrescue_04", false, {}},
        {"vekrescue", 8, "vekrescue_09", true, {}},
        {"vekrescue", 9, "vekrescue_010", false, {}},
        {"vekrescue", 11, "vekrescue_012", false, {}},
        {"vek_xiaoguai20", 0, "", true, {}},
        {"vek_xiaoguai7", 1, "", false, {}},
        {"muxiang", 2, "", true, {}},
        {"chuizi", 2, "Animation3", false, {"Layer1:hitNow"}},
        {"chuizi", 3, "", true, {}},
        {"vek_jingying4", 1, "", false, {}},
        {"vek_boss2", 1, "daiji_shouji1", false, {}},
        {"vek_boss4", 7, "", false, {}},
        {"vek_boss4", 8, "", false, {}},
        {"vek_boss5", 0, "daiji1_zou", true, {}},
        {"vek_boss5", 2, "daiji1_tiao", false, {"Layer1:jumpEnd"}},
        {"vek_boss5", 3, "", true, {}},
        {"vek_boss5", 5, "daiji2_tiao", false, {"Layer1:jumpEnd"}},
        {"vek_boss5", 6, "", false, {}},
        {"vektuq", 3, "", false, {}},
        {"vek_boss6", 2, "", false, {}},
        {"longniao", 1, "bird_02", false, {}},
        {"longniao", 2, "bird_03", false, {}},
        {"vek_jiejiu3", 1, "jiejiu_02", false, {}},
        {"vek_jiejiu3", 2, "jiejiu_03", false, {}},
        {"Quell_yxz_shenglishibai", 1, "", false, {}},
        {"warning", 0, "", false, {}},
        {"youxizhong_daojishi", 1, "", true, {}},
        {"vek_xin_shoup_sz", 0, "vek_xin_shoup", true, {}},
        {"tousujianyi1", 0, "Animation1", true, {}},
        {"Juqingdonghua", 0, "juqing1", false, {}},
        {"Juqingdonghua", 2, "juqing3", false, {}},
        {"gongxihuode_xin_01", 0, "Animation1", false, {}},
        {"gongxihuode_xin_01", 1, "", true, {}},
        {"shengji", 0, "shengji_01", true, {}},
        {"JiesuoMianfei", 2, "", true, {}},
        {"Kaishiyouxi_anniu", 0, "Animation1", true, {}},
        {"Zhan_kz", 1, "Zhan_kz_shen", false, {}},
        {"Zhan_kz", 2, "", true, {}},
        {"Wex_zhanshi3", 1, "zhanshi3_dongzuo", false, {}},
        {"Wex_zhanshi4", 1, "zhanshi4_dongzuo", false, {}},
        {"vek_x_xg_lb", 3, "Animation1_Copy1_Copy2_Copy2_Copy4_Copy1", true, {}},
        {"vekcloud01", 0, "vekcloud_01", false, {}},
        {"Yun", 1, "", false, {}},
        {"Yun", 3, "", false, {}},
        {"xianshi_libao", 0, "dianjilingqu_star", true, {}},
        {"xingjijiangli_libao", 0, "xingjijiangli", true, {}},
        {"zhanqian_shengli_shibai0", 0, "kaishi_01", false, {}},
        {"zhanqian_shengli_shibai0", 2, "shibai", false, {}},
        {"zhanqian_shengli_shibai0", 3, "", true, {}},
        {"zhanqian_shengli_shibai0", 7, "", false, {}},
        {"3xingjiangli_xin_01", 2, "", true, {}},
        {"Juese_jinjie_tx", 5, "", true, {}},
        {"Xiaohuoban_Gusto", 0, "Animation1", true, {}},
        {"vek_youxizhong_xiaohuoban", 0, "pilka_daiji", true, {}},
        {"vek_youxizhong_xiaohuoban", 1, "pilka_fei", false, {"Layer36:stop"}},
        {"vek_youxizhong_xiaohuoban", 3, "dorodoro_jiesongguo", false, {"Layer3:stop"}},
        {"vek_youxizhong_xiaohuoban", 5, "tuvu_zhangwang", false, {"Layer10:stop"}},
        {"Quell_jianzao_fengche01", 1, "fengche1", false, {"Layer4:fengcheqiao1"}},
        {"Quell_jianzao_fengche01", 2, "fengche2_01", false, {"Layer6:fengcheqiao1"}},
        {"Quell_jianzao_fengche01", 4, "fengche3_01", false, {"Layer4:fengcheqiao5"}},
        {"Quell_jianzao_fengche01", 6, "", true, {}},
        {"Quell_jianzao_chitang", 1, "chitang_1", false, {"Layer12:xiayu1", "Layer10:txiaoyu1"}},
        {"Quell_jianzao_chitang", 4, "chitang_3_01", false, {"Layer10:lqiao4", "Layer10:lqiao5", "Layer10:lqiao6"}},
        {"quell_jianzao_tudi", 3, "tudi_04", false, {}},
        {"quell_jianzao_tudi", 8, "", true, {}},
        {"Haiyang_jianzao_huahuati", 5, "huahuati3", false, {"Layer16:huatiqiao12"}},
        {"Haiyang_jianzao_xiguachuan", 3, "xiguachuan2", false, {"Layer17:xiguaqiao11"}},
        {"Haiyang_jianzao_zhangyu", 3, "zhangyu2", false, {"Layer14:zhangyu_qiao11"}},
        {"Haiyang_jianzao_zhangyu", 6, "", true, {}},
        {"Quell_jianzao_tanchu", 0, "jianzaochenggong", false, {}},
        {"Quell_jianzao_zuidiceng", 1, "", true, {}},
        {"gongxihuode_hongbao_01", 0, "Animation1", false, {}},
        {"gongxihuode_hongbao_01", 1, "", true, {}},
        {"gongxihuode_hongbao_01", 2, "Animation1_Copy2", false, {}},
        {"gongxihuode_hongbao_01", 3, "Animation1_Copy2_Copy2", false, {}},
        {"libao_shenlinlihe", 0, "mianfei_1", false, {}},
        {"libao_shenlinlihe", 1, "", true, {}},
    };
    return table;
}

class ShippedPlaceholderTable : public ::testing::Test {
protected:
    // Starts with no exports loaded. Data from an export takes precedence over the table, so one
    // left from another test could answer for a name that is checked here.
    void SetUp() override { ArmatureDataManager::reset(); }
    void TearDown() override { ArmatureDataManager::reset(); }
    engine::test::Fixture fixture;
};

TEST_F(ShippedPlaceholderTable, LoadsWithoutProblems) {
    // Asking for the table makes sure that it is loaded before the logs are read.
    const PlaceholderTable& table = ArmatureDataManager::getInstance()->placeholderTable();
    // A lower bound that still fails for an empty or cut-off table, and leaves room for new names.
    EXPECT_GT(table.names.size(), 130u);
    // Turns each logged line into a failure of its own, so that one run shows the text of the
    // problems and not just their number.
    for (const std::string& line : fixture.logs()) ADD_FAILURE() << line;
}

TEST_F(ShippedPlaceholderTable, HoldsTheMovementContracts) {
    for (const Contract& c : contracts()) {
        SCOPED_TRACE(std::string(c.armature) + " #" + std::to_string(c.index));
        Armature* armature = Armature::create(c.armature);
        // An unknown name still gives an armature with one movement, so a row for index 0 could
        // seem to hold without this check.
        ASSERT_FALSE(armature->isEmptyPlaceholder());
        const MovementData* movement = armature->getAnimation()->getMovementData(c.index);
        // Stops the test before the pointer is used below; the trace then tells which row asked
        // for an index that the armature does not have.
        ASSERT_NE(movement, nullptr);
        // A first character of zero is the empty name, meaning that the game uses the index alone
        // and the table may name the movement freely.
        if (*c.name) {
            EXPECT_EQ(movement->name, c.name);
        }
        EXPECT_EQ(movement->loop, c.loop);
        // Written in the same "bone:event" form as the rows, so that a difference prints as
        // readable text and a wrong bone shows as clearly as a wrong event.
        std::vector<std::string> events;
        for (const FrameEventData& e : movement->events) {
            events.push_back(e.bone + ":" + e.name);
            // Looked up on the built armature and not just in the data, since the game's callback
            // receives the bone itself.
            EXPECT_NE(armature->getBone(e.bone), nullptr);
        }
        // Order counts: the fifth movement of "Quell_jianzao_chitang" has to give lqiao4, lqiao5
        // and lqiao6 one after the other.
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(ShippedPlaceholderTable, LightsGlowsAndWeatherAreEffects) {
    // They lie over buttons and the battle without hiding their names.
    for (const char* name :
         {"shengji", "snow", "vek_shengjitx", "Juese_jinjie_tx", "vekcloud", "vekcloud01", "Shouzhi"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Armature::create(name)->getArmatureData()->placeholderEffect);
    }
    // The other side of the rule: buttons and figures must stay unmarked. Without this half, a
    // table that marked everything as an effect would pass.
    for (const char* name : {"Kaishiyouxi_anniu", "Role_1", "vek_xiaoguai1", "quell_jianzao_Btn"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Armature::create(name)->getArmatureData()->placeholderEffect);
    }
}

TEST_F(ShippedPlaceholderTable, TimedEventsComeWhereTheGameNeedsThem) {
    // The bomb's "bombNow" comes after its 1.6 s landing, so the landing runs.
    const MovementData* bomb = Armature::create("daoju2")->getAnimation()->getMovementData(1);
    ASSERT_NE(bomb, nullptr);
    // At 60 frames a second 1.6 s are 96 frames, so 120 leaves some room after the landing. Using
    // at() makes a movement without events fail with an exception instead of reading past the
    // list.
    EXPECT_GE(bomb->events.at(0).frame, 120);
    // Events fall before their movement's end, so a once-movement reports
    // them before it completes.
    for (const Contract& c : contracts())
        for (const FrameEventData& e : Armature::create(c.armature)->getAnimation()->getMovementData(c.index)->events)
            EXPECT_LT(e.frame,
                      std::max(1, Armature::create(c.armature)->getAnimation()->getMovementData(c.index)->duration))
                << c.armature;
    // Names the game compares are unique within their armature.
    for (const std::string& name : ArmatureDataManager::getInstance()->placeholderTable().names) {
        const ArmatureData& data = *ArmatureDataManager::getInstance()->findArmatureData(name);
        // Each name must lead back to its own index. If movements 0 and 2 were both called "walk",
        // the lookup could return just one of them, and the other would fail here. This covers the
        // names made by the parser as well.
        for (size_t i = 0; i < data.movements.size(); ++i)
            EXPECT_EQ(data.movementIndex(data.movements[i].name), static_cast<int>(i)) << name;
    }
}

}  // namespace

// The data manager: asynchronous reports (once each, on the engine thread,
// also for missing files and repeated exports), exports read from files,
// damaged files, removal while armatures play, and the game's resource lists.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "actions/ActionInterval.h"
#include "assets/FileUtils.h"

using namespace engine;

namespace {

// The boot loading's three batches: folder/name and sheet count.
struct BootLoad {
    const char* path;
    int sheets;
};

const BootLoad kBootBatch1[] = {
    {"MainUI/vek_xin_shoup_sz/vek_xin_shoup_sz", 1},
    {"MainUI/Juqingdonghua/Juqingdonghua", 5},
    {"MainUI/TouSu/tousujianyi1", 1},
    {"MainUI/jiaose1/Zhan_kq", 1},
    {"MainUI/jiaose2/Zhan_kz", 2},
    {"MainUI/jiaose3/Wex_zhanshi1", 1},
    {"MainUI/jiaose4/Wex_zhanshi3", 1},
    {"MainUI/jiaose5/Wex_zhanshi4", 3},
    {"MainUI/jiaose6/Wex_zhanshi2", 1},
    {"MainUI/anniujihe", 1},
    {"MainUI/shengji", 1},
    {"MainUI/gugeTX/daojutanchuguang", 2},
    {"MainUI/ChongWu/guge/vek_youxizhong_xiaohuoban", 3},
    {"MainUI/shengji/vek_shengjitx/vek_shengjitx", 1},
    {"MainUI/shengji/Juese_jinjie_tx/Juese_jinjie_tx", 1},
};

const BootLoad kBootBatch2[] = {
    {"MainUI/xuanguan/vek_x_xg_lb/vek_x_xg_lb", 1},
    {"MainUI/xuanguan/xianshi_libao/xianshi_libao", 1},
    {"MainUI/xuanguan/vekxinxuanguan1/vekxinxuanguan1", 1},
    {"MainUI/xuanguan/vekxinxuanguan2/vekxinxuanguan2", 3},
    {"MainUI/xuanguan/vekxinxuanguan3/vekxinxuanguan3", 1},
    {"MainUI/xuanguan/vekxinxuanguan4/vekxinxuanguan4", 1},
    {"MainUI/xuanguan/vekxinxuanguan5/vekxinxuanguan5", 2},
    {"MainUI/xuanguan/vekxinxuanguan6/vekxinxuanguan6", 2},
    {"MainUI/xuanguan/Yun/Yun", 2},
    {"MainUI/xuanguan/vek_weikaiqi/vek_weikaiqi", 1},
    {"MainUI/XingJiJiangLi/xingjijiangli_libao", 1},
    {"MainUI/zhanqian_shengli_shibai/zhanqian_shengli_shibai0", 2},
    {"MainUI/zhanqian_shengli_shibai/zhanlibuzu_tishi/zhanlibuzu_tishi", 1},
    {"MainUI/JiesuoMianfei/JiesuoMianfei", 1},
    {"MainUI/Xiaohuoban_Gusto/Xiaohuoban_Gusto", 2},
    {"MainUI/Kaishiyouxi_anniu/Kaishiyouxi_anniu", 1},
    {"MainUI/xuanguan/daojishi_lingjinbi/daojishi_lingjinbi", 1},
    {"MainUI/hongbao/qhb_UI_yxz/qhb_UI_yxz", 1},
    {"MainUI/hongbao/gongxihuode_hongbao_01/gongxihuode_hongbao_01", 1},
    {"MainUI/gongxihuode_xin_01/gongxihuode_xin_01", 1},
};

const BootLoad kBootBatch3[] = {
    {"MainUI/JianZao/Quell_jianzao_shumuzhalan/Quell_jianzao_shumuzhalan", 1},
    {"MainUI/JianZao/Quell_jianzao_zuidiceng/Quell_jianzao_zuidiceng", 1},
    {"MainUI/JianZao/Quell_jianzao_chitang/Quell_jianzao_chitang", 1},
    {"MainUI/JianZao/Quell_jianzao_fengche01/Quell_jianzao_fengche01", 1},
    {"MainUI/JianZao/quell_jianzao_tudi/quell_jianzao_tudi", 1},
    {"MainUI/JianZao/quell_jianzao_Btn/quell_jianzao_Btn", 1},
    {"MainUI/JianZao/quell_daocaoren/quell_daocaoren", 1},
    {"MainUI/JianZao/Quell_jianzao_tanchu/Quell_jianzao_tanchu", 3},
    {"MainUI/JianZao/vekcloud01/vekcloud01", 1},
    {"MainUI/yxz_bcdc/yxz_bcdc", 1},
    {"MainUI/XingJiJiangLi/xx_jiangli_xin/xx_jiangli_xin", 1},
    {"MainUI/zhanqian_shengli_shibai/3xingjiangli_xin_01/3xingjiangli_xin_01", 1},
    {"MainUI/TiLi/zhanqian_dianch/zhanqian_dianch", 1},
    {"MainUI/xuanguan/success_ui/success_ui", 1},
    {"MainUI/JianZao/jianzao_xxys/jianzao_xxys", 1},
    {"MainUI/JianZao/Haiyang_jianzao_ditu/Haiyang_jianzao_ditu", 1},
    {"MainUI/JianZao/Haiyang_jianzao_huahuati/Haiyang_jianzao_huahuati", 1},
    {"MainUI/JianZao/Haiyang_jianzao_xiguachuan/Haiyang_jianzao_xiguachuan", 1},
    {"MainUI/JianZao/Haiyang_jianzao_zhangyu/Haiyang_jianzao_zhangyu", 1},
    {"MainUI/buy/libao_quellbrandt/libao_quellbrandt", 5},
    {"MainUI/buy/libao_shenlinlihe/libao_shenlinlihe", 1},
    {"MainUI/mirn_hd_btn/mirn_hd_btn", 1},
    {"MainUI/meiri/xx_mrjl_xint/xx_mrjl_xint", 1},
};

// The battle list, 67 exports in load order.
std::vector<std::string> battleExports() {
    std::vector<std::string> list;
    auto add = [&](const std::string& folder, std::vector<std::string> names) {
        for (const std::string& n : names) list.push_back("Vek_Qom/" + folder + "/" + n + ".ExportJson");
    };
    add("qom_npc", {"longniao", "vek_jiejiu1", "vek_jiejiu2", "vek_jiejiu3", "vek_jiejiu4"});
    add("qom_prop", {"vek_daojutishi", "vekrescue"});
    std::vector<std::string> npc;
    for (int i = 1; i <= 20; ++i) npc.push_back("vek_xiaoguai" + std::to_string(i));
    for (const char* n : {"vek_baoxiang", "vekfruitbox", "vekballoon", "muxiang", "daoju2"}) npc.push_back(n);
    for (int i = 1; i <= 4; ++i) npc.push_back("vek_jingying" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) npc.push_back("vek_boss" + std::to_string(i));
    add("qom_npc", npc);
    add("qom_JiJuXie", {"vektuq", "chuizi"});
    add("qom_bg", {"vekbg03", "vekbg04", "beijing_shamo", "vekbg02", "vekbg05_wind", "snow"});
    add("qom_effect", {"vekwind", "baozha2", "baozha3", "baozha4", "Daoju_1", "vekcloud", "veknewboom"});
    add("qom_gameUI", {"warning", "quell_tuichu", "Quell_yxz_tx"});
    add("qom_DaZhao", {"Dazhao_texture", "Dazhaobianshen"});
    add("qom_gameUI", {"successbuling", "renwutishi", "quell_fuhuo"});
    add("qom_WinFailTips", {"Quell_yxz_shenglishibai"});
    add("qom_gameUI", {"youxizhong_daojishi"});
    return list;
}

// Exports the splash and the loading screen load outside the lists, and
// armatures the battle creates from exports of other names.
const char* const kOtherArmatures[] = {"Shouzhi", "Role_1", "Role_2", "Role_3", "Role_4", "Role_5",
                                       "Role_6", "Fuwuqi", "xiaohuoban", "loadingloading", "daoju1"};

std::string baseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A report target that notes, outside itself, when it is called and freed.
struct TargetLog {
    int reports = 0;
    bool destroyed = false;
    bool aliveAtReport = false;
};

class Target : public Ref {
public:
    explicit Target(TargetLog* log) : _log(log) {}
    ~Target() override { _log->destroyed = true; }
    void onLoaded(float) {
        ++_log->reports;
        _log->aliveAtReport = !_log->destroyed;
    }

private:
    TargetLog* _log;
};

class ArmatureDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ArmatureDataManager::reset();
        scene = fixture.runScene();
        dir = engine::test::makeTempDir("tarvoquest-armature-");
        FileUtils::getInstance()->addSearchPath(dir);
    }
    void TearDown() override {
        ArmatureDataManager::reset();
        engine::test::removeTree(dir);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << text;
    }

    engine::test::Fixture fixture;
    Scene* scene = nullptr;
    std::string dir;
};

const char* const kSmallExport = R"({
  "armature_data": [ { "name": "testbot",
      "bone_data": [ { "name": "body", "parent": "", "display_data": [ { "name": "body.png" } ] } ] } ],
  "animation_data": [ { "name": "testbot",
      "mov_data": [ { "name": "walk", "dr": 30, "lp": false,
                      "mov_bone_data": [ { "name": "body", "frame_data": [ { "fi": 10, "evt": "stepNow" } ] } ] } ] } ],
  "texture_data": [ { "name": "body", "width": 64, "height": 48 } ]
})";

TEST_F(ArmatureDataManagerTest, MissingExportReportsOnceOnTheEngineThreadNextFrame) {
    int reports = 0;
    std::thread::id reportThread;
    auto* manager = ArmatureDataManager::getInstance();
    manager->addArmatureFileInfoAsync("Vek_Qom/nowhere/nothing.ExportJson", [&](float progress) {
        ++reports;
        reportThread = std::this_thread::get_id();
        EXPECT_FLOAT_EQ(progress, 1.0f);
    });
    EXPECT_EQ(reports, 0);
    fixture.step(1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reportThread, std::this_thread::get_id());
    fixture.step(10);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(fixture.logged("nowhere/nothing.ExportJson"));
    // Its armatures still come from the table (or stand in empty).
    EXPECT_TRUE(manager->isExportLoaded("Vek_Qom/nowhere/nothing.ExportJson"));
}

TEST_F(ArmatureDataManagerTest, EveryRequestForTheSameExportReports) {
    auto* manager = ArmatureDataManager::getInstance();
    write("testbot.ExportJson", kSmallExport);
    std::vector<float> progress;
    for (int sheet = 0; sheet < 5; ++sheet)
        manager->addArmatureFileInfoAsync("testbot" + std::to_string(sheet) + ".png",
                                          "testbot" + std::to_string(sheet) + ".plist", "testbot.ExportJson",
                                          [&](float p) { progress.push_back(p); });
    manager->addArmatureFileInfoAsync("missing.ExportJson", [&](float p) { progress.push_back(p); });
    manager->addArmatureFileInfoAsync("missing.ExportJson", [&](float p) { progress.push_back(p); });
    EXPECT_EQ(manager->getPendingAsyncCount(), 7);
    fixture.step(3);
    ASSERT_EQ(progress.size(), 7u);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(manager->getPendingAsyncCount(), 0);
    // Each export is read once.
    EXPECT_EQ(manager->getLoadHistory(), (std::vector<std::string>{"testbot.ExportJson", "missing.ExportJson"}));
    EXPECT_EQ(manager->armaturesOfExport("testbot.ExportJson"), (std::vector<std::string>{"testbot"}));
}

TEST_F(ArmatureDataManagerTest, TargetIsKeptAliveUntilItsReport) {
    TargetLog log;
    Target* target = new Target(&log);
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
        "a0.png", "a0.plist", "nowhere.ExportJson", target, schedule_selector(Target::onLoaded));
    target->release();  // only the request holds it now
    EXPECT_FALSE(log.destroyed);
    fixture.step(1);
    EXPECT_EQ(log.reports, 1);
    EXPECT_TRUE(log.aliveAtReport);
    EXPECT_TRUE(log.destroyed);
}

TEST_F(ArmatureDataManagerTest, ResetDropsQueuedReports) {
    int reports = 0;
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("x.ExportJson", [&](float) { ++reports; });
    ArmatureDataManager::reset();
    fixture.step(2);
    EXPECT_EQ(reports, 0);
}

TEST_F(ArmatureDataManagerTest, ExportFileGivesItsArmaturesAndRemovalLeavesLivingOnesPlaying) {
    auto* manager = ArmatureDataManager::getInstance();
    write("testbot.ExportJson", kSmallExport);
    manager->addArmatureFileInfo("testbot.ExportJson");
    ASSERT_NE(manager->getArmatureData("testbot"), nullptr);

    Armature* armature = Armature::create("testbot");
    EXPECT_FALSE(armature->isEmptyPlaceholder());
    EXPECT_EQ(armature->getContentSize(), Size(64, 48));
    scene->addChild(armature);
    int completes = 0;
    std::vector<std::string> events;
    armature->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string& n) {
        if (type == MovementEventType::COMPLETE) {
            ++completes;
            EXPECT_EQ(n, "walk");
        }
    });
    armature->getAnimation()->setFrameEventCallFunc([&](Bone* bone, const std::string& e, int, int) {
        events.push_back(bone->getName() + ":" + e);
    });
    armature->getAnimation()->playWithIndex(0);
    fixture.step(5);

    manager->removeArmatureFileInfo("testbot.ExportJson");
    EXPECT_FALSE(manager->isExportLoaded("testbot.ExportJson"));
    EXPECT_EQ(manager->getArmatureData("testbot"), nullptr);
    fixture.step(40);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"body:stepNow"}));
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 1);

    // A new one of that name is now the logged empty stand-in.
    fixture.clearLogs();
    Armature* again = Armature::create("testbot");
    Armature::create("testbot");
    EXPECT_TRUE(again->isEmptyPlaceholder());
    EXPECT_EQ(again->getAnimation()->getMovementCount(), 1);
    EXPECT_EQ(fixture.logs().size(), 1u);
    EXPECT_EQ(manager->getRemoveHistory(), (std::vector<std::string>{"testbot.ExportJson"}));

    // Loaded again, it serves new armatures again.
    manager->addArmatureFileInfo("testbot.ExportJson");
    EXPECT_FALSE(Armature::create("testbot")->isEmptyPlaceholder());
}

TEST_F(ArmatureDataManagerTest, ExportDataTakesPrecedenceOverThePlaceholder) {
    auto* manager = ArmatureDataManager::getInstance();
    std::string text = kSmallExport;
    for (std::string::size_type at; (at = text.find("testbot")) != std::string::npos;) text.replace(at, 7, "vekwind");
    write("vekwind.ExportJson", text);
    EXPECT_EQ(Armature::create("vekwind")->getArmatureData()->source, "placeholder");
    manager->addArmatureFileInfo("vekwind.ExportJson");
    Armature* fromFile = Armature::create("vekwind");
    EXPECT_EQ(fromFile->getAnimation()->getMovementData(0)->name, "walk");
    manager->removeArmatureFileInfo("vekwind.ExportJson");
    EXPECT_EQ(Armature::create("vekwind")->getArmatureData()->source, "placeholder");
}

TEST_F(ArmatureDataManagerTest, DamagedExportIsLoggedAndFallsBackToThePlaceholder) {
    auto* manager = ArmatureDataManager::getInstance();
    const char* const damaged[] = {"{ \"armature_data\": [ { \"name\": ", "[1, 2, 3]", "{\"armature_data\": 7}",
                                   "\x89PNG\r\n\x1a\n garbage"};
    int i = 0;
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        std::string name = "damaged" + std::to_string(i++) + ".ExportJson";
        write(name, text);
        fixture.clearLogs();
        manager->addArmatureFileInfo(name);
        EXPECT_EQ(fixture.logs().size(), 1u);
        EXPECT_TRUE(fixture.logged("damaged"));
        EXPECT_TRUE(manager->isExportLoaded(name));
        EXPECT_TRUE(manager->armaturesOfExport(name).empty());
    }
    Armature* wind = Armature::create("vekwind");
    EXPECT_FALSE(wind->isEmptyPlaceholder());
}

TEST_F(ArmatureDataManagerTest, EveryArmatureOfTheBootAndBattleListsResolves) {
    auto* manager = ArmatureDataManager::getInstance();
    // The boot loading: one asynchronous load per sheet, all naming their
    // export; every one reports.
    int started = 0, reported = 0;
    std::vector<std::string> names;
    const std::pair<const BootLoad*, size_t> batches[] = {
        {kBootBatch1, std::size(kBootBatch1)}, {kBootBatch2, std::size(kBootBatch2)},
        {kBootBatch3, std::size(kBootBatch3)}};
    const int expectedLoads[] = {25, 27, 29};
    for (size_t b = 0; b < 3; ++b) {
        int loads = 0;
        for (size_t i = 0; i < batches[b].second; ++i) {
            const BootLoad& load = batches[b].first[i];
            names.push_back(baseName(load.path));
            for (int k = 0; k < load.sheets; ++k, ++loads, ++started)
                manager->addArmatureFileInfoAsync(std::string(load.path) + std::to_string(k) + ".png",
                                                  std::string(load.path) + std::to_string(k) + ".plist",
                                                  std::string(load.path) + ".ExportJson",
                                                  [&](float) { ++reported; });
        }
        EXPECT_EQ(loads, expectedLoads[b]);
        fixture.step(1);
    }
    EXPECT_EQ(started, 81);
    EXPECT_EQ(reported, 81);
    EXPECT_EQ(names.size(), 58u);

    // The battle loading: synchronous, then released in the same order.
    std::vector<std::string> battle = battleExports();
    ASSERT_EQ(battle.size(), 67u);
    for (const std::string& path : battle) {
        manager->addArmatureFileInfo(path);
        names.push_back(baseName(path));
    }
    for (const char* other : kOtherArmatures) names.push_back(other);

    fixture.clearLogs();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Armature* armature = Armature::create(name);
        ASSERT_NE(armature, nullptr);
        EXPECT_FALSE(armature->isEmptyPlaceholder());
        EXPECT_GE(armature->getAnimation()->getMovementCount(), 1);
        EXPECT_EQ(armature->getArmatureName(), name);
    }
    EXPECT_TRUE(fixture.logs().empty());

    for (const std::string& path : battle) manager->removeArmatureFileInfo(path);
    EXPECT_EQ(manager->getRemoveHistory(), battle);
    for (const std::string& path : battle) EXPECT_FALSE(manager->isExportLoaded(path));
}

TEST_F(ArmatureDataManagerTest, ArmatureIsANodeWithItsOriginAtTheSkeletonRoot) {
    Armature* armature = Armature::create("vekwind");
    scene->addChild(armature);
    armature->setPosition(240, 400);
    Node* mark = Node::create();
    armature->addChild(mark, 10, "ciTie");
    EXPECT_EQ(armature->getChildByName("ciTie"), mark);
    EXPECT_EQ(mark->convertToWorldSpace(Vec2::ZERO), Vec2(240, 400));
    armature->setScale(2.0f);
    EXPECT_EQ(mark->convertToWorldSpace(Vec2::ZERO), Vec2(240, 400));
    Rect box = armature->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMidX(), 240.0f);
    EXPECT_FLOAT_EQ(box.getMidY(), 400.0f);
    EXPECT_FLOAT_EQ(box.size.width, 2.0f * armature->getContentSize().width);

    armature->setOpacity(100);
    armature->setColor(Color3B(166, 166, 166));
    EXPECT_EQ(mark->getDisplayedOpacity(), 100);
    EXPECT_EQ(mark->getDisplayedColor(), Color3B(166, 166, 166));
    armature->runAction(MoveTo::create(0.5f, Vec2(100, 100)));
    fixture.step(31);
    EXPECT_EQ(armature->getPosition(), Vec2(100, 100));
}

TEST_F(ArmatureDataManagerTest, BoneDisplaysAreDrawnAsChildrenOfTheArmature) {
    Armature* armature = Armature::create("vek_youxizhong_xiaohuoban");
    scene->addChild(armature);
    Bone* bone = armature->getBone("Layer36");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->getName(), "Layer36");
    EXPECT_EQ(bone->getArmature(), armature);

    Node* first = Node::create();
    Node* second = Node::create();
    bone->addDisplay(first, 0);
    EXPECT_EQ(bone->getDisplayRenderNode(), first);
    EXPECT_EQ(first->getParent(), armature);
    bone->addDisplay(second, 1);
    EXPECT_EQ(second->getParent(), nullptr);
    bone->changeDisplayWithIndex(1);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), armature);
    bone->changeDisplayWithIndex(-1);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    fixture.clearLogs();
    bone->changeDisplayWithIndex(5);
    EXPECT_EQ(fixture.logs().size(), 1u);
    EXPECT_EQ(bone->getDisplayIndex(), -1);
}

}  // namespace

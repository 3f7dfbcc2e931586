// The boot and battle lists: their sizes and shapes, the count the boot bar
// waits for, and that every battle exit releases exactly the battle list.
#include <algorithm>
#include <set>

#include "LoadingResourceLists.h"
#include "LoadingTestSupport.h"
#include "armature/Armature.h"
#include "assets/TextureCache.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"

namespace {

using loadingtest::LoadingTest;
namespace lists = LoadingResourceLists;

// Animations the splash and the loading screen load outside the lists, and
// armatures the battle creates from exports of other names.
const char* const kOtherArmatures[] = {"Shouzhi", "Role_1", "Role_2",     "Role_3",         "Role_4", "Role_5",
                                       "Role_6",  "Fuwuqi", "xiaohuoban", "loadingloading", "daoju1"};

// Cuts the folder and everything from the first dot on: "Vek_Qom/qom_npc/longniao.ExportJson"
// gives "longniao", the name the armature is created by. With no slash, npos + 1 wraps to 0 and
// the whole text is kept.
std::string baseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The size check has to come first: for a text shorter than the tail the unsigned subtraction
// would wrap, and compare would throw out_of_range.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ResourceListsTest, BootPicturesAreTheListedFilesInOrder) {
    const std::vector<std::string> files = lists::bootTextures();
    // Fatal, because the landmarks below index the list up to its last entry, 222.
    ASSERT_EQ(files.size(), 223u);
    // 216 and 7 add up to the full 223, so no entry has another extension.
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return endsWith(f, ".png"); }), 216);
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return endsWith(f, ".jpg"); }), 7);
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), files.size()) << "a path is listed twice";

    // Landmarks of the order: folder starts and the ends of numbered runs.
    const std::vector<std::pair<size_t, std::string>> landmarks = {
        {0, "Default/defaultBMFont.png"},
        {3, "TouSu2/TouSuPL.png"},
        {4, "MainUI/guanbianniu.png"},
        {10, "MainUI/shouping.jpg"},
        {35, lists::petPurchasePicture(2)},
        {36, lists::petPurchasePicture(4)},
        {37, lists::petPurchasePicture(3)},
        {75, "MainUI/zuanshibuzhu.png"},
        {76, "MainUI/ChongWu/90zzzzsss.png"},
        {79, lists::petPortrait(3)},
        {83, lists::petPortrait(4)},
        {85, lists::petPortrait(2)},
        {86, "MainUI/guge/index_light.png"},
        {105, "MainUI/meiri/meirijiangli_tanchu_01.png"},
        {111, "MainUI/meiri/meirijiangli_tanchu_07.png"},
        {141, "MainUI/shengji/shengxingjineng_01.png"},
        {146, "MainUI/shengji/shengxingjineng_06.png"},
        {203, "MainUI/zhanqian_shengli_shibai/sl_bjt.jpg"},
        {205, "MainUI/xuanguan/daojishi_hongb_NO.png"},
        {208, "MainUI/xuanguan/MenuXuanGuan1.png"},
        {222, "MainUI/xuanguan/xuanguanIcon3.png"},
    };
    for (const auto& landmark : landmarks) EXPECT_EQ(files[landmark.first], landmark.second) << landmark.first;
}

// A batch's size counts sheets, not animations: 25 + 27 + 29 = 81 loads for 15 + 20 + 23 = 58
// animations. The boot bar counts the loads.
TEST(ResourceListsTest, EachSheetOfAnAnimationIsItsOwnLoadNamingTheSameExport) {
    const size_t loads[] = {25, 27, 29};
    const size_t animations[] = {15, 20, 23};
    for (int batch = 1; batch <= 3; ++batch) {
        const auto& list = lists::bootArmatureBatch(batch);
        ASSERT_EQ(list.size(), loads[batch - 1]) << "batch " << batch;
        std::vector<std::string> exports;
        for (const auto& load : list) {
            ASSERT_TRUE(endsWith(load.exportPath, ".ExportJson")) << load.exportPath;
            // Adds a path only when it differs from the one before, so a run of sheets gives one
            // entry. An animation whose sheets were split by another would be entered twice, which
            // the count and the set comparison below both catch.
            if (exports.empty() || exports.back() != load.exportPath) exports.push_back(load.exportPath);
        }
        // Sheets of one animation come together, and no animation twice.
        EXPECT_EQ(exports.size(), animations[batch - 1]) << "batch " << batch;
        EXPECT_EQ(std::set<std::string>(exports.begin(), exports.end()).size(), exports.size());
        // Sheet k of "F/N" is "F/Nk.png" and "F/Nk.plist".
        for (size_t i = 0; i < list.size(); ++i) {
            // 11 is the length of ".ExportJson"; the fatal check in the loop above guarantees that
            // each path is long enough to cut.
            const std::string stem = list[i].exportPath.substr(0, list[i].exportPath.size() - 11);
            int sheet = 0;
            // The sheet number is how many entries directly before this one name the same export.
            // The story animation fills entries 1 to 5 of the first batch, so entry 3 has two
            // before it and must be sheet 2, "Juqingdonghua2.png".
            for (size_t j = i; j > 0 && list[j - 1].exportPath == list[i].exportPath; --j) ++sheet;
            EXPECT_EQ(list[i].imagePath, stem + std::to_string(sheet) + ".png");
            EXPECT_EQ(list[i].plistPath, stem + std::to_string(sheet) + ".plist");
        }
    }
    // Batches are numbered from 1 to 3; a number just outside that range gives an empty list.
    EXPECT_TRUE(lists::bootArmatureBatch(0).empty());
    EXPECT_TRUE(lists::bootArmatureBatch(4).empty());

    // The story animation: five sheets, one export.
    const auto& first = lists::bootArmatureBatch(1);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(first[i].exportPath, "MainUI/Juqingdonghua/Juqingdonghua.ExportJson");
        EXPECT_EQ(first[i].imagePath, "MainUI/Juqingdonghua/Juqingdonghua" + std::to_string(i - 1) + ".png");
    }
    EXPECT_EQ(lists::bootArmatureBatch(3).back().exportPath, "MainUI/meiri/xx_mrjl_xint/xx_mrjl_xint.ExportJson");
}

TEST(ResourceListsTest, BattleListIsTheSixtySevenExportsInOrder) {
    // The order matters beyond this test: the pre-battle loading and the release on leaving a
    // battle are both compared with this list entry by entry.
    const auto& exports = lists::battleArmatureExports();
    ASSERT_EQ(exports.size(), 67u);
    EXPECT_EQ(std::set<std::string>(exports.begin(), exports.end()).size(), exports.size());
    for (const std::string& path : exports) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(path.rfind("Vek_Qom/", 0), 0u) << path;
        EXPECT_TRUE(endsWith(path, ".ExportJson")) << path;
    }
    EXPECT_EQ(exports[0], "Vek_Qom/qom_npc/longniao.ExportJson");
    EXPECT_EQ(exports[5], "Vek_Qom/qom_prop/vek_daojutishi.ExportJson");
    // Entries 7 and 26 are the ends of the run numbered 1 to 20, as 7 + 19 = 26; an entry added or
    // dropped in between shifts the second.
    EXPECT_EQ(exports[7], "Vek_Qom/qom_npc/vek_xiaoguai1.ExportJson");
    EXPECT_EQ(exports[26], "Vek_Qom/qom_npc/vek_xiaoguai20.ExportJson");
    EXPECT_EQ(exports[41], "Vek_Qom/qom_npc/vek_boss6.ExportJson");
    EXPECT_EQ(exports[42], "Vek_Qom/qom_JiJuXie/vektuq.ExportJson");
    EXPECT_EQ(exports[60], "Vek_Qom/qom_DaZhao/Dazhao_texture.ExportJson");
    EXPECT_EQ(exports[65], "Vek_Qom/qom_WinFailTips/Quell_yxz_shenglishibai.ExportJson");
    EXPECT_EQ(exports[66], "Vek_Qom/qom_gameUI/youxizhong_daojishi.ExportJson");
}

class BootCountTest : public LoadingTest {};

// The boot screen loads every file its lists name, each once: the bar waits for
// one report per listed entry (and the running figure's own), and once they
// are all in, every picture is in the cache and every animation is loaded.
TEST_F(BootCountTest, TheBarWaitsForEveryListedLoadAndEachIsLoaded) {
    // Must be set before the screen runs, since it selects boot mode.
    Global::getInstance()->loadForBattle = 0;
    const std::vector<std::string> pictures = lists::bootTextures();
    std::vector<std::string> exports;
    size_t listed = pictures.size();
    for (int batch = 1; batch <= 3; ++batch) {
        listed += lists::bootArmatureBatch(batch).size();
        // One path is added per sheet, so an animation with several sheets appears here several
        // times. The checks below only repeat themselves for it.
        for (const auto& load : lists::bootArmatureBatch(batch)) exports.push_back(load.exportPath);
    }
    EXPECT_EQ(lists::bootLoadCount(), static_cast<int>(listed));

    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    // Nothing may be cached beforehand, or finding the pictures at the end would not prove that
    // this boot loaded them.
    for (const std::string& file : pictures) ASSERT_EQ(textures->getTextureForKey(file), nullptr) << file;
    LoadingScene* loader = runLoading();
    ASSERT_NE(loader, nullptr);
    // 223 pictures and 81 sheets make 304 listed loads; the running figure's own data makes 305.
    EXPECT_EQ(loader->totalLoads, static_cast<int>(listed) + 1);
    stepToModeChoice(loader);
    // 600 frames are ten seconds at 60 frames a second, well past the third batch at about 1.3
    // seconds. The limit turns a load that does not report into a failure instead of an endless
    // loop.
    ASSERT_TRUE(fixture.stepUntil([&] { return loader->m_nResAddCount == loader->totalLoads; }, 600));
    EXPECT_EQ(manager->getPendingAsyncCount(), 0) << "a load still out when the bar is full";
    for (const std::string& file : pictures) EXPECT_NE(textures->getTextureForKey(file), nullptr) << file;
    for (const std::string& path : exports) EXPECT_TRUE(manager->isExportLoaded(path)) << path;
    // Each animation is read once, however many sheets it has.
    std::vector<std::string> history(manager->getLoadHistory());
    for (const std::string& path : exports) EXPECT_EQ(std::count(history.begin(), history.end(), path), 1) << path;
}

// Requests every listed animation directly from the manager, without running a screen, then
// creates an armature for each name.
TEST_F(LoadingTest, EveryArmatureOfTheBootAndBattleListsResolves) {
    // Without the real asset tree every animation of the lists comes from the
    // shipped placeholder table: none may stand in empty.
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    int started = 0, reported = 0;
    std::vector<std::string> names;
    for (int batch = 1; batch <= lists::kBootArmatureBatchCount; ++batch) {
        for (const lists::ArmatureLoad& load : lists::bootArmatureBatch(batch)) {
            const std::string name = baseName(load.exportPath);
            // Sheets share an export, so names are kept once. The total of 58 equals 15 + 20 + 23,
            // which also shows that no animation is in two batches.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            ++started;
            // The callback writes to a local counter, so the reports must arrive before the test
            // body ends.
            manager->addArmatureFileInfoAsync(load.imagePath, load.plistPath, load.exportPath,
                                              [&](float) { ++reported; });
        }
        // Requests report at the start of the next frame, so one step per batch delivers them all.
        fixture.step(1);
    }
    EXPECT_EQ(reported, started);
    EXPECT_EQ(names.size(), 58u);

    const std::vector<std::string>& battle = lists::battleArmatureExports();
    for (const std::string& path : battle) {
        // Battle files use the call without a callback and are loaded on return, so no frame is
        // stepped before the armatures are made.
        manager->addArmatureFileInfo(path);
        names.push_back(baseName(path));
    }
    for (const char* other : kOtherArmatures) names.push_back(other);

    // Drops what the loading logged, so that the check for empty logs after the loop covers only
    // the creation of armatures.
    fixture.clearLogs();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::Armature* armature = engine::Armature::create(name);
        ASSERT_NE(armature, nullptr);
        EXPECT_FALSE(armature->isEmptyPlaceholder());
        EXPECT_GE(armature->getAnimation()->getMovementCount(), 1);
        EXPECT_EQ(armature->getArmatureName(), name);
    }
    EXPECT_TRUE(fixture.logs().empty());

    lists::releaseBattleArmatures();
    for (const std::string& path : battle) EXPECT_FALSE(manager->isExportLoaded(path)) << path;
}

class BattleReleaseTest : public LoadingTest {};

// The manager's load and remove histories only grow here, so each stage is checked by its offset:
// loaded once, released twice, then loaded again.
TEST_F(BattleReleaseTest, EveryExitReleasesWhatTheBattleLoadingLoaded) {
    Global::getInstance()->loadForBattle = 1;
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    LoadingScene* loader = runLoading();
    fixture.step();  // the running figure's own data
    // The running figure's data is already in the history; this offset keeps it out of the
    // comparison with the battle list.
    size_t before = manager->getLoadHistory().size();
    stepToModeChoice(loader);
    // A copy, because the history grows again when the files are reloaded at the end.
    const std::vector<std::string> loaded(manager->getLoadHistory().begin() + before, manager->getLoadHistory().end());
    ASSERT_EQ(loaded, lists::battleArmatureExports());

    // The victory screen releases as soon as it opens.
    NewShengLiLayer* victory = NewShengLiLayer::create();
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(Global::getInstance()->newShengLiLayer, victory);
    // Equality with the whole remove history shows that nothing else was released, that the order
    // is the list's, and that creating the layer is enough to trigger it.
    EXPECT_EQ(manager->getRemoveHistory(), loaded);
    for (const std::string& path : loaded) EXPECT_FALSE(manager->isExportLoaded(path)) << path;

    // The defeat screen's way back releases the same list again.
    NewShiBaiLayer* defeat = NewShiBaiLayer::create();
    ASSERT_NE(defeat, nullptr);
    // Creating the defeat screen releases nothing, so the count is still 67; the release comes
    // with ClearGuGe.
    EXPECT_EQ(manager->getRemoveHistory().size(), loaded.size());
    defeat->ClearGuGe();
    const auto& removed = manager->getRemoveHistory();
    // The second release is recorded although the files are already gone, giving 2 * 67 = 134
    // entries. The check is fatal because the comparison below starts at entry 67 and needs
    // another 67 after it.
    ASSERT_EQ(removed.size(), 2 * loaded.size());
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), removed.begin() + loaded.size()));

    // So the next battle loading reads every file again.
    loader->GameinitResource();
    // GameinitResource is called directly on the screen that is still running. It adds 67 reads to
    // the first 67, so the releases did make the manager read each file anew.
    EXPECT_EQ(manager->getLoadHistory().size(), before + 2 * loaded.size());
    for (const std::string& path : loaded) EXPECT_TRUE(manager->isExportLoaded(path)) << path;
}

}  // namespace

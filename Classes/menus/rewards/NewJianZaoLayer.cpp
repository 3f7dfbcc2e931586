/*
 * Runs a two-page building screen off one table, kBuildings, whose rows hold the save key,
 * armature, costs and movements of a building. init() settles a build left pending in the save,
 * then reads levels and keys into one snapshot and passes it to the helpers that put the pages,
 * arrows and cloud together. Afterwards the save itself is the shared state: update() re-reads it
 * per frame and carries it to bars, buttons and labels. A build is a chain of movement callbacks,
 * from startBuild() through upgradeBuildingOnAnimationEnd() to onBuildPopupEnd(), with
 * inputEnabled off in between.
 */
#include "menus/rewards/NewJianZaoLayer.h"

#include <climits>
#include <initializer_list>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "base/Random.h"
#include "menus/title/HBYS_TiShiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/YaoShiAndHongBaoLayer.h"
#include "scene/Menu.h"
#include "storage/UserDefault.h"
#include "ui/Layout.h"
#include "ui/LayoutLoader.h"
#include "ui/PageView.h"

namespace {

// Both cheers are played together when a build ends, while BoFangNiao() picks one of the two bird
// sounds at random.
constexpr int kCheerSounds[2] = {kSoundCheer1, kSoundCheer2};
constexpr int kBirdSounds[2] = {kSoundBird1, kSoundBird2};
constexpr int kTopBarOwner = 16;
// Equal numbers for different globals: this one goes to HBYS_TiShiLayer_type, the next to
// YaoShiAndHongBaoLayer_type.
constexpr int kKeyShortage = 2;
constexpr int kKeyHelp = 2;
// The value of GameZhiYin at which this screen opens the tutorial; onBuildingCloudEnd() then saves
// the value after it.
constexpr int kTutorialAtBuilding = 1;
constexpr int kFirstBuildOverlay = 2;
constexpr int kSecondBuildOverlay = 3;
constexpr float kBirdInterval = 20.0f;
// A fixed delay, not the end of the movement, hides the ocean cloud and gives the input back, so a
// longer or shorter unveiling movement needs a new value here.
constexpr float kUnveilSeconds = 1.25f;
constexpr int kOceanCloudCover = 2;
constexpr int kOceanCloudUnveil = 3;
const char* const kButtonFrame = "quell_jianzao_shengjiBTN1.png";
const char* const kBirdKey = "jianZaoNiao";

enum FrameHandler { kNoHandler, kForestHandler, kOceanHandler };

// The rows of kBuildings are filled by position, so the order of these fields matters. Arrays of
// kMaxLevel entries are indexed by the level being reached minus 1.
struct BuildingSpec {
    const char* levelKey;
    const char* armature;
    engine::Vec2 position;
    int z;
    engine::Vec2 button;
    // Keys per level: with {1, 1, 3}, reaching level 3 costs cost[2] = 3 keys, and the whole
    // building 5.
    int cost[NewJianZaoLayer::kMaxLevel];
    int buildMovement[NewJianZaoLayer::kMaxLevel];
    // Must be the name of the movement that buildMovement starts for the same level. startBuild()
    // waits for this name to complete; with another name the build would not end and the input
    // would stay off.
    const char* buildName[NewJianZaoLayer::kMaxLevel];
    // Indexed by the level itself, with entry 0 for the unbuilt state, hence one entry more than
    // the other arrays.
    int idleMovement[NewJianZaoLayer::kMaxLevel + 1];
    FrameHandler handler;
};

// Indexed by the Building enum, so the rows must keep its order: kBuildings[TuDi] is the third
// row. Swapped rows would show one building while spending for and saving another.
const BuildingSpec kBuildings[NewJianZaoLayer::kBuildingCount] = {
    {SavedKeys::FengCheLevel,
     "Quell_jianzao_fengche01",
     {107, 428},
     2,
     {171, 623},
     {1, 1, 3},
     {1, 2, 4},
     {"fengche1", "fengche2_01", "fengche3_01"},
     {0, 6, 3, 5},
     kForestHandler},
    {SavedKeys::CiTangLevel,
     "Quell_jianzao_chitang",
     {379, 457},
     0,
     {400, 595},
     {1, 1, 2},
     {1, 2, 4},
     {"chitang_1", "chitang_2_01", "chitang_3_01"},
     {0, 6, 3, 5},
     kForestHandler},
    {SavedKeys::TuDiLevel,
     "quell_jianzao_tudi",
     {240, 180},
     0,
     {285, 329},
     {1, 2, 3},
     {1, 2, 3},
     {"tudi_02", "tudi_03", "tudi_04"},
     {0, 5, 6, 8},
     kNoHandler},
    {SavedKeys::HuaTiLevel,
     "Haiyang_jianzao_huahuati",
     {151, 513},
     0,
     {177, 711},
     {1, 2, 2},
     {1, 3, 5},
     {"huahuati1", "huahuati2", "huahuati3"},
     {0, 2, 4, 6},
     kOceanHandler},
    {SavedKeys::XiGuaLevel,
     "Haiyang_jianzao_xiguachuan",
     {129, 236},
     0,
     {153, 433},
     {1, 1, 1},
     {1, 3, 5},
     {"xiguachuan1", "xiguachuan2", "xiguachuan3"},
     {0, 2, 4, 6},
     kOceanHandler},
    {SavedKeys::ZhangYuLevel,
     "Haiyang_jianzao_zhangyu",
     {389, 113},
     0,
     {407, 287},
     {2, 2, 3},
     {1, 3, 5},
     {"zhangyu1", "zhangyu2", "zhangyu3"},
     {0, 2, 4, 6},
     kOceanHandler},
};

// Frame events that play a sound: the building, the bone it rides on, the
// event names and the sound. The forest handler serves the first five rows,
// the ocean handler the last four.
struct FrameSound {
    NewJianZaoLayer::Building building;
    const char* bone;
    // The list only refers to its names; they live as long as this static table, but a copy of the
    // list that outlived its row would dangle.
    std::initializer_list<const char*> events;
    int sound;
};
// A bone may have several rows, as CiTang's "Layer10" has for rain and for knocking, and two
// buildings may use the same bone name, as HuaTi and ZhangYu do with "Layer16". playFrameSound()
// copes with both.
const FrameSound kFrameSounds[] = {
    {NewJianZaoLayer::FengChe, "Layer4", {"fengcheqiao1", "fengcheqiao5"}, kSoundHammerKnock2},
    {NewJianZaoLayer::FengChe, "Layer6", {"fengcheqiao1"}, kSoundHammerKnock2},
    {NewJianZaoLayer::CiTang, "Layer12", {"xiayu1"}, kSoundRain},
    {NewJianZaoLayer::CiTang, "Layer10", {"txiaoyu1", "lxiaoyu1"}, kSoundRain},
    {NewJianZaoLayer::CiTang,
     "Layer10",
     {"lqiao1", "lqiao2", "lqiao3", "lqiao4", "lqiao5", "lqiao6"},
     kSoundHammerKnock},
    {NewJianZaoLayer::HuaTi, "Layer16", {"huatiqiao1", "huatiqiao11", "huatiqiao12"}, kSoundHammerKnock2},
    {NewJianZaoLayer::XiGua, "Layer17", {"xiguaqiao1", "xiguaqiao11", "xiguaqiao12"}, kSoundHammerKnock2},
    {NewJianZaoLayer::ZhangYu, "Layer16", {"zhangyu_qiao1", "zhangyu_qiao12"}, kSoundHammerKnock2},
    {NewJianZaoLayer::ZhangYu, "Layer14", {"zhangyu_qiao11"}, kSoundHammerKnock2},
};
// Where the ocean rows start: 0 to 4 are forest, 5 to 8 ocean. A new forest row goes before the
// split and raises this number, or the forest handler would not search the last of its rows.
constexpr int kForestFrameSounds = 5;
constexpr int kFrameSoundCount = sizeof(kFrameSounds) / sizeof(kFrameSounds[0]);

void playSound(int id) {
    Global::getInstance()->dealSoundEffect(id, kPlay, false, 0);
}

// The record of a build whose keys are spent and whose level is not saved
// yet: (building + 1) * 10 + the level it reaches; 0 when none runs.
int pendingCode(NewJianZaoLayer::Building building, int level) {
    // TuDi (2) on its way to level 3 gives 33, which finishInterruptedBuild() takes apart as 33 /
    // 10 - 1 = 2 and 33 % 10 = 3. The smallest real code is 11, so 0 stays free for "none".
    return (building + 1) * 10 + level;
}

// A menu item of three invisible sprites of the button frame: a tap area.
engine::MenuItemSprite* invisibleItem(const engine::MenuCallback& callback) {
    engine::Sprite* images[3];
    for (engine::Sprite*& image : images) {
        image = engine::Sprite::createWithSpriteFrameName(kButtonFrame);
        // The lookup gives null when the frame is not loaded; an empty sprite takes its place
        // because the next line uses the pointer.
        if (!image) image = engine::Sprite::create();
        image->setOpacity(0);
    }
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(images[0], images[1], images[2], callback);
    item->setOpacity(0);
    return item;
}

engine::MenuItemSprite* arrowItem(const engine::MenuCallback& callback) {
    const char* image = "MainUI/jianTou.png";
    engine::Sprite* selected = engine::Sprite::create(image);
    // With a duration of 0 the pressed image takes its grey in one step when the action runs,
    // instead of fading to it.
    selected->runAction(engine::TintTo::create(0, popup_look::kPressedGrey));
    selected->setScale(0.98f);
    return engine::MenuItemSprite::create(engine::Sprite::create(image), selected, callback);
}

engine::Sprite* addSprite(engine::Node* parent, const char* image, const engine::Vec2& position, int z = 0) {
    engine::Sprite* sprite = engine::Sprite::create(image);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

engine::Armature* addArmature(engine::Node* parent, const char* name, const engine::Vec2& position, int movement,
                              int z = 0) {
    // The movement is already playing when the node is returned, so callers that need its events
    // set their callback straight afterwards.
    engine::Armature* armature = engine::Armature::create(name);
    armature->setPosition(position);
    armature->getAnimation()->playWithIndex(movement);
    parent->addChild(armature, z);
    return armature;
}

// A page of the page view by name; a layout without it gets an empty page
// in its place, so the screen still builds.
engine::Node* pageNamed(engine::ui::PageView* view, const char* name) {
    if (engine::Node* page = Global::getInstance()->backNodeForCSB(name, view)) return page;
    ENGINE_LOG_WARN("NewJianZaoLayer: the layout has no page %s; using an empty one", name);
    engine::ui::Layout* page = engine::ui::Layout::create();
    page->setName(name);
    // The same 480 x 800 area as the fallback page view and the dark cover; the scenery placed at
    // (240, 400) sits at its centre.
    page->setContentSize(engine::Size(480, 800));
    view->addPage(page);
    return page;
}

}  // namespace

int NewJianZaoLayer::costOf(Building building, int level) {
    // The 0 lets callers ask for the next level without a check: addBuilding() asks for level 4 of
    // a finished building.
    if (building < 0 || building >= kBuildingCount || level < 1 || level > kMaxLevel) return 0;
    return kBuildings[building].cost[level - 1];
}

const char* NewJianZaoLayer::levelKey(Building building) {
    // Unlike costOf(), this has no range check: the caller must pass one of the six buildings.
    // finishInterruptedBuild() tests the decoded number before it calls.
    return kBuildings[building].levelKey;
}

NewJianZaoLayer::BuildingNodes NewJianZaoLayer::nodesOf(Building building) {
    // The result holds references to the members, so assigning to nodes.button in addBuilding()
    // sets fengCheButton or its counterpart. It must not outlive the layer.
    switch (building) {
        case FengChe:
            return {fengCheArmature, fengCheButton, fengCheItem, fengCheKeyLabel, fengCheCostLabel};
        case CiTang:
            return {ciTangArmature, ciTangButton, ciTangItem, ciTangKeyLabel, ciTangCostLabel};
        case TuDi:
            return {tuDiArmature, tuDiButton, tuDiItem, tuDiKeyLabel, tuDiCostLabel};
        case HuaTi:
            return {huaTiArmature, huaTiButton, huaTiItem, huaTiKeyLabel, huaTiCostLabel};
        case XiGua:
            return {xiGuaArmature, xiGuaButton, xiGuaItem, xiGuaKeyLabel, xiGuaCostLabel};
        // ZhangYu comes through here, and so would any value without a case of its own.
        default:
            return {zhangYuArmature, zhangYuButton, zhangYuItem, zhangYuKeyLabel, zhangYuCostLabel};
    }
}

NewJianZaoLayer::Saved NewJianZaoLayer::readSaved() {
    Saved saved;
    Global* global = Global::getInstance();
    // The table is opened once for all seven values and closed before returning; update() comes
    // through here in each frame.
    global->openToskSql();
    // The levels go on to index idleMovement, which has entries for 0 to 3 only; the same range is
    // passed to storedInt().
    for (int b = 0; b < kBuildingCount; ++b)
        saved.levels[b] = SavedKeys::storedInt(global->searchDataFromTable(kBuildings[b].levelKey), 0, kMaxLevel);
    saved.keys = SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::Game_YaoShi), 0, INT_MAX);
    global->closeToskSql();
    return saved;
}

bool NewJianZaoLayer::forestComplete(const Saved& saved) {
    // This is the lock of the ocean page: levels 3, 3 and 2 still keep its three buttons disabled.
    return saved.levels[FengChe] == kMaxLevel && saved.levels[CiTang] == kMaxLevel && saved.levels[TuDi] == kMaxLevel;
}

engine::Scene* NewJianZaoLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    NewJianZaoLayer* layer = NewJianZaoLayer::create();
    // Without a layer the caller still gets a scene, an empty one, and the top bar is left out.
    if (!layer) return scene;
    scene->addChild(layer);
    // UpTiaoLayer::create() takes no argument, so the owner is handed over through this global and
    // has to be set first.
    up_tiao_type = kTopBarOwner;
    // The bar is a child of the layer, so its z of 66 is compared with the layer's own children:
    // the entry cloud at 99999 covers it.
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar, 66);
    return scene;
}

NewJianZaoLayer::~NewJianZaoLayer() {
    // The counterpart of registerScreen() in init(); the registry must not keep a pointer to a
    // layer that is gone.
    Global::unregisterScreen(Global::getInstance()->newJianZaoLayer, this);
}

void NewJianZaoLayer::finishInterruptedBuild() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int code = SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::JianZaoZhong));
    global->closeToskSql();
    // No build was under way, so nothing is written.
    if (code == 0) return;
    SaveGrant grant;
    // Takes pendingCode() apart: 42 gives building 3, HuaTi, and level 2.
    const int building = code / 10 - 1;
    const int level = code % 10;
    // The number comes from the save and is about to index the table, so it is checked first. A
    // code of 75 would give building 6, one past the last.
    if (building >= 0 && building < kBuildingCount && level >= 1 && level <= kMaxLevel) {
        const Building b = static_cast<Building>(building);
        // A level is only ever raised here: if the saved one has already reached the recorded
        // level, just the record is cleared.
        if (readSaved().levels[b] < level) {
            ENGINE_LOG_INFO("NewJianZaoLayer: the build of %s to level %d was cut short; its level is saved now",
                            levelKey(b), level);
            grant.setData(levelKey(b), level);
        }
    } else {
        ENGINE_LOG_WARN("NewJianZaoLayer: unknown unfinished build %d, dropped", code);
    }
    // Cleared in the same commit as the level, and for an unknown code too, so that it does not
    // come up again at the next visit.
    grant.setData(SavedKeys::JianZaoZhong, 0);
    grant.commit();
}

bool NewJianZaoLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    Global::registerScreen(global->newJianZaoLayer, this);
    // The forest music is started here only for this value of MainMenu_music_type; the arrows
    // start their page's music themselves.
    if (MainMenu_music_type == 1) global->dealSoundMusic(kMusicBuildingForest, kPlay, true);
    inputEnabled = false;
    pageIndex = 1;
    // Has to come before readSaved(): a level completed here would otherwise be missing from the
    // snapshot that picks the idle movements and fills the bars.
    finishInterruptedBuild();
    const Saved saved = readSaved();

    // The order of these calls matters. The page view must exist before the pages, the ocean page
    // makes the bar back that addForestPage() hangs the ocean bar on, and Menu_ZhuangTai_update()
    // needs the buttons of both pages.
    loadPages();
    addOceanPage(saved);
    addForestPage(saved);
    addNavigation();
    Menu_ZhuangTai_update();
    // Three buildings of three levels make 9 steps, each worth a ninth of 100: levels 3, 1 and 0
    // fill the bar to about 44.4 percent.
    setTimerPercent(forestBar, (saved.levels[FengChe] + saved.levels[CiTang] + saved.levels[TuDi]) * 11.111111f);
    setTimerPercent(oceanBar, (saved.levels[HuaTi] + saved.levels[XiGua] + saved.levels[ZhangYu]) * 11.111111f);
    addCloudAndKeys(saved);

    scheduleUpdate();
    schedule([this](float dt) { BoFangNiao(dt); }, kBirdInterval, kBirdKey);

    const bool oceanOpen = forestComplete(saved);
    // update() does the same in each frame; done here as well, the buttons are already right
    // before the first one.
    for (engine::MenuItemSprite* item : {huaTiItem, xiGuaItem, zhangYuItem}) item->setEnabled(oceanOpen);

    if (global->bannerAdsEnabled) {
        // The counter, the key help and the slide's button all go down by the same 64: y 720 to
        // 656, 723 to 659, and 711 to 647.
        keyCounter->setPosition(engine::Vec2(402, 656));
        keyHelpMenu->setPosition(engine::Vec2(460, 659));
        // The slide's button is the one under the lowered top bar: it goes
        // down with the key counter, clear of the bar's coin counter.
        huaTiButton->setPosition(huaTiButton->getPosition() - engine::Vec2(0, 64));
        popup_look::addBannerFrame(this);
    }
    return true;
}

// The layout's page view (an empty one when the layout has none); the
// screen turns its pages itself.
void NewJianZaoLayer::loadPages() {
    csbRoot = engine::CSLoader::createNode("MainUI/JianZaoLayer.csb");
    addChild(csbRoot);
    // The cast gives null both when the node is missing and when it is of another type, so one
    // fallback serves both cases.
    pageView = dynamic_cast<engine::ui::PageView*>(Global::getInstance()->backNodeForCSB("PageView_1", csbRoot));
    if (!pageView) {
        ENGINE_LOG_WARN("NewJianZaoLayer: the layout has no page view PageView_1; using an empty one");
        pageView = engine::ui::PageView::create();
        pageView->setName("PageView_1");
        pageView->setContentSize(engine::Size(480, 800));
        csbRoot->addChild(pageView);
    }
    // Pages turn only by the arrows, whose callback also changes the music and sets the ocean
    // cloud; a swipe would pass all that by.
    pageView->setTouchEnabled(false);
}

// The ocean page, in drawing order.
void NewJianZaoLayer::addOceanPage(const Saved& saved) {
    engine::Node* ocean = pageNamed(pageView, "Panel_2");
    oceanBarBack = addSprite(ocean, "MainUI/JianZao/jianzaodi.png", engine::Vec2(240, 41), 9999998);
    // One z above the bar back, so the cloud covers the progress bar along with the scenery. It
    // starts hidden; showLockedOcean() or the unveiling in update() shows it.
    oceanCloud = addArmature(ocean, "Yun", engine::Vec2(240, 400), kOceanCloudCover, 9999999);
    oceanCloud->setVisible(false);
    addSprite(ocean, "MainUI/JianZao/Haiyang_jianzao_ditu.png", engine::Vec2(240, 400));
    addSprite(ocean, "MainUI/JianZao/Haiyang_jianzao_ditu_6.png", engine::Vec2(190, 372));
    addArmature(ocean, "Haiyang_jianzao_ditu", engine::Vec2(239, 402), 0, 2);
    addSprite(ocean, "MainUI/JianZao/Haiyang_jianzao_ditu_1.png", engine::Vec2(240, 45), 999);
    // The labels and idle movements start from the snapshot taken in init(); update() keeps the
    // labels current from there.
    for (Building b : {HuaTi, XiGua, ZhangYu}) addBuilding(ocean, b, saved.levels[b], saved.keys);
}

// The forest page, in drawing order; then both pages' progress bars.
void NewJianZaoLayer::addForestPage(const Saved& saved) {
    engine::Node* forest = pageNamed(pageView, "Panel_1");
    forestBarBack = addSprite(forest, "MainUI/JianZao/jianzaodi.png", engine::Vec2(240, 30), 9999998);
    // The scenery here shares z 0 with CiTang and TuDi, and equal z draws in the order of adding:
    // the fence comes after CiTang and so stands in front of it. FengChe has z 2 from the table
    // and is drawn above them although it is added early.
    addArmature(forest, "Quell_jianzao_zuidiceng", engine::Vec2(240, 400), 0);
    addBuilding(forest, FengChe, saved.levels[FengChe], saved.keys);
    addBuilding(forest, CiTang, saved.levels[CiTang], saved.keys);
    addSprite(forest, "MainUI/JianZao/quell_jianzao_libaqiang.png", engine::Vec2(240, 374));
    addArmature(forest, "Quell_jianzao_zuidiceng", engine::Vec2(240, 400), 1);
    addArmature(forest, "quell_daocaoren", engine::Vec2(122, 261), 0);
    addBuilding(forest, TuDi, saved.levels[TuDi], saved.keys);
    addArmature(forest, "Quell_jianzao_shumuzhalan", engine::Vec2(240, 400), 0);

    // The pairs hold the addresses of the two bar members, so the loop fills the members
    // themselves. oceanBarBack was set by addOceanPage(), which must have run.
    for (auto [back, bar] : {std::pair{forestBarBack, &forestBar}, std::pair{oceanBarBack, &oceanBar}}) {
        *bar = createBarTimer("MainUI/JianZao/jianzaoTiao.png", 194, 20, 1);
        if (!*bar) continue;
        (*bar)->setPosition(engine::Vec2(194, 20.2f));
        // As a child of the back sprite, the bar is placed in that sprite's coordinates, not the
        // page's.
        back->addChild(*bar);
    }
}

// The key help's invisible button and the arrows that turn the pages.
void NewJianZaoLayer::addNavigation() {
    // All items of the screen report to menuSpriteCallback(), which tells them apart by comparing
    // the sender with the stored pointers.
    auto callback = [this](engine::Ref* sender) { menuSpriteCallback(sender); };
    keyHelpItem = invisibleItem(callback);
    keyHelpItem->setScale(0.7f);
    keyHelpMenu = engine::Menu::create(keyHelpItem);
    keyHelpMenu->setPosition(engine::Vec2(460, 723));
    addChild(keyHelpMenu, 9999);

    leftArrowItem = arrowItem(callback);
    // Both arrows use the same image; the negative scale mirrors it for the left side.
    leftArrowItem->setScaleX(-1);
    engine::Menu* leftMenu = engine::Menu::create(leftArrowItem);
    leftMenu->setPosition(engine::Vec2(30, 374));
    addChild(leftMenu);
    rightArrowItem = arrowItem(callback);
    engine::Menu* rightMenu = engine::Menu::create(rightArrowItem);
    rightMenu->setPosition(engine::Vec2(450, 374));
    addChild(rightMenu);
}

// The entry cloud, whose end lets the screen take input, and the key counter.
void NewJianZaoLayer::addCloudAndKeys(const Saved& saved) {
    // At z 99999 the cloud lies over the top bar, the key help and the counter until its movement
    // is complete.
    engine::Armature* cloud = addArmature(this, "vekcloud01", engine::Vec2(240, 400), 0, 99999);
    cloud->getAnimation()->setMovementEventCallFunc(
        [this, cloud](engine::Armature*, engine::MovementEventType type, const std::string& id) {
            // Other events and other movements are ignored; the input stays off until this one
            // reports its end.
            if (type != engine::MovementEventType::COMPLETE || id != "vekcloud_01") return;
            cloud->setVisible(false);
            onBuildingCloudEnd();
        });

    keyCounter = addArmature(this, "jianzao_xxys", engine::Vec2(402, 720), 0, 9999);
    // The label can come back null, which is why it is tested here and again in update().
    keyCounterLabel = createIntAtlas(saved.keys, "MainUI/JianZao/quell_jianzao_No.png", 17, 19, 0, 0, 0.5f, 0.5f);
    if (keyCounterLabel) keyCounter->addChild(keyCounterLabel, 99);
}

void NewJianZaoLayer::addBuilding(engine::Node* page, Building building, int level, int keys) {
    const BuildingSpec& spec = kBuildings[building];
    BuildingNodes nodes = nodesOf(building);
    // nodes refers to the layer's fields, so this and the assignments below set the members that
    // update() and the callbacks use. The level picks the idle movement directly, without the
    // minus 1 used for costs.
    nodes.armature = addArmature(page, spec.armature, spec.position, spec.idleMovement[level], spec.z);
    // TuDi has no rows in kFrameSounds and needs no frame callback; its sounds are played by
    // startBuild().
    if (spec.handler != kNoHandler) {
        const bool forest = spec.handler == kForestHandler;
        nodes.armature->getAnimation()->setFrameEventCallFunc(
            [this, forest](engine::Bone* bone, const std::string& event, int origin, int current) {
                if (forest)
                    onFrameEvent(bone, event, origin, current);
                else
                    onFrameEvent2(bone, event, origin, current);
            });
    }
    nodes.button = addArmature(page, "quell_jianzao_Btn", spec.button, 0, 2);
    const char* digits = "MainUI/JianZao/xxyaoshi_001.png";
    // The label shows the price of the next level; for a finished building costOf() gives 0.
    nodes.costLabel = createIntAtlas(costOf(building, level + 1), digits, 12, 15, 28, 0, 0.5f, 0.5f);
    if (nodes.costLabel) nodes.button->addChild(nodes.costLabel, 99);
    nodes.keyLabel = createIntAtlas(keys, digits, 12, 15, -10, 0, 0.5f, 0.5f);
    if (nodes.keyLabel) nodes.button->addChild(nodes.keyLabel, 99);
    nodes.item = invisibleItem([this](engine::Ref* sender) { menuSpriteCallback(sender); });
    engine::Menu* menu = engine::Menu::create(nodes.item);
    menu->setPosition(engine::Vec2(-60, 0));
    // The tap area hangs below the button armature, so it moves and scales with it, as when init()
    // lowers the slide's button.
    nodes.button->addChild(menu, 999);
}

void NewJianZaoLayer::onBuildingCloudEnd() {
    // Input comes on before the tutorial test, so a visit without the tutorial can start at once.
    inputEnabled = true;
    Global* global = Global::getInstance();
    global->openToskSql();
    const bool tutorial =
        SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::GameZhiYin)) == kTutorialAtBuilding;
    global->closeToskSql();
    if (!tutorial) return;
    // The step moves from 1 to 2 before the overlay opens, so a later visit does not start this
    // part again. If saving fails the overlay is still shown.
    if (!SaveGrant().setData(SavedKeys::GameZhiYin, kTutorialAtBuilding + 1).commit())
        ENGINE_LOG_WARN("NewJianZaoLayer: the tutorial step was not saved");
    // The overlay's create() takes no argument; the global that selects its kind has to be set
    // before the call. The other popups of this screen follow the same order.
    JiaoXueLayer_type = kFirstBuildOverlay;
    addChild(JiaoXueLayer::create(), 999999);
}

void NewJianZaoLayer::update(float) {
    // Read anew in each frame, so that keys or levels changed while the screen is open reach the
    // locks, bars and labels without a notification.
    const Saved saved = readSaved();
    const bool oceanOpen = forestComplete(saved);
    for (engine::MenuItemSprite* item : {huaTiItem, xiGuaItem, zhangYuItem}) item->setEnabled(oceanOpen);
    setTimerPercent(forestBar, (saved.levels[FengChe] + saved.levels[CiTang] + saved.levels[TuDi]) * 11.111111f);
    setTimerPercent(oceanBar, (saved.levels[HuaTi] + saved.levels[XiGua] + saved.levels[ZhangYu]) * 11.111111f);
    // The page view counts from 0: page 0, the forest, becomes 1 and anything else 2.
    pageIndex = pageView->getCurrentPageIndex() == 0 ? 1 : 2;

    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    // Needs three things together: the ocean page on show, the forest finished and the preference
    // still 0, which is also what an unset integer reads as.
    if (pageIndex == 2 && oceanOpen && prefs->getIntegerForKey(SavedKeys::UnClockJianZao2) == 0) {
        inputEnabled = false;
        oceanCloud->setVisible(true);
        oceanCloud->getAnimation()->playWithIndex(kOceanCloudUnveil);
        oceanCloud->runAction(
            engine::Sequence::create(engine::DelayTime::create(kUnveilSeconds), engine::CallFunc::create([this] {
                                         // The action runs on the cloud, a descendant of this
                                         // layer, so it goes away with the screen and does not
                                         // call back into a destroyed layer.
                                         inputEnabled = true;
                                         oceanCloud->setVisible(false);
                                     })));
        // Saved as the unveiling starts, not when it ends: the condition above has to fail in the
        // next frame, or the movement would begin again each time.
        if (!SaveGrant().setPreference(SavedKeys::UnClockJianZao2, 1).commit())
            ENGINE_LOG_WARN("NewJianZaoLayer: the ocean page's unveiling was not saved");
    }

    Menu_ZhuangTai_update();

    for (int b = 0; b < kBuildingCount; ++b) {
        BuildingNodes nodes = nodesOf(static_cast<Building>(b));
        // startBuild() hides a button through its opacity alone; the labels are given the same
        // value here so that they vanish and return with it.
        const uint8_t opacity = nodes.button->getOpacity();
        if (nodes.costLabel) {
            // At level 3 there is no next price, so the label keeps its last text; the button is
            // scaled to 0 by then.
            if (saved.levels[b] < kMaxLevel)
                setIntString(nodes.costLabel, costOf(static_cast<Building>(b), saved.levels[b] + 1), 0);
            nodes.costLabel->setOpacity(opacity);
        }
        if (nodes.keyLabel) {
            nodes.keyLabel->setOpacity(opacity);
            // All six buttons and the counter show the same number, the keys left in the save.
            setIntString(nodes.keyLabel, saved.keys, 0);
        }
    }
    if (keyCounterLabel) setIntString(keyCounterLabel, saved.keys, 0);
}

void NewJianZaoLayer::Menu_ZhuangTai_update() {
    // Takes its own reading because init() calls this method too, outside update().
    const Saved saved = readSaved();
    for (int b = 0; b < kBuildingCount; ++b) {
        const int level = saved.levels[b];
        // A building at level 0 keeps the scale it was created with.
        if (level < 1) continue;
        const float scale = level == kMaxLevel ? 0.0f : 1.0f;
        BuildingNodes nodes = nodesOf(static_cast<Building>(b));
        nodes.button->setScale(scale);
        // The item is scaled along with its button, so a finished building leaves no tap area
        // behind.
        nodes.item->setScale(scale);
    }
}

void NewJianZaoLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!inputEnabled) return;
    for (int b = 0; b < kBuildingCount; ++b) {
        // At most one item matches; once it is handled, the tests for key help and arrows are
        // skipped.
        if (sender != nodesOf(static_cast<Building>(b)).item) continue;
        pressBuilding(static_cast<Building>(b));
        return;
    }
    Global* global = Global::getInstance();
    if (sender == keyHelpItem) {
        playSound(kSoundClick);
        YaoShiAndHongBaoLayer_type = kKeyHelp;
        addChild(YaoShiAndHongBaoLayer::create(), 99999);
    } else if (sender == leftArrowItem) {
        oceanCloud->setVisible(false);
        playSound(kSoundClick);
        pageView->scrollToPage(0);
        global->dealSoundMusic(kMusicBuildingForest, kPlay, true);
    } else if (sender == rightArrowItem) {
        // Set before the scroll begins, so a page not yet unveiled slides into view already
        // covered.
        showLockedOcean();
        playSound(kSoundClick);
        // pageIndex is not touched here; update() derives it from the page view.
        pageView->scrollToPage(1);
        global->dealSoundMusic(kMusicBuildingOcean, kPlay, true);
    }
}

void NewJianZaoLayer::showLockedOcean() {
    // Goes by the preference, not by the levels: with the forest just finished the cloud is still
    // shown, and update() then plays the unveiling on it.
    oceanCloud->setVisible(engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::UnClockJianZao2) == 0);
}

void NewJianZaoLayer::pressBuilding(Building building) {
    playSound(building == TuDi ? kSoundStaminaPlus : kSoundClick);
    // The price is checked against the save at the moment of the press, not against the numbers on
    // the labels.
    const Saved saved = readSaved();
    const int level = saved.levels[building];
    // A finished building has no button to press; should a press come, it
    // has nothing to build.
    if (level >= kMaxLevel) return;
    // Exactly enough is enough: FengChe at level 2 asks 3 keys, so 2 open the shortage popup and 3
    // start the build.
    if (saved.keys < costOf(building, level + 1)) {
        openKeyShortage();
        return;
    }
    startBuild(building, level + 1, saved.keys, false);
}

void NewJianZaoLayer::openKeyShortage() {
    HBYS_TiShiLayer_type = kKeyShortage;
    addChild(HBYS_TiShiLayer::create(), 99999999);
}

void NewJianZaoLayer::TuDi_JianZao() {
    playSound(kSoundStaminaPlus);
    const Saved saved = readSaved();
    const int level = saved.levels[TuDi];
    if (level >= 2) return;
    // The two tutorial builds cost 1 and 2 keys, 3 in all.
    if (saved.keys < costOf(TuDi, level + 1)) {
        openKeyShortage();
        // The tutorial's second build comes with the input off; the screen
        // must not stay locked under the popup.
        inputEnabled = true;
        return;
    }
    // The flag is set only for the build from level 0 to 1, which opens the second overlay when
    // its popup ends. The build from 1 to 2 ends like an ordinary one and gives the input back.
    startBuild(TuDi, level + 1, saved.keys, level == 0);
}

// Does no checks of its own: the caller must have made sure that level is 1 to 3 and that keys
// covers its cost, or the saved key count would go negative.
void NewJianZaoLayer::startBuild(Building building, int level, int keys, bool tutorial) {
    // The keys and the record of the running build in one write: a build cut
    // short is finished at the next visit instead of losing its keys.
    SaveGrant grant;
    // With 5 keys, TuDi to level 2 costs 2: the save then holds 3 keys and the record 32.
    grant.setData(SavedKeys::Game_YaoShi, keys - costOf(building, level));
    grant.setData(SavedKeys::JianZaoZhong, pendingCode(building, level));
    // Nothing on screen has changed at this point, so after a failed save the method can simply
    // leave.
    if (!grant.commit()) {
        ENGINE_LOG_WARN("NewJianZaoLayer: the keys of a build could not be saved; nothing is built");
        return;
    }
    if (building == TuDi) {
        // The tilling sound goes through a tiny delayed action rather than being played within
        // this call; level 3 plays the rain directly.
        if (level < kMaxLevel)
            runAction(engine::Sequence::create(engine::DelayTime::create(0.0000001f),
                                               engine::CallFunc::create([] { playSound(kSoundTill); })));
        else
            playSound(kSoundRain);
    }
    BuildingNodes nodes = nodesOf(building);
    // Only the look changes: the item below could still be tapped, and it is inputEnabled,
    // switched off next, that keeps a second build from starting.
    nodes.button->setOpacity(0);
    inputEnabled = false;
    const BuildingSpec& spec = kBuildings[building];
    engine::ArmatureAnimation* animation = nodes.armature->getAnimation();
    animation->playWithIndex(spec.buildMovement[level - 1]);
    // A copy held by the callback, which compares it with the id of each finished movement.
    const std::string name = spec.buildName[level - 1];
    // Takes the place of the callback set by the building's previous build, so building, level and
    // tutorial belong to this run.
    animation->setMovementEventCallFunc([this, building, level, tutorial, name](
                                            engine::Armature*, engine::MovementEventType type, const std::string& id) {
        if (type != engine::MovementEventType::COMPLETE || id != name) return;
        upgradeBuildingOnAnimationEnd(building, level, tutorial);
    });
}

void NewJianZaoLayer::upgradeBuildingOnAnimationEnd(Building building, int level, bool tutorial) {
    // The building changes to its finished look at once, behind the popup and whether or not the
    // save below succeeds.
    nodesOf(building).armature->getAnimation()->playWithIndex(kBuildings[building].idleMovement[level]);
    SaveGrant grant;
    // Level and cleared record belong in one commit. Clearing the record first and stopping there
    // would lose a level already paid for.
    grant.setData(levelKey(building), level);
    grant.setData(SavedKeys::JianZaoZhong, 0);
    if (!grant.commit()) ENGINE_LOG_WARN("NewJianZaoLayer: the new level of %s could not be saved", levelKey(building));

    engine::LayerColor* dark = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 480, 800);
    dark->setPosition(engine::Vec2::ZERO);
    // The cover and the popup share z 9999 and rely on the order of adding: the cover darkens the
    // key counter added earlier, and the popup lies on top of the cover.
    addChild(dark, 9999);
    for (int sound : kCheerSounds) playSound(sound);
    engine::Armature* popup = addArmature(this, "Quell_jianzao_tanchu", engine::Vec2(240, 400), 0, 9999);
    popup->getAnimation()->setMovementEventCallFunc(
        [this, popup, dark, building, level, tutorial](engine::Armature*, engine::MovementEventType type,
                                                       const std::string& id) {
            // Both nodes stay up until this movement is complete; onBuildPopupEnd() then removes
            // them and decides about the input.
            if (type != engine::MovementEventType::COMPLETE || id != "jianzaochenggong") return;
            onBuildPopupEnd(popup, dark, building, level, tutorial);
        });
}

void NewJianZaoLayer::onBuildPopupEnd(engine::Node* popup, engine::Node* dark, Building building, int level,
                                      bool tutorial) {
    // At level 3 the button keeps opacity 0, since there is nothing left to build.
    if (level < kMaxLevel) nodesOf(building).button->setOpacity(255);
    // The tutorial's first field build hands over to its second: the input
    // stays off until that one ends.
    inputEnabled = !tutorial;
    // The popup is removed from within its own movement callback. What follows uses only this
    // method's parameters, which were passed by value, and not what the callback had captured.
    popup->removeFromParent(true);
    dark->removeFromParent(true);
    if (!tutorial) return;
    // The overlay now leads to TuDi_JianZao(), which works while inputEnabled is off.
    JiaoXueLayer_type = kSecondBuildOverlay;
    addChild(JiaoXueLayer::create(), 999999);
}

void NewJianZaoLayer::BoFangNiao(float) {
    // The timer runs on both pages, so on the forest page a tick passes in silence.
    if (pageIndex != 2) return;
    playSound(kBirdSounds[engine::rand() % 2]);
}

namespace {
void playFrameSound(NewJianZaoLayer* layer, engine::Bone* bone, const std::string& event, int first, int last) {
    if (!bone) return;
    for (int i = first; i < last; ++i) {
        const FrameSound& row = kFrameSounds[i];
        // The event brings only a bone, so the building is found by asking its armature for the
        // bone of that name and comparing pointers. That keeps HuaTi's "Layer16" apart from
        // ZhangYu's.
        engine::Armature* armature = layer->nodesOf(row.building).armature;
        if (!armature || armature->getBone(row.bone) != bone) continue;
        for (const char* name : row.events) {
            // When none of a row's names fits, the search goes on with later rows; CiTang's
            // "lqiao1" on "Layer10" passes the rain row and is found in the knocking row.
            if (event != name) continue;
            playSound(row.sound);
            // One event plays at most one sound: the first matching row ends the search.
            return;
        }
    }
}
}  // namespace

void NewJianZaoLayer::onFrameEvent(engine::Bone* bone, const std::string& event, int, int) {
    // The upper bound is exclusive: rows 0 to 4 are searched here and 5 to 8 in onFrameEvent2().
    playFrameSound(this, bone, event, 0, kForestFrameSounds);
}

void NewJianZaoLayer::onFrameEvent2(engine::Bone* bone, const std::string& event, int, int) {
    playFrameSound(this, bone, event, kForestFrameSounds, kFrameSoundCount);
}

/*
 * Runs the red-envelope screen as a chain of animation callbacks around one stored grant.
 * ShouCiLingQu draws three prizes and has FaJiang save them, then playOpening arms a movement;
 * when that movement ends, drawRedEnvelopePrize shows a prize and prizeReady turns the claim
 * button on. ZaiCiLingQu either arms the next movement or resets the screen after the third claim.
 * The steps share draws, drawCount and _armedMovement, while inputEnabled keeps the help and
 * envelope buttons off in between.
 */
#include "menus/rewards/NewHongBaoLayer.h"

#include <algorithm>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "base/Random.h"
#include "menus/title/HBYS_TiShiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/YaoShiAndHongBaoLayer.h"
#include "scene/Menu.h"

namespace {

constexpr int kTopBarHost = 15;
// These z values order the children of the layer: the dim layer covers the buttons and the top
// bar, and the glow, the claim area, the tutorial overlay and the prize lie above it in that
// order. The shortage popup comes above them.
constexpr int kTopBarZ = 88;
constexpr int kButtonZ = 6;
constexpr int kDimZ = 996;
constexpr int kGlowZ = 999;
constexpr int kClaimZ = 1000;
constexpr int kPrizeZ = 9999999;
constexpr int kHelpZ = 99999;
constexpr int kShortageZ = 99999999;
constexpr int kTutorialZ = 999999;
constexpr int kDrawsPerEnvelope = 3;

// The opening animation's movements: the envelope opening (the first draw)
// and the next draw.
const char* const kOpeningMovement = "Animation1_Copy2";
const char* const kNextDrawMovement = "Animation1_Copy2_Copy2";
// Each index must denote the same movement as the name above that it is played with. playOpening
// starts the movement by index, but the end callback compares names, so a mismatch would leave the
// prize undrawn and the input off.
constexpr int kOpeningIndex = 2;
constexpr int kNextDrawIndex = 3;

const char* const kClaimImage = "MainUI/zhuanpanchoujiang_033.png";
const char* const kHelpImage = "MainUI/hongbao/bangzhu_bangzhu.png";

// One row of the prize table: how likely the prize is, what is shown, and which stored count grows
// by how much.
struct Prize {
    // The chance in parts of kWeightTotal, so the first row with weight 50 comes up in 50 of 102
    // draws.
    int weight;
    const char* picture;
    const char* key;
    bool preference;  // preferences store, else the key/value store
    int amount;
};

// Prizes 1 to 14 (entry k - 1).
const Prize kPrizes[14] = {
    {50, "hongbao_tanchu_z50.png", SavedKeys::Game_JinBiNum, true, 50},
    {6, "hongbao_tanchu_z100.png", SavedKeys::Game_JinBiNum, true, 100},
    {9, "hongbao_tanchu_z200.png", SavedKeys::Game_JinBiNum, true, 200},
    {10, "hongbao_tanchu_z5.png", SavedKeys::Game_ZuanShiNum, true, 5},
    {3, "hongbao_tanchu_z10.png", SavedKeys::Game_ZuanShiNum, true, 10},
    {1, "hongbao_tanchu_z15.png", SavedKeys::Game_ZuanShiNum, true, 15},
    {2, "hongbao_tanchu_dz1.png", SavedKeys::Game_DaZhao1Num, true, 3},
    {2, "hongbao_tanchu_dz2.png", SavedKeys::Game_DaZhao2Num, true, 3},
    {2, "hongbao_tanchu_dz3.png", SavedKeys::Game_DaZhao3Num, true, 3},
    {7, "hongbao_tanchu_hd3.png", SavedKeys::Game_HuDunNum, true, 3},
    {7, "hongbao_tanchu_ct3.png", SavedKeys::Game_CiTieNum, false, 3},
    {1, "hongbao_tanchu_kqsp1.png", "JiaoSeSuiPian1", false, 1},
    {1, "hongbao_tanchu_kzsp1.png", "JiaoSeSuiPian2", false, 1},
    {1, "hongbao_tanchu_brnsp1.png", "JiaoSeSuiPian3", false, 1},
};

std::string hongBaoPicture(const char* name) {
    return std::string("MainUI/hongbao/") + name;
}

// Needs the key/value store to be open: the callers put openToskSql before it and closeToskSql
// after it.
int readStoreInt(const char* key) {
    return SavedKeys::storedInt(Global::getInstance()->searchDataFromTable(key));
}

// Gives each item a menu of its own, placed at the parent's origin. The position is therefore in
// the parent's coordinates, and each item can have its own z. The returned item belongs to the
// scene graph.
engine::MenuItemSprite* addItem(engine::Node* parent, engine::Sprite* normal, engine::Sprite* selected,
                                engine::Sprite* disabled, const engine::Vec2& position, int z,
                                const engine::MenuCallback& callback) {
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected, disabled, callback);
    item->setPosition(position);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2::ZERO);
    parent->addChild(menu, z);
    return item;
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, const engine::Vec2& position, int z = 0) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

engine::Scene* NewHongBaoLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    NewHongBaoLayer* layer = NewHongBaoLayer::create();
    if (!layer) return scene;
    scene->addChild(layer);
    // Set before the bar is created, so that the bar is built for this screen's host type.
    up_tiao_type = kTopBarHost;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar, kTopBarZ);
    return scene;
}

NewHongBaoLayer::~NewHongBaoLayer() {
    Global::unregisterScreen(Global::getInstance()->newHongBaoLayer, this);
}

// Walks the table and adds up the weights until the sum passes r. For r = 49 the first sum, 50, is
// already greater, which gives prize 1; for r = 50 it is not, and the second sum, 56, gives prize
// 2. A negative r is brought into range first: -1 becomes 101 and gives prize 14.
int NewHongBaoLayer::prizeForDraw(int r) {
    r %= kWeightTotal;
    if (r < 0) r += kWeightTotal;
    int cumulative = 0;
    for (int k = 0; k < 14; ++k) {
        cumulative += kPrizes[k].weight;
        if (cumulative > r) return k + 1;
    }
    // kWeightTotal must stay equal to the sum of the weights. If it were larger, the surplus draws
    // would end here and favour prize 14; if it were smaller, the last prizes would become rarer
    // or impossible.
    return 14;
}

// A number outside 1 to 14 gives the first prize's picture, so the index stays inside the table.
const char* NewHongBaoLayer::prizePicture(int prize) {
    return kPrizes[prize >= 1 && prize <= 14 ? prize - 1 : 0].picture;
}

bool NewHongBaoLayer::init() {
    using namespace engine;
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    if (MainMenu_music_type == 1) global->dealSoundMusic(kMusicMenu, kPlay, true);
    Global::registerScreen(global->newHongBaoLayer, this);
    const bool banner = global->bannerAdsEnabled;

    addSprite(this, "MainUI/shengxingbj.jpg", Vec2(240, 400));
    addSprite(this, hongBaoPicture("hongbao_da_03.png"), Vec2(240, 123));
    // With a banner this picture is hidden and the help button below sits 50 units lower, at 647
    // instead of 697.
    addSprite(this, hongBaoPicture("qhb_dlyuan.png"), Vec2(240, 748))->setVisible(!banner);
    idleArmature = Armature::create("qhb_UI_yxz");
    idleArmature->setPosition(Vec2(240, 400));
    addChild(idleArmature);
    idleArmature->getAnimation()->playWithIndex(0);
    addSprite(this, hongBaoPicture("qhb_xiaohongb.png"), Vec2(323, 594));

    auto callback = [this](Ref* sender) { menuSpriteCallback(sender); };
    helpItem = addItem(this, Sprite::create(kHelpImage), Sprite::create(kHelpImage), nullptr,
                       banner ? Vec2(428, 647) : Vec2(428, 697), kButtonZ, callback);
    if (banner) popup_look::addBannerFrame(this);
    envelopeItem =
        addItem(this, Sprite::createWithSpriteFrameName("qhb_dahb.png"),
                Sprite::createWithSpriteFrameName("qhb_dahb.png"), nullptr, Vec2(352, 407), kButtonZ, callback);
    // Opacity 0 hides the item's picture but leaves the item enabled, so it serves as a tap area.
    envelopeItem->setOpacity(0);

    dimLayer = LayerColor::create(Color4B(0, 0, 0, 200));
    dimLayer->setPosition(Vec2::ZERO);
    dimLayer->setVisible(false);
    addChild(dimLayer, kDimZ);
    openArmature = Armature::create("gongxihuode_hongbao_01");
    openArmature->setPosition(Vec2(240, 300));
    // Scale 0 keeps the animation out of sight until ShouCiLingQu sets it to 1.
    openArmature->setScale(0.0f);
    addChild(openArmature, kDimZ);
    // Only the end of the armed movement leads to a draw. The name is cleared before the draw, so
    // one arming gives at most one prize, and the movement's name tells the first draw from the
    // later ones.
    openArmature->getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& movement) {
            if (type != MovementEventType::COMPLETE || movement != _armedMovement) return;
            _armedMovement.clear();
            drawRedEnvelopePrize(movement == kOpeningMovement);
        });
    glowArmature = Armature::create("gongxihuode_hongbao_01");
    glowArmature->setPosition(Vec2(240, 310));
    glowArmature->setScale(0.0f);
    addChild(glowArmature, kGlowZ);
    glowArmature->getAnimation()->setMovementEventCallFunc(
        [](Armature* armature, MovementEventType type, const std::string& movement) {
            if (type == MovementEventType::COMPLETE && movement == "Animation1")
                armature->getAnimation()->playWithIndex(1);
        });
    claimItem = addItem(this, Sprite::create(kClaimImage), Sprite::create(kClaimImage), Sprite::create(kClaimImage),
                        Vec2(240, 191), kClaimZ, callback);
    claimItem->setScale(0.0f);
    claimItem->setOpacity(0);
    // Off until a drawn prize is ready: a tap while the area grows under the
    // first prize must not claim it before it is on show.
    claimItem->setEnabled(false);
    prizeSprite = addSprite(this, hongBaoPicture(kPrizes[0].picture), Vec2(240, 480), kPrizeZ);
    prizeSprite->setScale(0.0f);

    global->openToskSql();
    const int envelopes = readStoreInt(SavedKeys::Game_HongBaoNum);
    global->closeToskSql();
    countLabel = createIntAtlas(envelopes, "MainUI/fenshu_zhanli_NO.png", 24, 31, 360, 592, 0.0f, 0.5f);
    if (countLabel) addChild(countLabel);

    inputEnabled = true;
    drawCount = 0;
    prizeKind = 0;
    schedule([this](float dt) { _update(dt); }, "hongBaoCount");
    openTutorialStep(6, 8, false);
    return true;
}

// Reads the count from the store on each call, so the label follows an envelope spent by FaJiang
// without being told.
void NewHongBaoLayer::_update(float) {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int envelopes = readStoreInt(SavedKeys::Game_HongBaoNum);
    global->closeToskSql();
    setIntString(countLabel, envelopes, 0);
}

void NewHongBaoLayer::menuSpriteCallback(engine::Ref* sender) {
    Global* global = Global::getInstance();
    // A prize on show is claimed whatever the input flag says.
    if (sender == claimItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        ZaiCiLingQu();
        claimItem->setEnabled(false);
    }
    // After the third claim ZaiCiLingQu has already switched input on again, so a claim can get
    // past this test; the sender then matches neither button below.
    if (!inputEnabled) return;
    if (sender == helpItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        YaoShiAndHongBaoLayer_type = 1;
        if (YaoShiAndHongBaoLayer* help = YaoShiAndHongBaoLayer::create()) addChild(help, kHelpZ);
    } else if (sender == envelopeItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        ShouCiLingQu();
    }
}

// The grant is saved before anything on screen changes. If it fails, the draws go back to 0 and
// the input stays on, so the player can tap the envelope again.
void NewHongBaoLayer::ShouCiLingQu() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int envelopes = readStoreInt(SavedKeys::Game_HongBaoNum);
    global->closeToskSql();
    if (envelopes < 1) {
        HBYS_TiShiLayer_type = 1;
        if (HBYS_TiShiLayer* shortage = HBYS_TiShiLayer::create()) addChild(shortage, kShortageZ);
        return;
    }
    // The envelope's three prizes are drawn now and stored with its spend;
    // the draws and claims that follow only show them.
    for (int& draw : draws) draw = prizeForDraw(engine::rand() % kWeightTotal);
    if (!FaJiang()) {
        for (int& draw : draws) draw = 0;
        return;
    }

    inputEnabled = false;
    envelopeItem->setEnabled(false);
    dimLayer->setVisible(true);
    openArmature->setScale(1.0f);
    playOpening(kOpeningIndex, kOpeningMovement);
}

// The name is armed before the movement starts, so that its end is recognised.
void NewHongBaoLayer::playOpening(int movementIndex, const char* movement) {
    _armedMovement = movement;
    openArmature->getAnimation()->playWithIndex(movementIndex);
}

void NewHongBaoLayer::drawRedEnvelopePrize(bool firstDraw) {
    using namespace engine;
    Global::getInstance()->dealSoundEffect(kSoundRewardShown, kPlay, false, 0);
    glowArmature->setScale(1.0f);
    glowArmature->getAnimation()->playWithIndex(0);

    // drawCount already counts the prize about to be shown, except on the first draw, which sets
    // it to 1 afterwards. The first claim raises it to 2 and the next draw shows draws[1]; the
    // second raises it to 3 and shows draws[2].
    const int shown = firstDraw ? 0 : drawCount - 1;
    prizeKind = draws[std::min(std::max(shown, 0), kDrawsPerEnvelope - 1)];
    prizeSprite->setTexture(hongBaoPicture(prizePicture(prizeKind)));
    FiniteTimeAction* grow = EaseElasticOut::create(ScaleTo::create(0.2f, 0.88f), 0.1f);
    if (firstDraw) {
        prizeSprite->runAction(Sequence::create(DelayTime::create(0.02f), grow, nullptr));
        drawCount = 1;
        // The claim area grows on the first draw only and keeps its size until the envelope is
        // done. Here its own sequence calls prizeReady after 0.24 s; on later draws the prize's
        // sequence does so after 0.22 s.
        claimItem->runAction(Sequence::create(DelayTime::create(0.04f),
                                              EaseElasticOut::create(ScaleTo::create(0.2f, 1.5f, 5.2f), 0.1f),
                                              CallFunc::create([this] { prizeReady(true); }), nullptr));
    } else {
        prizeSprite->runAction(
            Sequence::create(DelayTime::create(0.02f), grow, CallFunc::create([this] { prizeReady(false); }), nullptr));
    }
}

// On later draws step 8 is tried first. When it is due it moves the stored step to 9 and returns
// true, so step 9 waits for the following draw instead of opening a second overlay at once.
void NewHongBaoLayer::prizeReady(bool firstDraw) {
    if (firstDraw)
        openTutorialStep(7, 9, true);
    else if (!openTutorialStep(8, 10, true))
        openTutorialStep(9, 11, true);
    claimItem->setEnabled(true);
}

bool NewHongBaoLayer::openTutorialStep(int step, int type, bool armAtOnce) {
    Global* global = Global::getInstance();
    global->openToskSql();
    const bool due = readStoreInt(SavedKeys::GameZhiYin) == step;
    // The step is moved on before the overlay is created, so the same step does not open twice. If
    // the overlay cannot be created, the step still counts as taken and the result is true.
    if (due) global->setDataValue(SavedKeys::GameZhiYin, std::to_string(step + 1));
    global->closeToskSql();
    if (!due) return false;
    JiaoXueLayer_type = type;
    JiaoXueLayer* overlay = JiaoXueLayer::create();
    if (!overlay) return true;
    addChild(overlay, kTutorialZ);
    if (armAtOnce && global->jiaoXueLayer) global->jiaoXueLayer->tapReady = true;
    return true;
}

// Counts the claim and then either plays the next draw or closes the envelope. The count goes from
// 1 to 2 and 3 on the first two claims, which lead to another prize; the third makes it 4, which
// is past kDrawsPerEnvelope.
void NewHongBaoLayer::ZaiCiLingQu() {
    using namespace engine;
    claimItem->setEnabled(false);
    ++drawCount;
    glowArmature->stopAllActions();
    // Stops a growth still running, which would work against the shrink below. On a later draw it
    // also drops a pending prizeReady, which would turn the claim button on again too early.
    prizeSprite->stopAllActions();
    if (drawCount <= kDrawsPerEnvelope) {
        glowArmature->runAction(ScaleTo::create(0.2f, 0.0f));
        prizeSprite->runAction(ScaleTo::create(0.2f, 0.0f));
        playOpening(kNextDrawIndex, kNextDrawMovement);
        return;
    }

    // The envelope is done.
    openArmature->stopAllActions();
    openArmature->setScale(0.0f);
    // Disarmed, so that a movement ending late cannot start another draw.
    _armedMovement.clear();
    claimItem->setScale(0.0f);
    dimLayer->setVisible(false);
    glowArmature->setScale(0.0f);
    prizeSprite->setScale(0.0f);
    envelopeItem->setEnabled(true);
    inputEnabled = true;
    // Only the copy for display is cleared; the prizes were credited when the envelope was opened.
    for (int& draw : draws) draw = 0;
    openTutorialStep(10, 12, true);
}

// Collects the spend and the credits in one grant, so an envelope is not spent without its prizes
// being saved. Draws of 1, 4 and 12, for example, add 50 to Game_JinBiNum, 5 to Game_ZuanShiNum
// and 1 to JiaoSeSuiPian1, and take 1 from Game_HongBaoNum.
bool NewHongBaoLayer::FaJiang() {
    SaveGrant grant;
    grant.addData(SavedKeys::Game_HongBaoNum, -1);
    for (int draw : draws) {
        if (draw < 1 || draw > 14) continue;
        const Prize& prize = kPrizes[draw - 1];
        // The row's flag picks the store that holds the key; with the wrong flag the amount would
        // go to a count kept elsewhere.
        if (prize.preference)
            grant.addPreference(prize.key, prize.amount);
        else
            grant.addData(prize.key, prize.amount);
    }
    if (grant.commit()) return true;
    ENGINE_LOG_WARN("NewHongBaoLayer: the envelope and its prizes were not saved; it stays unopened");
    return false;
}

/*
 * Puts a set of global variables back to the values they had before main. One macro list names
 * them and is expanded twice: into a struct whose members copy each global, and into assignments
 * that copy them back. A global added to the list is therefore both saved and restored, while one
 * left out keeps whatever the last test gave it.
 */
#include "ScreenFixture.h"

#include "BattleFixture.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/levelflow/NewShengLiSanXingJiangLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/BuyManXingLayer.h"
#include "menus/progression/ChongWuBuyTiShiLayer.h"
#include "menus/progression/NewDanMuZanShiLayer.h"
#include "menus/rewards/LiBaoJiHeLayer.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/HBYS_TiShiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/PX_TouSuScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "menus/title/YaoShiAndHongBaoLayer.h"

namespace screentest {

namespace {

// The menu screens' globals.
#define TQ_SCREEN_GLOBALS(X)      \
    X(RenWu_ID)                   \
    X(ChongWu_ID)                 \
    X(Game_GuanKa)                \
    X(Game_ZhangJie)              \
    X(MainMenu_music_type)        \
    X(ShengJiLayer_type)          \
    X(xuanguan_tanJianZaoHuoDong) \
    X(ShengYin)                   \
    X(SheZhi_visbale)             \
    X(FanHuiXuanMurra)            \
    X(up_tiao_type)               \
    X(XuanGuan_Type)              \
    X(JiaoXueLayer_type)          \
    X(HBYS_TiShiLayer_type)       \
    X(YaoShiAndHongBaoLayer_type) \
    X(GongGao_type)               \
    X(GongGao_TianShu)            \
    X(PX_TouSuScene_type)         \
    X(JieSuoTiShiLayer_Type)      \
    X(RenWuBuyTiShiLayer_type)    \
    X(BuyXingLayer_type)          \
    X(ChongWuBuyTiShiLayer_type)  \
    X(NewDanMuZanShiLayer_type)   \
    X(LiBaoJiHeLayer_Type)        \
    X(ChengGong_xingXingJiangLiNum)

// Their values when the program starts: the globals are constant-initialised,
// so they hold their launch values while this is built, before main.
struct LaunchValues {
// For RenWu_ID this gives decltype(RenWu_ID) RenWu_ID_ = RenWu_ID. The added underscore keeps the
// member's name apart from the global's, so the initialiser reads the global and not the member
// itself.
#define TQ_KEEP(name) decltype(name) name##_ = name;
    TQ_SCREEN_GLOBALS(TQ_KEEP)
#undef TQ_KEEP
};
// Const, so a reset can't alter the snapshot and can be repeated between tests.
const LaunchValues kLaunch;

}  // namespace

void resetScreenGlobals() {
#define TQ_PUT(name) name = kLaunch.name##_;
    TQ_SCREEN_GLOBALS(TQ_PUT)
#undef TQ_PUT
}

// The listed globals are written last, so their launch values stand whatever resetGlobal does to
// them.
void resetToLaunch() {
    battletest::resetGlobal();
    resetScreenGlobals();
}

}  // namespace screentest

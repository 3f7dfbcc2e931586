// The menu sound tables: the menu screens name their effects and music by
// fixed numeric ids, never by file. Both operations go to the menu audio
// player and obey Global's music and sound-effect switches. Battle sounds do
// not pass through here (the battle plays its files by name).
//
// The tables are constant, so the boot preload may read them from the worker
// thread while the engine thread plays.
#include <cstddef>

#include "PX_uiLayer/CommonFile.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Log.h"

namespace {

struct SoundRow {
    int id;
    const char* file;
};

// Gaps in the numbering (34 to 36, 38, 42 to 59) are not ids.
constexpr SoundRow kEffectTable[] = {
    {3, "MainUI/sound/logo2.ogg"},
    {4, "MainUI/sound/logo3.ogg"},
    {5, "sound/open_cou.ogg"},
    {6, "sound/open_paihang.ogg"},
    {7, "MainUI/sound/jinbi1.mp3"},
    {8, "MainUI/sound/jinbi2.mp3"},
    {9, "MainUI/sound/zuanshi1.mp3"},
    {10, "MainUI/sound/zuanshi2.mp3"},
    {11, "MainUI/sound/dianji.mp3"},
    {12, "MainUI/sound/huode.ogg"},
    {13, "MainUI/sound/JianZaoNiao1.ogg"},
    {14, "MainUI/sound/JianZaoNiao2.ogg"},
    {15, "MainUI/sound/xingxing.ogg"},
    {16, "MainUI/sound/xing2.ogg"},
    {17, "MainUI/sound/xing3.ogg"},
    {18, "MainUI/sound/cuiziqiao2.ogg"},
    {19, "MainUI/sound/cuiziqiao.ogg"},
    {20, "MainUI/sound/shengli_kaqor.ogg"},
    {21, "MainUI/sound/shengli_kazeth.ogg"},
    {22, "MainUI/sound/shengli_brannoc.ogg"},
    {23, "MainUI/sound/gameover.ogg"},
    {24, "MainUI/sound/tankuang1.ogg"},
    {25, "MainUI/sound/tankuang2.ogg"},
    {26, "MainUI/sound/gengdi666.ogg"},
    {27, "MainUI/sound/jianzaoxiayu.ogg"},
    {28, "MainUI/sound/sfx_slowDownMoment.mp3"},
    {29, "MainUI/sound/year.ogg"},
    {30, "MainUI/sound/jianglichuxian.ogg"},
    {31, "MainUI/sound/jianzaoYin.ogg"},
    {32, "MainUI/sound/huanHu.ogg"},
    {33, "MainUI/sound/huanHu2.ogg"},
    {37, "MainUI/sound/CW1.ogg"},
    {39, "MainUI/sound/CW2.ogg"},
    {40, "MainUI/sound/CW3.ogg"},
    {41, "MainUI/sound/CW4.ogg"},
    // One voice per hero of the hero select, heroes 1 to 6.
    {60, "MainUI/sound/RenWu1.ogg"},
    {61, "MainUI/sound/RenWu2.ogg"},
    {62, "MainUI/sound/RenWu3.ogg"},
    {63, "MainUI/sound/RenWu4.ogg"},
    {64, "MainUI/sound/RenWu5.ogg"},
    {65, "MainUI/sound/RenWu6.ogg"},
    {66, "MainUI/sound/huanyinglaidao.mp3"},
    {67, "MainUI/sound/jiesuo.ogg"},
    {68, "MainUI/sound/shengjianjian.ogg"},
    {69, "MainUI/sound/levelup.ogg"},
    {70, "MainUI/sound/jinbiadd.ogg"},
    {71, "MainUI/sound/zuanshiadd.ogg"},
    {72, "MainUI/sound/tiliadd.ogg"},
    {73, "MainUI/sound/jinjie.mp3"},
    {74, "MainUI/sound/qianghua_varik.ogg"},
    {75, "MainUI/sound/qianghua_kaqor.ogg"},
    {76, "MainUI/sound/qianghua_kazeth.ogg"},
};

constexpr SoundRow kMusicTable[] = {
    {77, "MainUI/sound/menu2.mp3"},
    {78, "MainUI/sound/xuanrenMusic.ogg"},
    {79, "MainUI/sound/MusicJianZao1.ogg"},
    {80, "MainUI/sound/MusicJianZao2.ogg"},
};

static_assert(sizeof kEffectTable / sizeof kEffectTable[0] == 52, "the effect table has 52 ids");
static_assert(sizeof kMusicTable / sizeof kMusicTable[0] == 4, "the music table has 4 ids");

template <size_t N>
const char* lookUp(const SoundRow (&table)[N], int id) {
    for (const SoundRow& row : table)
        if (row.id == id) return row.file;
    return nullptr;
}

enum SoundOp { kPreload = 0, kPlay = 1, kStop = 2 };

}  // namespace

int Global::dealSoundEffect(int id, int op, bool loop, int soundId) {
    const char* file = lookUp(kEffectTable, id);
    if (!file) {
        ENGINE_LOG_WARN("menu sound: no effect with id %d", id);
        return -1;
    }
    engine::SimpleAudioEngine* player = engine::SimpleAudioEngine::getInstance();
    switch (op) {
        case kPreload:
            player->preloadEffect(file);
            return -1;
        case kPlay:
            if (!getIsSoubdEffectOpen()) return -1;
            return static_cast<int>(player->playEffect(file, loop, 1.0f, 0.0f, 1.0f));
        case kStop:
            // The stop follows the switch too: with effects off nothing is
            // stopped (an effect started before the switch went off plays on).
            if (getIsSoubdEffectOpen()) player->stopEffect(static_cast<unsigned int>(soundId));
            return -1;
        default:
            ENGINE_LOG_WARN("menu sound: unknown effect operation %d (id %d)", op, id);
            return -1;
    }
}

void Global::dealSoundMusic(int id, int op, bool loop) {
    const char* file = lookUp(kMusicTable, id);
    if (!file) {
        ENGINE_LOG_WARN("menu sound: no music with id %d", id);
        return;
    }
    engine::SimpleAudioEngine* player = engine::SimpleAudioEngine::getInstance();
    switch (op) {
        case kPreload:
            player->preloadBackgroundMusic(file);
            return;
        case kPlay:
            if (getIsMusicOpen()) player->playBackgroundMusic(file, loop);
            return;
        case kStop:
            // Stops and releases whatever plays, switch on or off; the id
            // only has to be a music id.
            player->stopBackgroundMusic(true);
            return;
        default:
            ENGINE_LOG_WARN("menu sound: unknown music operation %d (id %d)", op, id);
            return;
    }
}

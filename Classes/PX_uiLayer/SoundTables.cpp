// The menu sound tables: the menu screens name their effects and music by
// fixed ids (PX_uiLayer/SoundIds.h), never by file. Both operations go to the menu audio
// player and obey Global's music and sound-effect switches. Battle sounds do
// not pass through here (the battle plays its files by name).
//
// The tables are constant, so the boot preload may read them from the worker
// thread while the engine thread plays.
#include <cstddef>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SoundIds.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Log.h"

namespace {

struct SoundRow {
    int id;
    const char* file;
};

constexpr SoundRow kEffectTable[] = {
    {kSoundClick, "MainUI/sound/logo2.ogg"},
    {kSoundBack, "MainUI/sound/logo3.ogg"},
    {kSoundOpenCou, "sound/open_cou.ogg"},
    {kSoundOpenPaiHang, "sound/open_paihang.ogg"},
    {kSoundCoinFlies, "MainUI/sound/jinbi1.mp3"},
    {kSoundCoinCredited, "MainUI/sound/jinbi2.mp3"},
    {kSoundDiamondFlies, "MainUI/sound/zuanshi1.mp3"},
    {kSoundDiamondCredited, "MainUI/sound/zuanshi2.mp3"},
    {kSoundGiftShown, "MainUI/sound/dianji.mp3"},
    {kSoundObtain, "MainUI/sound/huode.ogg"},
    {kSoundBird1, "MainUI/sound/JianZaoNiao1.ogg"},
    {kSoundBird2, "MainUI/sound/JianZaoNiao2.ogg"},
    {kSoundStarStamp, "MainUI/sound/xingxing.ogg"},
    {kSoundStar2, "MainUI/sound/xing2.ogg"},
    {kSoundStar3, "MainUI/sound/xing3.ogg"},
    {kSoundHammerKnock2, "MainUI/sound/cuiziqiao2.ogg"},
    {kSoundHammerKnock, "MainUI/sound/cuiziqiao.ogg"},
    {kSoundVictoryKaqor, "MainUI/sound/shengli_kaqor.ogg"},
    {kSoundVictoryKazeth, "MainUI/sound/shengli_kazeth.ogg"},
    {kSoundVictoryBrannoc, "MainUI/sound/shengli_brannoc.ogg"},
    {kSoundDefeat, "MainUI/sound/gameover.ogg"},
    {kSoundPopupOpen, "MainUI/sound/tankuang1.ogg"},
    {kSoundPopupClose, "MainUI/sound/tankuang2.ogg"},
    {kSoundTill, "MainUI/sound/gengdi666.ogg"},
    {kSoundRain, "MainUI/sound/jianzaoxiayu.ogg"},
    {kSoundSlowDown, "MainUI/sound/sfx_slowDownMoment.mp3"},
    {kSoundYear, "MainUI/sound/year.ogg"},
    {kSoundRewardShown, "MainUI/sound/jianglichuxian.ogg"},
    {kSoundBuildingTone, "MainUI/sound/jianzaoYin.ogg"},
    {kSoundCheer1, "MainUI/sound/huanHu.ogg"},
    {kSoundCheer2, "MainUI/sound/huanHu2.ogg"},
    {kSoundPet1, "MainUI/sound/CW1.ogg"},
    {kSoundPet2, "MainUI/sound/CW2.ogg"},
    {kSoundPet3, "MainUI/sound/CW3.ogg"},
    {kSoundPet4, "MainUI/sound/CW4.ogg"},
    // One voice per hero of the hero select, heroes 1 to 6.
    {kSoundHeroVoice1, "MainUI/sound/RenWu1.ogg"},
    {kSoundHeroVoice2, "MainUI/sound/RenWu2.ogg"},
    {kSoundHeroVoice3, "MainUI/sound/RenWu3.ogg"},
    {kSoundHeroVoice4, "MainUI/sound/RenWu4.ogg"},
    {kSoundHeroVoice5, "MainUI/sound/RenWu5.ogg"},
    {kSoundHeroVoice6, "MainUI/sound/RenWu6.ogg"},
    {kSoundWelcome, "MainUI/sound/huanyinglaidao.mp3"},
    {kSoundUnlocked, "MainUI/sound/jiesuo.ogg"},
    {kSoundEquip, "MainUI/sound/shengjianjian.ogg"},
    {kSoundLevelUp, "MainUI/sound/levelup.ogg"},
    {kSoundCoinButton, "MainUI/sound/jinbiadd.ogg"},
    {kSoundDiamondButton, "MainUI/sound/zuanshiadd.ogg"},
    {kSoundStaminaPlus, "MainUI/sound/tiliadd.ogg"},
    {kSoundPromote, "MainUI/sound/jinjie.mp3"},
    {kSoundStrengthenVarik, "MainUI/sound/qianghua_varik.ogg"},
    {kSoundStrengthenKaqor, "MainUI/sound/qianghua_kaqor.ogg"},
    {kSoundStrengthenKazeth, "MainUI/sound/qianghua_kazeth.ogg"},
};

constexpr SoundRow kMusicTable[] = {
    {kMusicTitle, "MainUI/sound/menu2.mp3"},
    {kMusicMenu, "MainUI/sound/xuanrenMusic.ogg"},
    {kMusicBuildingForest, "MainUI/sound/MusicJianZao1.ogg"},
    {kMusicBuildingOcean, "MainUI/sound/MusicJianZao2.ogg"},
};

static_assert(sizeof kEffectTable / sizeof kEffectTable[0] == sizeof kSoundEffectIds / sizeof kSoundEffectIds[0],
              "one file for every effect id");
static_assert(sizeof kMusicTable / sizeof kMusicTable[0] == sizeof kSoundMusicIds / sizeof kSoundMusicIds[0],
              "one file for every music id");

template <size_t N>
const char* lookUp(const SoundRow (&table)[N], int id) {
    for (const SoundRow& row : table)
        if (row.id == id) return row.file;
    return nullptr;
}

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

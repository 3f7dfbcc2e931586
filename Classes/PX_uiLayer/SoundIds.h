// The menu sounds by name: every fixed id that Global::dealSoundEffect and
// Global::dealSoundMusic take (their files are in SoundTables.cpp), and the
// operations both take. The screens name their sounds only through these.
#pragma once

// The `op` argument of dealSoundEffect and dealSoundMusic.
enum SoundOp : int {
    kPreload = 0,
    kPlay = 1,
    kStop = 2,
};

// The effect ids. Gaps in the numbering (34 to 36, 38, 42 to 59) are not ids.
enum SoundEffectId : int {
    kSoundClick = 3,             // the button press of nearly every menu screen and popup
    kSoundBack = 4,              // the title's buttons and Back key, the top bar's back button
    kSoundOpenCou = 5,           // played by nothing
    kSoundOpenPaiHang = 6,       // played by nothing
    kSoundCoinFlies = 7,         // a coin starts flying to the top bar
    kSoundCoinCredited = 8,      // a coin arrives at the top bar; the coin gift is taken
    kSoundDiamondFlies = 9,      // a diamond (or the pre-battle battery) starts flying
    kSoundDiamondCredited = 10,  // a diamond (or the pre-battle battery) arrives
    kSoundGiftShown = 11,        // the level select's coin gift is shown
    kSoundObtain = 12,           // boot preload only
    kSoundBird1 = 13,            // the building screen's bird calls
    kSoundBird2 = 14,
    kSoundStarStamp = 15,     // the victory screen's star stamps
    kSoundStar2 = 16,         // boot preload only
    kSoundStar3 = 17,         // boot preload only
    kSoundHammerKnock2 = 18,  // the building screen's animation events
    kSoundHammerKnock = 19,
    kSoundVictoryKaqor = 20,  // the victory screen's voices, by hero
    kSoundVictoryKazeth = 21,
    kSoundVictoryBrannoc = 22,
    kSoundDefeat = 23,        // the defeat screen
    kSoundPopupOpen = 24,     // a popup opens
    kSoundPopupClose = 25,    // a popup closes
    kSoundTill = 26,          // the building screen's build animations
    kSoundRain = 27,          // the building screen's rain
    kSoundSlowDown = 28,      // the chapter star-chest popup
    kSoundYear = 29,          // boot preload only
    kSoundRewardShown = 30,   // a reward is shown (daily reward, red envelopes)
    kSoundBuildingTone = 31,  // boot preload only
    kSoundCheer1 = 32,        // a building is upgraded
    kSoundCheer2 = 33,
    kSoundPet1 = 37,  // the pet screen, one voice per pet
    kSoundPet2 = 39,
    kSoundPet3 = 40,
    kSoundPet4 = 41,
    kSoundHeroVoice1 = 60,  // the hero select's carousel voices
    kSoundHeroVoice2 = 61,
    kSoundHeroVoice3 = 62,
    kSoundHeroVoice4 = 63,
    kSoundHeroVoice5 = 64,
    kSoundHeroVoice6 = 65,
    kSoundWelcome = 66,        // boot preload only
    kSoundUnlocked = 67,       // a hero, a pet or a gift pack is unlocked or taken
    kSoundEquip = 68,          // the pet screen's purchase
    kSoundLevelUp = 69,        // a hero levels up or stars up
    kSoundCoinButton = 70,     // the top bar's coin button
    kSoundDiamondButton = 71,  // the top bar's diamond button
    kSoundStaminaPlus = 72,    // the pre-battle popup's stamina, the building screen's field
    kSoundPromote = 73,        // the hero select's upgrade buttons
    kSoundStrengthenVarik = 74,
    kSoundStrengthenKaqor = 75,
    kSoundStrengthenKazeth = 76,
};

// The music ids.
enum SoundMusicId : int {
    kMusicTitle = 77,           // the title menu
    kMusicMenu = 78,            // hero select, level-up, level select, red envelopes, victory
    kMusicBuildingForest = 79,  // the building screen, forest page
    kMusicBuildingOcean = 80,   // the building screen, ocean page
};

// Every effect id and every music id, in order.
// clang-format off
constexpr SoundEffectId kSoundEffectIds[] = {
    kSoundClick,           kSoundBack,             kSoundOpenCou,         kSoundOpenPaiHang,   kSoundCoinFlies,
    kSoundCoinCredited,    kSoundDiamondFlies,     kSoundDiamondCredited, kSoundGiftShown,     kSoundObtain,
    kSoundBird1,           kSoundBird2,            kSoundStarStamp,       kSoundStar2,         kSoundStar3,
    kSoundHammerKnock2,    kSoundHammerKnock,      kSoundVictoryKaqor,    kSoundVictoryKazeth, kSoundVictoryBrannoc,
    kSoundDefeat,          kSoundPopupOpen,        kSoundPopupClose,      kSoundTill,          kSoundRain,
    kSoundSlowDown,        kSoundYear,             kSoundRewardShown,     kSoundBuildingTone,  kSoundCheer1,
    kSoundCheer2,          kSoundPet1,             kSoundPet2,            kSoundPet3,          kSoundPet4,
    kSoundHeroVoice1,      kSoundHeroVoice2,       kSoundHeroVoice3,      kSoundHeroVoice4,    kSoundHeroVoice5,
    kSoundHeroVoice6,      kSoundWelcome,          kSoundUnlocked,        kSoundEquip,         kSoundLevelUp,
    kSoundCoinButton,      kSoundDiamondButton,    kSoundStaminaPlus,     kSoundPromote,       kSoundStrengthenVarik,
    kSoundStrengthenKaqor, kSoundStrengthenKazeth,
};
// clang-format on
constexpr SoundMusicId kSoundMusicIds[] = {kMusicTitle, kMusicMenu, kMusicBuildingForest, kMusicBuildingOcean};

static_assert(sizeof kSoundEffectIds / sizeof kSoundEffectIds[0] == 52, "52 effect ids");
static_assert(sizeof kSoundMusicIds / sizeof kSoundMusicIds[0] == 4, "4 music ids");

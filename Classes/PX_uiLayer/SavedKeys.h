// The names of everything the game keeps across launches, in both stores, and
// the first-run step that gives every kept value its start value.
//
// Key/value store (Global::openToskSql ... closeToskSql): decimal integers as
// text. Preferences store (engine::UserDefault): integers, and the one flag
// "initProps" that marks the first run as done. A key with a number is formed
// from its pattern with formatKey ("LevelNum%d", 3 -> "LevelNum3").
#pragma once

#include <string>

namespace SavedKeys {

// --- key/value store ---------------------------------------------------------
constexpr const char* AggressivityNum = "AggressivityNum%d";  // hero 1-6, attack stat
constexpr const char* CiTangLevel = "CiTangLevel";            // building levels 0-3
constexpr const char* FengCheLevel = "FengCheLevel";
constexpr const char* TuDiLevel = "TuDiLevel";
constexpr const char* HuaTiLevel = "HuaTiLevel";
constexpr const char* XiGuaLevel = "XiGuaLevel";
constexpr const char* ZhangYuLevel = "ZhangYuLevel";
// The building whose keys are spent and whose level is not saved yet:
// (building 0-5 + 1) * 10 + the level it reaches; 0 when no build runs.
constexpr const char* JianZaoZhong = "JianZaoZhong";
constexpr const char* Continue = "continue";            // daily reward streak 0-7
constexpr const char* CW_JieSuo = "CW_JieSuo%d";        // pet 1-4 owned
constexpr const char* CW_ZhuangBei = "CW_ZhuangBei%d";  // pet 1-4 equipped
constexpr const char* DayMr = "dayMr";                  // daily reward: last claim
constexpr const char* MonthMr = "monthMr";
constexpr const char* YearMr = "yearMr";
constexpr const char* DefenseNum = "DefenseNum%d";          // hero 1-6, defence stat
constexpr const char* PlayerHP = "PlayerHP%d";              // hero 1-6, hit-point stat
constexpr const char* Game_CiTieNum = "Game_CiTieNum";      // magnets
constexpr const char* Game_HongBaoNum = "Game_HongBaoNum";  // red envelopes
constexpr const char* Game_YaoShi = "Game_YaoShi";          // keys (building currency)
constexpr const char* GameTiLi = "GameTiLi";                // stamina 0-120
constexpr const char* GameZhiYin = "GameZhiYin";            // tutorial step 0-17
constexpr const char* JiaoSeSuiPian = "JiaoSeSuiPian%d";    // fragment pool 1-3
constexpr const char* LevelNum = "LevelNum%d";              // hero 1-6 level 1-5
constexpr const char* LevelUnlock = "LevelUnlock";          // highest unlocked level
constexpr const char* PlayerXingJi = "PlayerXingJi%d";      // hero 1-6 star grade 0-3
constexpr const char* ReviveTimes = "ReviveTimes";          // free revives used 0-3
constexpr const char* TiLi_Nian = "TiLi_Nian";              // stamp of the stamina clock
constexpr const char* TiLi_Yue = "TiLi_Yue";
constexpr const char* TiLi_Ri = "TiLi_Ri";
constexpr const char* TiLi_Shi = "TiLi_Shi";
constexpr const char* TiLi_Fen = "TiLi_Fen";
constexpr const char* TiLi_Miao = "TiLi_Miao";
constexpr const char* TiliFenNum = "TiliFenNum";    // stamina countdown minutes 0-5
constexpr const char* TiliMiaoNum = "TiliMiaoNum";  // and seconds 0-59
constexpr const char* Xing5Num = "xing5Num%d";      // chapter 1-10 star chests
constexpr const char* Xing10Num = "xing10Num%d";
constexpr const char* Xing15Num = "xing15Num%d";
constexpr const char* Xing1Guan = "Xing1Guan%d";  // level 1-50 flags
constexpr const char* Xing2Guan = "Xing2Guan%d";
constexpr const char* Xing3Guan = "Xing3Guan%d";
constexpr const char* XingUnlock = "XingUnlock%d";  // level best stars 0-3

// --- preferences store ---------------------------------------------------------
constexpr const char* Diertian = "diertian";
constexpr const char* Game_DaZhao = "Game_DaZhao%dNum";  // ultimate items 1-3
constexpr const char* Game_DaZhao1Num = "Game_DaZhao1Num";
constexpr const char* Game_DaZhao2Num = "Game_DaZhao2Num";
constexpr const char* Game_DaZhao3Num = "Game_DaZhao3Num";
constexpr const char* Game_HuDunNum = "Game_HuDunNum";                // shields
constexpr const char* Game_JinBiNum = "Game_JinBiNum";                // coins
constexpr const char* Game_ZhangJieSuccer = "Game_ZhangJie%dSuccer";  // chapter 1-5 shown
constexpr const char* Game_ZuanShiNum = "Game_ZuanShiNum";            // diamonds
constexpr const char* Genghuan = "genghuan";
constexpr const char* HongBaoGongNeng = "HongBaoGongNeng";
constexpr const char* InitProps = "initProps";  // bool: first run done
constexpr const char* JieSuo = "JieSuo%d";      // hero 1-6 unlocked
constexpr const char* ShengJiGongNengJieSuo = "ShengJiGongNengJieSuo";
constexpr const char* UnClockJianZao2 = "UnClockJianZao2";
constexpr const char* WanJu_Ri = "WanJu_Ri";
constexpr const char* WanJuLingMei = "WanJuLingMei";
// Number of the last grant written to the preferences (SaveGrant.h).
constexpr const char* GrantApplied = "grantApplied";

// A numbered key: the pattern's "%d" replaced by the decimal number.
std::string formatKey(const char* pattern, int number);

// A stored value as a number: the leading decimal integer of the text (as
// atoi reads it), held to the int range; 0 when the text starts with none.
int storedInt(const std::string& text);
// The same held to [low, high]: for values used as counts or indices.
int storedInt(const std::string& text, int low, int high);

// The first-run step: on the first boot after installation (no "initProps"
// yet), or when the database had to be started anew or salvaged, writes the
// start values of both stores. The key/value defaults go in one transaction
// and only where a key has no row yet, so a boot whose preferences were lost
// keeps the progress saved in the database; once that transaction is on
// disk, the preference defaults (again only where missing) and "initProps"
// go in one write of the preferences file. A boot cut short, or one whose
// write or sync fails at any step, leaves the mark unwritten and runs the
// step again at the next boot.
void writeFirstRunDefaults();

// Asks the host for the five device identifiers (every boot).
void requestDeviceIdentifiers();

}  // namespace SavedKeys

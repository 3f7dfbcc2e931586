// The hero stat tables that the progression screens, hero select and the
// pre-battle popup share: attack, defence and hit points by hero and level,
// the combat power by hero and level, and the price of the next level-up;
// with the rules by which the five saved values of a hero are read.
//
// Every table is row by row, one row per hero (row RenWu_ID - 1). Heroes are
// 1 to 6 (4 to 6 the armoured forms of 1 to 3), levels 1 to 5. The stat
// tables carry ten levels: 6 to 9 are read by nothing, and level 10 is the
// base of the maximum-star values. The look-up functions clamp the hero to
// 1..6 and the level to the table's range, so a damaged saved value never
// reads outside a table.
#pragma once

constexpr int kHeroCount = 6;
constexpr int kHeroMaxLevel = 5;
constexpr int kStatLevels = 10;
constexpr int kPowerLevels = 5;
constexpr int kPriceLevels = 9;

// Index of hero h at level l: (h - 1) * 10 + l - 1.
extern const int _AggressivityNum[kHeroCount * kStatLevels];
extern const int _defenseNum[kHeroCount * kStatLevels];
extern const int _playerHPNum[kHeroCount * kStatLevels];
// Index (h - 1) * 5 + l - 1. Depends on hero and level only, never on the
// star grade.
extern const int JiaoSeZhanLiNum[kHeroCount * kPowerLevels];
// Price of the level-up from level l to l + 1, index (h - 1) * 9 + l - 1;
// only the first four entries of a row are prices anyone pays.
extern const int needNum[kHeroCount * kPriceLevels];

namespace HeroStats {

enum class Stat { Attack, Defense, HitPoints };
enum class Currency { Coins, Diamonds };

struct LevelUpPrice {
    int amount;
    Currency currency;
};

int clampHero(int hero);
// The base type 1 to 3 of a hero (heroes 1 and 4, 2 and 5, 3 and 6 share
// one): the hero's fragment pool and its side weapon.
int baseType(int hero);
// 1 to 5.
int clampLevel(int level);

// The table entry of a stat for a hero at level 1 to 10.
int statAt(Stat stat, int hero, int level);
// The hero's combat power at level 1 to 5.
int combatPower(int hero, int level);
// The price of the level-up from `level` (1 to 4): coins from levels 1 and 2
// ("Game_JinBiNum"), diamonds from levels 3 and 4 ("Game_ZuanShiNum"). Level
// 5 and above have no next level: {0, Diamonds}, and callers offer none.
LevelUpPrice levelUpPrice(int hero, int level);
// The level-10 entry multiplied by 1.5 three times, truncated to an integer
// after each multiplication (the stats at the highest star grade).
int maxStarValue(Stat stat, int hero);

// How the saved values read: a level of 1 or less reads as 1; a star grade of
// 0 or less as 0; a current stat that is not greater than the hero's level-1
// entry as that entry. Nothing is written back: a level above 5 stays as it
// is and only the table look-ups clamp it.
int readLevel(int storedLevel);
int readStarGrade(int storedGrade);
int readStat(Stat stat, int hero, int storedValue);

}  // namespace HeroStats

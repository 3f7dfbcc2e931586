/*
 * Holds the three missions of each level as pairs of a mission kind and a number, and turns a kind
 * into its picture's path and the x of the number label on it. A caller takes a level's row from
 * forLevel and passes the kinds in it to the other two functions.
 */
#include "menus/levelflow/LevelMissions.h"

#include <cstdio>

// clang-format off
const MissionLine levelMissions[kLevelsWithMissions][kMissionsPerLevel] = {
    /*  1 */ {{1, 0},       {2, 0},       {3, 0}},
    /*  2 */ {{6, 2},       {2, 0},       {3, 0}},
    /*  3 */ {{16, 4000},   {16, 6000},   {16, 7000}},
    /*  4 */ {{10, 4},      {2, 0},       {3, 0}},
    /*  5 */ {{17, 0},      {2, 0},       {3, 0}},
    /*  6 */ {{1, 0},       {2, 0},       {3, 0}},
    /*  7 */ {{18, 5},      {18, 3},      {19, 0}},
    /*  8 */ {{10, 4},      {2, 0},       {3, 0}},
    /*  9 */ {{6, 2},       {2, 0},       {3, 0}},
    /* 10 */ {{20, 70},     {20, 55},     {20, 50}},
    /* 11 */ {{21, 30},     {21, 35},     {21, 40}},
    /* 12 */ {{1, 0},       {2, 0},       {3, 0}},
    /* 13 */ {{3, 0},       {22, 0},      {23, 0}},
    /* 14 */ {{24, 4},      {2, 0},       {3, 0}},
    /* 15 */ {{25, 0},      {2, 0},       {3, 0}},
    /* 16 */ {{1, 0},       {2, 0},       {3, 0}},
    /* 17 */ {{6, 2},       {2, 0},       {3, 0}},
    /* 18 */ {{16, 6500},   {16, 7500},   {16, 9000}},
    /* 19 */ {{10, 4},      {2, 0},       {3, 0}},
    /* 20 */ {{26, 0},      {2, 0},       {28, 0}},
    /* 21 */ {{18, 3},      {2, 0},       {19, 0}},
    /* 22 */ {{10, 4},      {2, 0},       {27, 0}},
    /* 23 */ {{1, 0},       {2, 0},       {27, 0}},
    /* 24 */ {{6, 3},       {2, 0},       {27, 0}},
    /* 25 */ {{29, 70},     {29, 50},     {29, 45}},
    /* 26 */ {{21, 40},     {21, 50},     {21, 60}},
    /* 27 */ {{1, 0},       {2, 0},       {27, 0}},
    /* 28 */ {{16, 6500},   {16, 7500},   {16, 9000}},
    /* 29 */ {{24, 5},      {2, 0},       {27, 0}},
    /* 30 */ {{30, 0},      {2, 0},       {27, 0}},
};
// clang-format on

namespace LevelMissions {

namespace {

// The number label's x on its picture, as an offset from the picture's width.
struct NumberPlace {
    int missionKind;
    float offset;
};

// Lists the kinds that have a number other than 0 in the table above; a new kind with a number
// needs an entry here too.
const NumberPlace kNumberPlaces[] = {
    {6, -97}, {10, -43}, {16, 3}, {18, 3}, {20, -155}, {21, -83}, {24, -77}, {29, -118},
};

}  // namespace

// Points at the first of three lines, with levels counted from 1: level 30 gives row 29, while 0
// and 31 give null.
const MissionLine* forLevel(int level) {
    if (level < 1 || level > kLevelsWithMissions) return nullptr;
    return levelMissions[level - 1];
}

std::string pictureFor(int missionKind) {
    // The longest int takes 11 characters, which makes 43 bytes with the ending zero, so the path
    // fits.
    char name[48];
    std::snprintf(name, sizeof name, "MainUI/NewRenWu/youxi_renwu%d.png", missionKind);
    return name;
}

// On a picture 200 wide, kind 6 gives 103 and kind 16 gives 203, just past the right edge.
float numberX(int missionKind, float pictureWidth) {
    for (const NumberPlace& place : kNumberPlaces) {
        if (place.missionKind == missionKind) return pictureWidth + place.offset;
    }
    // A kind without an entry gets the picture's right edge.
    return pictureWidth;
}

}  // namespace LevelMissions

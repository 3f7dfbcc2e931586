// The plain process-wide variables through which the screens hand the chosen
// battle to the battle, and through which every battle object shares the
// running battle's state (hit points, score, clocks, mission counters). The
// battle root sets most of them when a battle opens, the HUD resets the rest;
// the objects that change them do so where the event happens. Engine thread
// only.
#pragma once

// The chosen hero RenWu_ID, pet ChongWu_ID and level Game_GuanKa.
#include "PX_uiLayer/ScreenGlobals.h"

// The title menu's music-and-sound switch; the battle plays nothing while it
// is off. Not saved: true at every launch.
extern bool ShengYin;

// ---- the running battle ---------------------------------------------------------
// The level being played. Before the first battle of a launch it holds 3; the
// firing preview writes 100 (or -1 without a background). The battle root
// picks its music from the parity of the value left by the previous battle.
extern int currentLevelID;
// The level number the menus give the tutorial.
constexpr int kTutorialLevel = 99;
// The hero of the running battle (the tutorial always plays hero 1).
extern int currentPlayerID;
// Enemy hit-point factor: level x 0.2 + 1, 1.0 in the tutorial.
extern float npcHpRate;
// The hero's hit points, 0 to 5; heart i shows while i < playerHp.
extern float playerHp;
extern int currentScoreNum;
extern int currentGoldNum;
extern int currentHongBaoNum;
// Stars of the running battle; the goal check grants the first.
extern int stars_now;
// Seconds left of the magnet, the double fire and the ultimate.
extern float timeOfMagnet;
extern float timeOfDoubleFire;
extern float timeOfDaZhao;
// The hero may be dragged.
extern bool isPlayerMove;
// The HUD's buttons answer (from the start of the fight to the level's end).
extern bool btnDown;
// True while a battle is running (set by the level director when a level
// starts, cleared by the result screens and by quitting); the host's pause
// and resume act only while it is set.
extern bool isInLevel;
// The firing preview runs: player bullets skip their hit tests.
extern bool zhanShiNow;
// The endless mode; nothing sets it, so it is false in every battle.
extern bool wuJin;
// Factor of every background column's scroll speed, ramped by the director.
extern float BeiJingSpeed;

// ---- mission counters (raised where the event happens, reset by the HUD) -------
extern int RWMB_numOfEnemyTaoPao;  // enemies that escaped off the screen
extern int RWMB_numOfHelp;         // captives freed
extern int RWMB_numOfCuiHun;       // rescue rings completed
extern int RWMB_numOfShouJi;       // balloons collected
extern int RWMB_secondOfTongGuan;  // seconds taken by the level
extern bool RWMB_playerHadBeHurt;  // the hero lost a hit point in this level

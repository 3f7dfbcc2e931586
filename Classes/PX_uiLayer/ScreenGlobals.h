// The screen-parameter globals: how one screen tells the next what to show.
// The opening screen sets them, the opened screen's init reads them. None is
// saved; each starts from its initial value at launch.
#pragma once

// The hero chosen on the hero select (1-6).
extern int RenWu_ID;
// The pet shown on the pet screen (1-4).
extern int ChongWu_ID;
// The level chosen on the level select (1-50; 99 is the tutorial level).
extern int Game_GuanKa;
// The chapter page that the level select shows. The pre-battle popup sets it
// from the highest unlocked level, five levels to a chapter (1-10).
extern int Game_ZhangJie;
// 1: the next menu screen that is built starts its own music.
extern int MainMenu_music_type;
// Where the level-up screen returns to: 1 hero select, 2 the level select.
extern int ShengJiLayer_type;
// 1 once the level select has shown the building-activity notice in this run.
extern int xuanguan_tanJianZaoHuoDong;

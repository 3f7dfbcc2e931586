/*
 * Holds the single definition of each screen parameter; selections start at 1, their lowest valid
 * number.
 */
#include "PX_uiLayer/ScreenGlobals.h"

int RenWu_ID = 1;
int ChongWu_ID = 1;
int Game_GuanKa = 1;
int Game_ZhangJie = 1;
int MainMenu_music_type = 1;
int ShengJiLayer_type = 1;
int xuanguan_tanJianZaoHuoDong = 0;

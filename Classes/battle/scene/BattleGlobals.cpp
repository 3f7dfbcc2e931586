// Definitions and start values of the battle hand-over and battle-state
// variables (see BattleGlobals.h).
#include "battle/scene/BattleGlobals.h"

bool ShengYin = true;

int currentLevelID = 3;
int currentPlayerID = 3;
float npcHpRate = 0.0f;
float playerHp = 0.0f;
int currentScoreNum = 0;
int currentGoldNum = 0;
int currentHongBaoNum = 0;
int stars_now = 0;
float timeOfMagnet = 0.0f;
float timeOfDoubleFire = 0.0f;
float timeOfDaZhao = 0.0f;
// Cleared by QOM_zhiYin while a tutorial hint is up.
bool isPlayerMove = true;
bool btnDown = false;
bool isInLevel = false;
bool zhanShiNow = false;
bool wuJin = false;
float BeiJingSpeed = 1.0f;

// Initialised once per program run, not per battle. MissionTally::ofBattle reads the escape,
// balloon and hurt values, so whatever an earlier battle left in them would count towards the next
// one's stars.
int RWMB_numOfEnemyTaoPao = 0;
int RWMB_numOfHelp = 0;
int RWMB_numOfCuiHun = 0;
int RWMB_numOfShouJi = 0;
int RWMB_secondOfTongGuan = 0;
bool RWMB_playerHadBeHurt = false;

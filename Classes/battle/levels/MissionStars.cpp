/*
 * Freezes the battle's mission globals into a tally, then turns that tally and the stars already
 * earned into a final count chosen by level. The second function reads nothing but its arguments,
 * so the globals matter only at the moment ofBattle copies them.
 */
#include "battle/levels/MissionStars.h"

#include "battle/scene/BattleGlobals.h"

namespace Vantor {

MissionTally MissionTally::ofBattle(int secondsLeft) {
    MissionTally tally;
    tally.hurt = RWMB_playerHadBeHurt;
    tally.escaped = RWMB_numOfEnemyTaoPao;
    tally.score = currentScoreNum;
    tally.balloons = RWMB_numOfShouJi;
    tally.secondsLeft = secondsLeft;
    return tally;
}

int starsWithExtraMissions(int level, int stars, const MissionTally& tally) {
    const bool unhurt = !tally.hurt;
    const int escaped = tally.escaped;
    const int score = tally.score;
    const int balloons = tally.balloons;
    const int secondsLeft = tally.secondsLeft;
    // Cases that sum build on stars, so the total stays within 3 only if stars is at most 1 on
    // entry. Level 1 with stars 1, unhurt and 6 escaped gives 1 + 1 + 0 = 2.
    switch (level) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 8:
        case 9:
        case 12:
        case 14:
        case 15:
        case 16:
        case 17:
        case 19:
            return stars + (unhurt ? 1 : 0) + (escaped <= 5 ? 1 : 0);
        case 3:
            // One score can meet both limits, and both are strict: with stars 1, 6000 gives 1,
            // 6500 gives 2 and 7001 gives 3.
            return stars + (score > 6000 ? 1 : 0) + (score > 7000 ? 1 : 0);
        case 7:
        case 13:
            // The stricter test has to come first, since 0 escaped also passes the next one and
            // would return 2.
            if (escaped <= 0) return 3;
            if (escaped <= 2) return 2;
            return stars;
        case 10:
            if (secondsLeft > 19) return 3;
            if (secondsLeft > 14) return 2;
            return stars;
        case 11:
            if (balloons > 39) return 3;
            if (balloons > 34) return 2;
            return stars;
        case 18:
        case 28:
            return stars + (score > 7500 ? 1 : 0) + (score > 9000 ? 1 : 0);
        case 20:
            return stars + (unhurt ? 1 : 0) + (escaped <= 3 ? 1 : 0);
        case 21:
            return stars + (escaped <= 0 ? 1 : 0) + (unhurt ? 1 : 0);
        case 22:
        case 23:
        case 24:
        case 27:
        case 29:
        case 30:
            return stars + (unhurt ? 1 : 0) + (escaped <= 0 ? 1 : 0);
        case 25:
            if (secondsLeft > 24) return 3;
            if (secondsLeft > 19) return 2;
            return stars;
        case 26:
            if (balloons > 59) return 3;
            if (balloons > 49) return 2;
            return stars;
        case kTutorialLevel:
            return 3;
        // A level without a case keeps its stars unchanged.
        default:
            return stars;
    }
}

}  // namespace Vantor

/*
 * Copies a run of steps to another place in the step numbering, keeping row order, frame rules and
 * calls.
 */
#include "battle/levels/StepReplay.h"

namespace Vantor {

LevelScript replaySteps(const LevelScript& script, int first, int last, int again) {
    LevelScript rows;
    for (const ScriptRow& row : script) {
        if (row.step < first || row.step > last) continue;
        ScriptRow copy = row;
        // With first 5 and again 12, step 6 becomes 13.
        copy.step = row.step - first + again;
        rows.push_back(copy);
    }
    return rows;
}

}  // namespace Vantor

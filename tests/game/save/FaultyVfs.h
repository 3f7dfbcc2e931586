// A default SQLite file layer for tests that passes everything through to the
// real one and can, from the Nth step that changes a file on (a write, a
// truncate, a sync or a delete), end the process as a kill would, or fail the
// writes as a full disk does, or fail that one step alone. The steps the game
// takes on files outside SQLite (syncs, renames and links: FaultyFiles.cpp)
// are counted in the same sequence.
#pragma once

namespace savetest {

enum class Fault {
    None,
    KillBefore,  // _exit just before step N
    KillAfter,   // _exit just after step N
    DiskFull,    // writes and truncates from step N on fail with SQLITE_FULL
    FailOnce,    // step N alone fails (a write, sync, delete, rename: whatever it is)
};

// Registers the layer as the default (once per process). Connections opened
// before keep the layer they were opened with.
void installFaultyVfs();
// Counting starts again at 1 with each call.
void armFault(Fault fault, int step);
void disarmFault();
// Steps seen since the last armFault(): all of them, and those of SQLite's
// files alone.
int stepsSeen();
int databaseStepsSeen();

// For the file steps outside SQLite: counts one; true when it must fail.
// finishStep() ends the process when the fault is a kill after this step.
bool countStep();
void finishStep();

// SQLite's look-ups of its files (opens, reads, locks, size and existence
// checks) since the last call, whether or not a fault is armed.
int takeFileAccesses();

}  // namespace savetest

/*
 * Wraps SQLite's default file layer so that a chosen step can fail or end the process. Opening a
 * file puts a wrapper in front of the real one, and its methods forward to the real methods. Calls
 * that change a file pass through step() before the work and stepDone() after it, sharing one
 * counter with the steps reported through countStep() and finishStep(). Install before opening
 * connections, then arm, run, and read the counts, which disarming leaves in place.
 */
#include "FaultyVfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace savetest {
namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs faultyVfs;
Fault armed = Fault::None;
int faultStep = 0;
int seen = 0;
int outsideSeen = 0;  // steps of the game's own file calls
int accesses = 0;

// SQLite only knows the base part, so it must stay the first member for the casts to hold. The
// real file's own bytes follow this struct in the same allocation.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

// Counts a step; true when a write of it must fail as on a full disk (or the
// step must fail alone).
bool step() {
    if (armed == Fault::None) return false;
    ++seen;
    if (armed == Fault::KillBefore && seen == faultStep) _exit(0);
    // With step 3 chosen, DiskFull gives true for 3, 4, 5 and so on, FailOnce for 3 alone.
    return (armed == Fault::DiskFull && seen >= faultStep) || (armed == Fault::FailOnce && seen == faultStep);
}
// Whether the step just counted is the one that fails alone.
bool failsAlone() {
    return armed == Fault::FailOnce && seen == faultStep;
}
// Must run before another step is counted, since it compares the current count with the chosen
// step.
int stepDone(int rc) {
    if (armed == Fault::KillAfter && seen == faultStep) _exit(0);
    return rc;
}

int fileClose(sqlite3_file* file) {
    int rc = real(file)->pMethods->xClose(real(file));
    return rc;
}
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    ++accesses;
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (step()) return failsAlone() ? SQLITE_IOERR_WRITE : SQLITE_FULL;
    return stepDone(real(file)->pMethods->xWrite(real(file), buffer, amount, offset));
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (step()) return failsAlone() ? SQLITE_IOERR_TRUNCATE : SQLITE_FULL;
    return stepDone(real(file)->pMethods->xTruncate(real(file), size));
}
int fileSync(sqlite3_file* file, int flags) {
    // step() comes first because it does the counting. On a full disk it may return true, yet the
    // sync still runs: only FailOnce stops it.
    if (step() && failsAlone()) return stepDone(SQLITE_IOERR_FSYNC);
    return stepDone(real(file)->pMethods->xSync(real(file), flags));
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    ++accesses;
    return real(file)->pMethods->xFileSize(real(file), size);
}
int fileLock(sqlite3_file* file, int level) {
    ++accesses;
    return real(file)->pMethods->xLock(real(file), level);
}
int fileUnlock(sqlite3_file* file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
}
int fileCheckReservedLock(sqlite3_file* file, int* out) {
    ++accesses;
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    return real(file)->pMethods->xFileControl(real(file), op, arg);
}
int fileSectorSize(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

// Version 1: no shared memory and no memory mapping, which a rollback
// journal does not need.
const sqlite3_io_methods kMethods = {
    1,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    ++accesses;
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    // Zeroed so that a failed open which sets no methods leaves a null pointer for the check
    // below.
    std::memset(faulty->real, 0, static_cast<size_t>(realVfs->szOsFile));
    int rc = realVfs->xOpen(realVfs, name, faulty->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when its open failed, so this mirrors the
    // real file's state.
    faulty->base.pMethods = faulty->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    if (step() && failsAlone()) return stepDone(SQLITE_IOERR_DELETE);
    return stepDone(realVfs->xDelete(realVfs, name, syncFolder));
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    ++accesses;
    return realVfs->xAccess(realVfs, name, flags, out);
}

}  // namespace

void installFaultyVfs() {
    if (realVfs) return;
    realVfs = sqlite3_vfs_find(nullptr);
    faultyVfs = *realVfs;
    faultyVfs.iVersion = realVfs->iVersion;
    // SQLite allocates this many bytes per file: the wrapper plus the real file behind it.
    faultyVfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + realVfs->szOsFile;
    faultyVfs.zName = "faulty";
    faultyVfs.pNext = nullptr;
    faultyVfs.xOpen = vfsOpen;
    faultyVfs.xDelete = vfsDelete;
    faultyVfs.xAccess = vfsAccess;
    sqlite3_vfs_register(&faultyVfs, 1);
}

void armFault(Fault fault, int stepNumber) {
    armed = fault;
    faultStep = stepNumber;
    seen = 0;
    outsideSeen = 0;
}

void disarmFault() {
    armed = Fault::None;
}

int stepsSeen() {
    return seen;
}

// With 10 steps seen, 3 of them outside SQLite, this gives 7.
int databaseStepsSeen() {
    return seen - outsideSeen;
}

bool countStep() {
    if (armed != Fault::None) ++outsideSeen;
    // A full disk does not fail these steps, but they still advance the count.
    return step() && armed == Fault::FailOnce;
}

void finishStep() {
    stepDone(0);
}

int takeFileAccesses() {
    int n = accesses;
    accesses = 0;
    return n;
}

}  // namespace savetest

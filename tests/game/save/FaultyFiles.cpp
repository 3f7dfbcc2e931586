// The game's own file steps outside SQLite (the preferences' and the
// salvage's syncs, renames and links), taken over in this test program so
// that the faults of FaultyVfs.h reach them too: each call is one step of the
// same sequence, and a failing step fails with EIO as a bad disk does. With a
// trace on, each step is also written down (a sync with the path of its file).
#include "FaultyFiles.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "FaultyVfs.h"

namespace {

std::vector<std::string>* trace = nullptr;

template <class Function>
Function realFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd) {
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string("?");
}

void note(const std::string& step) {
    if (trace) trace->push_back(step);
}

// One file step: written down, failed with EIO when its turn has come, or
// else run.
template <class Call>
int fileStep(const std::string& step, Call call) {
    note(step);
    if (savetest::countStep()) {
        errno = EIO;
        return -1;
    }
    int rc = call();
    savetest::finishStep();
    return rc;
}

}  // namespace

namespace savetest {

void traceFileSteps(std::vector<std::string>* steps) {
    trace = steps;
}

}  // namespace savetest

extern "C" int fsync(int fd) {
    static auto real = realFunction<int (*)(int)>("fsync");
    return fileStep("sync " + pathOf(fd), [&] { return real(fd); });
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto real = realFunction<int (*)(const char*, const char*)>("rename");
    return fileStep(std::string("rename ") + from + " " + to, [&] { return real(from, to); });
}

extern "C" int link(const char* from, const char* to) noexcept {
    static auto real = realFunction<int (*)(const char*, const char*)>("link");
    return fileStep(std::string("link ") + from + " " + to, [&] { return real(from, to); });
}

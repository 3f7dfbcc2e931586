#include "base/Clock.h"

#include <atomic>

namespace engine {
namespace {

// While fixed, "local time" is stored as if it were UTC so that tests do not
// depend on the machine's time zone.
std::atomic<bool> fixedClock{false};
std::atomic<int64_t> fixedSeconds{0};

}  // namespace

int64_t Clock::now() {
    if (fixedClock.load()) return fixedSeconds.load();
    return static_cast<int64_t>(std::time(nullptr));
}

std::tm Clock::localTime() {
    std::tm result{};
    std::time_t t = static_cast<std::time_t>(now());
    if (fixedClock.load()) {
        gmtime_r(&t, &result);
    } else {
        localtime_r(&t, &result);
    }
    return result;
}

void Clock::setLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    fixedSeconds.store(static_cast<int64_t>(timegm(&tm)));
    fixedClock.store(true);
}

void Clock::advance(int64_t seconds) {
    if (!fixedClock.load()) {
        fixedSeconds.store(static_cast<int64_t>(std::time(nullptr)));
        fixedClock.store(true);
    }
    fixedSeconds.fetch_add(seconds);
}

void Clock::useRealTime() {
    fixedClock.store(false);
}

bool Clock::isFixed() {
    return fixedClock.load();
}

}  // namespace engine

// The local clock. Real time by default; tests set a fixed local time and move
// it by hand.
#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

class Clock {
public:
    // Seconds since the epoch.
    static int64_t now();
    // Broken-down local time of now().
    static std::tm localTime();

    // Fixes the clock at this local date and time (month 1-12); it stays there
    // until advanced or released.
    static void setLocal(int year, int month, int day, int hour, int minute, int second);
    static void advance(int64_t seconds);
    static void useRealTime();
    static bool isFixed();
};

}  // namespace engine

/*
 * Cuts seconds into minutes, seconds and thousandths by truncation, not rounding: 83.5 gives
 * 01:23.500. There is no hours field, so minutes run past 59.
 */
#include "game/city/Timer.h"

std::string Timer::TimeToString(float seconds) {
    int minutes = int(seconds / 60);
    int secs = int(seconds - 60.f * float(minutes));
    int millis = int((seconds - float(int(seconds))) * 1000);
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string ms = (millis < 10 ? "00" : millis < 100 ? "0" : "") + std::to_string(millis);
    return two(minutes) + ":" + two(secs) + "." + ms;
}

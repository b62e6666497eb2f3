#pragma once
// Race times as the race display and the results show them: "mm:ss.mmm".
#include <string>

class Timer {
public:
    static std::string TimeToString(float seconds);
    static std::string ZeroTime() { return "00:00.000"; }
    static std::string NullTime() { return "--:--.---"; }
};

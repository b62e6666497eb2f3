#pragma once
// The extra exhaust tips each car offers, per rear bumper.
#include <string_view>

class CarExhaustTips {
public:
    // 0 when the car or the bumper is not in the table.
    static int Count(std::string_view carName, int bumperIndex);
    // The tip model number, -1 when the car, the bumper or the tip is not in the table.
    static int Get(std::string_view carName, int bumperIndex, int tipIndex);
    // Rear bumpers listed for the car (0 when unknown).
    static int BumperCount(std::string_view carName);
};

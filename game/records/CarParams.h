#pragma once
// The car catalogue: 25 car ids in a fixed, ranked order, with the rival braking time of each.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CarParams {
public:
    static constexpr int kCount = 25;

    struct Entry {
        std::string_view id;
        float brakeTime100;
    };
    static const std::array<Entry, kCount>& Cars();

    // Index of the id; unknown ids log an error and give the last index.
    static std::int32_t GetCarIdByName(std::string_view carName);
    // The id at an index; outside the list logs a warning and gives "impreza".
    static std::string GetCarNameById(std::int32_t id);
    static float GetBrakeTime100ById(std::int32_t id);
    // Whether the name is in the catalogue (no log).
    static bool Contains(std::string_view carName);
};

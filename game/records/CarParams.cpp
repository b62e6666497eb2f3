/*
 * Looks cars up in one constant table, where a car's id number is its position. Lookups that fail
 * are logged and fall back to the last entry, so callers get a usable result either way.
 */
#include "game/records/CarParams.h"

#include "engine/core/Log.h"

// Reordering or inserting entries renumbers the cars after them, and a new last entry changes the
// fallback.
const std::array<CarParams::Entry, CarParams::kCount>& CarParams::Cars() {
    static constexpr std::array<Entry, kCount> cars{{
        {"celica", 0.7f}, {"cooper_s", 0.7f}, {"eclipse", 0.7f}, {"civic", 0.8f}, {"mx_5", 0.7f},
        {"scion_fr_s", 0.7f}, {"240sx", 0.7f}, {"rx_8", 0.6f}, {"focus_1", 0.7f}, {"s2000", 0.7f},
        {"silvia", 0.7f}, {"rx_7", 0.7f}, {"mustang_gt", 0.7f}, {"integra", 0.7f}, {"skyline_32", 0.7f},
        {"cobra_r", 0.8f}, {"audi_tt", 0.6f}, {"golf_32", 0.6f}, {"lancer_6", 0.6f}, {"bmw_m3_gtr", 0.7f},
        {"350z", 0.7f}, {"supra", 0.7f}, {"skyline_34", 0.7f}, {"lancer_9", 0.6f}, {"impreza", 0.7f},
    }};
    return cars;
}

bool CarParams::Contains(std::string_view carName) {
    for (const auto& c : Cars())
        if (c.id == carName) return true;
    return false;
}

// An unknown name returns 24, the same as a real "impreza"; Contains tells the two apart. The
// match is exact, including case.
std::int32_t CarParams::GetCarIdByName(std::string_view carName) {
    const auto& cars = Cars();
    for (int i = 0; i < kCount; ++i)
        if (cars[i].id == carName) return i;
    engine::Log::Error("GetCarIdByName(): " + std::string(carName) + " desn't exist!");
    return kCount - 1;
}

std::string CarParams::GetCarNameById(std::int32_t id) {
    if (id < 0 || id >= kCount) {
        engine::Log::Warning("GetCarNameById(): " + std::to_string(id) + " desn't exist!");
        return std::string(Cars()[kCount - 1].id);
    }
    return std::string(Cars()[id].id);
}

// An id outside 0 to 24 gives the last entry's 0.7.
float CarParams::GetBrakeTime100ById(std::int32_t id) {
    if (id < 0 || id >= kCount) {
        engine::Log::Warning("GetBrakeTime100ById(): " + std::to_string(id) + " desn't exist!");
        return Cars()[kCount - 1].brakeTime100;
    }
    return Cars()[id].brakeTime100;
}

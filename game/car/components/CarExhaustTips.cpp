/*
 * Answers from one fixed table which exhaust tip models a car has for a given rear bumper. A
 * lookup goes by car name, then by bumper position in the car's row, then by tip position in the
 * list found there. Unknown names and indices outside a list end in 0 or -1.
 */
#include "game/car/components/CarExhaustTips.h"

#include <map>
#include <string>
#include <vector>

namespace {
using Tips = std::vector<int>;
// A tip's position is not its model number: for a bumper with list A, Get with tip 2 returns 4.
// The empty list marks a bumper that exists but has no tips.
const Tips A{1, 2, 4}, B{101, 102, 104}, _{};

const std::map<std::string, std::vector<Tips>, std::less<>>& Table() {
    static const std::map<std::string, std::vector<Tips>, std::less<>> t = {
        {"celica", {A, _, A, A, A, _}},
        {"cooper_s", {A, A, A, A, A}},
        {"eclipse", {A, A, A, A, A, A, _}},
        {"civic", {A, A, A, A, A, _}},
        {"mx_5", {A, A, A, _}},
        {"scion_fr_s", {A, A, A, A}},
        {"240sx", {A, A, A, A, A, A, A}},
        {"rx_8", {B, B, _, B, B, B}},
        {"focus_1", {B, B, A, A, A, A, _}},
        {"s2000", {A, A, A, A, A, _}},
        {"silvia", {A, A, A, A, A, A, A, _}},
        {"rx_7", {A, A, A, A, _}},
        {"mustang_gt", {A, A, A, A, A, A, _}},
        {"integra", {A, A, A, A, A, _}},
        {"skyline_32", {A, A, A, A, A, _}},
        {"cobra_r", {_, _, _, _, _}},
        {"audi_tt", {A, A, A, A, _}},
        {"golf_32", {B, B, B, B, B, B, _}},
        {"lancer_6", {A, A, A, _}},
        {"bmw_m3_gtr", {A, A}},
        {"350z", {A, A, A, A, A, A, A, _}},
        {"supra", {A, A, A, A, A}},
        {"skyline_34", {A, A, A, A, A, A, _}},
        {"lancer_9", {A, A, A, A}},
        {"impreza", {A, A, A, A, A, A, _}},
    };
    return t;
}

const Tips* Find(std::string_view car, int bumper) {
    auto it = Table().find(car);
    // The negative test comes before the cast, since -1 cast to size_t would become a huge number.
    if (it == Table().end() || bumper < 0 || size_t(bumper) >= it->second.size()) return nullptr;
    return &it->second[size_t(bumper)];
}
} // namespace

int CarExhaustTips::Count(std::string_view carName, int bumperIndex) {
    const Tips* t = Find(carName, bumperIndex);
    return t ? int(t->size()) : 0;
}

int CarExhaustTips::Get(std::string_view carName, int bumperIndex, int tipIndex) {
    const Tips* t = Find(carName, bumperIndex);
    // A bumper with the empty list is found, yet each tip index fails here and gives -1.
    if (!t || tipIndex < 0 || size_t(tipIndex) >= t->size()) return -1;
    return (*t)[size_t(tipIndex)];
}

int CarExhaustTips::BumperCount(std::string_view carName) {
    auto it = Table().find(carName);
    return it == Table().end() ? 0 : int(it->second.size());
}

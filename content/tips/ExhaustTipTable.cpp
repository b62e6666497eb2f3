#include "content/tips/ExhaustTipTable.h"

#include <map>
#include <string>

namespace content {
namespace {
// A: round tips, B: oval tips, _: none. One letter per rear bumper.
const std::map<std::string, std::string, std::less<>>& Rows() {
    static const std::map<std::string, std::string, std::less<>> rows = {
        {"celica", "A_AAA_"},    {"cooper_s", "AAAAA"},   {"eclipse", "AAAAAA_"}, {"civic", "AAAAA_"},
        {"mx_5", "AAA_"},        {"scion_fr_s", "AAAA"},  {"240sx", "AAAAAAA"},   {"rx_8", "BB_BBB"},
        {"focus_1", "BBAAAA_"},  {"s2000", "AAAAA_"},     {"silvia", "AAAAAAA_"}, {"rx_7", "AAAA_"},
        {"mustang_gt", "AAAAAA_"}, {"integra", "AAAAA_"}, {"skyline_32", "AAAAA_"}, {"cobra_r", "_____"},
        {"audi_tt", "AAAA_"},    {"golf_32", "BBBBBB_"},  {"lancer_6", "AAA_"},   {"bmw_m3_gtr", "AA"},
        {"350z", "AAAAAAA_"},    {"supra", "AAAAA"},      {"skyline_34", "AAAAAA_"}, {"lancer_9", "AAAA"},
        {"impreza", "AAAAAA_"},
    };
    return rows;
}
} // namespace

const std::vector<std::vector<int>>& ExhaustTipsOf(std::string_view carId) {
    static const std::map<std::string, std::vector<std::vector<int>>, std::less<>> table = [] {
        std::map<std::string, std::vector<std::vector<int>>, std::less<>> t;
        for (const auto& [id, row] : Rows()) {
            auto& out = t[id];
            for (char c : row) {
                if (c == 'A') out.push_back({1, 2, 4});
                else if (c == 'B') out.push_back({101, 102, 104});
                else out.push_back({});
            }
        }
        return t;
    }();
    static const std::vector<std::vector<int>> none;
    auto it = table.find(carId);
    return it == table.end() ? none : it->second;
}

} // namespace content

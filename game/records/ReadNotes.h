#pragma once
// What reading a stored record had to do besides reading: the groups that fell back to new
// values and the values it repaired. roadmere-save's check prints them.
#include <string>
#include <vector>

struct ReadNotes {
    std::vector<std::string> fallbacks;  // one per group that took its fallback
    std::vector<std::string> repairs;    // one per value that was padded, trimmed, clamped or dropped
};

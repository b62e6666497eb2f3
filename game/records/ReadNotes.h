#pragma once
// What reading a stored record had to do besides reading: the groups that fell back to new
// values, the values it repaired, and the keys that were stored but could not be read (of
// another type, or holding damaged entries). roadmere-save's check prints them.
#include <string>
#include <vector>

struct ReadNotes {
    std::vector<std::string> fallbacks;   // one per group that took its fallback
    std::vector<std::string> repairs;     // one per value that was padded, trimmed, clamped or dropped
    std::vector<std::string> unreadable;  // keys present in the stream whose values could not be used
};

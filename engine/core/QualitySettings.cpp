/*
 * Keeps the quality levels and a matching list of their names in memory, and stores only the
 * chosen index, through Preferences. Indexes are clamped to the list on both write and read, so an
 * index stored under a longer list still picks a valid level.
 */
#include "engine/core/QualitySettings.h"

#include "engine/core/Preferences.h"

#include <algorithm>

namespace engine {
namespace {
struct Table {
    std::vector<QualityLevel> levels{QualityLevel{"Default"}};
    std::vector<std::string> names{"Default"};
};
Table& T() {
    static Table t;
    return t;
}
const char* kKey = "graphicsQuality";
} // namespace

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    // The clamps below need at least one level: with none, the upper bound would be -1, under the
    // lower bound 0.
    if (levels.empty()) return;
    T().levels = std::move(levels);
    T().names.clear();
    for (const QualityLevel& l : T().levels) T().names.push_back(l.name);
}

void QualitySettings::SetNames(const std::vector<std::string>& names) {
    std::vector<QualityLevel> levels;
    for (const std::string& n : names) levels.push_back(QualityLevel{n});
    SetLevels(std::move(levels));
}

const std::vector<std::string>& QualitySettings::Names() { return T().names; }

const QualityLevel& QualitySettings::Level(int index) {
    const auto& levels = T().levels;
    return levels[size_t(std::clamp(index, 0, int(levels.size()) - 1))];
}

const QualityLevel& QualitySettings::Current() { return Level(GetQualityLevel()); }

int QualitySettings::GetQualityLevel() {
    int last = int(T().levels.size()) - 1;
    // With three levels last is 2: nothing stored gives 2, a stored 7 gives 2 and a stored -1
    // gives 0.
    return std::clamp(Preferences::GetInt(kKey, last), 0, last);
}

void QualitySettings::SetQualityLevel(int index) {
    index = std::clamp(index, 0, int(T().levels.size()) - 1);
    Preferences::SetInt(kKey, index);
}

} // namespace engine

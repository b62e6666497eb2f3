#include "engine/core/QualitySettings.h"

#include "engine/core/Preferences.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& List() {
    static std::vector<std::string> names{"Default"};
    return names;
}
const char* kKey = "graphicsQuality";
} // namespace

void QualitySettings::SetNames(std::vector<std::string> names) {
    if (!names.empty()) List() = std::move(names);
}

const std::vector<std::string>& QualitySettings::Names() { return List(); }

int QualitySettings::GetQualityLevel() {
    int last = int(List().size()) - 1;
    return std::clamp(Preferences::GetInt(kKey, last), 0, last);
}

void QualitySettings::SetQualityLevel(int index) {
    index = std::clamp(index, 0, int(List().size()) - 1);
    Preferences::SetInt(kKey, index);
}

} // namespace engine

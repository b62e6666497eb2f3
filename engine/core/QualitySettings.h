#pragma once
// The engine's named quality levels. Content sets the list at start; the chosen level is kept in
// the preferences ("graphicsQuality") and survives a restart. Renderers read the level to pick
// their detail.
#include <string>
#include <vector>

namespace engine {

class QualitySettings {
public:
    static void SetNames(std::vector<std::string> names);
    static const std::vector<std::string>& Names();
    // The current level: the stored one, else the last (best) level.
    static int GetQualityLevel();
    static void SetQualityLevel(int index);
};

} // namespace engine

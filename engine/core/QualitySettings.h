#pragma once
// The engine's named quality levels. Content sets the list at start; the chosen level is kept in
// the preferences ("graphicsQuality") and survives a restart. The renderer reads the current
// level for what it draws and how finely.
#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name;
    // The 3D scene is drawn at this share of the screen's width and height and scaled up to
    // it; the interface stays sharp. 1 draws at the screen's own size.
    float renderScale = 1.f;
    // Multisampling of cameras that draw to the screen: 0 (off), 2 or 4 samples.
    int antiAliasing = 0;
    // Live reflections: cube faces redrawn per frame (0 keeps the baked cube maps) and the
    // size of each face in pixels.
    int reflectionFacesPerFrame = 0;
    int reflectionSize = 64;
    // Ground shadows under objects (the blob shadows).
    bool shadows = true;
};

class QualitySettings {
public:
    static void SetLevels(std::vector<QualityLevel> levels);
    // Levels with these names and default contents.
    static void SetNames(const std::vector<std::string>& names);
    static const std::vector<std::string>& Names();
    static const QualityLevel& Level(int index);
    static const QualityLevel& Current();
    // The current level: the stored one, else the last (best) level.
    static int GetQualityLevel();
    static void SetQualityLevel(int index);
};

} // namespace engine

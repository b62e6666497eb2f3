#include "content/scenes/QualityLevels.h"

#include "engine/core/QualitySettings.h"

namespace content {

void RegisterQualityLevels() {
    using engine::QualityLevel;
    // Fast is for weak devices and the software renderer: 0.6 x 0.6 of the pixels (about a
    // third), no multisampling, the baked reflections and no ground shadows.
    // Good draws every pixel 4x multisampled and refreshes the live reflection every 3 frames.
    engine::QualitySettings::SetLevels({
        QualityLevel{.name = "Fast", .renderScale = 0.6f, .antiAliasing = 0, .reflectionFacesPerFrame = 0,
                     .reflectionSize = 64, .shadows = false},
        QualityLevel{.name = "Simple", .renderScale = 0.8f, .antiAliasing = 0, .reflectionFacesPerFrame = 1,
                     .reflectionSize = 64, .shadows = true},
        QualityLevel{.name = "Good", .renderScale = 1.f, .antiAliasing = 4, .reflectionFacesPerFrame = 2,
                     .reflectionSize = 128, .shadows = true},
    });
}

} // namespace content

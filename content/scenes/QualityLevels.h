#pragma once

namespace content {
// The three quality levels the settings panel offers: "Fast", "Simple" and "Good".
void RegisterQualityLevels();
}

#pragma once
// The root of an interface: a screen-space overlay 800 units wide (referenceWidth), scaled to
// the screen, its height following the screen's aspect. Canvases draw in sortOrder, higher on
// top, after the 3D scene; their rect transforms and graphics live in the object tree below.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Canvas : public Component {
public:
    int sortOrder = 0;
    float referenceWidth = 800.f;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // Canvas size in units: referenceWidth by the screen height in units.
    Vec2 Size() const;
    // True when no rect transform lies above it: it draws and hit-tests on its own.
    bool IsRootCanvas() const;

    // Active root canvases, bottom first (ascending sortOrder, then enabling order).
    static const std::vector<Canvas*>& ActiveRootCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine

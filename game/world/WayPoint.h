#pragma once
// A link of a way point chain: the marker's position, and the next marker (or none at the end
// of an open chain). Lanes are closed loops; race routes end at their finish's run-off point.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

class WayPoint : public engine::Component {
public:
    engine::Ref<engine::Object> nextWayPoint;
    // The next marker's way point; nullptr at the end of an open chain.
    WayPoint* Next() const;
    void RemapReferences(const engine::CloneMap& map) override;
};

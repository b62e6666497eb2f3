/*
 * Resolves the link to the next marker, and redirects that link when objects are cloned.
 */
#include "game/world/WayPoint.h"

#include "engine/core/Object.h"

void WayPoint::RemapReferences(const engine::CloneMap& map) { map.Remap(nextWayPoint); }

WayPoint* WayPoint::Next() const { return nextWayPoint ? nextWayPoint->GetComponent<WayPoint>() : nullptr; }

/*
 * Keeps enabled flares in a flat list through the enable and disable hooks; Live exposes it for
 * reading.
 */
#include "engine/render/LensFlare.h"

#include "engine/render/LiveList.h"

namespace engine {

namespace {
LiveList<LensFlare>& List() {
    static LiveList<LensFlare> list;
    return list;
}
} // namespace

void LensFlare::OnEnable() { List().Add(this, liveIndex_); }
void LensFlare::OnDisable() { List().Remove(this, liveIndex_, [](LensFlare* f) -> LiveIndex& { return f->liveIndex_; }); }
// Leaves the list even if never disabled, so no dangling pointer stays behind.
LensFlare::~LensFlare() { OnDisable(); }
const std::vector<LensFlare*>& LensFlare::Live() { return List().Items(); }

} // namespace engine

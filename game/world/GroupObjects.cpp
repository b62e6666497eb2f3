/*
 * Splits the active children into clusters. It picks a pseudo-random free child, gathers the free
 * ones within radius, and moves the centre until it settles; the cluster then goes under a new
 * group and leaves the free list, until that list is empty.
 */
#include "game/world/GroupObjects.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace engine;

void GroupObjects::Group() {
    Object* me = GetObject();
    // Collected up front, because reparenting below changes the list of children.
    std::vector<Object*> free;
    for (const auto& c : me->Children())
        if (c->ActiveSelf()) free.push_back(c.get());
    auto gather = [&](Object* centre) {
        std::vector<Object*> near;
        for (Object* o : free)
            if (glm::length(o->Position() - centre->Position()) <= radius) near.push_back(o);
        return near;
    };
    int n = 0;
    while (!free.empty()) {
        // The seed is a field and moves on with each pick, so a run can be repeated only from the
        // same starting seed. The low bits of such a generator repeat quickly, hence the shift.
        seed = seed * 1664525u + 1013904223u;
        Object* centre = free[(seed >> 8) % free.size()];
        std::vector<Object*> members = gather(centre);
        // move the centre to the member with the smallest sum of distances, until it stays
        for (int guard = 0; guard < 100; ++guard) {
            Object* best = centre;
            float bestSum = std::numeric_limits<float>::max();
            for (Object* a : members) {
                float sum = 0;
                for (Object* b : members) sum += glm::length(a->Position() - b->Position());
                if (sum < bestSum) bestSum = sum, best = a;
            }
            if (best == centre) break;
            centre = best;
            members = gather(centre);
        }
        Object* group = Object::Create("Group " + std::to_string(++n), me);
        // Placed while still empty, so that moving the group does not carry members along.
        group->SetPosition(centre->Position());
        for (Object* m : members) {
            m->SetParent(group, true);
            free.erase(std::find(free.begin(), free.end(), m));
        }
    }
}

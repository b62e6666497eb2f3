// "Races/Sprint/race_1" .. : a race definition made at the origin, so its children stand at
// world positions: the route's way points S .. F, T, the finish trigger across the road at F
// and a gantry over it.
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CityTextures.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/city/RaceRoute.h"
#include "game/world/GameLayers.h"
#include "game/world/WayPoint.h"

#include <cmath>

namespace content::city {

using namespace engine;

namespace {

// The returned pointer owns the root, and everything else is created beneath it. The route needs
// at least two points, because the finish is placed from the last two.
std::unique_ptr<Object> MakeRace(const RouteDef& r) {
    auto root = Object::CreateTemplate("race_" + std::to_string(r.index));
    root->SetLayer(GameLayers::Race);
    auto* route = root->AddComponent<RaceRoute>();
    route->raceType = int(r.type);
    route->raceName = r.name;
    route->maxDriftRaceTime = r.maxDriftRaceTime;
    route->driftPlace1 = r.driftPlace1;
    route->driftPlace2 = r.driftPlace2;
    route->driftPlace3 = r.driftPlace3;
    Object* points = Object::Create("WayPoints", root.get());
    std::vector<Object*> made;
    for (size_t k = 0; k < r.points.size(); ++k) {
        // Five points are named S, 1, 2, F, T. The test for the first point comes before the
        // others, so a route of two points has S and T but no F.
        std::string name = k == 0 ? "S" : k + 2 == r.points.size() ? "F" : k + 1 == r.points.size() ? "T" : std::to_string(k);
        Object* w = Object::Create(name, points);
        w->SetLayer(GameLayers::Race);
        // Route points are flat, so their y becomes the world z.
        w->SetPosition({r.points[k].x, 0.3f, r.points[k].y});
        w->AddComponent<WayPoint>();
        // Links each point from its predecessor; the last one, T, is given no successor here.
        if (!made.empty()) made.back()->GetComponent<WayPoint>()->nextWayPoint = w;
        made.push_back(w);
    }
    route->startPoint = made.front()->GetComponent<WayPoint>();
    // the finish: a trigger box across the road at F, facing on to T
    Vec2 f = r.points[r.points.size() - 2], after = r.points.back();
    // F and T must differ, or there is no direction to normalise.
    Vec2 d = glm::normalize(after - f);
    Object* finish = Object::Create("RaceFinish", root.get());
    finish->SetLayer(GameLayers::Race);
    // Height 3 is half the trigger's height of 6, so a box centred here stands on y 0.
    finish->SetPosition({f.x, 3, f.y});
    // Yaw is measured from +z, hence x comes first: a direction of (1, 0) gives 90 degrees. Local
    // x then lies across the road, where the box has its width.
    finish->SetEulerAngles({0, glm::degrees(std::atan2(d.x, d.y)), 0});
    auto* box = finish->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2 * r.finishHalfWidth, 6, 4};
    Object* gantry = Object::Create("Gantry", finish);
    gantry->SetLayer(GameLayers::Race);
    // Relative to the finish at 3, this puts the gantry at world height 6.2.
    gantry->SetLocalPosition({0, 3.2f, 0});
    auto* mr = gantry->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::CreateBox({2 * r.finishHalfWidth, 0.8f, 0.5f});
    mr->SetSharedMaterials({CityMaterial("yellow")});
    return root;
}

} // namespace

void RegisterRaceResources() {
    Resources::Register("Races/", [](const std::string& path) -> std::shared_ptr<Resource> {
        // The whole path must match type and index; an unknown one yields null. Each match builds
        // a new template.
        for (const RouteDef& r : CityLayout::Get().routes)
            if (path == "Races/" + RaceTypeName(r.type) + "/race_" + std::to_string(r.index))
                return std::make_shared<ObjectTemplate>(MakeRace(r));
        return nullptr;
    });
}

} // namespace content::city

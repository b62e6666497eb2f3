// The developer's object planter in the city: street objects and fence panels put down on the
// city's ground from the free camera.
#include "content/city/CityBuilder.h"
#include "engine/core/Object.h"
#include "game/world/PlantObjects.h"

namespace content::city {

void AddObjectPlanter(engine::Object* camera, const CityObjects& world) {
    auto* plant = camera->AddComponent<PlantObjects>();
    engine::Object* templates = MakePlantingTemplates(world.root);
    for (int k = 0; k < templates->ChildCount(); ++k) plant->templates.push_back(templates->GetChild(k));
    plant->allowedToRaycast = {world.root};
    plant->toNormal = true;
}

} // namespace content::city

/*
 * Gathers the registration calls of the separate content modules behind one function.
 */
#include "content/Content.h"

#include "content/cars/CarModelBuilder.h"
#include "content/proving_ground/ProvingGround.h"
#include "content/scenes/AutoshowScene.h"
#include "content/scenes/EmptyScene.h"
#include "content/scenes/GarageScene.h"
#include "content/scenes/QualityLevels.h"
#include "content/scenes/ShellScenes.h"
#include "content/sounds/CarSounds.h"
#include "game/world/GameLayers.h"

namespace content {

// A new module with its own registration function needs a call here, or its content stays unknown
// to programs that rely on this one call.
void RegisterAll() {
    GameLayers::RegisterNames();
    RegisterQualityLevels();
    RegisterEmptyScene();
    RegisterShellScenes();
    RegisterGarageScene();
    RegisterCityScene();
    RegisterAutoshowScene();
    RegisterCarContent();
    RegisterCarSounds();
    RegisterProvingGround();
}

} // namespace content

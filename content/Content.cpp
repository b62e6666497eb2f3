#include "content/Content.h"

#include "content/cars/CarModelBuilder.h"
#include "content/proving_ground/ProvingGround.h"
#include "content/scenes/EmptyScene.h"
#include "content/scenes/ShellScenes.h"
#include "engine/core/QualitySettings.h"
#include "game/world/GameLayers.h"

namespace content {

void RegisterAll() {
    engine::QualitySettings::SetNames({"Fast", "Simple", "Good"});
    GameLayers::RegisterNames();
    RegisterEmptyScene();
    RegisterShellScenes();
    RegisterPlaceholderScenes();
    RegisterCarContent();
    RegisterProvingGround();
}

} // namespace content

// The garage's vinyl hooks: the vinyl menus do the work.
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/garage/GarageMain.h"
#include "game/garage/VinylMenu.h"

namespace {
// Looked up once per garage scene rather than every frame.
VinylMenu* Menu() {
    static engine::Ref<VinylMenu> menu;
    if (!menu) menu = engine::SceneManager::FindObjectOfType<VinylMenu>(true);
    return menu.Get();
}
} // namespace

void GarageMain::InitDecals() {
    if (VinylMenu* m = Menu()) m->InitDecals();
}

void GarageMain::StartDecals() {
    if (VinylMenu* m = Menu()) m->StartDecals();
}

void GarageMain::DecalsUpdate() {
    if (VinylMenu* m = Menu()) m->DecalsUpdate();
}

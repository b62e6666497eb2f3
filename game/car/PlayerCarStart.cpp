/*
 * Loads or makes a car, sets it on this object's spot and passes it to PlayerCarSetup. The placing
 * comes before the set-up, since a free camera takes its place from the car's. The result is
 * stored before onCarReady runs, so a listener finds Car() and Driven() filled in; with no car at
 * all, Start ends early and the listener is not called.
 */
#include "game/car/PlayerCarStart.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/CarController.h"
#include "game/car/CarCameraController.h"
#include "game/garage/LoadCar.h"
#include "game/records/CarParams.h"
#include "game/records/PlayerData.h"

using namespace engine;

Object* PlayerCarStart::LoadCurrentCar(LoadCar& loader) {
    if (!PlayerData::data) PlayerData::Load();
    const PlayerData& p = *PlayerData::data;
    // The place is checked against the list before it is used as an index.
    if (p.curPlace < 0 || size_t(p.curPlace) >= p.garagePlace.size()) return nullptr;
    const std::string& id = p.garagePlace[size_t(p.curPlace)];
    if (id.empty() || !CarParams::Contains(id)) return nullptr;
    loader.Load(id, false);
    Object* car = loader.loadedCarObject.Get();
    // A loaded object without a CarController counts as a failed load, because SetUp could not use
    // it.
    return car && car->GetComponent<CarController>() ? car : nullptr;
}

void PlayerCarStart::Start() {
    auto* loader = GetObject()->GetComponent<LoadCar>();
    if (!loader) loader = GetObject()->AddComponent<LoadCar>();
    Object* car = LoadCurrentCar(*loader);
    if (!car && fallback) car = fallback();
    if (!car) return;
    // The car's own offset is kept: a spot at (10, 0, 5) and a car at (0, 0.5, 0) give (10, 0.5,
    // 5).
    car->SetPosition(GetObject()->Position() + car->Position());
    car->SetRotation(GetObject()->Rotation() * car->Rotation());
    car_ = car;
    if (!options.mainCamera)
        if (Camera* main = Camera::Main()) options.mainCamera = main->GetObject();
    driven_ = PlayerCarSetup::SetUp(car, options);
    if (Button* b = viewButton.Get())
        if (CarCameraController* cam = driven_.camera) {
            Ref<CarCameraController> ref = cam;
            b->onClick.AddListener([ref] {
                if (ref) ref->OnChangeCameraViewClicked();
            });
        }
    if (onCarReady) onCarReady(car, driven_);
}

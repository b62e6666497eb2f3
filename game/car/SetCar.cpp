/*
 * Fills a car's component lists from its model tree in two steps: GetComponents finds the
 * components on the "car_body" child, then Change gives them the parts found under the root. The
 * pointers kept between the steps make that order necessary. Assemble runs both on a temporary
 * SetCar, while Update runs them on request.
 */
#include "game/car/SetCar.h"

#include "engine/core/Object.h"
#include "engine/render/LensFlare.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/CarController.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningNew.h"
#include "game/car/components/CarUpgrade.h"

using namespace engine;

void SetCar::Assemble(Object& root) {
    SetCar tool;
    tool.carObj = &root;
    tool.Set();
}

void SetCar::Update() {
    if (!set) return;
    // Lowered first, so one raise gives one run; without a carObj the request is simply dropped.
    set = false;
    if (carObj) Set();
}

void SetCar::Set() {
    GetComponents();
    Change();
}

void SetCar::GetComponents() {
    Object* body = carObj ? carObj->Find("car_body") : nullptr;
    // Without a body the pointers stay as they were.
    if (!body) return;
    car = body->GetComponent<Car>();
    carSaveNew = body->GetComponent<CarSaveNew>();
    carUpgrade = body->GetComponent<CarUpgrade>();
    carTuningNew = body->GetComponent<CarTuningNew>();
    carPaint = body->GetComponent<CarPaint>();
    carDecals = body->GetComponent<CarDecals>();
}

void SetCar::Change() {
    Object* root = carObj.Get();
    if (!root) return;
    if (car) car->carName = root->Name();
    if (carTuningNew) carTuningNew->CollectParts(*root);
    if (carPaint) {
        // The lists here are cleared before they are filled, so a second run does not enter a
        // renderer or light twice.
        carPaint->renderers.clear();
        carPaint->FindParts(root);
    }
    if (carDecals) {
        carDecals->renderers.clear();
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) carDecals->renderers.push_back(r);
    }
    // Unlike the others, the controller is sought on the root, not on the body.
    if (auto* controller = root->GetComponent<CarController>()) {
        controller->brakeLights.clear();
        // A flare counts as a brake light when its object is named exactly "stop".
        for (LensFlare* f : root->GetComponentsInChildren<LensFlare>(true))
            if (f->GetObject()->Name() == "stop") controller->brakeLights.emplace_back(f->GetObject());
    }
}

#pragma once
// Authoring step of a car model: wires the car's components to the model's parts (what each
// later instance copies). Content calls Assemble while it builds a model; as a component, it
// does the same whenever `set` is raised.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}
class Car;
class CarSaveNew;
class CarUpgrade;
class CarTuningNew;
class CarPaint;
class CarDecals;

class SetCar : public engine::Component {
public:
    engine::Ref<engine::Object> carObj;
    bool set = false;
    Car* car = nullptr;
    CarSaveNew* carSaveNew = nullptr;
    CarUpgrade* carUpgrade = nullptr;
    CarTuningNew* carTuningNew = nullptr;
    CarPaint* carPaint = nullptr;
    CarDecals* carDecals = nullptr;

    void Set();
    void GetComponents();
    void Change();
    void Update() override;

    // Both steps on a model tree (its root).
    static void Assemble(engine::Object& carRoot);
};

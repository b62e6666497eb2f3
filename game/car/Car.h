#pragma once
// The car component on "car_body": when the car object is created it brings the set-up
// components to life and applies the stored record through them; it also answers the car's
// price factor, its sell price and which copy of its model it is among the garage places.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Object;
class Resource;
class Rigidbody;
class Drivetrain;
class CarController;
class CarDynamics;
class Axles;
} // namespace engine

class CarSaveNew;
class CarUpgrade;
class CarTuningParts;
class CarPaint;
class CarDecals;

class Car : public engine::Component {
public:
    // Set in the model.
    std::string carName;
    std::int32_t price = 0;

    // Found on the car when it starts (FindParts); a copy of the car starts with none.
    engine::Object* rootObject = nullptr;
    CarSaveNew* save = nullptr;
    CarUpgrade* upgrade = nullptr;
    CarTuningParts* tuning = nullptr;
    CarPaint* paint = nullptr;
    CarDecals* decals = nullptr;
    engine::Rigidbody* rigidbody = nullptr;
    engine::Drivetrain* drivetrain = nullptr;
    engine::CarController* controller = nullptr;
    engine::CarDynamics* dynamics = nullptr;
    engine::Axles* axles = nullptr;
    engine::Object* shadow = nullptr;
    // The model this car was made from (set by the loader): held while the car lives, so every
    // car of one model shares the model's meshes and textures instead of a rebuilt model's.
    std::shared_ptr<engine::Resource> model;

    Car() = default;
    Car(const Car& other);

    // The start-up: runs once, when the car object first becomes active in a scene.
    void Awake() override;

    // Takes the components of "car_body" and of the car root; leaves set ones alone.
    void FindParts();

    // Price of parts for this car relative to the base car price.
    float priceKoef() const;
    // 1 + the number of garage places before the current one that hold this car id.
    int garageId() const;
    static int GarageIdOf(const std::string& carName);
    std::int32_t SellPrice() const;

    // Whether a material is a body panel (repainted when the car becomes a rival).
    static bool ChangeMaterial(const engine::Material& m);
};

#pragma once
// What each car model is made of and how it drives: plain data, readable without building the car.
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace content {

enum class BodyKind { Coupe, Hatchback, Roadster, Saloon, Muscle };
enum class DriveType { Rear, Front, All };

// A rectangle of the decal atlas in its 1024 × 1024 units, origin bottom left.
struct AtlasRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct VinylArea {
    std::vector<AtlasRect> rects;
    engine::Vec2 centre{0.f};
};

struct CarSoundTuning {
    float idlePitch = 0.8f;    // engine clip pitch at idle
    float maxPitch = 2.2f;     // at the rev limit
    float volume = 0.8f;
    float turboVolume = 0.f;   // stock turbo whistle, 0 when naturally aspirated
    int cylinders = 4;         // picks the engine note
};

struct CarModelData {
    std::string id;
    int index = 0;             // catalogue order
    BodyKind kind = BodyKind::Coupe;
    // Body in metres: length, width, height, wheelbase.
    float length = 4.3f, width = 1.75f, height = 1.3f, wheelbase = 2.6f;

    int price = 0;
    float mass = 1200;         // kg
    float maxPower = 150;      // hp
    float maxPowerRpm = 6000;
    float maxRpm = 7000;       // rev limit
    float shiftUpRpm = 6500;
    float shiftDownRpm = 3500;
    std::vector<float> gearRatios; // forward gears, first gear first
    float reverseRatio = -3.3f;
    float finalDrive = 4.1f;
    DriveType drive = DriveType::Rear;
    float wheelRadius = 0.336f;
    float clearanceTuned = -0.05f; // lowest local height of "car_body"
    float brakeTorqueFront = 1000; // N·m, below the upgrade target
    float brakeTorqueRear = 700;
    engine::Color defaultColor;
    engine::Color defaultBrakesColor;
    CarSoundTuning sound;

    VinylArea leftSide, rightSide, topHood, bumperFront, bumperRear;
    bool rightSideFlipVertical = false;

    // Body kit: how many variants of each part the model holds (rear bumpers come from the
    // exhaust-tip table).
    int frontBumpers = 5, skirts = 4, hoods = 5, wings = 6;
    int stockExhausts = 1;     // stock exhaust choices on each rear bumper
    int pipesPerExhaust = 1;   // pipes of a stock exhaust
    int tipMounts = 1;         // tip mounting points on a bumper that takes tips
    bool stockSpoiler = false; // wing 0 is a lip instead of nothing
    bool hoodScoop = false;    // stock hood has a scoop
    bool popUpLamps = false;
    uint32_t seed = 0;         // picks the stock wheel and small shape details
};

// The 25 models in catalogue order.
const std::vector<CarModelData>& CarModels();
// nullptr for an id that is not a model.
const CarModelData* FindCarModel(std::string_view id);
int RearBumperCount(const CarModelData& m);

} // namespace content

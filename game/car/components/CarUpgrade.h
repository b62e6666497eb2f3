/*
 * Holds the ownership flags, the weights that value them and the tuned targets they lead to. A
 * flag and its weight share an index, and the weighted sum says how far a stock value moves
 * towards its target. Fill in the flags, chosen ratios and record before calling Init, which also
 * notes the stock mass and ratios that later queries use.
 */
#pragma once
// The car's performance: which elements of the nine upgrade parts it owns, its final drive
// and gear ratios. Init turns them into vehicle settings; the ratings feed the stat panel.
#include "engine/core/Component.h"

#include <array>
#include <vector>

namespace engine {
class Drivetrain;
class Axles;
class CarController;
class Rigidbody;
} // namespace engine
class Car;
class CarData;

class CarUpgrade : public engine::Component {
public:
    // GearRatios is the one value without an ownership list or an entry in kElementCounts.
    enum class Part { Engine = 0, EngineBlock = 1, Transmission = 2, Suspension = 3, Nitro = 4, Tires = 5, Brakes = 6,
                      Mass = 7, Turbo = 8, GearRatios = 9 };
    // Indexed by the Part value; the numbers have to match the list lengths below.
    static constexpr std::array<int, 9> kElementCounts{11, 8, 5, 7, 3, 3, 7, 6, 3};

    // Not owned here, and may stay null: Init checks it before writing.
    Car* car = nullptr;
    // The car store's record in memory; Init writes the model's ratios into it when the record
    // has none yet.
    CarData* record = nullptr;

    // The gain or target reached at a full share of 1. A maxRPMTuned of 0 leaves the rev limit
    // alone.
    float powerTuned = 0.45f;
    float turboTuned = 0.25f;
    float nitroTuned = 5.f;
    float maxRPMTuned = 0.f;
    float massTuned = 150.f;
    float shiftTimeTuned = 0.2f;
    float differentialTuned = 80.f;
    float brakesTuned = 1500.f;
    float suspensionTravelTuned = 0.1f;
    float suspensionRateTuned = 40000.f;
    float bumpRateTuned = 4000.f;
    float reboundRateTuned = 4000.f;
    float fastBumpFactorTuned = 0.3f;
    float fastReboundFactorTuned = 0.3f;
    float antiRollBarRateTuned = 40000.f;

    // The member called engine does not get in the way of engine:: in this class, since a name
    // before :: is looked up only among namespaces and types.
    std::vector<bool> engine = std::vector<bool>(11), engineBlock = std::vector<bool>(8),
                      transmission = std::vector<bool>(5), suspension = std::vector<bool>(7),
                      nitro = std::vector<bool>(3), tires = std::vector<bool>(3), brakes = std::vector<bool>(7),
                      mass = std::vector<bool>(6), turbo = std::vector<bool>(3);

    // Zero here, or in a gear slot, asks Init to take over the model's ratio.
    float finalDriveRatio = 0;
    std::vector<float> gearRatios = std::vector<float>(7);
    // Empty until Init; GetDefaultGearRatio reads the drivetrain until then.
    std::vector<float> gearRatiosDefault;
    float finalDriveDefault = 0;

    // Engine and block split powerTuned; the two add up to 1, so a complete set gives exactly that
    // gain.
    float engineK = 0.55f;
    float engineBlockK = 0.45f;
    // Each of the weight lists from here to suspensionKoef adds up to 1. Changing one weight
    // without the others shifts what a full set reaches.
    std::vector<float> engineKoef{0.08f, 0.09f, 0.08f, 0.1f, 0.09f, 0.08f, 0.1f, 0.1f, 0.09f, 0.09f, 0.1f};
    std::vector<float> engineBlockKoef{0.1f, 0.13f, 0.11f, 0.12f, 0.12f, 0.14f, 0.13f, 0.15f};
    std::vector<float> turboKoef{0.3f, 0.3f, 0.4f};
    std::vector<float> nitroKoef{0.3f, 0.3f, 0.4f};
    std::vector<float> massKoef{0.15f, 0.1f, 0.15f, 0.2f, 0.2f, 0.2f};
    std::vector<float> brakesKoef{0.08f, 0.1f, 0.08f, 0.1f, 0.14f, 0.25f, 0.25f};
    std::vector<float> suspensionKoef{0.1f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f};
    // Stays 0 until Init notes the mass; Weight takes that as the sign to read the body instead.
    float startMass = 0;

    bool GetPart(Part p, int el) const;
    void SetPart(Part p, int el, bool v);
    void Init();
    float GetDefaultGearRatio(int gear) const;

    float EngineKoef() const;
    float EngineBlockKoef() const;
    float TurboKoef() const;
    float NitroKoef() const;
    float MassKoef() const;
    float BrakesKoef() const;
    float SuspensionKoef() const;
    float TransmissionKoef() const;
    float TiresKoef() const;
    float DrivetrainKoef() const;
    float PowerInfoKoef() const;
    float MassInfoKoef() const;

    float TopSpeed() const;
    float Acceleration() const;
    float Handling() const;
    float Power() const;
    float Weight() const;

    // The vehicle parts on the car root (the parent of "car_body").
    engine::Drivetrain* FindDrivetrain() const;
    engine::Axles* FindAxles() const;
    engine::CarController* FindController() const;
    engine::Rigidbody* FindBody() const;

private:
    const std::vector<bool>* List(Part p) const;
    std::vector<bool>* List(Part p);
    static float Sum(const std::vector<bool>& owned, const std::vector<float>& weights);
    float PowerMultiplierWithTurbo() const;
    float MaxPower() const;
};

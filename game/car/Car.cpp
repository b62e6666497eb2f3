/*
 * Starts a car by finding its components, initialising them and then applying the stored record in
 * a fixed order. The price and garage answers rest on carName, price and the player's data, and do
 * not need the start-up to have applied the record.
 */
#include "game/car/Car.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningParts.h"
#include "game/car/components/CarUpgrade.h"
#include "game/online/Multiplayer.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"
#include "game/records/Price.h"
#include "game/world/MeshCombineRuntime.h"

#include <algorithm>
#include <array>

using namespace engine;

// The found pointers and the model are deliberately not copied. They would point into the source
// car, and FindParts, which skips pointers already set, would never replace them.
Car::Car(const Car& o) : Component(o), carName(o.carName), price(o.price) {}

void Car::FindParts() {
    Object* body = GetObject();
    // The set-up components sit on this object, while the physics and drive components are looked
    // up on its parent, or on itself when it has none.
    if (!rootObject) rootObject = body->Parent() ? body->Parent() : body;
    if (!save) save = body->GetComponent<CarSaveNew>();
    if (!upgrade) upgrade = body->GetComponent<CarUpgrade>();
    if (!tuning) tuning = body->GetComponent<CarTuningParts>();
    if (!paint) paint = body->GetComponent<CarPaint>();
    if (!decals) decals = body->GetComponent<CarDecals>();
    if (!rigidbody) rigidbody = rootObject->GetComponent<Rigidbody>();
    if (!drivetrain) drivetrain = rootObject->GetComponent<Drivetrain>();
    if (!controller) controller = rootObject->GetComponent<CarController>();
    if (!dynamics) dynamics = rootObject->GetComponent<CarDynamics>();
    if (!axles) axles = rootObject->GetComponent<Axles>();
    if (!shadow) shadow = rootObject->Find("neonAndShadow/shadow");
    if (upgrade && !upgrade->car) upgrade->car = this;
}

void Car::Awake() {
    FindParts();
    // An empty name is taken from the root object, and the root is then renamed, so both agree
    // from here on.
    if (carName.empty()) carName = rootObject->Name();
    rootObject->SetName(carName);

    // The components are initialised before the loads below work through them.
    if (save) save->Init();
    if (paint) paint->Init();
    if (tuning) tuning->Init();

    const std::string scene = SceneManager::ActiveSceneName();
    const bool dealer = scene == "autoshow";
    // The stored record is skipped when myCarLoaded is set. At the dealer the car gets its
    // upgrades, tuning, wheels and paint, but no decals.
    if (!Multiplayer::myCarLoaded && save) {
        if (!dealer && decals) decals->Init();
        save->LoadFromFile();
        save->LoadAllUpgrade();
        if (upgrade) upgrade->Init();
        save->LoadTuning();
        save->LoadAllWheels();
        save->LoadAllPaint();
        if (!dealer) save->LoadDecals();
    }
    // A city car is drawn with few renderers; the garage keeps its parts apart for editing.
    if (scene == "city" && !Multiplayer::myCarLoaded) GetObject()->AddComponent<MeshCombineRuntime>();
}

// Both prices are cast before dividing, as an integer division would drop the fraction.
float Car::priceKoef() const { return float(price) / float(Price::car); }

int Car::garageId() const { return GarageIdOf(carName); }

int Car::GarageIdOf(const std::string& carName) {
    if (!PlayerData::data) return 1;
    const auto& places = PlayerData::data->garagePlace;
    // A curPlace beyond the list counts the whole list, and a negative one counts nothing. With
    // places A, B, A and curPlace 2, car A gets id 2, as only the first A lies before it.
    int cur = std::clamp<int>(PlayerData::data->curPlace, 0, int(places.size()));
    int id = 1;
    for (int i = 0; i < cur; ++i)
        if (places[size_t(i)] == carName) ++id;
    return id;
}

std::int32_t Car::SellPrice() const {
    static const CarData none;
    // A car without a loaded record is priced with an empty one.
    const CarData& record = save && save->data ? *save->data : none;
    return Price::CarSellPrice(record, priceKoef(), price);
}

bool Car::ChangeMaterial(const Material& m) {
    static constexpr std::array<std::string_view, 10> kPanels{"body", "doors", "hood", "mirrors", "roof",
                                                              "skirt", "trunk", "wing", "bumperF", "bumperR"};
    // A case-sensitive substring match, so a longer name such as "bumperF_2" counts as a panel
    // too.
    for (std::string_view t : kPanels)
        if (m.name.find(t) != std::string::npos) return true;
    return false;
}

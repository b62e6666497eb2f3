#include "game/garage/LoadCar.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/car/Car.h"
#include "game/records/CarParams.h"
#include "game/records/PlayerData.h"

using namespace engine;

void LoadCar::Awake() {
    if (!loadSelectedCarOnCreate || !PlayerData::data) return;
    const PlayerData& p = *PlayerData::data;
    if (p.curPlace >= 0 && size_t(p.curPlace) < p.garagePlace.size())
        Load(p.garagePlace[size_t(p.curPlace)], false, nullptr);
}

void LoadCar::Load(const std::string& name, bool async, std::function<void()> callback) {
    if (IsCarLoading) return;
    StartSequence(LoadSequence(name, async, std::move(callback)));
}

void LoadCar::Place(Object& model) {
    Object* instance = Object::Instantiate(model, carParent.Get());
    loadedCarObject = instance;
    car = instance->GetComponentInChildren<Car>(true);
}

void LoadCar::Finish(const std::function<void()>& callback) {
    Resources::UnloadUnused();
    IsCarLoading = false;
    if (loadingImage) loadingImage->SetActive(false);
    if (callback) callback();
}

Sequence LoadCar::LoadSequence(std::string name, bool async, std::function<void()> callback) {
    IsCarLoading = true;
    if (loadingImage) loadingImage->SetActive(true);
    // Only catalogue ids become resource paths.
    if (!CarParams::Contains(name)) {
        Log::Error("LoadCar: \"" + name + "\" is not a car");
        IsCarLoading = false;
        if (loadingImage) loadingImage->SetActive(false);
        co_return;
    }
    std::shared_ptr<ObjectTemplate> model;
    if (async) {
        auto request = Resources::LoadAsync("Cars/" + name);
        co_await Await(request);
        model = std::dynamic_pointer_cast<ObjectTemplate>(request->asset);
        if (model && loadedCarObject) Object::Destroy(loadedCarObject.Get());
    } else {
        if (loadedCarObject) Object::DestroyImmediate(loadedCarObject.Get());
        model = Resources::Load<ObjectTemplate>("Cars/" + name);
    }
    if (!model) {
        Log::Error("LoadCar: no model \"Cars/" + name + "\"");
        IsCarLoading = false;
        if (loadingImage) loadingImage->SetActive(false);
        co_return;
    }
    Place(model->Root());
    model.reset();
    Finish(callback);
}

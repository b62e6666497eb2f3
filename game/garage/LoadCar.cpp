#include "game/garage/LoadCar.h"

#include "engine/core/Files.h"
#include "engine/core/JobPool.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarSaveNew.h"
#include "game/records/Vinyls.h"
#include "game/records/CarData.h"
#include "game/world/MeshCombineRuntime.h"
#include "game/records/NrbfReader.h"
#include "game/records/CarParams.h"
#include "game/records/PlayerData.h"

using namespace engine;

namespace {
// A car record from a parsed stream, as CarData::ReadFile makes it from the file.
CarData::ReadResult RecordOf(const nrbf::ReadResult& parsed) {
    CarData::ReadResult out;
    if (!parsed.document) {
        out.error = CarData::ReadError::Serialization;
        out.message = parsed.error;
        return out;
    }
    out.data = CarData::FromDocument(*parsed.document);
    if (!out.data) out.error = CarData::ReadError::NotCarData;
    return out;
}

// What the car's start-up will load for this record: the scene's cube map, the rims and
// tyres, the vinyl pictures.
std::vector<std::string> ResourcesOf(const CarData::ReadResult& read) {
    std::vector<std::string> out{"Cubemaps/" + SceneManager::ActiveSceneName()};
    if (!read.data) return out;
    const CarData& c = *read.data;
    for (auto [rim, inches] : {std::pair{c.wheelsFront, c.inchesFront}, std::pair{c.wheelsRear, c.inchesRear}})
        if (rim > 0) {
            out.push_back("Wheels/wheel" + std::to_string(rim));
            out.push_back("Wheels/" + std::to_string(inches) + "inches");
        }
    for (const auto& d : c.decals)
        if (records::ValidVinylName(d.texture_name)) out.push_back("Vinyls/" + d.texture_name);
    return out;
}
} // namespace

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
    std::vector<std::shared_ptr<Resource>> held; // what the new car will take, loaded ahead
    std::string readAhead;
    if (async) {
        auto request = Resources::LoadAsync("Cars/" + name);
        co_await Await(request);
        model = std::dynamic_pointer_cast<ObjectTemplate>(request->asset);
        // The car's file: read here, its stream parsed on the job pool, the record built and
        // offered to the car's store; its vinyl pictures loaded one a frame.
        const std::string path = model ? CarSaveNew::FilePathFor(name) : "";
        if (!path.empty() && Files::Exists(path)) {
            auto bytes = std::make_shared<Bytes>(Files::ReadAll(path).value_or(Bytes{}));
            auto parsed = std::make_shared<nrbf::ReadResult>();
            auto job = JobPool::Shared().Run([bytes, parsed] { *parsed = nrbf::ReadStream(*bytes); });
            while (!job->Done()) co_await NextFrame();
            CarData::ReadResult read = RecordOf(*parsed);
            for (const std::string& r : ResourcesOf(read))
                if (!Resources::IsCached(r)) {
                    auto request = Resources::LoadAsync(r);
                    co_await Await(request);
                    held.push_back(request->asset);
                }
            CarSaveNew::OfferRecord(path, std::move(read));
            readAhead = path;
        }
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
    if (async) {
        // The copy of the model's tree is made asleep under a hidden holder, and the car wakes
        // on the next frame: two smaller steps instead of one long frame. The old car goes
        // when the new one is there.
        Ref<Object> holder = Object::Create("loading_" + name, carParent.Get());
        holder->SetActive(false);
        Ref<Object> copy = Object::Instantiate(model->Root(), holder.Get());
        co_await NextFrame();
        if (!copy) {
            if (holder) Object::Destroy(holder.Get());
            Log::Error("LoadCar: the copy of \"Cars/" + name + "\" went before it woke");
            Finish(nullptr);
            co_return;
        }
        if (loadedCarObject) Object::Destroy(loadedCarObject.Get());
        // In the background the new car composes its vinyls on the job pool; the callback
        // waits for them.
        CarDecals::composeInBackground = true;
        MeshCombineRuntime::combineInBackground = true;
        copy->SetParent(carParent.Get(), false);
        CarDecals::composeInBackground = false;
        MeshCombineRuntime::combineInBackground = false;
        Object::Destroy(holder.Get());
        loadedCarObject = copy;
        car = copy->GetComponentInChildren<Car>(true);
    } else {
        Place(model->Root());
    }
    if (car) car->model = model;
    if (!readAhead.empty()) CarSaveNew::WithdrawRecord(readAhead); // a car that did not read it
    model.reset();
    // The callback waits for the pixels and vertices made in the background.
    auto pending = [this] {
        if (!loadedCarObject || !car) return false;
        if (car->decals && car->decals->Composing()) return true;
        for (auto* c : loadedCarObject->GetComponentsInChildren<MeshCombineRuntime>(true))
            if (c->Pending() || (!c->combined && c->Enabled() && c->GetObject()->ActiveInHierarchy())) return true;
        return false;
    };
    while (async && pending()) co_await NextFrame();
    held.clear();
    Finish(callback);
}

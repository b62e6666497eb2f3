#include "game/garage/LoadCar.h"

#include "engine/core/Files.h"
#include "engine/core/JobPool.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarSaveNew.h"
#include "game/records/CarData.h"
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
            if (read.data)
                for (const auto& d : read.data->decals)
                    if (CarSaveNew::ValidVinylName(d.texture_name) && !Resources::IsCached("Vinyls/" + d.texture_name)) {
                        auto picture = Resources::LoadAsync("Vinyls/" + d.texture_name);
                        co_await Await(picture);
                        held.push_back(picture->asset);
                    }
            CarSaveNew::OfferRecord(path, std::move(read));
            readAhead = path;
        }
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
    // In the background the new car composes its vinyls on the job pool; the callback waits
    // for them.
    CarDecals::composeInBackground = async;
    Place(model->Root());
    CarDecals::composeInBackground = false;
    if (!readAhead.empty()) CarSaveNew::WithdrawRecord(readAhead); // a car that did not read it
    model.reset();
    while (async && loadedCarObject && car && car->decals && car->decals->Composing()) co_await NextFrame();
    held.clear();
    Finish(callback);
}

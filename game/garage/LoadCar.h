#pragma once
// The scene's car loader: puts the model of a car id into the scene, at once or in the
// background (the old car stays visible while the next one loads), and calls back.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {
class Object;
}
class Car;

class LoadCar : public engine::Component {
public:
    bool loadSelectedCarOnCreate = false;
    engine::Ref<engine::Object> loadingImage;
    engine::Ref<engine::Object> loadedCarObject;
    Car* car = nullptr;
    bool IsCarLoading = false;
    // Where the car goes (its parent); nullptr puts it at the scene's root.
    engine::Ref<engine::Object> carParent;

    // Ignored while a load runs. A car id outside the catalogue, or one whose model does not
    // exist, logs an error and ends the load without a car.
    void Load(const std::string& name, bool async, std::function<void()> callback = nullptr);

    void Awake() override;

private:
    engine::Sequence LoadSequence(std::string name, bool async, std::function<void()> callback);
    void Place(engine::Object& model);
    void Finish(const std::function<void()>& callback);
};

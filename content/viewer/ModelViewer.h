#pragma once
// A turntable that shows the car models one after another, lit and turning, to look at them
// (its tests and the frame benchmark use it; the dealer has a showroom of its own). Right
// arrow, Space or N steps to the next model, Left or P back; the buttons at the bottom do the
// same.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class Scene;
class Text;
} // namespace engine

namespace content {

class ModelViewer : public engine::Component {
public:
    std::vector<std::string> models; // ids, in the order shown
    float turnSpeed = 20.f;          // degrees a second
    engine::Object* turntable = nullptr;
    engine::Text* caption = nullptr;

    int Index() const { return index_; }
    // The model on the turntable now (its display copy), or nullptr.
    engine::Object* Current() const { return current_.Get(); }
    void Show(int index);
    void Next() { Show(index_ + 1); }
    void Previous() { Show(index_ - 1); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int index_ = -1;
    engine::Ref<engine::Object> current_;
};

// Adds the viewer to `scene`: camera, sun, showroom reflections and sky, floor, turntable,
// caption and step buttons. Shows the first model when the scene starts.
ModelViewer* BuildModelViewer(engine::Scene& scene);

} // namespace content

#pragma once
// The brake lamps' lens material of one driven car: its own copies of "lights_red", drawn bright
// and unlit while the car brakes, and as the painted lens otherwise. Other cars sharing the
// model's material stay as they are.
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class Object;
class Shader;
} // namespace engine

class BrakeLightMaterials {
public:
    static constexpr const char* kLensName = "lights_red";
    static constexpr const char* kInstanceName = "lights_red (Instance)";

    // Every material below `car` named exactly kInstanceName, making the renderers that draw
    // the lens their own copies first.
    void Collect(engine::Object& car);
    void Light(bool on);
    bool Lit() const { return lit_; }
    size_t Count() const { return lenses_.size(); }

private:
    struct Lens {
        std::shared_ptr<engine::Material> material;
        engine::Shader* shader = nullptr; // as painted
        engine::Color color;
    };
    std::vector<Lens> lenses_;
    bool lit_ = false;
};

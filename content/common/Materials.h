#pragma once
// Materials of one generated model, made once per name and shared by its parts.
#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
class Material;
}

namespace content {

class MaterialSet {
public:
    explicit MaterialSet(engine::Color paint = engine::Color(0.8f, 0.8f, 0.8f, 1)) : paint_(paint) {}
    // The material for a name; its shader and colour follow from the name.
    std::shared_ptr<engine::Material> Get(const std::string& name);
    void SetPaint(engine::Color c) { paint_ = c; }

private:
    engine::Color paint_;
    std::map<std::string, std::shared_ptr<engine::Material>> made_;
};

// True when a material of this name takes body paint.
bool IsPaintMaterialName(const std::string& name);

} // namespace content

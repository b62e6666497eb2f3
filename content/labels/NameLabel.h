#pragma once
// A player's name shown over a car: a small dark plate with the text on it, drawn in the
// world. Set `text`; the plate is redrawn when the text changes. The plate reads the right way
// round from both sides (the label is turned to the camera by the online session).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace engine {
class Material;
class Mesh;
class Texture;
} // namespace engine

namespace content {

class NameLabel : public engine::Component {
public:
    std::string text;
    engine::Color textColor{1.f, 1.f, 1.f, 1.f};
    engine::Color plateColor{0.07f, 0.08f, 0.1f, 1.f};
    engine::Color borderColor{0.95f, 0.62f, 0.12f, 1.f};
    float height = 0.3f;  // plate height in metres; the width follows the text
    int pixelSize = 40;   // glyph size the plate is drawn at

    NameLabel() = default;
    NameLabel(const NameLabel& other);

    // Draws the plate for the current text now (otherwise done in LateUpdate when it changed).
    void Rebuild();
    // What the plate was last drawn from, and its picture.
    const std::string& BuiltText() const { return built_; }
    const std::shared_ptr<engine::Texture>& Picture() const { return picture_; }
    float Width() const { return width_; }

    void Awake() override;
    void LateUpdate() override;

private:
    std::string built_;
    bool everBuilt_ = false;
    float width_ = 0.f;
    std::shared_ptr<engine::Texture> picture_;
    std::shared_ptr<engine::Material> material_;
};

// The object template of the label: "name" with a renderer and a NameLabel.
std::unique_ptr<engine::Object> MakeNameLabelTemplate();
// "name".
void RegisterNameLabelResource();

} // namespace content

#pragma once
// Authoring: plants copies of template objects on the ground from a camera, a desktop tool. The
// left button drags the current object over the ground, the right button turns it (with Ctrl, a
// chain's spread), "," and "." choose the template, A places it, R straightens it, "[" "]" the
// chain's size and "-" "=" its count. Fences and buildings go down as chains of pieces, each at
// the previous piece's "next" point. Idle while Alt is held or the pointer is over the interface.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class Text;
} // namespace engine

class PlantObjects : public engine::Component {
public:
    engine::Ref<engine::Object> camera; // the camera the pointer looks through (this object if unset)
    engine::Ref<engine::Text> selectedTemplateText;
    engine::Ref<engine::Text> distanceToPrevText;
    engine::Ref<engine::Text> objectsInfoText;
    float angle = 0;
    engine::Vec3 normal{0, 1, 0};
    bool multipleObjectsMode = false;
    int objectsSize = 1, objectsCount = 1;
    float objectsAngle = 0;
    engine::Ref<engine::Object> objectsRoot;              // the current chain's group
    std::vector<engine::Ref<engine::Object>> allowedToRaycast; // what counts as ground
    std::vector<engine::Ref<engine::Object>> templates;   // asleep originals to copy
    std::vector<engine::Ref<engine::Object>> objects;     // placed
    engine::Ref<engine::Object> root, curObject;
    int curTemplate = 0;
    engine::Vec2 lastMousePosition{0.f};
    bool randomRotation = false, toNormal = false;

    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Copies the chosen template as the current object, where the last one stood.
    void MakeCurrent();
    // Puts the current object down and starts the next at its place.
    void Place();
    void ChooseTemplate(int step);
    void DeleteLast();
    // Sets the chain's count or size (each at least 1) and lays its pieces again.
    void SetChain(int count, int size);
    // Moves the current object (its first piece) to a ground point.
    void MoveTo(engine::Vec3 point, engine::Vec3 groundNormal);

private:
    bool IsChain(const engine::Object* o) const;
    void LayPieces();
    void ShowInfo();
    engine::Object* Copy(const engine::Object& original, engine::Object* parent);
    engine::Object* Template();
};

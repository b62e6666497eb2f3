/*
 * Keeps a current object that follows the pointer until Place moves it to `objects` and
 * MakeCurrent builds its successor. Update turns input into calls on the other methods, which
 * share `angle`, `curObject` and the chain settings. In chain mode `curObject` and `objectsRoot`
 * are the same group object, and LayPieces rebuilds its children whenever position, turn, count or
 * size changes. Names steer the behaviour: they decide what is a chain, which templates form a set
 * and where the next piece joins.
 */
#include "game/world/PlantObjects.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/world/SetObjectToGround.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// A chain's last piece: the group's last child, or the object itself when it is one piece.
Object* LastPiece(Object* o) { return o && o->ChildCount() > 0 && !o->Find("next") ? o->GetChild(o->ChildCount() - 1) : o; }

} // namespace

void PlantObjects::Start() {
    root = Object::Create("Objects");
    objectsCount = objectsSize = 1;
    ShowInfo();
    if (objectsInfoText) objectsInfoText->GetObject()->SetActive(false);
    // Comes after `root` is created, since the new object is parented to it.
    MakeCurrent();
}

// Wider than the test for `multipleObjectsMode`: a fence piece without "1_fence" in its name is
// placed singly, yet still joins on to the chain before it.
bool PlantObjects::IsChain(const Object* o) const {
    return o && (Has(o->Name(), "fence") || Has(o->Name(), "building"));
}

Object* PlantObjects::Template() {
    if (templates.empty()) return nullptr;
    // Wraps in both directions, so callers may step past either end: with five templates, -1
    // becomes 4 and 5 becomes 0.
    curTemplate = (curTemplate % int(templates.size()) + int(templates.size())) % int(templates.size());
    Object* t = templates[size_t(curTemplate)].Get();
    if (!t) return nullptr;
    // buildings and skyline pieces come in sets: any of the set will do
    for (const char* set : {"building", "sky"})
        if (Has(t->Name(), set)) {
            // The list holds at least `t` itself, so the pick below has something to choose from.
            // `curTemplate` stays as it was, whichever member is picked.
            std::vector<Object*> same;
            for (auto& r : templates)
                if (r && Has(r->Name(), set)) same.push_back(r.Get());
            return same[size_t(Random::Range(0, int(same.size()) - 1))];
        }
    return t;
}

Object* PlantObjects::Copy(const Object& original, Object* parent) {
    Object* o = Object::Instantiate(original, parent);
    // The chain tests read names, so a copy must carry its template's name exactly.
    o->SetName(original.Name());
    o->SetActive(true);
    return o;
}

void PlantObjects::MakeCurrent() {
    // The position is read before the old object is destroyed; with no current object, the last
    // placed one supplies it.
    Vec3 at{0.f};
    if (curObject) at = curObject->Position();
    else if (!objects.empty() && objects.back()) at = objects.back()->Position();
    if (curObject) Object::DestroyImmediate(curObject.Get());
    curObject = nullptr;
    objectsRoot = nullptr;
    Object* t = Template();
    if (!t) return;
    if (randomRotation) angle = float(Random::Range(0, 359));
    multipleObjectsMode = Has(t->Name(), "1_fence") || Has(t->Name(), "building");
    if (objectsInfoText) objectsInfoText->GetObject()->SetActive(multipleObjectsMode);
    if (selectedTemplateText) selectedTemplateText->text = std::to_string(curTemplate) + " - " + t->Name();
    // a chain goes on from the last piece put down
    Object* last = objects.empty() ? nullptr : objects.back().Get();
    if (IsChain(last) && IsChain(t))
        if (Object* next = LastPiece(last)->Find("next")) {
            // Replaces the position chosen above, then takes the ground's height there; if no
            // ground is found, the point's own height stays.
            at = next->Position();
            RaycastHit hit;
            if (SetObjectToGround::GroundBelow(at, allowedToRaycast, hit)) at.y = hit.point.y;
        }
    if (multipleObjectsMode) {
        objectsRoot = Object::Create(Has(t->Name(), "building") ? "buildings" : "fence", root.Get());
        objectsRoot->SetPosition(at);
        curObject = objectsRoot;
        // Only the first piece comes from the template; LayPieces clones the others from it.
        Copy(*t, objectsRoot.Get());
        LayPieces();
    } else {
        curObject = Copy(*t, root.Get());
        curObject->SetPosition(at);
        curObject->SetRotation(AngleAxis(angle, Vec3(0, 1, 0)));
    }
}

void PlantObjects::LayPieces() {
    if (!objectsRoot || objectsRoot->ChildCount() == 0) return;
    Object* first = objectsRoot->GetChild(0);
    // more pieces when the count grew, fewer when it shrank
    while (objectsRoot->ChildCount() < objectsCount) Copy(*first, objectsRoot.Get());
    while (objectsRoot->ChildCount() > objectsCount) Object::DestroyImmediate(objectsRoot->GetChild(objectsRoot->ChildCount() - 1));
    // Pieces must be laid in order, because each "next" point is read after the piece that owns it
    // has been moved and turned. If a piece has no such point, `at` does not advance.
    Vec3 at = objectsRoot->Position();
    for (int i = 0; i < objectsRoot->ChildCount(); ++i) {
        Object* piece = objectsRoot->GetChild(i);
        if (i > 0)
            if (Object* next = objectsRoot->GetChild(i - 1)->Find("next")) {
                at = next->Position();
                RaycastHit hit;
                if (SetObjectToGround::GroundBelow(at, allowedToRaycast, hit)) at.y = hit.point.y;
            }
        // The spread grows in steps, one for each run of `objectsSize` pieces, through integer
        // division. With a spread of 40, size 2 and count 4 a step is 20 degrees, so pieces 0 and
        // 1 turn by 20 and pieces 2 and 3 by 40.
        float turn = (objectsAngle * float(objectsSize) / float(objectsCount)) * float(i / objectsSize + 1);
        piece->SetPosition(at);
        piece->SetRotation(AngleAxis(angle + turn, Vec3(0, 1, 0)));
    }
}

void PlantObjects::ShowInfo() {
    if (objectsInfoText)
        objectsInfoText->text = "Count: " + std::to_string(objectsCount) + "; size: " + std::to_string(objectsSize);
}

void PlantObjects::SetChain(int count, int size) {
    // The lower bound of 1 keeps the divisions in LayPieces valid and the first piece, which the
    // others are cloned from, in place.
    objectsCount = std::max(1, count);
    objectsSize = std::max(1, size);
    ShowInfo();
    LayPieces();
}

void PlantObjects::Place() {
    if (!curObject) return;
    objects.push_back(curObject);
    Vec3 at = curObject->Position();
    // Must be cleared before MakeCurrent, which destroys whatever `curObject` still refers to.
    curObject = nullptr;
    objectsRoot = nullptr;
    MakeCurrent();
    // A chain that continues another keeps the joining point MakeCurrent found; anything else
    // starts where the placed object stands.
    if (curObject && !(IsChain(objects.back().Get()) && IsChain(curObject.Get()))) curObject->SetPosition(at);
}

void PlantObjects::ChooseTemplate(int step) {
    curTemplate += step;
    MakeCurrent();
}

void PlantObjects::DeleteLast() {
    if (objects.empty()) return;
    // An entry whose object is already gone is still popped, so the list shrinks by one each time.
    if (objects.back()) Object::DestroyImmediate(objects.back().Get());
    objects.pop_back();
}

void PlantObjects::MoveTo(Vec3 point, Vec3 groundNormal) {
    if (!curObject) return;
    // Remembered so that a later turn can lean the object the same way without a new ray.
    normal = groundNormal;
    curObject->SetPosition(point);
    Quat yaw = AngleAxis(angle, Vec3(0, 1, 0));
    if (multipleObjectsMode) LayPieces();
    else curObject->SetRotation(toNormal ? FromToRotation(Vec3(0, 1, 0), groundNormal) * yaw : yaw);
}

void PlantObjects::Update() {
    const Vec2 mouse = Input::MousePosition();
    const Vec2 travel = mouse - lastMousePosition;
    // Stored before the early returns below, so pointer travel made while idle does not arrive
    // later as one sudden turn.
    lastMousePosition = mouse;
    if (Input::GetKey(Key::LeftAlt) || Input::GetKey(Key::RightAlt)) return;
    if (EventSystem* ui = EventSystem::Current(); ui && ui->IsPointerOverUI(mouse)) return;

    if (Input::GetMouseButton(0)) {
        Object* eye = camera ? camera.Get() : GetObject();
        if (auto* cam = eye->GetComponent<Camera>()) {
            Ray ray = cam->ScreenPointToRay(mouse);
            RaycastHit h;
            if (SetObjectToGround::FirstGroundHit(ray.origin, ray.direction, 5000, allowedToRaycast, h)) MoveTo(h.point, h.normal);
        }
    }
    if (Input::GetMouseButton(1) && travel.x != 0) {
        bool ctrl = Input::GetKey(Key::LeftCtrl) || Input::GetKey(Key::RightCtrl);
        // A quarter of a degree per unit of travel: dragging 40 units turns by 10 degrees.
        if (ctrl && multipleObjectsMode) objectsAngle += 0.25f * travel.x;
        else angle += 0.25f * travel.x;
        // Moving to the same place applies the new angle, and for a chain lays the pieces again.
        if (curObject) MoveTo(curObject->Position(), normal);
    }
    if (Input::GetKeyDown(Key(','))) ChooseTemplate(-1);
    if (Input::GetKeyDown(Key('.'))) ChooseTemplate(1);
    if (Input::GetKeyDown(Key::A)) Place();
    if (Input::GetKeyDown(Key::R)) {
        angle = objectsAngle = 0;
        if (curObject) MoveTo(curObject->Position(), normal);
    }
    if (Input::GetKeyDown(Key('['))) SetChain(objectsCount, objectsSize - 1);
    if (Input::GetKeyDown(Key(']'))) SetChain(objectsCount, objectsSize + 1);
    if (Input::GetKeyDown(Key('-'))) SetChain(objectsCount - 1, objectsSize);
    if (Input::GetKeyDown(Key('='))) SetChain(objectsCount + 1, objectsSize);
    // Measured between the two objects' origins, which for chains are the starts of the groups.
    if (distanceToPrevText && curObject && !objects.empty() && objects.back()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", glm::length(curObject->Position() - objects.back()->Position()));
        distanceToPrevText->text = buf;
    }
}

void PlantObjects::RemapReferences(const CloneMap& map) {
    map.Remap(camera);
    map.Remap(selectedTemplateText);
    map.Remap(distanceToPrevText);
    map.Remap(objectsInfoText);
    map.Remap(objectsRoot);
    map.Remap(allowedToRaycast);
    map.Remap(templates);
    map.Remap(objects);
    map.Remap(root);
    map.Remap(curObject);
}

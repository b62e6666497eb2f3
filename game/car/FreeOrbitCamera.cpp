/*
 * Moves the camera and its pivot from mouse input once a frame, after which the mouse position is
 * stored for the next frame's drag. The distance between camera and pivot sets the speed of
 * zooming and panning. A pivot flight runs as a sequence beside LateUpdate, and the two share
 * animatingPivot: zooming, panning or turning the view clears it, which ends the flight.
 */
#include "game/car/FreeOrbitCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"

#include <cmath>

using namespace engine;

void FreeOrbitCamera::Start() {
    camera = GetObject()->GetComponent<Camera>();
    pivot = Object::Create("FreeOrbitPivot");
    GetObject()->LookAt(pivot->Position());
}

void FreeOrbitCamera::LateUpdate() {
    Object* me = GetObject();
    Object* p = pivot.Get();
    if (!p) return;
    Vec2 m2 = Input::MousePosition();
    Vec3 mouse(m2, 0);
    // A press restarts the drag here, so the frame of the press has a delta of zero and the view
    // does not jump.
    if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2))
        lastMousePosition = mouse;
    Vec3 delta = lastMousePosition - mouse;

    float scroll = Input::GetAxisRaw("Mouse ScrollWheel");
    if (scroll != 0) {
        animatingPivot = false;
        // A step is 5% of the distance to the pivot, kept within zoomRange: with 0.1 to 15, a
        // distance of 20 gives 1 and a distance of 1 gives 0.1 instead of 0.05.
        float step = Clamp(glm::distance(me->Position(), p->Position()) * 0.05f, zoomRange.x, zoomRange.y);
        me->SetPosition(me->Position() + me->Forward() * step * scroll);
    }
    bool alt = Input::GetKey(Key::LeftAlt) || Input::GetKey(Key::RightAlt);
    if (alt && Input::GetMouseButton(0)) {
        Vec2 r = Vec2(-delta.x, delta.y) * 0.2f;
        Vec3 c = p->Position();
        Quat turn = AngleAxis(r.x, Vec3(0, 1, 0));
        Vec3 offset = turn * (me->Position() - c);
        Quat rot = turn * me->Rotation();
        // The tilt axis is the camera's right after the turn about the vertical, so both parts of
        // the drag act on the same offset and keep its length.
        Quat tilt = AngleAxis(r.y, rot * Vec3(1, 0, 0));
        me->SetPosition(c + tilt * offset);
        me->LookAt(c);
    } else if (Input::GetMouseButton(1)) {
        if (delta.x != 0 || delta.y != 0) animatingPivot = false;
        Vec2 r = Vec2(delta.y, -delta.x) * 0.2f;
        float distance = glm::distance(me->Position(), p->Position());
        Vec3 e = me->EulerAngles();
        me->SetEulerAngles({e.x + r.x, e.y + r.y, 0});
        // The pivot is swung back onto the line of sight at its old distance, so a later orbit or
        // zoom starts from what is now in view.
        p->SetPosition(me->Position() + me->Forward() * distance);
    }
    if (Input::GetMouseButton(2)) {
        animatingPivot = false;
        float fov = camera ? glm::radians(camera->fieldOfView) : 1.f;
        float s = glm::distance(me->Position(), p->Position()) * std::atan(fov) * 2;
        Vec3 offset(delta.x / float(std::max(Screen::Width(), 1)) * s, delta.y / float(std::max(Screen::Height(), 1)) * s, 0);
        offset = me->Rotation() * offset;
        // Camera and pivot shift by the same offset, which keeps their distance and the view
        // direction.
        me->SetPosition(me->Position() + offset);
        p->SetPosition(p->Position() + offset);
        // A move of 2 pixels or more in one frame makes this a drag, and the release then leaves
        // the pivot alone.
        if (glm::length(Vec2(delta)) >= 2) canChangePivot = false;
    }
    if (Input::GetMouseButtonDown(2)) canChangePivot = true;
    if (Input::GetMouseButtonUp(2) && canChangePivot && camera) {
        Ray ray = camera->ScreenPointToRay(m2);
        RaycastHit hit;
        if (Physics::Raycast(ray.origin, ray.direction, hit, 1000)) AnimatePivotPosition(hit.point);
    }
    lastMousePosition = mouse;
}

void FreeOrbitCamera::AnimatePivotPosition(Vec3 to) { StartSequence(PivotSequence(to)); }

Sequence FreeOrbitCamera::PivotSequence(Vec3 to) {
    animatingPivot = false; // an earlier flight ends at its next step
    co_await NextFrame();
    animatingPivot = true;
    Object* me = GetObject();
    float distance = pivot ? glm::distance(pivot->Position(), me->Position()) : 0.f;
    while (animatingPivot && pivot && glm::distance(pivot->Position(), to) > 0.01f) {
        // Each step covers ten times the frame time of the gap left, 20% at 0.02 s, so the flight
        // slows as it nears and ends within 0.01. The camera follows at the distance held at the
        // start.
        pivot->SetPosition(Lerp(pivot->Position(), to, Time::DeltaTime() * 10));
        me->SetPosition(pivot->Position() - me->Forward() * distance);
        co_await NextFrame();
    }
    animatingPivot = false;
}

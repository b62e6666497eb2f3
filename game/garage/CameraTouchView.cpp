/*
 * Turns touches and the mouse wheel into changes of the camera's target view, camVP, which
 * CarViewCamera then follows. A drag sets the turn speeds scrollX and scrollY, and Update fades
 * them and adds them to the target rotation, while zooming goes through Zoom.
 */
#include "game/garage/CameraTouchView.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/garage/CarViewCamera.h"

#include <algorithm>

using namespace engine;

namespace {
bool OverInterface(Vec2 p) {
    EventSystem* events = EventSystem::Current();
    return events && events->IsPointerOverUI(p);
}
bool JustDown(const Touch& t) { return t.phase == TouchPhase::Began; }
} // namespace

bool CameraTouchView::Zoom(float d) {
    Vec3 target = viewCam->camVP.distance + (maxDistance - minDistance) * d;
    bool clamped = false;
    for (int i = 0; i < 3; ++i) {
        float c = std::clamp(target[i], minDistance[i], maxDistance[i]);
        clamped = clamped || c != target[i];
        newDistance[i] = c;
    }
    viewCam->camVP.distance = newDistance;
    return clamped;
}

void CameraTouchView::Update() {
    // With smoothRotate off a preset owns camVP, so input must not alter it.
    if (!canRotate || !viewCam || !viewCam->smoothRotate) return;
    if (Input::TouchCount() == 1) OneFinger();
    if (Input::TouchCount() == 2 && lookArround) TwoFingers();
    // Wheel up brings the camera closer, as spreading two fingers does.
    float wheel = Input::GetAxis("Mouse ScrollWheel");
    if (wheel != 0.f && !OverInterface(Input::MousePosition())) Zoom(-wheel * wheelStep);

    float dt = Time::DeltaTime();
    // The fade comes before the clamp: an 80 pixel drag gives 8, at dt 0.02 fades to 7.68 and is
    // cut to 5.
    scrollY = std::clamp(Lerp(scrollY, 0.f, 2.f * dt), -deltaMax, deltaMax);
    scrollX = std::clamp(Lerp(scrollX, 0.f, 2.f * dt), -deltaMax, deltaMax);
    Vec3& r = viewCam->camVP.rotation;
    r = {r.x - scrollX, r.y + scrollY, r.z};
}

void CameraTouchView::OneFinger() {
    Touch t = Input::GetTouch(0);
    // Decided only when the finger lands, so a drag from a button across the car does not turn it.
    if (JustDown(t)) lookArround = !OverInterface(t.position);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) lookArround = false;
    if (t.phase == TouchPhase::Moved && lookArround) {
        scrollY = (t.position.x - lastPos.x) / 10.f;
        scrollX = (t.position.y - lastPos.y) / 10.f;
    }
    // Stored in every phase, so the first move is measured from where the finger landed.
    lastPos = t.position;
}

void CameraTouchView::TwoFingers() {
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    float distance = glm::length(a.position - b.position);
    if (JustDown(a) || JustDown(b)) {
        deltaStart = distance;
        return;
    }
    if (a.phase != TouchPhase::Moved && b.phase != TouchPhase::Moved) return;
    // Fingers spread from 100 to 120 pixels give -0.1, a tenth of the range closer.
    float d = (deltaStart - distance) / 200.f;
    delta = d;
    if (Zoom(d)) resetDelta = true;
    if (resetDelta) deltaStart = distance;
}

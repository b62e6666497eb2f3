/*
 * Drags a strip with one finger and lets it run on. Update passes a single touch to OnTouch, then
 * calls Coast, which moves the strip only while touchEnded is set. A drag has to begin on a button
 * to take hold. Strip positions are in screen widths, touches and button rectangles in pixels.
 */
#include "game/world/GUITexturesScroll.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void GUITexturesScroll::Start() {
    // Both fields are changed in place, so this must run only once. At an aspect of 16:9 the
    // factor is 0.9, and a listWidth of 2 becomes 1.8.
    startPos -= 0.5f;
    listWidth *= 1.6f / aspect;
    Place(startPos);
}

float GUITexturesScroll::Position() const { return list ? list->LocalPosition().x : startPos; }

void GUITexturesScroll::Place(float x) {
    if (Object* l = list.Get()) {
        Vec3 p = l->LocalPosition();
        l->SetLocalPosition({x, p.y, p.z});
    }
}

void GUITexturesScroll::Update() {
    if (listWidth <= 1) return;
    if (Input::TouchCount() == 1) {
        Touch t = Input::GetTouch(0);
        OnTouch(t.phase, t.position, t.deltaPosition, float(std::max(1, Screen::Width())));
    }
    Coast(Time::DeltaTime());
}

void GUITexturesScroll::OnTouch(TouchPhase phase, Vec2 position, Vec2 delta, float screenWidth) {
    // A strip no wider than the screen has nothing to scroll, and below 1 the lower limit would
    // pass the upper one.
    if (listWidth <= 1) return;
    float x = Position();
    if (phase == TouchPhase::Began) {
        whatButton = -1;
        for (size_t i = 0; i < buttons.size(); ++i) {
            Rect r = buttons[i];
            r.x += x * screenWidth;
            if (position.x >= r.x && position.x <= r.x + r.width && position.y >= r.y && position.y <= r.y + r.height)
                whatButton = int(i);
        }
        if (whatButton < 0) return;
        touchEnded = false;
        startTouch = position.x;
        startListPosition = x;
        listSpeed = 0;
        return;
    }
    if (touchEnded) return;
    if (phase == TouchPhase::Moved) {
        // With startPos -0.5 and listWidth 3 the range is -2.5 to -0.5; dragging 200 pixels left
        // from -0.5 on a 1000 pixel screen gives -0.7.
        Place(std::clamp(startListPosition + (position.x - startTouch) / screenWidth, startPos - listWidth + 1, startPos));
        listSpeed = std::clamp(delta.x / 500.f, -listMaxSpeed, listMaxSpeed);
    } else if (phase == TouchPhase::Stationary) {
        listSpeed = 0;
    } else {
        touchEnded = true;
    }
}

void GUITexturesScroll::Coast(float dt) {
    if (!touchEnded || listSpeed == 0 || listWidth <= 1) return;
    float lo = startPos - listWidth + 1, hi = startPos;
    float x = Position() + listSpeed;
    if (x <= lo || x >= hi) {
        x = std::clamp(x, lo, hi);
        listSpeed = 0;
    } else {
        float decay = 0.05f * dt;
        // Stopping at zero keeps the slowdown from turning the strip around.
        listSpeed = listSpeed > 0 ? std::max(0.f, listSpeed - decay) : std::min(0.f, listSpeed + decay);
    }
    Place(x);
}

/*
 * Collects input events from SDL or from injection and turns them into a steady picture of the
 * devices for each frame. Both sources only append to one pending list; BeginFrame clears last
 * frame's edges, applies the list in order and then advances the smoothed axes. It has to run
 * before game code reads input, and whatever arrives afterwards shows up in the next frame.
 * Positions are pixels with y pointing up, and the left mouse button doubles as a touch.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_set>

namespace engine {
namespace {

enum class EvKind { Key, MouseButton, MouseMove, Scroll, Touch, Accel, PadButton, PadAxis };

// One queued change for any device. The code holds a key, button, axis or finger number depending
// on the kind; v holds a position or an acceleration, while scroll and pad axes use only its x.
struct PendingEvent {
    EvKind kind;
    int code = 0;
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vec3 v{0.f};
};

struct State {
    std::unordered_set<int> held, downs, ups;
    std::vector<PendingEvent> pending, applying; // applying: reused so an input frame allocates nothing
    std::vector<Touch> touches;
    std::array<bool, 5> mouse{}, mouseDown{}, mouseUp{};
    Vec2 mousePos{0.f}, mouseDelta{0.f}, lastMousePos{0.f};
    bool mouseSeen = false;
    float scroll = 0;
    std::array<bool, size_t(GamepadButton::Count)> pad{}, padDown{};
    std::array<float, size_t(GamepadAxis::Count)> padAxis{};
    bool padConnected = false;
    Vec3 accel{0, -1, 0};
    bool sensor = false;
    float smoothH = 0, smoothV = 0, tilt = 0;
    float dt = 1.f / 60.f;
    // Maps SDL's finger ids to small numbers for as long as the finger is down.
    std::map<SDL_FingerID, int> fingerIds;
    int nextFinger = 1;
};

State& S() {
    static State s;
    return s;
}

bool Held(Key k) { return S().held.count(int(k)) > 0; }

// Ignores stick drift. Values outside the dead zone pass unscaled: 0.18 gives 0, 0.2 stays 0.2.
float Dead(float v) { return std::abs(v) < 0.19f ? 0.f : v; }

// Two keys for one direction count once, and opposite directions cancel to 0.
float KeyAxis(Key pos1, Key pos2, Key neg1, Key neg2) {
    return float(Held(pos1) || Held(pos2)) - float(Held(neg1) || Held(neg2));
}

// Keyboard axes move towards their target at a fixed rate and snap through zero.
float Smooth(float current, float target, float dt) {
    // At 60 frames per second a step is 3 / 60 = 0.05, so a held key takes about 20 frames from 0
    // to 1, and as long to fall back.
    const float sensitivity = 3.f, gravity = 3.f;
    // Reversing from 0.6 towards -1 restarts at 0, so the first frame already gives -0.05.
    if (target != 0 && current != 0 && (target > 0) != (current > 0)) current = 0; // snap
    float rate = target == 0 ? gravity : sensitivity;
    float step = rate * dt;
    // Landing on the target when it is within one step prevents overshooting and jitter around it.
    if (std::abs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}

Touch* FindTouch(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void ApplyTouch(int id, TouchPhase phase, Vec2 pos) {
    State& s = S();
    Touch* t = FindTouch(id);
    if (phase == TouchPhase::Began) {
        // A finger already listed is only moved, so an id appears in the list once.
        if (t) {
            t->position = pos;
            return;
        }
        Touch n;
        n.fingerId = id;
        n.position = pos;
        n.phase = TouchPhase::Began;
        n.deltaTime = s.dt;
        s.touches.push_back(n);
        return;
    }
    // A move or end without a known start is dropped.
    if (!t) return;
    if (phase == TouchPhase::Moved) {
        // Added up, because several moves can arrive in one frame.
        t->deltaPosition += pos - t->position;
        t->position = pos;
        // A touch that starts and moves within one frame still reads as Began, so the start is not
        // missed.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    } else {
        t->deltaPosition += pos - t->position;
        t->position = pos;
        // The ended touch stays listed so the game can see it; the next BeginFrame removes it.
        t->phase = phase;
    }
}

void Apply(const PendingEvent& e) {
    State& s = S();
    switch (e.kind) {
    case EvKind::Key:
        if (e.down) {
            // Only a real change from up to down counts as a press. A key pressed and released
            // within one frame lands in both downs and ups, though it is no longer held.
            if (s.held.insert(e.code).second) s.downs.insert(e.code);
        } else if (s.held.erase(e.code)) {
            s.ups.insert(e.code);
        }
        break;
    case EvKind::MouseButton: {
        // Injected button numbers arrive unchecked, so the range is tested here.
        if (e.code < 0 || e.code >= int(s.mouse.size())) break;
        Vec2 p(e.v.x, e.v.y);
        s.mousePos = p;
        if (e.down && !s.mouse[size_t(e.code)]) s.mouseDown[size_t(e.code)] = true;
        if (!e.down && s.mouse[size_t(e.code)]) s.mouseUp[size_t(e.code)] = true;
        s.mouse[size_t(e.code)] = e.down;
        // The mouse acts as finger 0; SDL fingers are numbered from 1, so the two do not collide.
        if (e.code == 0) ApplyTouch(0, e.down ? TouchPhase::Began : TouchPhase::Ended, p);
        break;
    }
    case EvKind::MouseMove: {
        Vec2 p(e.v.x, e.v.y);
        // The first move has no earlier position to compare with and would give a false jump.
        if (s.mouseSeen) s.mouseDelta += p - s.mousePos;
        s.mouseSeen = true;
        s.mousePos = p;
        // Without the button down there is no touch to move.
        if (s.mouse[0]) ApplyTouch(0, TouchPhase::Moved, p);
        break;
    }
    case EvKind::Scroll: s.scroll += e.v.x; break;
    case EvKind::Touch: ApplyTouch(e.code, e.phase, Vec2(e.v.x, e.v.y)); break;
    case EvKind::Accel: s.accel = e.v; break;
    case EvKind::PadButton:
        if (e.code >= 0 && e.code < int(GamepadButton::Count)) {
            if (e.down && !s.pad[size_t(e.code)]) s.padDown[size_t(e.code)] = true;
            s.pad[size_t(e.code)] = e.down;
            // A valid button or axis event is what marks a pad as connected.
            s.padConnected = true;
        }
        break;
    case EvKind::PadAxis:
        if (e.code >= 0 && e.code < int(GamepadAxis::Count)) {
            s.padAxis[size_t(e.code)] = e.v.x;
            s.padConnected = true;
        }
        break;
    }
}

} // namespace

// ---------------------------------------------------------------- frame plumbing

void Input::BeginFrame(float dt) {
    State& s = S();
    // A zero or negative frame time keeps the previous one, so smoothing still advances.
    s.dt = dt > 0 ? dt : s.dt;
    // Edges last one frame: they are cleared here, before the new events set them again.
    s.downs.clear();
    s.ups.clear();
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.padDown.fill(false);
    s.mouseDelta = Vec2(0.f);
    s.scroll = 0;
    // Touches that ended last frame have been seen by now. They go before new events are applied,
    // so their ids are free again.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    // Fingers that send no event this frame are resting; Apply changes the phase of the others.
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.f);
        t.deltaTime = s.dt;
    }
    // The swap gives pending the other, already emptied buffer, and both keep their capacity.
    s.applying.swap(s.pending);
    for (auto& e : s.applying) Apply(e);
    s.applying.clear();

    // Comes after the events, so a key pressed in this batch already moves the axis this frame.
    s.smoothH = Smooth(s.smoothH, KeyAxis(Key::Right, Key::D, Key::Left, Key::A), s.dt);
    s.smoothV = Smooth(s.smoothV, KeyAxis(Key::Up, Key::W, Key::Down, Key::S), s.dt);
    float keyTilt = float(S().held.count(']')) - float(S().held.count('['));
    float padTilt = Dead(s.padAxis[size_t(GamepadAxis::RightX)]);
    // The stick wins over the bracket keys as soon as it leaves the dead zone.
    s.tilt = Smooth(s.tilt, std::abs(padTilt) > 0 ? padTilt : keyTilt, s.dt);
}

void Input::ProcessEvent(const SDL_Event& e, int screenHeight) {
    State& s = S();
    // Mouse coordinates come in window units; the game works in drawable pixels, which differ
    // on a high-density screen.
    auto toPixels = [&](Uint32 windowID, float x, float y) {
        float sx = 1.f, sy = 1.f;
        if (SDL_Window* win = SDL_GetWindowFromID(windowID)) {
            int w = 0, h = 0, dw = 0, dh = 0;
            SDL_GetWindowSize(win, &w, &h);
            SDL_GL_GetDrawableSize(win, &dw, &dh);
            // An unknown or zero-sized window leaves the scale at 1 and avoids dividing by zero.
            if (w > 0 && h > 0 && dw > 0 && dh > 0) {
                sx = float(dw) / float(w);
                sy = float(dh) / float(h);
            }
        }
        // Flips y, as SDL counts rows from the top. With a height of 1080 and scale 1, row 0
        // becomes 1079 and row 1079 becomes 0.
        return Vec3(x * sx, float(screenHeight) - 1.f - y * sy, 0.f);
    };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The system's auto-repeat is not a new press.
        if (e.key.repeat) break;
        s.pending.push_back({EvKind::Key, int(e.key.keysym.sym), e.type == SDL_KEYDOWN});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // fingers arrive as touches
        // Left, right and middle become 0, 1 and 2; further buttons share 3.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 3;
        PendingEvent p{EvKind::MouseButton, b, e.type == SDL_MOUSEBUTTONDOWN};
        p.v = toPixels(e.button.windowID, float(e.button.x), float(e.button.y));
        s.pending.push_back(p);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        PendingEvent p{EvKind::MouseMove};
        p.v = toPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y));
        s.pending.push_back(p);
        break;
    }
    case SDL_MOUSEWHEEL: {
        PendingEvent p{EvKind::Scroll};
        // One wheel notch gives 0.1.
        p.v.x = e.wheel.preciseY * 0.1f;
        s.pending.push_back(p);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int w = 0, h = screenHeight;
        if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GL_GetDrawableSize(win, &w, &h);
        int id;
        // A finger keeps its number until it lifts; touching again gives it the next one.
        if (auto it = s.fingerIds.find(e.tfinger.fingerId); it != s.fingerIds.end()) id = it->second;
        else id = s.fingerIds[e.tfinger.fingerId] = s.nextFinger++;
        PendingEvent p{EvKind::Touch, id};
        p.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        // SDL gives finger positions as fractions of the window with y downwards: at a height of
        // 1000, y = 0.25 becomes 750.
        p.v = Vec3(e.tfinger.x * float(w), float(h) - e.tfinger.y * float(h), 0);
        s.pending.push_back(p);
        // The event above already carries the number, so the entry can go.
        if (e.type == SDL_FINGERUP) s.fingerIds.erase(e.tfinger.fingerId);
        break;
    }
    case SDL_SENSORUPDATE: {
        // SDL reports m/s^2 with gravity pointing away from the earth; the game reads g
        // pointing towards it.
        PendingEvent p{EvKind::Accel};
        p.v = -Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
        // Takes effect at once, while the reading itself waits for BeginFrame.
        s.sensor = true;
        s.pending.push_back(p);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        s.pending.push_back({EvKind::PadButton, int(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN});
        break;
    case SDL_CONTROLLERAXISMOTION: {
        PendingEvent p{EvKind::PadAxis, int(e.caxis.axis)};
        // The raw range is -32768 to 32767, so the lowest value would come out slightly below -1.
        p.v.x = std::max(-1.f, float(e.caxis.value) / 32767.f);
        s.pending.push_back(p);
        break;
    }
    default: break;
    }
}

// Also drops events still pending and starts the finger numbers again from 1.
void Input::Reset() { S() = State(); }

// ---------------------------------------------------------------- injection

void Input::InjectKey(Key k, bool down) { S().pending.push_back({EvKind::Key, int(k), down}); }
void Input::InjectMouseButton(int button, bool down, Vec2 position) {
    PendingEvent p{EvKind::MouseButton, button, down};
    p.v = Vec3(position, 0);
    S().pending.push_back(p);
}
void Input::InjectMouseMove(Vec2 position) {
    PendingEvent p{EvKind::MouseMove};
    p.v = Vec3(position, 0);
    S().pending.push_back(p);
}
void Input::InjectScroll(float amount) {
    PendingEvent p{EvKind::Scroll};
    p.v.x = amount;
    S().pending.push_back(p);
}
void Input::InjectTouch(int fingerId, TouchPhase phase, Vec2 position) {
    PendingEvent p{EvKind::Touch, fingerId};
    p.phase = phase;
    p.v = Vec3(position, 0);
    S().pending.push_back(p);
}
void Input::InjectAcceleration(const Vec3& g) {
    PendingEvent p{EvKind::Accel};
    p.v = g;
    S().sensor = true;
    S().pending.push_back(p);
}
void Input::InjectGamepadButton(GamepadButton b, bool down) { S().pending.push_back({EvKind::PadButton, int(b), down}); }
void Input::InjectGamepadAxis(GamepadAxis a, float value) {
    PendingEvent p{EvKind::PadAxis, int(a)};
    p.v.x = value;
    S().pending.push_back(p);
}
void Input::SetSensorAvailable(bool on) { S().sensor = on; }

// ---------------------------------------------------------------- reading

bool Input::GetKey(Key k) { return Held(k); }
bool Input::GetKeyDown(Key k) { return S().downs.count(int(k)) > 0; }
bool Input::GetKeyUp(Key k) { return S().ups.count(int(k)) > 0; }
// Mouse buttons count as keys here; touches and pad buttons do not.
bool Input::AnyKeyDown() {
    const State& s = S();
    return !s.downs.empty() || std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
}

float Input::GetAxisRaw(const std::string& name) {
    State& s = S();
    if (name == "Horizontal") {
        float pad = Dead(s.padAxis[size_t(GamepadAxis::LeftX)]);
        float k = KeyAxis(Key::Right, Key::D, Key::Left, Key::A);
        // The stronger input wins; on a tie the keys do.
        return std::abs(pad) > std::abs(k) ? pad : k;
    }
    if (name == "Vertical") {
        // SDL's stick axis grows downwards, so it is negated to make up positive.
        float pad = -Dead(s.padAxis[size_t(GamepadAxis::LeftY)]);
        float k = KeyAxis(Key::Up, Key::W, Key::Down, Key::S);
        return std::abs(pad) > std::abs(k) ? pad : k;
    }
    if (name == "Mouse X") return s.mouseDelta.x * 0.1f;
    if (name == "Mouse Y") return s.mouseDelta.y * 0.1f;
    if (name == "Mouse ScrollWheel") return s.scroll;
    if (name == "Jump") return float(Held(Key::Space) || s.pad[size_t(GamepadButton::A)]);
    if (name == "Fire1") return float(Held(Key::LeftCtrl) || s.mouse[0]);
    if (name == "Fire2") return float(Held(Key::LeftAlt) || s.mouse[1]);
    // An unknown name reads as a resting axis.
    return 0.f;
}

// Only the two movement axes are smoothed, and only for keys; the pad value is used as it is.
// Other names give the raw value.
float Input::GetAxis(const std::string& name) {
    State& s = S();
    if (name == "Horizontal") {
        float pad = Dead(s.padAxis[size_t(GamepadAxis::LeftX)]);
        return std::abs(pad) > std::abs(s.smoothH) ? pad : s.smoothH;
    }
    if (name == "Vertical") {
        float pad = -Dead(s.padAxis[size_t(GamepadAxis::LeftY)]);
        return std::abs(pad) > std::abs(s.smoothV) ? pad : s.smoothV;
    }
    return GetAxisRaw(name);
}

// Works for axis names too: any value other than 0 counts as held.
bool Input::GetButton(const std::string& name) { return GetAxisRaw(name) != 0.f; }

bool Input::GetButtonDown(const std::string& name) {
    const State& s = S();
    if (name == "Jump") return GetKeyDown(Key::Space) || s.padDown[size_t(GamepadButton::A)];
    if (name == "Fire1") return GetKeyDown(Key::LeftCtrl) || s.mouseDown[0];
    if (name == "Fire2") return GetKeyDown(Key::LeftAlt) || s.mouseDown[1];
    // Only these three names have press edges; any other name gives false.
    return false;
}

int Input::TouchCount() { return int(S().touches.size()); }
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    // An index out of range gives a default Touch rather than failing.
    return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}
// Refers to the live list, which BeginFrame changes; copy it to keep it across frames.
const std::vector<Touch>& Input::Touches() { return S().touches; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 5 && S().mouse[size_t(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 5 && S().mouseDown[size_t(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 5 && S().mouseUp[size_t(b)]; }
Vec2 Input::MousePosition() { return S().mousePos; }

Vec3 Input::Acceleration() {
    const State& s = S();
    if (s.sensor) return s.accel;
    // Desktop stand-in: a phone held in landscape, tilted by the stick or [ and ].
    float t = s.tilt * 0.7f;
    // The tilt lies between -1 and 1, so t stays within 0.7 either way. Level gives (0, -0.7,
    // -0.7), about 1 g in length; full tilt gives about (0.7, -0.5, -0.7).
    return {t, -std::sqrt(std::max(0.f, 1.f - t * t)) * 0.7f, -0.7f};
}
bool Input::HasAccelerometer() { return S().sensor; }

bool Input::GetGamepadButton(GamepadButton b) { return S().pad[size_t(b)]; }
float Input::GetGamepadAxis(GamepadAxis a) { return S().padAxis[size_t(a)]; }
bool Input::GamepadConnected() { return S().padConnected; }

} // namespace engine

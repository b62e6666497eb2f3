#pragma once
// Touches (the mouse counts as one touch), keys, named axes and the accelerometer. The window
// feeds it from SDL events; tests inject the same way. Positions are pixels from the
// bottom-left of the screen, y up.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

// Values are SDL keycodes, so the window maps them one to one.
enum class Key : std::int32_t {
    None = 0,
    Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1 = 0x4000003A, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Right = 0x4000004F, Left = 0x40000050, Down = 0x40000051, Up = 0x40000052,
    LeftCtrl = 0x400000E0, LeftShift = 0x400000E1, LeftAlt = 0x400000E2,
    RightCtrl = 0x400000E4, RightShift = 0x400000E5, RightAlt = 0x400000E6,
};

enum class GamepadButton { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
                           DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};
    Vec2 deltaPosition{0.f};
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- reading ---
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);   // this frame
    static bool GetKeyUp(Key k);
    static bool AnyKeyDown();
    // Smoothed like a physical stick: "Horizontal", "Vertical", "Mouse X", "Mouse Y",
    // "Mouse ScrollWheel", "Jump", "Fire1", "Fire2". Unknown names read 0.
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);

    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();

    // Gravity in g, device axes: x right, y up, z out of the screen. Without a sensor it
    // follows a gamepad's right stick or the keys [ and ] for tilt.
    static Vec3 Acceleration();
    static bool HasAccelerometer();

    static bool GetGamepadButton(GamepadButton b);
    static float GetGamepadAxis(GamepadAxis a); // -1..1 (triggers 0..1)
    static bool GamepadConnected();

    // --- frame plumbing (the window and tests) ---
    // Advances per-frame state: key downs and ups, touch phases, axis smoothing.
    static void BeginFrame(float dt);
    static void ProcessEvent(const SDL_Event& e, int screenHeight);
    static void Reset();

    // --- injection ---
    static void InjectKey(Key k, bool down);
    static void InjectMouseButton(int button, bool down, Vec2 position);
    static void InjectMouseMove(Vec2 position);
    static void InjectScroll(float amount);
    static void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void InjectAcceleration(const Vec3& g);
    static void InjectGamepadButton(GamepadButton b, bool down);
    static void InjectGamepadAxis(GamepadAxis a, float value);
    static void SetSensorAvailable(bool on);
};

} // namespace engine

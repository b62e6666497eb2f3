#pragma once
// Vectors, rotations and the interpolation helpers, by the game's conventions: left-handed,
// x right, y up, z forward; Euler angles in degrees applied z, then x, then y (q = qy*qx*qz).
#define GLM_FORCE_DEPTH_ZERO_TO_ONE_OFF
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    Vec4 ToVec4() const { return {r, g, b, a}; }
};

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

Quat QuatFromEuler(const Vec3& degrees);
// Angles read back lie in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Normalised, shorter arc; t clamped to [0, 1].
Quat QuatLerp(const Quat& a, const Quat& b, float t);
Quat QuatSlerp(const Quat& a, const Quat& b, float t);
float QuatAngle(const Quat& a, const Quat& b); // degrees

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);                  // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);           // clamped
float LerpAngle(float a, float b, float t);             // shorter arc, degrees
float DeltaAngle(float current, float target);          // in (-180, 180]
float MoveTowards(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);        // 3t^2 - 2t^3, t clamped
float Repeat(float t, float length);
float PingPong(float t, float length);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);       // t clamped
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Color Lerp(const Color& a, const Color& b, float t);
float Angle(const Vec3& a, const Vec3& b);              // unsigned degrees, 0..180
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
float Magnitude(const Vec3& v);
Vec3 Normalized(const Vec3& v); // zero stays zero

} // namespace engine

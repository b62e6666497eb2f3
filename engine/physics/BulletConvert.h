#pragma once
// Our vectors and Bullet's: the same axes and the same maths, only the types differ.
#include "engine/core/Math.h"

#include <LinearMath/btTransform.h>

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// What a Bullet object stands for, kept in its user index 2.
enum class PhysicsKind : int { None = 0, Body = 1, Static = 2, Trigger = 3 };

} // namespace engine

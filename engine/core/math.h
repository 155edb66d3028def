#pragma once
// Maths types and the engine's angle conventions.
// Metres; y up, z forward, x right. Euler angles in degrees, applied roll (z), then pitch (x),
// then yaw (y); a yaw that grows turns right; angles read back in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied z, x, then y.
Quat QuatFromEuler(Vec3 degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised; zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation that turns +z towards `forward` with +y as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// Angle in [0, 360).
float WrapAngle360(float degrees);
/// Shortest signed difference b - a in (-180, 180].
float DeltaAngle(float a, float b);
/// Angle between two vectors in degrees, [0, 180].
float AngleBetween(Vec3 a, Vec3 b);
/// Moves `current` towards `target` with a critically damped spring; `velocity` carries state.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
/// SmoothDamp on angles, taking the shorter way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = 1e30f);
float Lerp(float a, float b, float t);
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);

}  // namespace sr

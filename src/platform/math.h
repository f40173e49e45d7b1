// Vectors, rotations and colours shared by the engine and the game.
#pragma once

#include <algorithm>
#include <cmath>

// Does the vector, rotation and colour arithmetic on small value types that share no state. Angles
// enter and leave in degrees and become radians only inside the functions. A rotation is built
// from half its angle by EulerZ or AngleAxis, combined with the product operator, applied by
// Rotate and read back by ZAngle. Rotate and Inverse rely on unit length and do not check it, so a
// quaternion built from raw components goes through Normalized first.
constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 1.0f / 57.29578f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] constexpr float SqrLength() const { return x * x + y * y; }
    // Unit vector in the same direction; (0, 0) for a zero vector.
    [[nodiscard]] Vec2 Normalized() const {
        // Lengths up to 1e-5 count as zero too, which avoids dividing by a tiny number; (3, 4) has
        // length 5 and gives (0.6, 0.8).
        float l = Length();
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
    [[nodiscard]] static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // Unsigned angle between two vectors in degrees, 0..180.
    [[nodiscard]] static float Angle(Vec2 a, Vec2 b) {
        // The root of the product of squared lengths equals the product of both lengths, at the
        // cost of one square root.
        float d = std::sqrt(a.SqrLength() * b.SqrLength());
        if (d < 1e-15f) return 0;
        // Rounding can push the quotient slightly past 1, where acos gives NaN, hence the clamp.
        return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
    }
    [[nodiscard]] static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's users expect
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    [[nodiscard]] constexpr Vec2 XY() const { return {x, y}; }
    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }
    [[nodiscard]] Vec3 Normalized() const {
        float l = Length();
        return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    [[nodiscard]] static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t is not clamped here, unlike in mathf::Lerp: from 0 to 10, t = 1.5 gives 15.
    [[nodiscard]] static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    [[nodiscard]] static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};

// A rotation as a unit quaternion. The game turns things about the z axis;
// the z-angle helpers convert from and to degrees.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components exactly, so q and -q differ although they are the same rotation.
    constexpr bool operator==(const Quat&) const = default;

    [[nodiscard]] static constexpr Quat Identity() { return {}; }
    // The rotation by `degrees` about the z axis.
    [[nodiscard]] static Quat EulerZ(float degrees) {
        // A quaternion holds the half angle: 90 degrees gives z and w of about 0.707 each.
        float h = degrees * kDeg2Rad * 0.5f;
        return {0, 0, std::sin(h), std::cos(h)};
    }
    [[nodiscard]] static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // The angle about z in degrees, in (-180, 180].
    [[nodiscard]] float ZAngle() const {
        // Exact for pure z rotations; the z component of the yaw otherwise.
        float siny = 2.0f * (w * z + x * y);
        float cosy = 1.0f - 2.0f * (y * y + z * z);
        // atan2 uses both signs to cover the full circle, so EulerZ(270) reads back as about -90.
        return std::atan2(siny, cosy) * kRad2Deg;
    }
    // The right operand is applied first: (a * b).Rotate(v) equals a.Rotate(b.Rotate(v)) for unit
    // quaternions.
    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    [[nodiscard]] Vec3 Rotate(Vec3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        // t is 2(q x v), used twice below. For 90 degrees about z, (1, 0, 0) gives t = (0, 1.414,
        // 0) and the result (0, 1, 0).
        Vec3 t{2 * (q.y * v.z - q.z * v.y), 2 * (q.z * v.x - q.x * v.z), 2 * (q.x * v.y - q.y * v.x)};
        return {v.x + w * t.x + (q.y * t.z - q.z * t.y), v.y + w * t.y + (q.z * t.x - q.x * t.z),
                v.z + w * t.z + (q.x * t.y - q.y * t.x)};
    }
    // The conjugate, which undoes the rotation only at unit length.
    [[nodiscard]] constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    [[nodiscard]] static constexpr float Dot(const Quat& a, const Quat& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    [[nodiscard]] Quat Normalized() const {
        float l = std::sqrt(Dot(*this, *this));
        // A length near zero yields the identity, not a zero quaternion, so the result is still a
        // rotation.
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
    [[nodiscard]] static Quat Lerp(const Quat& a, const Quat& b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        // A negative dot product means b lies on the longer way round; negating it keeps the
        // rotation but shortens the path. From 0 to 270 degrees, the halfway point is -45, not
        // 135.
        float s = Dot(a, b) < 0 ? -1.0f : 1.0f;
        Quat r{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
               a.w + (s * b.w - a.w) * t};
        // The straight blend cuts inside the unit sphere, so its length must be restored.
        return r.Normalized();
    }
    // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
    [[nodiscard]] static Quat Slerp(const Quat& a, const Quat& b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        float d = Dot(a, b);
        Quat c = b;
        if (d < 0) { d = -d; c = {-b.x, -b.y, -b.z, -b.w}; }
        // Nearly equal rotations make sn close to zero, so the division below would lose
        // precision; this also keeps a d rounded above 1 away from acos.
        if (d > 0.9995f) return Lerp(a, c, t);
        float th = std::acos(d), sn = std::sin(th);
        // The weights keep the turning speed even: with th at 60 degrees and t = 0.5, both are
        // about 0.577.
        float wa = std::sin((1 - t) * th) / sn, wb = std::sin(t * th) / sn;
        return Quat{a.x * wa + c.x * wb, a.y * wa + c.y * wb, a.z * wa + c.z * wb, a.w * wa + c.w * wb}
            .Normalized();
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    [[nodiscard]] static constexpr Color Lerp(Color p, Color q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
};

namespace mathf {
[[nodiscard]] inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Zero counts as positive, so the result is never 0.
[[nodiscard]] inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
}  // namespace mathf

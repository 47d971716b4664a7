#pragma once
// Small value types of the 2D world: vectors in world units or pixels, colours with channels in 0..1.
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    // Unit vector; a vector too short to have a direction becomes zero.
    Vec2 Normalized() const {
        float len = Length();
        return len > 1e-5f ? Vec2{x / len, y / len} : Vec2{};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    // Per-channel linear blend, t not clamped (callers clamp where the rule says so).
    static constexpr Color Lerp(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    static constexpr Color Rgb(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Any angle in degrees to [0, 360), the form in which a rotation is read back.
inline float NormalizeAngle360(float deg) {
    float a = std::fmod(deg, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

// A double as a whole number within [lo, hi], defined for every double (a plain cast of NaN, an
// infinity or a value out of the type's range is not): the fraction is dropped, values beyond the
// range and the infinities take its nearer end, and NaN takes `lo`. 2147483648.5 in [0, INT_MAX]
// gives INT_MAX; -3.7 in [-10, 10] gives -3.
template <class Int>
constexpr Int WholeIn(double v, Int lo, Int hi) {
    if (!(v > static_cast<double>(lo))) return lo;  // NaN included
    if (!(v < static_cast<double>(hi))) return hi;
    return static_cast<Int>(v);
}

}  // namespace eng

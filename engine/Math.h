/*
 * Everything here is passed by value; the vectors work component by component, in two or three
 * dimensions.
 */
#pragma once
// Small value types shared by the engine: vectors and colours.

#include <cmath>
#include <string>

namespace engine {

// Equality is exact, with no tolerance, so a position reached in float steps may not compare equal
// to its goal.
struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    Vec2 xy() const { return {x, y}; }
};

// The default is opaque white, and parse yields channels from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // "#rrggbb" or "#rrggbbaa"; throws std::invalid_argument on anything else.
    static Color parse(const std::string& hex);
};

// t is not clamped: t = 1.5 between 10 and 20 gives 25.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }

}  // namespace engine

// A tiny procedural painter: shapes are signed distances, a picture is a function from a point
// to a colour with coverage, sampled several times per pixel for smooth edges.
#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "DetMath.h"

namespace make_assets {

struct V2 {
    double X = 0, Y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.X + b.X, a.Y + b.Y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.X - b.X, a.Y - b.Y};
}
inline V2 operator*(V2 a, double s) {
    return {a.X * s, a.Y * s};
}
inline double Dot(V2 a, V2 b) {
    return a.X * b.X + a.Y * b.Y;
}
inline double Length(V2 a) {
    return std::sqrt(Dot(a, a));
}
inline V2 Normalize(V2 a) {
    const double l = Length(a);
    return l > 0 ? a * (1 / l) : V2{0, 0};
}
// Turns a by the angle whose cosine and sine are c and s.
inline V2 Rotate(V2 a, double c, double s) {
    return {a.X * c - a.Y * s, a.X * s + a.Y * c};
}

struct V3 {
    double X = 0, Y = 0, Z = 0;
};
inline V3 operator+(V3 a, V3 b) {
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
inline V3 operator*(V3 a, double s) {
    return {a.X * s, a.Y * s, a.Z * s};
}
inline double Dot(V3 a, V3 b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline double Length(V3 a) {
    return std::sqrt(Dot(a, a));
}
inline V3 Normalize(V3 a) {
    const double l = Length(a);
    return l > 0 ? a * (1 / l) : V3{0, 0, 1};
}

// Colour, 0 to 1 per channel.
struct Col {
    double R = 0, G = 0, B = 0;
};
inline Col operator+(Col a, Col b) {
    return {a.R + b.R, a.G + b.G, a.B + b.B};
}
inline Col operator*(Col a, double s) {
    return {a.R * s, a.G * s, a.B * s};
}
inline Col operator*(Col a, Col b) {
    return {a.R * b.R, a.G * b.G, a.B * b.B};
}
inline Col Mix(Col a, Col b, double t) {
    return a + (b + a * -1) * t;
}
inline Col Hex(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}
// A colour along a list of stops at t in [0, 1], evenly spaced.
Col Ramp(std::initializer_list<Col> stops, double t);

// Colour with coverage, premultiplied: what the pixel shows over black.
struct Px {
    double R = 0, G = 0, B = 0, A = 0;
};
inline Px Paint(Col c, double a = 1) {
    return {c.R * a, c.G * a, c.B * a, a};
}
// top drawn over bottom
inline Px Over(Px top, Px bottom) {
    const double k = 1 - top.A;
    return {top.R + bottom.R * k, top.G + bottom.G * k, top.B + bottom.B * k, top.A + bottom.A * k};
}
// Light added on top, as a glow does; the coverage grows with the light's strength.
inline Px AddLight(Px base, Col light, double strength) {
    const double a = Saturate(base.A + strength * (1 - base.A));
    return {base.R + light.R * strength, base.G + light.G * strength, base.B + light.B * strength, a};
}

// Signed distances: negative inside.
inline double SdCircle(V2 p, V2 c, double r) {
    return Length(p - c) - r;
}
double SdEllipse(V2 p, V2 c, double rx, double ry);
double SdBox(V2 p, V2 c, double hx, double hy, double round = 0);
double SdSegment(V2 p, V2 a, V2 b, double r);
double SdPolygon(V2 p, const std::vector<V2>& poly);
// The polygon and its mirror image about the vertical line x = axis, given as the right half.
std::vector<V2> Mirrored(const std::vector<V2>& rightHalf, double axis);
inline double Union(double a, double b) {
    return a < b ? a : b;
}
inline double Subtract(double a, double b) {
    return a > -b ? a : -b;
}
inline double Intersect(double a, double b) {
    return a > b ? a : b;
}
double SmoothUnion(double a, double b, double k);
// Coverage of a sample point at distance d; soft gives a wider ramp for glows.
inline double Cover(double d, double soft = 0.35) {
    return Saturate(0.5 - d / soft);
}

using Sdf = std::function<double(V2)>;
// Outward unit gradient of a distance field.
V2 Gradient(const Sdf& f, V2 p, double eps = 0.3);

// Surface normal of a raised shape whose edge is rounded over the width bevel; d is f(p).
V3 BevelNormal(const Sdf& f, V2 p, double bevel, double d);
inline V3 BevelNormal(const Sdf& f, V2 p, double bevel) {
    return BevelNormal(f, p, bevel, f(p));
}

// x to a whole power, by squaring: exact to the last bit on every machine, and quick.
inline double IntPow(double x, int n) {
    double r = 1;
    while (n > 0) {
        if (n & 1) r *= x;
        x *= x;
        n >>= 1;
    }
    return r;
}

struct Light {
    V3 Dir = Normalize({-0.55, -0.75, 0.65});  // from the upper left, towards the viewer
    double Ambient = 0.28;
    double Diffuse = 0.85;
    double Specular = 0.5;
    int Shininess = 24;
};
Col Shade(Col albedo, V3 n, const Light& light = {});

// A picture being painted, premultiplied colour per pixel.
class Canvas {
public:
    Canvas(int width, int height) : Width(width), Height(height), Pixels(width * height) {}
    int Width, Height;
    std::vector<Px> Pixels;
    Px& At(int x, int y) { return Pixels[y * Width + x]; }
    const Px& At(int x, int y) const { return Pixels[y * Width + x]; }

    // Fills the w x h rectangle at (x0, y0) from shader(point) with point in the rectangle's own
    // pixel coordinates (the first pixel's centre is (0.5, 0.5)), averaging samples x samples.
    void Render(int x0, int y0, int w, int h, const std::function<Px(V2)>& shader, int samples = 4);
};

}  // namespace make_assets

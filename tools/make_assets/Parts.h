// Helpers shared by the painters of ships and objects.
#pragma once

#include <algorithm>

#include "Paint.h"

namespace make_assets {

// A raised part of a hull: shape f, rounded over bevel pixels, of colour albedo, over under.
inline Px Part(Px under, const Sdf& f, V2 p, double bevel, Col albedo, const Light& light = {}) {
    const double d = f(p);
    if (d > 0.6) {
        return under;
    }
    const V3 n = BevelNormal(f, p, bevel, d);
    return Over(Paint(Shade(albedo, n, light), Cover(d)), under);
}

// 1 on a line of the given half width around the zero of d, fading over a pixel.
inline double Line(double d, double halfWidth = 0.45) {
    return Saturate(1 - (std::fabs(d) - halfWidth) / 0.5);
}

// A lamp: a bright dot with a soft halo.
inline Px Lamp(Px under, V2 p, V2 at, double radius, Col c, double strength = 1) {
    const double r = Length(p - at);
    const double core = Saturate(1 - r / radius);
    const double halo = Exp(-r * r / (2 * radius * radius * 2.2)) * 0.8;
    const double s = (core * 1.6 + halo) * strength;
    if (s <= 0.004) {
        return under;
    }
    const Col lit = Mix(c, Col{1, 1, 1}, Saturate(core * 1.4 - 0.3) * strength);
    return AddLight(under, lit, s);
}

// Lets light and glow fade out over the last pixels of a w x h frame instead of being cut off.
inline Px FadeAtEdges(Px px, V2 p, int w, int h, double width = 1.5) {
    const double k = SmoothStep(0, width, std::min({p.X, p.Y, w - p.X, h - p.Y}));
    return {px.R * k, px.G * k, px.B * k, px.A * k};
}

// Exhaust flame pointing along dir (unit), from the nozzle at 'at': length, half width at the
// nozzle, and the colours from the hot core out to the fringe.
Px Flame(Px under, V2 p, V2 at, V2 dir, double length, double halfWidth, Col core, Col mid, Col fringe, double flicker,
         unsigned seed);

}  // namespace make_assets

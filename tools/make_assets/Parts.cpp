/*
 * Computes an exhaust flame at one sample point and adds it as light to the colour underneath.
 */
#include "Parts.h"

namespace make_assets {

Px Flame(Px under, V2 p, V2 at, V2 dir, double length, double halfWidth, Col core, Col mid, Col fringe, double flicker,
         unsigned seed) {
    const V2 q = p - at;
    const double along = Dot(q, dir);
    const double across = q.X * -dir.Y + q.Y * dir.X;
    if (along < -1.5 || along > length + 2) {
        return under;
    }
    const double t = Saturate(along / length);
    const double wobble = 1 + 0.25 * Noise2(along * 0.45 + flicker * 5.3, flicker * 3.1, seed);
    // The added 0.35 leaves the tip some width, as x is divided by w.
    const double w = halfWidth * (1 - 0.75 * t) * wobble + 0.35;
    const double x = across / w;
    const double body = Exp(-x * x * 1.6) * Pow(1 - t, 0.9) * SmoothStep(-1.5, 0.3, along);
    if (body <= 0.01) {
        return under;
    }
    const double heat = body * (1.25 - 0.5 * t);
    // Both ramps give mid at a heat of 0.6, so there is no jump between them; 0.8 is halfway from
    // mid to core.
    const Col c =
        heat > 0.6 ? Mix(mid, core, Saturate((heat - 0.6) / 0.4)) : Mix(fringe, mid, Saturate((heat - 0.15) / 0.45));
    return AddLight(under, c, Saturate(body * 2.2));
}

}  // namespace make_assets

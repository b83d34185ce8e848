/*
 * Works out the distances, normals and lighting that painters combine, and samples their pictures
 * into pixels. The shape functions return a distance below zero inside; Gradient takes differences
 * of such a field, BevelNormal tilts a surface normal by it, and Shade lights a colour with that
 * normal. Canvas::Render then calls the painter's shader at a grid of points in each pixel and
 * averages the results.
 */
#include "Paint.h"

#include <algorithm>

namespace make_assets {

Col Ramp(std::initializer_list<Col> stops, double t) {
    const int n = static_cast<int>(stops.size());
    if (n == 1) {
        return *stops.begin();
    }
    const double f = Saturate(t) * (n - 1);
    // Holding i at n - 2 leaves a next stop to mix with when t is 1. With three stops, t = 0.75
    // gives f = 1.5, halfway between the second and third.
    const int i = std::min(static_cast<int>(f), n - 2);
    return Mix(stops.begin()[i], stops.begin()[i + 1], f - i);
}

double SdEllipse(V2 p, V2 c, double rx, double ry) {
    // Scaled circle, corrected by the gradient length: close enough near the edge.
    const V2 q = {(p.X - c.X) / rx, (p.Y - c.Y) / ry};
    const double k = Length(q);
    // At the exact centre the gradient has no length and the division below would be 0 / 0.
    if (k == 0) {
        return -std::min(rx, ry);
    }
    const V2 g = {q.X / rx, q.Y / ry};
    return (k - 1) * k / Length(g);
}

double SdBox(V2 p, V2 c, double hx, double hy, double round) {
    const double dx = std::fabs(p.X - c.X) - (hx - round);
    const double dy = std::fabs(p.Y - c.Y) - (hy - round);
    const double ox = std::max(dx, 0.0), oy = std::max(dy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0) - round;
}

double SdSegment(V2 p, V2 a, V2 b, double r) {
    const V2 pa = p - a, ba = b - a;
    // a and b must differ, or this divides by zero.
    const double h = Saturate(Dot(pa, ba) / Dot(ba, ba));
    return Length(pa - ba * h) - r;
}

double SdPolygon(V2 p, const std::vector<V2>& v) {
    double d = Dot(p - v[0], p - v[0]);
    double s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V2 e = v[j] - v[i];
        const V2 w = p - v[i];
        const V2 b = w - e * Saturate(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        const bool c1 = p.Y >= v[i].Y, c2 = p.Y<v[j].Y, c3 = e.X * w.Y> e.Y * w.X;
        // Each edge that crosses the point's horizontal on one side flips the sign, so an odd
        // number of crossings means inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

std::vector<V2> Mirrored(const std::vector<V2>& right, double axis) {
    std::vector<V2> all = right;
    for (auto it = right.rbegin(); it != right.rend(); ++it) {
        if (it->X != axis) {  // a point on the axis is already there once
            all.push_back({2 * axis - it->X, it->Y});
        }
    }
    return all;
}

double SmoothUnion(double a, double b, double k) {
    // Where a equals b, h is 0.5 and the result dips k / 4 below both; once they differ by k or
    // more it is the plain minimum.
    const double h = Saturate(0.5 + 0.5 * (b - a) / k);
    return make_assets::Mix(b, a, h) - k * h * (1 - h);
}

V2 Gradient(const Sdf& f, V2 p, double eps) {
    const double dx = f({p.X + eps, p.Y}) - f({p.X - eps, p.Y});
    const double dy = f({p.X, p.Y + eps}) - f({p.X, p.Y - eps});
    const double l = std::sqrt(dx * dx + dy * dy);
    return l > 0 ? V2{dx / l, dy / l} : V2{0, 0};
}

V3 BevelNormal(const Sdf& f, V2 p, double bevel, double d) {
    const double t = Saturate(-d / bevel);  // 0 at the edge, 1 on the flat top
    if (t >= 1) {
        return {0, 0, 1};
    }
    // Quarter-round profile: the slope is steep at the edge and flat at the top.
    const double u = 1 - t;
    // At the edge u is 1 and the quotient 1000, which the cap brings down to 3 so the normal still
    // leans towards the viewer.
    const double slope = std::min(u / std::sqrt(std::max(1 - u * u, 1e-6)), 3.0);
    const V2 g = Gradient(f, p);
    return Normalize({g.X * slope, g.Y * slope, 1});
}

Col Shade(Col albedo, V3 n, const Light& light) {
    const double diffuse = std::max(Dot(n, light.Dir), 0.0);
    const V3 h = Normalize(light.Dir + V3{0, 0, 1});
    const double spec = IntPow(std::max(Dot(n, h), 0.0), light.Shininess) * light.Specular;
    const double k = light.Ambient + light.Diffuse * diffuse;
    return {albedo.R * k + spec, albedo.G * k + spec, albedo.B * k + spec};
}

void Canvas::Render(int x0, int y0, int w, int h, const std::function<Px(V2)>& shader, int samples) {
    const double step = 1.0 / samples;
    const double weight = 1.0 / (samples * samples);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Px sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Px s = shader({x + (sx + 0.5) * step, y + (sy + 0.5) * step});
                    sum.R += s.R;
                    sum.G += s.G;
                    sum.B += s.B;
                    sum.A += s.A;
                }
            }
            At(x0 + x, y0 + y) = {sum.R * weight, sum.G * weight, sum.B * weight, sum.A * weight};
        }
    }
}

}  // namespace make_assets

// The backdrop: stars, planets, the big star, the haze of light, and the meteors.
#include <algorithm>

#include "Art.h"
#include "Parts.h"

namespace make_assets {

namespace {

// Light for round bodies, from the upper left and a little in front.
const V3 SunDir = Normalize({-0.62, -0.55, 0.56});

}  // namespace

// 32 cells of 16 x 16. The star layers draw 17 to 31 (the far layer only 29 to 31), so those run
// from bright, tinted stars with glints at 17 down to faint specks at 31; 0 to 16 climb from
// specks to a bright star.
Canvas PaintStars() {
    Canvas canvas(128, 64);
    const Col tints[] = {Hex(0xBFD4FF), Hex(0xFFFFFF), Hex(0xFFE8B0), Hex(0xFFC090),
                         Hex(0xFF9C88), Hex(0xB0FFF4), Hex(0xD8C0FF), Hex(0xFFF6E0)};
    for (int i = 0; i < 32; ++i) {
        const double rank = i <= 16 ? i / 16.0 : Pow((31 - i) / 14.0, 0.7);  // 1: brightest
        Rng rng(1000 + i);
        const Col tint = tints[rng.Below(8)];
        const double peak = 0.32 + 0.68 * rank;
        const double sigma = 0.42 + 0.75 * rank * rank;
        const double spike = rank > 0.5 ? 2.5 + 5 * (rank - 0.5) / 0.5 : 0;
        const double reach = 2 + spike + 3 * sigma;
        const double margin = std::min(reach, 7.0);
        const double cx = std::floor(rng.Uniform(margin, 16 - margin)) + 0.5;
        const double cy = std::floor(rng.Uniform(margin, 16 - margin)) + 0.5;
        const bool diagonal = rank > 0.8 && rng.Below(2) == 0;
        canvas.Render((i % 8) * 16, (i / 8) * 16, 16, 16, [&](V2 p) {
            const double dx = p.X - cx, dy = p.Y - cy;
            const double r2 = dx * dx + dy * dy;
            const double core = peak * Exp(-r2 / (2 * sigma * sigma));
            const double halo = 0.16 * rank * rank * Exp(-r2 / (2 * (1.6 + 2 * rank) * (1.6 + 2 * rank)));
            double glint = 0;
            if (spike > 0) {
                auto ray = [&](double along, double across) {
                    return Exp(-across * across / 0.18) * Saturate(1 - std::fabs(along) / spike);
                };
                glint = 0.55 * rank * (ray(dx, dy) + ray(dy, dx));
                if (diagonal) {
                    const double u = (dx + dy) * 0.7071, v = (dx - dy) * 0.7071;
                    glint += 0.25 * rank * (ray(u * 1.6, v) + ray(v * 1.6, u));
                }
            }
            // Keep the cell's border dark so that cells never show seams.
            const double edge = SmoothStep(0, 1.5, std::min({p.X, p.Y, 16 - p.X, 16 - p.Y}));
            const double s = (core + halo + glint) * edge;
            return Glow(Mix(tint, Col{1, 1, 1}, Saturate(core / peak * 1.2 - 0.2)), s);
        });
    }
    return canvas;
}

// A banded gas giant with a tilted ring, in front of the planet below and behind it above.
Canvas PaintPlanet1() {
    constexpr int W = 97, H = 82;
    Canvas canvas(W, H);
    const V2 c = {48.5, 41};
    const double radius = 25;
    const double tilt = 0.30, tiltCos = Cos(tilt), tiltSin = Sin(tilt);  // ring turned in the picture
    const double incl = 1.28, inclCos = Cos(incl), inclSin = Sin(incl);  // ring plane away from us
    const double ringIn = 32, ringOut = 47;

    // Ring opacity and colour by radius: bands and a dark gap.
    auto ringAt = [&](double rho, double& opacity) {
        const double t = (rho - ringIn) / (ringOut - ringIn);
        if (t < 0 || t > 1) {
            opacity = 0;
            return Col{};
        }
        opacity = 0.78 + 0.22 * Sin(t * 31) * Sin(t * 7 + 1);
        opacity *= SmoothStep(0, 0.06, t) * SmoothStep(1, 0.9, t);
        if (t > 0.62 && t < 0.68) {
            opacity *= 0.15;  // the gap
        }
        return Mix(Hex(0xC8A878), Hex(0xEEDDBB), Saturate(0.5 + 0.5 * Sin(t * 19)));
    };
    // A point of the ring plane in space (planet at the origin, z towards the viewer).
    auto ringPoint = [&](V2 p, double& rho) {
        const V2 q = p - c;
        const double x = q.X * tiltCos + q.Y * tiltSin, y = -q.X * tiltSin + q.Y * tiltCos;
        const double planeY = y / inclCos;
        rho = std::sqrt(x * x + planeY * planeY);
        return V3{q.X, q.Y, planeY * inclSin};
    };
    // Whether the planet shades a point of space from the sun.
    auto inShadow = [&](V3 at) {
        const double b = Dot(at, SunDir);
        const double cc = Dot(at, at) - radius * radius;
        return b < 0 && b * b - cc > 0;
    };
    // The ring plane's normal, which is also the planet's axis.
    const V3 planeNormal = {tiltSin * inclSin, -tiltCos * inclSin, inclCos};

    canvas.Render(0, 0, W, H, [&](V2 p) {
        Px px;
        double rho = 0;
        const V3 onRing = ringPoint(p, rho);
        double ringOpacity = 0;
        const Col ringCol = ringAt(rho, ringOpacity);
        const V2 q = p - c;
        const double z2 = radius * radius - Dot(q, q);
        const double planetZ = z2 > 0 ? std::sqrt(z2) : -1e9;

        auto ringPx = [&]() {
            const double lit = inShadow(onRing) ? 0.18 : 1.0;
            return Paint(ringCol * (0.35 + 0.65 * lit), ringOpacity);
        };
        // Behind the planet.
        if (ringOpacity > 0 && onRing.Z < planetZ) {
            px = ringPx();
        }
        const double d = Length(q) - radius;
        if (d < 0.6) {
            const V3 n = Normalize({q.X, q.Y, std::sqrt(std::max(z2, 0.0))});
            // Bands run along the ring, across the planet's axis.
            const double lat = Dot(n, planeNormal);
            const double swirl = 0.12 * Fbm2(n.X * 6, lat * 14, 3, 41);
            const double band = lat + swirl;
            Col albedo = Ramp({Hex(0xE8D0A0), Hex(0xC89060), Hex(0xF0E0C0), Hex(0xB87850), Hex(0xE0C090), Hex(0xD8A870),
                               Hex(0xF2E4C8)},
                              0.5 + 0.5 * Sin(band * 9.5));
            albedo = Mix(albedo, Hex(0xA86040), SmoothStep(0.75, 0.95, 0.5 + 0.5 * Sin(band * 23 + 1)) * 0.35);
            const double diffuse = SmoothStep(-0.15, 0.6, Dot(n, SunDir));
            double light = 0.06 + 0.94 * diffuse * (0.75 + 0.25 * n.Z);
            // The ring's shadow on the planet: follow the sunlight back to the ring plane.
            const V3 at = n * radius;
            const double denom = Dot(SunDir, planeNormal);
            if (std::fabs(denom) > 1e-6) {
                const double s = -Dot(at, planeNormal) / denom;
                if (s > 0) {
                    const V3 hit = at + SunDir * s;
                    double hitRho = 0;
                    const V2 hitPicture = {hit.X + c.X, hit.Y + c.Y};
                    ringPoint(hitPicture, hitRho);
                    double shade = 0;
                    ringAt(hitRho, shade);
                    light *= 1 - 0.6 * shade;
                }
            }
            const Col lit = albedo * light + Hex(0x301810) * (1 - diffuse) * 0.5;
            px = Over(Paint(lit, Cover(d)), px);
        }
        // In front of the planet.
        if (ringOpacity > 0 && onRing.Z >= planetZ) {
            px = Over(ringPx(), px);
        }
        return px;
    });
    return canvas;
}

// An ocean world with clouds and a thin blue air, and a small grey moon.
Canvas PaintPlanet2() {
    constexpr int W = 76, H = 65;
    Canvas canvas(W, H);
    const V2 c = {43, 34.5};
    const double radius = 26;
    const V2 moon = {10.5, 10.5};
    const double moonRadius = 6.5;

    canvas.Render(0, 0, W, H, [&](V2 p) {
        Px px;
        // Air glow around the limb, on the sunlit side.
        const V2 q = p - c;
        const double r = Length(q);
        {
            const double outside = r - radius;
            if (outside > -1 && outside < 4) {
                const double facing = Saturate(0.35 - (q.X * SunDir.X + q.Y * SunDir.Y) / r * 0.9);
                const double s = Exp(-std::max(outside, 0.0) * 0.9) * (0.3 + 0.7 * (1 - facing));
                px = Glow(Hex(0x6FB8FF), s * 0.8);
            }
        }
        const double d = r - radius;
        if (d < 0.6) {
            const double z = std::sqrt(std::max(radius * radius - Dot(q, q), 0.0));
            const V3 n = Normalize({q.X, q.Y, z});
            // Surface from noise on the sphere, turned so the poles sit off the edge.
            const double land = Fbm3(n.X * 2.2 + 5, n.Y * 2.2, n.Z * 2.2, 5, 51);
            const double polar = std::fabs(n.Y * 0.95 + n.X * 0.2);
            Col albedo;
            if (land > 0.08) {
                albedo =
                    Ramp({Hex(0x3E8A3A), Hex(0x6E9A44), Hex(0xA08A58), Hex(0xC8B890)}, Saturate((land - 0.08) * 3.2));
            } else {
                albedo = Mix(Hex(0x123C8C), Hex(0x2A70C8), Saturate(0.5 + land * 3));
            }
            albedo = Mix(albedo, Hex(0xF4F8FF), SmoothStep(0.78, 0.86, polar + land * 0.1));
            const double cloud = SmoothStep(0.05, 0.35, Fbm3(n.X * 3 + 11, n.Y * 5, n.Z * 3, 5, 52));
            albedo = Mix(albedo, Hex(0xFFFFFF), cloud * 0.85);
            const double diffuse = SmoothStep(-0.12, 0.65, Dot(n, SunDir));
            const double spec =
                land <= 0.08 && cloud < 0.3 ? Pow(std::max(Dot(n, Normalize(SunDir + V3{0, 0, 1})), 0.0), 30) * 0.5 : 0;
            Col lit = albedo * (0.05 + 0.95 * diffuse) + Col{spec, spec, spec};
            // The air scatters blue light near the limb.
            lit = Mix(lit, Hex(0x80C0FF) * (0.2 + 0.8 * diffuse), Pow(1 - n.Z, 3) * 0.6);
            px = Over(Paint(lit, Cover(d)), px);
        }
        const double md = Length(p - moon) - moonRadius;
        if (md < 0.6) {
            const V2 mq = p - moon;
            const double z = std::sqrt(std::max(moonRadius * moonRadius - Dot(mq, mq), 0.0));
            const V3 n = Normalize({mq.X, mq.Y, z});
            const double rough = Fbm3(n.X * 3, n.Y * 3, n.Z * 3, 4, 53);
            const Col albedo = Mix(Hex(0x8A8680), Hex(0xC8C4BC), Saturate(0.5 + rough));
            const double diffuse = SmoothStep(-0.1, 0.7, Dot(n, SunDir));
            px = Over(Paint(albedo * (0.07 + 0.93 * diffuse), Cover(md)), px);
        }
        return px;
    });
    return canvas;
}

// A glowing star: a white-hot disc in a corona of streamers.
Canvas PaintBigStar() {
    constexpr int W = 112, H = 110;
    Canvas canvas(W, H);
    const V2 c = {56, 55};
    const double core = 13;
    canvas.Render(
        0, 0, W, H,
        [&](V2 p) {
            const V2 q = p - c;
            const double r = Length(q);
            const double angle = Atan2(q.Y, q.X);
            // Streamers: brightness that varies round the rim, as long rays.
            const double rays = 0.55 + 0.45 * Fbm2(Cos(angle) * 3 + 7, Sin(angle) * 3, 3, 61) * 1.6;
            const double outer = std::max(r - core, 0.0);
            double corona = Exp(-outer / (7 + 6 * rays)) * (0.8 + 0.4 * rays);
            corona *= SmoothStep(54, 38, r);  // gone before the border
            const double spikes = (Exp(-q.Y * q.Y / 1.2) + Exp(-q.X * q.X / 1.2)) * Saturate(1 - r / 52) * 0.6;
            const double disc = SmoothStep(core + 0.8, core - 0.8, r);
            const double granules = Fbm2(p.X * 0.35, p.Y * 0.35, 3, 62);
            const double limb = r < core ? std::sqrt(1 - (r / core) * (r / core)) : 0;
            Col discCol = Mix(Hex(0xFFC060), Hex(0xFFFFFF), Saturate(limb * 1.6 - 0.1 + granules * 0.3));
            if (r < core * 0.55) {
                discCol = {1, 1, 1};  // the white-hot middle
            }
            const Col coronaCol = Ramp({Hex(0x801808), Hex(0xE05010), Hex(0xFF9A30), Hex(0xFFE8A0)},
                                       Saturate(corona * 0.95 + spikes * 0.5));
            const Px glow = Glow(coronaCol, Saturate(corona + spikes));
            return Over(Paint(discCol, disc), glow);
        },
        3);
    return canvas;
}

// A soft haze of light: a white point in blue and violet mist.
Canvas PaintLight() {
    constexpr int W = 128, H = 128;
    Canvas canvas(W, H);
    const V2 c = {64, 64};
    canvas.Render(
        0, 0, W, H,
        [&](V2 p) {
            const V2 q = p - c;
            const double r = Length(q);
            const double mist = 0.65 + 0.35 * Fbm2(p.X * 0.05, p.Y * 0.05, 4, 81);
            const double swirl = 0.5 + 0.5 * Fbm2(p.X * 0.09 + 3, p.Y * 0.09, 3, 82);
            const double haze = Exp(-r * r / (2 * 17 * 17)) * mist * 0.9 + Exp(-r * r / (2 * 30 * 30)) * swirl * 0.35;
            const double fade = SmoothStep(62, 40, r);
            const double point = Exp(-r * r / (2 * 2.2 * 2.2));
            const double rays = (Exp(-q.Y * q.Y / 0.8) + Exp(-q.X * q.X / 0.8)) * Saturate(1 - r / 34) * 0.35;
            const double s = Saturate((haze + rays) * fade + point * 1.4);
            const Col col = Ramp({Hex(0x301060), Hex(0x5A3AB0), Hex(0x7C8CE8), Hex(0xC0E0FF), Hex(0xFFFFFF)},
                                 Saturate(s * 1.05 + point));
            if (r < 1.6) {
                return Paint({1, 1, 1});  // the white point itself
            }
            return Glow(col, s);
        },
        3);
    return canvas;
}

namespace {

struct Crater {
    V3 Dir;
    double Size;
};

// A lumpy rock: radius from noise over the direction, with craters.
struct Rock {
    double Radius;
    V3 Stretch;
    std::uint32_t Seed;
    std::vector<Crater> Craters;

    double Height(V3 dir) const {
        double h = 0.16 * Fbm3(dir.X * 1.3, dir.Y * 1.3, dir.Z * 1.3, 3, Seed) +
                   0.035 * Fbm3(dir.X * 5, dir.Y * 5, dir.Z * 5, 3, Seed + 7);
        for (const Crater& k : Craters) {
            const double u = Length(dir - k.Dir) / k.Size;
            if (u < 1.6) {
                h += k.Size * (u < 1 ? -0.45 * (1 - u * u) : 0) + k.Size * 0.22 * Exp(-(u - 1) * (u - 1) / 0.05);
            }
        }
        return h;
    }
    // Distance-like value: below 0 inside the rock.
    double Field(V3 p) const {
        const V3 s = {p.X / Stretch.X, p.Y / Stretch.Y, p.Z / Stretch.Z};
        const double l = Length(s);
        if (l < 1e-9) {
            return -Radius;
        }
        return (l - Radius * (1 + Height(s * (1 / l)))) * 0.7;
    }
    double Albedo(V3 p) const {
        const V3 s = Normalize({p.X / Stretch.X, p.Y / Stretch.Y, p.Z / Stretch.Z});
        double a = 0.5 + 0.5 * Fbm3(s.X * 4, s.Y * 4, s.Z * 4, 3, Seed + 3);
        for (const Crater& k : Craters) {
            a -= 0.25 * SmoothStep(1, 0.4, Length(s - k.Dir) / k.Size);
        }
        return a;
    }
};

// Turns v by angle a about the unit axis k.
V3 Turn(V3 v, V3 k, double a) {
    const double c = Cos(a), s = Sin(a);
    const V3 cross = {k.Y * v.Z - k.Z * v.Y, k.Z * v.X - k.X * v.Z, k.X * v.Y - k.Y * v.X};
    return v * c + cross * s + k * (Dot(k, v) * (1 - c));
}

}  // namespace

Canvas PaintMeteor(int width, int height, int frames, unsigned seed) {
    Canvas canvas(width * frames, height);
    Rng rng(seed);
    Rock rock;
    rock.Radius = std::min(width, height) * 0.5 * 0.78;
    rock.Stretch = {width / double(std::min(width, height)), height / double(std::min(width, height)), 0.95};
    rock.Seed = seed * 97;
    const int craters = 5 + rng.Below(3);
    for (int i = 0; i < craters; ++i) {
        const V3 dir = Normalize({rng.Uniform(-1, 1), rng.Uniform(-1, 1), rng.Uniform(-1, 1)});
        rock.Craters.push_back({dir, rng.Uniform(0.2, 0.42)});
    }
    const Col tints[] = {Hex(0x9A8470), Hex(0x8C6E5C), Hex(0x7C7C88)};
    const Col tint = tints[seed % 3];
    const V3 spinAxis = Normalize({0.45, 0.3, 0.85});
    const V2 centre = {width / 2.0, height / 2.0};
    const double reach = rock.Radius * 1.5 * std::max({rock.Stretch.X, rock.Stretch.Y, rock.Stretch.Z});

    for (int frame = 0; frame < frames; ++frame) {
        const double spin = TwoPi * frame / std::max(frames, 1) + 0.6;
        auto object = [&](V3 p) { return Turn(p, spinAxis, -spin); };
        canvas.Render(
            frame * width, 0, width, height,
            [&](V2 px) {
                const V2 q = px - centre;
                // March from the front of the bounding sphere towards the back.
                const double r2 = reach * reach - Dot(q, q);
                if (r2 <= 0) {
                    return Px{};
                }
                const double depth = std::sqrt(r2);
                double z = depth;
                bool hit = false;
                for (int i = 0; i < 96 && z > -depth; ++i) {
                    const double d = rock.Field(object({q.X, q.Y, z}));
                    if (d < 0.01) {
                        hit = true;
                        break;
                    }
                    z -= std::max(d, 0.05);
                }
                if (!hit) {
                    return Px{};
                }
                const V3 at = {q.X, q.Y, z};
                const double e = 0.25;
                const V3 n = Normalize({rock.Field(object(at + V3{e, 0, 0})) - rock.Field(object(at - V3{e, 0, 0})),
                                        rock.Field(object(at + V3{0, e, 0})) - rock.Field(object(at - V3{0, e, 0})),
                                        rock.Field(object(at + V3{0, 0, e})) - rock.Field(object(at - V3{0, 0, e}))});
                const double a = rock.Albedo(object(at));
                const double diffuse = std::max(Dot(n, SunDir), 0.0);
                const double light = 0.16 + 0.95 * diffuse;
                const Col albedo = Mix(tint * 0.55, tint * 1.15, Saturate(a));
                return Paint(albedo * light);
            },
            3);
    }
    return canvas;
}

}  // namespace make_assets

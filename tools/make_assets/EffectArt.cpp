// Explosions, shots and pickups.
#include <algorithm>

#include "Art.h"
#include "Parts.h"

namespace make_assets {

// Five frames: a white flash, a fireball blooming through yellow and orange, then dark smoke.
Canvas PaintExplosion(int size, unsigned seed) {
    // Frames lie side by side, each size by size. The painter below works in coordinates of a
    // single frame, so c holds for all five.
    constexpr int Frames = 5;
    Canvas canvas(size * Frames, size);
    const double s = size;
    // A little up and left of the middle: the explosion replaces a smaller ship at its corner.
    const V2 c = size > 40 ? V2{s * 0.47, s * 0.45} : V2{s * 0.5, s * 0.5};
    // Tied to the size, so a small and a large explosion have equally many billows across, about
    // 5.5 noise cells.
    const double noiseScale = 5.5 / s;

    struct Spark {
        double Angle, Speed, Length;
    };
    // Chosen once, before the frames, so that each spark keeps its direction and speed from one
    // frame to the next.
    std::vector<Spark> sparks;
    Rng rng(seed);
    for (int i = 0; i < (size > 40 ? 14 : 8); ++i) {
        // Braced values are evaluated left to right, so angle, speed and length take their draws
        // in a fixed order with any compiler.
        sparks.push_back({rng.Uniform(0, TwoPi), rng.Uniform(0.75, 1.15), rng.Uniform(1.5, 3.5)});
    }

    for (int frame = 0; frame < Frames; ++frame) {
        // Runs from 0 in the first frame to 1 in the last; the 4 is Frames - 1 and must follow it.
        const double t = frame / 4.0;
        // Growth is fast at first and then slows. At size 64 the radius is 9.6 in the first frame,
        // 24 in the middle one and 28.8 in the last.
        const double radius = s * 0.5 * (0.3 + 0.6 * (1 - (1 - t) * (1 - t)));
        const double heat = 1.4 - 1.05 * t;
        canvas.Render(
            frame * size, 0, size, size,
            [&](V2 p) {
                const V2 q = p - c;
                const double r = Length(q);
                // Puffy edge: noise that drifts outward as the ball grows.
                const double n = Fbm2(q.X * noiseScale + seed, q.Y * noiseScale - t * 0.8, 4, seed);
                // A finer noise with its own seed, shared by the tearing, the temperature and the
                // light on the smoke.
                const double n2 = Fbm2(q.X * noiseScale * 2.2, q.Y * noiseScale * 2.2 + t, 3, seed + 5);
                const double edge = radius * (1 + 0.3 * n);
                // Falling edges: solid inside, nothing beyond edge. At radius 24 with no noise the
                // ball is full to 16.8 pixels and gone at 24.
                double density = SmoothStep(edge, edge - radius * 0.3, r);
                // Late frames tear into separate puffs.
                if (t > 0.9) {
                    // Only the last frame gets here, as the one before has t = 0.75. Gas vanishes
                    // where n2 is below -0.4 and stays whole from 0 up.
                    density *= SmoothStep(-0.3, 0.1, n2 + 0.1);
                }
                // The floor of 1 keeps the divisor away from zero.
                const double inner = Saturate(1 - r / std::max(edge, 1.0));
                // Hottest in the middle and cooler with each frame: without noise the centre is at
                // full heat in the first frame and at 0.35 in the last.
                const double temp = Saturate(Pow(inner, 0.7) * heat + 0.3 * n2 + 0.1 * (1 - t));
                // Billows: each puff brighter towards the light.
                const double billow =
                    0.8 + 0.35 * Saturate(0.5 + 3 * (n - Fbm2((q.X + 1.2) * noiseScale + seed,
                                                              (q.Y + 1.2) * noiseScale - t * 0.8, 4, seed)));
                // The billow shading fades out as temp nears 1, so the white-hot core stays even.
                Col fire =
                    Ramp({Hex(0x5A1A0C), Hex(0xB0300C), Hex(0xF06A14), Hex(0xFFA830), Hex(0xFFE070), Hex(0xFFFFF0)},
                         temp) *
                    Mix(billow, 1.0, temp * temp);
                // Cooling gas turns to smoke, lit from the upper left.
                const double lit = Saturate(
                    0.55 +
                    2.2 * (Fbm2((q.X - 1) * noiseScale * 2.2, (q.Y - 1) * noiseScale * 2.2 + t, 3, seed + 5) - n2) +
                    0.25 * (-q.X - q.Y) / s);
                const Col smoke = Mix(Hex(0x3A3230), Hex(0x908278), lit);
                // Smoke needs gas that is both cool and late. The first two frames have none, the
                // middle one at most half, and the last two can turn fully to smoke.
                const double smokiness = SmoothStep(0.42, 0.2, temp) * SmoothStep(0.3, 0.7, t);
                const Col col = Mix(fire, smoke, smokiness);
                Px px = Paint(col, density);
                // The first frame's flash.
                if (frame == 0) {
                    const double flash = Exp(-r * r / (2 * (s * 0.07) * (s * 0.07)));
                    // Two thin bands through the centre, one upright and one level, make a cross
                    // of light that dies out at 0.45 of the size.
                    const double rays = (Exp(-q.X * q.X / 0.6) + Exp(-q.Y * q.Y / 0.6)) * Saturate(1 - r / (s * 0.45));
                    px = AddLight(px, Hex(0xFFF8E0), Saturate(flash * 1.5 + rays * 0.7));
                    // The orange halo is weighed by what the ball leaves uncovered, so it does not
                    // wash out the fire.
                    px = AddLight(px, Hex(0xFFB040), Exp(-r / (s * 0.12)) * 0.6 * (1 - density));
                }
                // Sparks flying out in the early frames.
                if (frame >= 1 && frame <= 3) {
                    for (const Spark& k : sparks) {
                        const V2 dir = {Cos(k.Angle), Sin(k.Angle)};
                        // The factor grows with t on top of the radius, so sparks pull ahead of
                        // the fireball's edge.
                        const double dist = radius * (0.9 + 0.55 * t) * k.Speed;
                        // The streak shortens as it flies: 1.05 of its length in frame 1, 0.55 in
                        // frame 3.
                        const double d = SdSegment(p, c + dir * dist, c + dir * (dist + k.Length * (1.3 - t)), 0.45);
                        // Dims from 1.25 through 0.9 to 0.55 over the three frames.
                        const double strength = Cover(d, 0.6) * (1.6 - 0.35 * frame);
                        if (strength > 0) {
                            px = AddLight(px, Mix(Hex(0xFFFCD0), Hex(0xFFA040), t), strength);
                        }
                    }
                }
                // The limits are those of one frame, not of the whole canvas, because p is local
                // to the frame.
                return FadeAtEdges(px, p, size, size, 2.5);
            },
            3);
    }
    return canvas;
}

// The player's bolt, flying up: a white-hot head trailing a cyan streak.
Canvas PaintTama() {
    constexpr int W = 12, H = 18;
    Canvas canvas(W, H);
    canvas.Render(0, 0, W, H, [&](V2 p) {
        const double dx = p.X - 6;
        const double head = 4;
        // Along the bolt: 1 at the head, 0 at the end of the tail.
        const double along = p.Y < head ? 1 : Saturate(1 - (p.Y - head) / 13.5);
        // Brightness drops quickly above the head, while below it the tail alone sets the fading.
        // Both are 1 at the head, so there is no step.
        const double front = p.Y < head ? Exp(-(head - p.Y) * (head - p.Y) / 2.2) : 1;
        const double width = 0.75 + 0.85 * along;
        // The tail keeps a quarter of its strength where along reaches 0, so the last factor
        // brings it down to nothing by 17.8, just inside the canvas.
        const double body =
            Exp(-dx * dx / (2 * width * width)) * (0.25 + 0.75 * along * along) * front * SmoothStep(17.8, 14, p.Y);
        const double hy = p.Y - head - 0.5;
        // The weight on dx makes the glow narrower than it is tall.
        const double glow = Exp(-(dx * dx * 1.4 + hy * hy) / (2 * 2.4 * 2.4)) * 0.6;
        const double s = body * 1.7 + glow;
        // s may pass 1: the colour is white from about 1.43 up, and Glow scales the light back to
        // what a pixel can hold.
        const Col col = Ramp({Hex(0x1838B0), Hex(0x2890FF), Hex(0x80E8FF), Hex(0xFFFFFF)}, Saturate(s * 0.7));
        return FadeAtEdges(Glow(col, s), p, W, H, 2);
    });
    return canvas;
}

// The gunship's shot: twin plasma bolts, one from each cannon, pulsing over two frames.
Canvas PaintEnemyShot() {
    constexpr int W = 34, H = 14;
    Canvas canvas(W * 2, H);
    for (int frame = 0; frame < 2; ++frame) {
        const double swell = frame == 0 ? 1.0 : 1.25;
        canvas.Render(frame * W, 0, W, H, [&](V2 p) {
            // Light from both bolts is summed before it is coloured, so where their halos meet the
            // pixel gets brighter instead of one covering the other.
            double s = 0;
            // The two centres lie 8 pixels either side of the frame's middle at 17.
            for (const double x : {9.0, 25.0}) {
                const double dx = p.X - x;
                const double head = 8.0;  // the bolt falls: its head is at the bottom
                const double up = head - p.Y;
                // Above the head the light falls off slowly, to 37% after 3.8 pixels; below it is
                // cut short by a bell curve. The halves meet at 1.
                const double tail = up > 0 ? Exp(-up / 3.8) : Exp(-up * up / (2 * 1.5 * 1.5));
                // Full width at the head, narrowing towards half of it up the tail.
                const double width = 2.0 * swell * (0.5 + 0.5 * tail);
                const double core = Exp(-dx * dx / (2 * width * width)) * tail;
                const double r2 = dx * dx + (p.Y - head) * (p.Y - head);
                const double r = std::sqrt(r2);
                // The glow breathes: tight in one frame, a wider ring in the other.
                const double halo = frame == 0 ? Exp(-r2 / (2 * 3.4 * 3.4)) * 0.55
                                               : Exp(-(r - 4) * (r - 4) / 1.6) * 0.45 + Exp(-r2 / 10) * 0.35;
                s += core * 1.6 + halo;
            }
            const Col col =
                Ramp({Hex(0x700A30), Hex(0xE0184C), Hex(0xFF5080), Hex(0xFFB8CC), Hex(0xFFFFFF)}, Saturate(s * 0.65));
            return FadeAtEdges(Glow(col, s), p, W, H, 2.5);
        });
    }
    return canvas;
}

// The power pickup: a green orb marked P whose halo swells and fades, with sparks circling it.
Canvas PaintPower() {
    constexpr int W = 32, H = 32, Frames = 5;
    Canvas canvas(W * Frames, H);
    const V2 c = {16, 16};
    const double radius = 8.5;
    for (int frame = 0; frame < Frames; ++frame) {
        // Gives 0, 0.35, 0.90, 0.90, 0.35. Dividing by Frames rather than Frames - 1 lets the last
        // frame lead into the first without showing it twice.
        const double pulse = 0.5 - 0.5 * Cos(TwoPi * frame / Frames);
        canvas.Render(frame * W, 0, W, H, [&](V2 p) {
            const V2 q = p - c;
            const double r = Length(q);
            // At the strongest pulse haloR is about 13.2, so the halo ends near 15.7, inside the
            // 16 pixels from the centre to the frame's side.
            const double haloR = radius + 1.5 + 3.5 * pulse;
            Px px = Glow(Hex(0x60FF40), Exp(-std::max(r - radius, 0.0) / (1.2 + 1.3 * pulse)) * (0.55 + 0.4 * pulse) *
                                            SmoothStep(haloR + 2.5, haloR - 1, r));
            // Kept as a function because BevelNormal takes the shape itself, not a single
            // distance.
            const Sdf orbF = [&](V2 v) { return SdCircle(v, c, radius); };
            const double d = orbF(p);
            // The limit lies a little outside the outline, so that pixels on the rim are still
            // blended by Cover.
            if (d < 0.6) {
                const V3 n = BevelNormal(orbF, p, radius);
                const double inner = Saturate(1 - r / radius);
                Col albedo = Mix(Hex(0x0E6A18), Hex(0x7CFF50), Pow(inner, 0.7) * (0.75 + 0.25 * pulse));
                Light light;
                light.Ambient = 0.7;
                light.Diffuse = 0.45;
                light.Specular = 0.9;
                light.Shininess = 20;
                // Layers go from back to front: halo, orb, letter, then the sparks.
                px = Over(Paint(Shade(albedo, n, light), Cover(d)), px);
                // The letter P.
                const double stem = SdSegment(p, {13.2, 11.5}, {13.2, 20.8}, 1.05);
                // Taking the absolute distance turns the box into a stroke 2.1 pixels wide along
                // its outline. The second term keeps only what lies right of the stem at 13.2,
                // which leaves the bowl open towards it.
                const double bowl = Intersect(std::fabs(SdBox(p, {14.6, 14}, 3.3, 2.6, 2.5)) - 1.05, 13.2 - p.X);
                const double letter = Union(stem, bowl);
                px = Over(Paint(Hex(0xF4FFF0), Cover(letter)), px);
            }
            // Three sparks circling.
            for (int k = 0; k < 3; ++k) {
                // Each frame turns the sparks by 1/15 of a circle. After five frames each has
                // moved a third, to where the next one began, so the loop has no jump.
                const double a = TwoPi * (k / 3.0 + frame / (3.0 * Frames)) - 0.5;
                const V2 at = c + V2{Cos(a) * (radius + 3.5), Sin(a) * (radius + 2.2)};
                px = Lamp(px, p, at, 0.8, Hex(0xD0FFB0), 0.9);
            }
            return px;
        });
    }
    return canvas;
}

// The repair pickup: a white capsule with a red cross, clamped in steel end caps.
Canvas PaintRepair() {
    constexpr int W = 64, H = 64;
    Canvas canvas(W, H);
    const Sdf bodyF = [](V2 p) { return SdBox(p, {32, 32}, 27, 14, 13.5); };
    // The body grown by 0.6, so the caps stand slightly proud of it. The second term cuts away the
    // middle, leaving only what is more than 17 pixels from the centre.
    const Sdf capF = [&](V2 p) { return Intersect(bodyF(p) - 0.6, 17 - std::fabs(p.X - 32)); };
    const Sdf crossF = [](V2 p) { return Union(SdBox(p, {32, 32}, 8, 2.9, 0.8), SdBox(p, {32, 32}, 2.9, 8, 0.8)); };
    const Sdf discF = [](V2 p) { return SdCircle(p, {32, 32}, 10.5); };
    canvas.Render(0, 0, W, H, [&](V2 p) {
        const double outside = bodyF(p);
        // Full strength inside the body, so the layers painted over it must cover it. Outside, the
        // glow is gone 6 pixels from the edge.
        Px px = Glow(Hex(0x40FF90), Exp(-std::max(outside, 0.0) / 1.8) * 0.55 * SmoothStep(6, 2, outside));
        Light light;
        light.Specular = 0.6;
        light.Shininess = 30;
        // Body: a white cylinder lying across.
        {
            const double d = bodyF(p);
            if (d < 0.6) {
                const double y = Clamp((p.Y - 32) / 14, -1, 1);
                // The capsule lies along x, so the normal tilts only in y. The floor of 0.05 keeps
                // some of it facing the viewer at the upper and lower rims, where 1 - y * y
                // reaches zero.
                const V3 n = Normalize({0, y, std::sqrt(std::max(1 - y * y, 0.05))});
                Col c = Hex(0xE8ECF2);
                // Measuring from the centre draws both seams at once, at x = 17 and x = 47.
                c = Mix(c, Hex(0xA0A8B8), Line(std::fabs(p.X - 32) - 15, 0.35) * 0.8);
                px = Over(Paint(Shade(c, n, light), Cover(d)), px);
            }
        }
        // Steel caps with ribs.
        {
            const double d = capF(p);
            if (d < 0.6) {
                const double y = Clamp((p.Y - 32) / 14, -1, 1);
                V3 n = Normalize({0, y, std::sqrt(std::max(1 - y * y, 0.05))});
                const double ex = std::fabs(p.X - 32);
                // Here the outline curves in x too, so the cylinder's normal no longer fits and
                // the bevel of the body takes over.
                if (ex > 26) {  // the rounded ends
                    n = BevelNormal(bodyF, p, 6);
                }
                Col c = Hex(0x7C8AA4);
                // The remainder repeats every 3 pixels, putting ribs at 18.5 and 21.5 from the
                // centre. The comparison counts as 0 or 1 and stops them before the rounded end.
                c = Mix(c, Hex(0x3C4458), Line(std::fmod(ex - 18.5, 3.0), 0.4) * 0.7 * (ex < 24));
                px = Over(Paint(Shade(c, n, light), Cover(d)), px);
            }
        }
        // The disc must come before the cross, which is painted on top of it. Its radius of 10.5
        // leaves a pale border around arms that reach 8.
        px = Part(px, discF, p, 2, Hex(0xF8F8FA), light);
        px = Part(px, crossF, p, 1.4, Hex(0xE02024), light);
        // Green lamps on the caps.
        px = Lamp(px, p, {9.5, 32}, 1.1, Hex(0x60FF80), 0.9);
        // The mirror of the first lamp: 54.5 is 64 - 9.5.
        px = Lamp(px, p, {54.5, 32}, 1.1, Hex(0x60FF80), 0.9);
        return px;
    });
    return canvas;
}

}  // namespace make_assets

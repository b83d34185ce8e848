// The gunship, whole and after its first hit.
#include "Art.h"
#include "Parts.h"

namespace make_assets {

namespace {

// Paints a ship as a strip of three 122 x 62 frames, working out every point's colour from signed
// distance functions that are negative inside a shape. Within a frame the layers go from back to
// front: exhausts, pylons, engines, hull, spine, guns, bridge, lamps and, when damaged, fires.
// Paired parts are described only on the right and reached by folding the point across Axis. The
// damage wraps around the shading of a part: Scorch tints the colour before Part shades it and
// adds glowing cracks to the result.
constexpr int W = 122, H = 62, Frames = 3;
constexpr double Axis = 61;

// Right-half coordinate of a point, for features that come in mirrored pairs.
V2 RightHalf(V2 p) {
    // A point at x = 19 becomes 103, so a shape placed at 103 also appears at 19. Points on the
    // axis or right of it stay as they are.
    return {p.X < Axis ? 2 * Axis - p.X : p.X, p.Y};
}

// The damage of the hit gunship at one point: soot in patches, the rest heat-tinted, and cracks
// glowing with the fire inside, flickering from frame to frame. Worked out once per point, when
// first needed.
class Scorch {
public:
    Scorch(bool on, int frame, V2 p) : On(on), Frame(frame), P(p) {}

    Col Apply(Col c) const {
        if (!On) {
            return c;
        }
        Prepare();
        // Red gains a constant 0.1, so even black metal turns reddish: (0.4, 0.5, 0.6) becomes
        // (0.48, 0.3, 0.3).
        const Col heated = Col{c.R * 0.95 + 0.1, c.G * 0.6, c.B * 0.5};
        return Mix(heated, Hex(0x2E2424), Soot * 0.85);
    }
    // d: the distance to the part's edge, so that cracks stay off the outline.
    Px Embers(Px px, double d) const {
        // Leaves before Prepare, so points outside the part or near its edge cost no noise. The
        // glow starts from zero at depth 1 and is full at depth 3, which hides this cut.
        if (!On || d > -1) {
            return px;
        }
        Prepare();
        return AddLight(px, EmberColour, Ember * SmoothStep(-1, -3, d));
    }

private:
    void Prepare() const {
        if (Ready) {
            return;
        }
        Ready = true;
        // Frame plays no part here, so the soot stays put while the ship animates.
        Soot = SmoothStep(-0.05, 0.35, Fbm2(P.X * 0.09, P.Y * 0.12, 4, 71));
        const double n = Fbm2(P.X * 0.07 + 3, P.Y * 0.09, 3, 72);
        // Cracks run where the noise crosses zero: 1 at n = 0, 0.6 at 0.02, nothing from 0.05 on.
        const double crack = Saturate(1 - std::fabs(n) / 0.05);
        const double flicker = 0.55 + 0.45 * Noise2(P.X * 0.2, Frame * 2.1, 73);
        const double hot = SmoothStep(0.1, 0.5, Fbm2(P.X * 0.05, P.Y * 0.05, 2, 74));
        EmberColour = Mix(Hex(0xFF4010), Hex(0xFF9030), flicker * hot);
        // Zero away from the cracks; the 0.55 keeps cracks glowing in the cool areas too.
        Ember = crack * (0.55 + 0.6 * hot) * flicker;
    }

    bool On;
    int Frame;
    V2 P;
    // Mutable because Apply and Embers are const. Position and frame are fixed at construction, so
    // the cached values never need resetting.
    mutable bool Ready = false;
    mutable double Soot = 0, Ember = 0;
    mutable Col EmberColour;
};

}  // namespace

Canvas PaintEnemy4(bool scorched) {
    Canvas canvas(W * Frames, H);

    // Only the right side is listed, starting and ending on the axis so that the mirrored half
    // joins without a gap.
    const std::vector<V2> hull = Mirrored(
        {{Axis, 2.5}, {71, 3}, {78, 7}, {83, 17}, {82.5, 30}, {77, 42}, {69, 52}, {64.5, 57.5}, {Axis, 59}}, Axis);
    const std::vector<V2> pylon = {{78, 19}, {96, 21}, {96, 37}, {78, 40}};
    const Sdf hullF = [&](V2 p) { return SdPolygon(p, hull); };
    const Sdf pylonF = [&](V2 p) { return SdPolygon(RightHalf(p), pylon); };
    const Sdf nacelleF = [](V2 p) { return SdBox(RightHalf(p), {103, 28}, 9, 19.5, 5.5); };
    const Sdf intakeF = [](V2 p) { return SdBox(RightHalf(p), {103, 44}, 5.5, 2.2, 1.5); };
    const Sdf spineF = [](V2 p) { return SdBox(p, {Axis, 31}, 4.5, 20, 2.5); };
    const Sdf bridgeF = [](V2 p) { return SdBox(p, {Axis, 14}, 9, 6.5, 3.5); };
    const Sdf turretF = [](V2 p) { return SdCircle(RightHalf(p), {88, 29}, 4.4); };
    const Sdf turretGunF = [](V2 p) { return SdSegment(RightHalf(p), {88, 30}, {88, 38.5}, 0.9); };
    const Sdf cannonF = [](V2 p) { return SdSegment(RightHalf(p), {69, 42}, {69, 58.5}, 1.7); };
    const Sdf muzzleF = [](V2 p) { return SdBox(RightHalf(p), {69, 58.5}, 2.3, 1.6, 0.8); };

    const Col metal = Hex(0x6F7E92), darkMetal = Hex(0x3C4656), lightMetal = Hex(0xAAB6C8), orange = Hex(0xF08A20),
              hazard = Hex(0x24242C);
    const Col flameCore = Hex(0xFFF4D0), flameMid = Hex(0xFF9A30), flameFringe = Hex(0xB02810);

    for (int frame = 0; frame < Frames; ++frame) {
        // Points count from the frame's own corner, so the same coordinates serve all three
        // frames.
        canvas.Render(frame * W, 0, W, H, [&](V2 p) {
            Px px;
            // Built from p, not the folded m, so the damage differs between the two sides. All
            // parts at this point share its noise.
            const Scorch scorch(scorched, frame, p);
            const V2 m = RightHalf(p);
            // Exhausts at the rear of both engines; a damaged ship coughs.
            for (const double x : {15.0, 19.0, 23.0, 99.0, 103.0, 107.0}) {
                double length = 6 + 2.5 * Noise2(x * 0.7, frame * 1.3, 31);
                if (scorched) {
                    // The left engine's flames are shorter, so this loop needs real x positions
                    // instead of folded ones.
                    length = (x < Axis ? 2.5 : 4.5) + 3 * Noise2(x * 0.7, frame * 1.9, 32);
                }
                px =
                    Flame(px, p, {x, 9.5}, {0, -1}, length, 1.7, flameCore, flameMid, flameFringe, frame * 2.3 + x, 33);
            }
            // Must come before the ship's parts: only the flames fade towards the frame border,
            // not the metal.
            px = FadeAtEdges(px, p, W, H, 1.5);
            // Pylons carrying the engines.
            {
                Col c = Mix(darkMetal, metal, 0.5);
                c = Mix(c, darkMetal, Line(m.X - 87, 0.3) * 0.8);
                c = Mix(c, lightMetal, Line(m.Y - 21.5, 0.3) * 0.4);
                px = scorch.Embers(Part(px, pylonF, p, 1.5, scorch.Apply(c)), pylonF(p));
            }
            // Engine nacelles with hazard stripes at the front.
            {
                Col c = metal;
                c = Mix(c, darkMetal, Line(m.Y - 17, 0.3) * 0.7);
                c = Mix(c, darkMetal, Line(m.Y - 30, 0.3) * 0.7);
                if (m.Y > 35.5 && m.Y < 41) {
                    // X + Y is constant along a diagonal, giving stripes that repeat every 6 units
                    // of the sum. Folding makes them slant the opposite way on the left engine.
                    const double stripe = Sin((m.X + m.Y) * Pi / 3);
                    c = Mix(orange, hazard, SmoothStep(-0.15, 0.15, stripe));
                }
                Light light;
                light.Specular = 0.6;
                px = scorch.Embers(Part(px, nacelleF, p, 5, scorch.Apply(c), light), nacelleF(p));
                const double d = intakeF(p);
                if (d < 0.6) {
                    px = Over(Paint(scorch.Apply(Mix(hazard, darkMetal, Saturate(-d / 2))), Cover(d)), px);
                }
            }
            // The hull: armour plates, seams and rivets.
            {
                Col c = metal;
                const double seamA = SdSegment(m, {67, 8}, {80, 24}, 0);
                const double seamB = SdSegment(m, {67, 36}, {80, 24}, 0);
                const double seamC = SdSegment(m, {67, 36}, {66, 50}, 0);
                // The union takes the nearest seam, so one line covers all three and their joints
                // are not darkened twice.
                c = Mix(c, darkMetal, Line(Union(Union(seamA, seamB), seamC), 0.3) * 0.75);
                c = Mix(c, lightMetal, Cover(SdPolygon(m, {{68, 11}, {78, 23.5}, {68, 33}}), 0.8) * 0.3);
                for (const double y : {12.0, 20.0, 28.0, 36.0, 44.0}) {
                    // The rivets follow the hull's bulge: x is 71.5 at y = 12, 76.3 at 28 and 71.5
                    // again at 44.
                    c = Mix(
                        c, darkMetal,
                        Cover(SdCircle(m, {71.5 + (y < 30 ? (y - 12) * 0.3 : (44 - y) * 0.35), y}, 0.55), 0.5) * 0.7);
                }
                c = Mix(c, orange, Line(SdSegment(m, {65, 54}, {74, 45}, 0), 0.55) * 0.9);
                Light light;
                light.Specular = 0.55;
                px = scorch.Embers(Part(px, hullF, p, 6, scorch.Apply(c), light), hullF(p));
            }
            {
                Col c = Mix(metal, lightMetal, 0.35);
                for (const double y : {24.0, 31.0, 38.0, 45.0}) {
                    c = Mix(c, darkMetal, Line(p.Y - y, 0.3) * 0.7);
                }
                px = scorch.Embers(Part(px, spineF, p, 2.5, scorch.Apply(c)), spineF(p));
            }
            // The guns are tinted but get no embers; the turret gun, 0.9 in radius, is nowhere
            // deep enough to show them. They go before the turret, which covers the inner end of
            // its barrel.
            px = Part(px, cannonF, p, 1.4, scorch.Apply(Mix(darkMetal, metal, 0.4)));
            px = Part(px, muzzleF, p, 1, scorch.Apply(darkMetal));
            px = Part(px, turretGunF, p, 0.8, scorch.Apply(darkMetal));
            px = scorch.Embers(Part(px, turretF, p, 3.5, scorch.Apply(Mix(metal, lightMetal, 0.3))), turretF(p));
            px = scorch.Embers(Part(px, bridgeF, p, 3, scorch.Apply(Mix(metal, lightMetal, 0.2))), bridgeF(p));
            // Bridge windows.
            {
                const double d = SdBox(p, {Axis, 18}, 6, 1.2, 0.8);
                if (d < 0.6) {
                    const bool lit = !scorched || frame != 1;
                    const Col glass = lit ? Hex(0x60D8FF) : Hex(0x20485A);
                    // Bars fall where the distance from the axis is 0.3, 2.9 or 5.5; the two at
                    // 0.3 merge into one central bar.
                    const double bar = Line(std::fmod(std::fabs(p.X - Axis) + 1.0, 2.6) - 1.3, 0.25);
                    px = Over(Paint(Mix(glass, Hex(0x203040), bar * 0.6), Cover(d)), px);
                }
            }
            // Lamps: red at the engine fronts blink; the damaged ship's flicker.
            const double blink = frame == 0 ? 1.0 : (frame == 1 ? 0.35 : 0.1);
            px = Lamp(px, p, {10.5, 47.5}, 1.0, Hex(0xFF3020), blink);
            px = Lamp(px, p, {111.5, 47.5}, 1.0, Hex(0xFF3020), blink);
            // Runs against the red lamps: 0.5 in frame 0, 0.89 in frame 1 and 1.04 in frame 2.
            px = Lamp(px, p, {Axis, 6}, 0.8, Hex(0xFFFFA0), 1.1 - blink * 0.6);
            if (scorched) {
                // Small fires burning on the hull.
                for (const V2 fire : {V2{70, 14}, V2{52, 33}, V2{104, 20}}) {
                    const double s = 0.5 + 0.5 * Noise2(fire.X, frame * 1.7, 75);
                    // Drawn last, over the finished ship, and at unfolded positions so the fires
                    // are not mirrored. Adding fire.X to the phase keeps them out of step.
                    px = Flame(px, p, fire + V2{0, 1.5}, {0, -1}, 4 + 3 * s, 1.6, Hex(0xFFF0A0), Hex(0xFF8020),
                               Hex(0x802010), frame + fire.X, 76);
                }
            }
            return px;
        });
    }
    return canvas;
}

}  // namespace make_assets

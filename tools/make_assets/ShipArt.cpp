// The player ship and the three light enemy ships.
#include "Art.h"
#include "Parts.h"

namespace make_assets {

// Paints two 52 x 58 frames side by side that differ in their flames: the first long and narrow,
// the second shorter and wider. Each sample starts empty and the parts go on from bottom to top,
// flames, wings, guns, canard, pods, fuselage, canopy and lamps, so moving a block changes what
// covers what.
Canvas PaintPlayerShip() {
    constexpr int W = 52, H = 58;
    // The middle of the frame, W / 2; mirroring and the fold in the shader depend on it.
    constexpr double Axis = 26;
    Canvas canvas(2 * W, H);

    // Seven points down the right side become twelve, as the two on the axis are not repeated.
    const std::vector<V2> wing =
        Mirrored({{Axis, 17}, {41, 33}, {47.5, 39}, {48, 43.5}, {44, 45}, {34, 43.5}, {Axis, 43}}, Axis);
    const std::vector<V2> body =
        Mirrored({{Axis, 1}, {27.4, 4}, {29.2, 10}, {30.6, 18}, {31.6, 30}, {31.4, 42}, {29.5, 47}, {Axis, 48}}, Axis);
    const std::vector<V2> canard = Mirrored({{Axis, 19}, {35.5, 25}, {36, 27.5}, {33, 27.5}, {Axis, 26}}, Axis);
    // The shape functions hold references to these local outlines, which works because Render
    // calls the shader before it returns.
    const Sdf wingF = [&](V2 p) { return SdPolygon(p, wing); };
    const Sdf bodyF = [&](V2 p) { return SdPolygon(p, body); };
    const Sdf canardF = [&](V2 p) { return SdPolygon(p, canard); };
    const Sdf podF = [](V2 p) { return Union(SdBox(p, {17, 38}, 3.4, 9, 3), SdBox(p, {35, 38}, 3.4, 9, 3)); };
    const Sdf gunF = [](V2 p) {
        return Union(SdSegment(p, {6.5, 31}, {6.5, 42}, 0.9), SdSegment(p, {45.5, 31}, {45.5, 42}, 0.9));
    };
    const Sdf canopyF = [](V2 p) { return SdEllipse(p, {Axis, 15.5}, 2.9, 6.8); };

    const Col hull = Hex(0xC9D3E3), panel = Hex(0x8E9DB8), stripe = Hex(0x2F5BD0), accent = Hex(0xE0402A),
              dark = Hex(0x3A4258), gun = Hex(0x6A7488);
    const Col flameCore = Hex(0xFFFFFF), flameMid = Hex(0x6FE2FF), flameFringe = Hex(0x2346D8);

    for (int frame = 0; frame < 2; ++frame) {
        const double length = frame == 0 ? 12.5 : 9;
        const double width = frame == 0 ? 2.7 : 3.3;
        // p is local to the frame, so one set of coordinates serves both; frame * W moves the
        // result.
        canvas.Render(frame * W, 0, W, H, [&](V2 p) {
            Px px;
            const double mirrorX = p.X < Axis ? p.X : 2 * Axis - p.X;  // left half coordinate
            for (const double nozzle : {17.0, 35.0}) {
                // The right flame is 0.8 longer, and frame + nozzle gives each flame its own
                // flicker.
                px = Flame(px, p, {nozzle, 46.2}, {0, 1}, length + (nozzle < Axis ? 0 : 0.8), width, flameCore,
                           flameMid, flameFringe, frame + nozzle, 5);
            }
            // A flame from 46.2 with length 12.5 reaches past the frame's 58 rows, so it is faded
            // here, before the hull, whose edges stay sharp.
            px = FadeAtEdges(px, p, W, H, 2.5);
            // Wings: light leading edges with a blue stripe, a darker plate behind, red tips.
            {
                // Distance behind the wing's front edge: zero along the line from (26, 17) to
                // (4.5, 39), growing towards the tail.
                const double lead = Dot(V2{mirrorX, p.Y} - V2{Axis, 17}, Normalize(V2{22, 21.5}));
                Col c = Mix(hull, Hex(0x5E6C8C), SmoothStep(5.2, 6.2, lead));
                // The two steps multiply to a band: full from 2.9 to 3.9 and gone at 2.4 and 4.4.
                c = Mix(c, stripe, SmoothStep(2.4, 2.9, lead) * SmoothStep(4.4, 3.9, lead));
                c = Mix(c, accent, SmoothStep(9.6, 8.6, mirrorX));
                // The comparison counts as 0 or 1, so the seam is drawn below y = 35 alone.
                c = Mix(c, Hex(0x3A4460), Line(mirrorX - 13.5, 0.3) * 0.6 * (p.Y > 35));
                px = Part(px, wingF, p, 1.6, c);
            }
            px = Part(px, gunF, p, 0.8, gun);
            px = Part(px, canardF, p, 1.2, Mix(Hex(0x5E6C8C), stripe, 0.35));
            // Engine pods, their nozzles dark with a glow inside.
            {
                Col c = Mix(panel, dark, 0.3);
                c = Mix(c, dark, Line(p.Y - 33, 0.35) * 0.8);
                c = Mix(c, hull, Line(p.Y - 43, 0.4) * 0.6);
                px = Part(px, podF, p, 2.5, c);
                for (const double nozzle : {17.0, 35.0}) {
                    const double d = SdEllipse(p, {nozzle, 46}, 2.6, 1.2);
                    // Cover is already zero from 0.175 outwards, so this test saves work without
                    // changing the picture.
                    if (d < 0.5) {
                        px = Over(Paint(Mix(dark, flameMid, Saturate(-d) * 0.8), Cover(d)), px);
                    }
                }
            }
            // Fuselage: a rounded spine with a stripe either side.
            {
                Col c = hull;
                // In folded coordinates this gives two stripes, from 23.8 to 24.8 and from 27.2 to
                // 28.2.
                if (mirrorX > Axis - 2.2 && mirrorX < Axis - 1.2 && p.Y > 24) {
                    c = stripe;
                }
                c = Mix(c, panel, Line(p.Y - 29, 0.3) * 0.6);
                // Line takes the distance to the box's edge, so this draws a frame and not a
                // filled panel.
                c = Mix(c, dark, Line(SdBox(p, {Axis, 38}, 2.2, 4, 1), 0.3) * 0.7);
                Light light;
                light.Specular = 0.7;
                px = Part(px, bodyF, p, 4.5, c, light);
            }
            // Canopy: dark glass lit from inside, with a sharp reflection.
            {
                const double d = canopyF(p);
                if (d < 0.6) {
                    // A bevel of 2.6 against a half width of 2.9 makes almost the whole canopy
                    // curved.
                    const V3 n = BevelNormal(canopyF, p, 2.6);
                    // The inner glow is centred at y = 17.5, two pixels behind the middle of the
                    // glass.
                    const double inner = Saturate(1 - Length(V2{(p.X - Axis) / 2.9, (p.Y - 17.5) / 5}));
                    Col glass = Mix(Hex(0x0C3A6A), Hex(0x3FD8FF), inner * 0.9);
                    Light light;
                    light.Ambient = 0.75;
                    light.Diffuse = 0.35;
                    light.Specular = 1.2;
                    light.Shininess = 40;
                    px = Over(Paint(Shade(glass, n, light), Cover(d)), px);
                    const double glint = SdSegment(p, {Axis - 1.1, 11.5}, {Axis - 0.6, 14.5}, 0.45);
                    px = AddLight(px, {1, 1, 1}, Cover(glint, 0.6) * 0.8);
                }
            }
            // Running lights at the wing tips.
            px = Lamp(px, p, {4.2, 43}, 0.7, Hex(0xFF5030), 0.6);
            // Lamps come after the fade and the hull, so they keep full strength; 47.8 mirrors 4.2
            // about the axis.
            px = Lamp(px, p, {47.8, 43}, 0.7, Hex(0x40FF70), 0.6);
            return px;
        });
    }
    return canvas;
}

// A crimson bat-wing fighter; its engines pulse and its wing-tip lamps blink.
Canvas PaintEnemy1() {
    constexpr int W = 48, H = 30, Frames = 3;
    constexpr double Axis = 24;
    // One row of three frames, 144 x 30. The engines are at the top and the guns point down, the
    // reverse of the player ship.
    Canvas canvas(W * Frames, H);

    const std::vector<V2> wing =
        Mirrored({{Axis, 6}, {33, 5}, {44, 1}, {47, 2.5}, {45.5, 11}, {38, 18}, {30, 21.5}, {Axis, 21.5}}, Axis);
    const std::vector<V2> body =
        Mirrored({{Axis, 1.5}, {27.5, 3}, {29.5, 11}, {29, 20}, {26.5, 26.5}, {Axis, 29}}, Axis);
    const Sdf wingF = [&](V2 p) { return SdPolygon(p, wing); };
    const Sdf bodyF = [&](V2 p) { return SdPolygon(p, body); };
    const Sdf gunF = [](V2 p) {
        return Union(SdSegment(p, {15, 15}, {15, 23.5}, 1), SdSegment(p, {33, 15}, {33, 23.5}, 1));
    };
    const Sdf eyeF = [](V2 p) { return SdEllipse(p, {Axis, 21.5}, 2.2, 3.2); };

    const Col red = Hex(0xB8262A), plate = Hex(0x6E1822), steel = Hex(0x5E5A6C), trim = Hex(0xE8B040);
    for (int frame = 0; frame < Frames; ++frame) {
        // Also sets the flame length: 3, 2.125 and 1.5 pixels over the three frames.
        const double pulse = frame == 0 ? 1.0 : (frame == 1 ? 0.65 : 0.4);
        canvas.Render(frame * W, 0, W, H, [&](V2 p) {
            Px px;
            const double mx = p.X < Axis ? 2 * Axis - p.X : p.X;  // right half coordinate
            {
                Col c = red;
                // Dark inner panels and a gold trim along the leading edge.
                const double inner = SdPolygon(V2{mx, p.Y}, {{30, 8}, {41, 4.5}, {40, 11}, {32, 17}});
                c = Mix(c, plate, Cover(inner, 0.8));
                const double lead = SdSegment(V2{mx, p.Y}, {30, 21.5}, {45.5, 11}, 0);
                // lead is a plain distance, so trim appears 1.2 pixels to either side of the
                // segment wherever the wing covers it.
                c = Mix(c, trim, Line(lead - 1.2, 0.35) * 0.9);
                px = Part(px, wingF, p, 1.8, c);
            }
            px = Part(px, gunF, p, 0.9, steel);
            {
                Col c = Hex(0x8A3A46);
                c = Mix(c, plate, Line(p.Y - 10, 0.3) * 0.7);
                c = Mix(c, trim, Line(std::fabs(p.X - Axis) - 0.1, 0.35) * 0.35 * (p.Y < 17));
                Light light;
                light.Specular = 0.6;
                px = Part(px, bodyF, p, 4, c, light);
            }
            // The cockpit: one amber eye.
            {
                const double d = eyeF(p);
                if (d < 0.6) {
                    // At the centre SdEllipse returns -2.2, the smaller radius, so glow reaches 1
                    // there.
                    const double glow = Saturate(-d / 2.2);
                    px = Over(Paint(Mix(Hex(0x7A2A08), Hex(0xFFD040), glow), Cover(d)), px);
                    px = AddLight(px, {1, 1, 0.8}, Cover(SdCircle(p, {Axis - 0.7, 20.6}, 0.7)) * 0.8);
                }
            }
            // Engines at the rear: glowing ports that pulse.
            for (const double x : {20.5, 27.5}) {
                px = Lamp(px, p, {x, 2.2}, 1.4, Hex(0xFF7A20), 0.5 + 0.6 * pulse);
                // Drawn after the hull, unlike the player's flames, so the light also falls on it.
                px = Flame(px, p, {x, 2.5}, {0, -1}, 2.5 * pulse + 0.5, 1.5, Hex(0xFFF0C0), Hex(0xFF9A30),
                           Hex(0xC02010), frame, 9);
            }
            // Fades hull and flames together at the border; the tip lamps come later and are not
            // faded.
            px = FadeAtEdges(px, p, W, H, 1.2);
            // Wing-tip lamps blink.
            const double blink = frame == 0 ? 1 : (frame == 1 ? 0.25 : 0);
            // Strength runs 1, 0.4 and 0.2, so a lamp dims but does not go out.
            px = Lamp(px, p, {2.2, 3}, 0.9, Hex(0xFFE060), 0.2 + 0.8 * blink);
            px = Lamp(px, p, {45.8, 3}, 0.9, Hex(0xFFE060), 0.2 + 0.8 * blink);
            return px;
        });
    }
    return canvas;
}

// A violet mantis with claws; green energy runs along its wings.
Canvas PaintEnemy2() {
    constexpr int W = 70, H = 44, Frames = 3;
    constexpr double Axis = 35;
    Canvas canvas(W * Frames, H);

    const std::vector<V2> wing =
        Mirrored({{Axis, 9}, {48, 5}, {66, 0.8}, {69, 3}, {64, 9}, {52, 18}, {43, 25}, {Axis, 26}}, Axis);
    const std::vector<V2> fin = Mirrored({{Axis, 18}, {50, 22}, {56, 27.5}, {53, 29.5}, {42, 28.5}, {Axis, 28}}, Axis);
    const std::vector<V2> body = Mirrored({{Axis, 2}, {38.5, 3.5}, {41, 12}, {41, 24}, {39.5, 31}, {Axis, 34}}, Axis);
    const Sdf wingF = [&](V2 p) { return SdPolygon(p, wing); };
    const Sdf finF = [&](V2 p) { return SdPolygon(p, fin); };
    const Sdf bodyF = [&](V2 p) { return SdPolygon(p, body); };
    const Sdf headF = [](V2 p) { return SdEllipse(p, {Axis, 33}, 5.2, 6); };
    const Sdf clawF = [](V2 p) {
        // Folds the point onto the left half, so one pair of segments gives both claws.
        const V2 m = {p.X < Axis ? p.X : 2 * Axis - p.X, p.Y};
        const double a = SdSegment(m, {31, 33}, {26.5, 38.5}, 1.7);
        const double b = SdSegment(m, {26.5, 38.5}, {28.5, 41.8}, 1.1);
        return SmoothUnion(a, b, 1);
    };

    const Col violet = Hex(0x6A3A9A), deep = Hex(0x3A2060), pale = Hex(0xA890C8), bone = Hex(0xC8C0D0),
              glow = Hex(0x90FF50);
    for (int frame = 0; frame < Frames; ++frame) {
        canvas.Render(frame * W, 0, W, H, [&](V2 p) {
            Px px;
            const V2 m = {p.X < Axis ? 2 * Axis - p.X : p.X, p.Y};  // right half
            // Engines at the rear.
            for (const double x : {31.0, 39.0}) {
                // Both flames share flicker and seed, so they wobble alike; the middle frame
                // stretches them to 3.5.
                px = Flame(px, p, {x, 3}, {0, -1}, frame == 1 ? 3.5 : 2.5, 1.6, Hex(0xF0FFE0), glow, Hex(0x208040),
                           frame * 1.7, 3);
            }
            px = FadeAtEdges(px, p, W, H, 1.5);
            // Energy runs from the body out along the veins of the wings, frame by frame.
            const double vein = SdSegment(m, {41, 14}, {65, 3.5}, 0);
            const double along = Saturate((m.X - 41) / 24);
            // The cosine peaks where along * 1.2 equals frame / 3: at x = 41, then about 47.7,
            // then 54.3. Frame 0 has a second peak near 61, so the wave runs on without a jump
            // when the frames repeat. The result stays from 0.35 to 1.
            const double wave = 0.35 + 0.65 * Pow(0.5 + 0.5 * Cos(TwoPi * (along * 1.2 - frame / 3.0)), 3);
            {
                Col c = Mix(violet, deep, Cover(SdSegment(m, {44, 20}, {62, 8}, 2.5), 1.2) * 0.7);
                c = Mix(c, pale, Line(SdSegment(m, {48, 5}, {66, 0.8}, 0) - 1.2, 0.3) * 0.5);
                px = Part(px, wingF, p, 1.6, c);
                // Keeps the glow of the vein from spilling past the wing's outline.
                if (wingF(p) < 0) {
                    px = AddLight(px, glow, Line(vein, 0.4) * wave * 1.2);
                }
            }
            px = Part(px, finF, p, 1.4, Mix(deep, violet, 0.5));
            px = Part(px, clawF, p, 1.2, bone);
            {
                Col c = Mix(violet, pale, 0.25);
                c = Mix(c, deep, Line(p.Y - 12, 0.3) * 0.6);
                c = Mix(c, deep, Line(p.Y - 20, 0.3) * 0.6);
                Light light;
                light.Specular = 0.7;
                px = Part(px, bodyF, p, 4.5, c, light);
            }
            px = Part(px, headF, p, 3, Mix(deep, violet, 0.5));
            // Two green eyes.
            const double eyes = frame == 1 ? 0.9 : 0.7;
            for (const double side : {-1.0, 1.0}) {
                const double d = SdEllipse(p, {Axis + side * 2.6, 35}, 1.3, 1.7);
                // No distance test is needed: outside the eye Cover is 0 and Over returns px as it
                // was. The 0.3 gives the eye's rim some glow already.
                px = Over(Paint(Mix(Hex(0x206020), glow, Saturate(-d / 1.2 + 0.3)), Cover(d)), px);
                px = Lamp(px, p, {Axis + side * 2.6, 35}, 0.6, glow, eyes);
            }
            return px;
        });
    }
    return canvas;
}

// A bronze saucer drone: a ring of lamps chases round its rim.
Canvas PaintEnemy3() {
    constexpr int W = 32, H = 32, Frames = 4;
    const V2 c = {16, 15.5};
    Canvas canvas(W * Frames, H);

    const Sdf discF = [&](V2 p) { return SdEllipse(p, c, 14.5, 13.5); };
    // Taking the inner ellipse out of the disc leaves a ring 4 pixels wide at the sides and 3.8 at
    // top and bottom.
    const Sdf rimF = [&](V2 p) { return Subtract(discF(p), SdEllipse(p, c, 10.5, 9.7)); };
    const Sdf domeF = [&](V2 p) { return SdCircle(p, c, 5.5); };
    const Sdf gunF = [](V2 p) {
        return Union(SdSegment(p, {11.5, 24}, {11.5, 29.5}, 1), SdSegment(p, {20.5, 24}, {20.5, 29.5}, 1));
    };
    const Col bronze = Hex(0xB0802E), dark = Hex(0x5A4638), steel = Hex(0x7A7C88);
    for (int frame = 0; frame < Frames; ++frame) {
        canvas.Render(frame * W, 0, W, H, [&](V2 p) {
            Px px;
            px = Part(px, gunF, p, 0.9, steel);
            {
                const V2 q = p - c;
                const double angle = Atan2(q.Y, q.X);
                // Eight hull plates between seams, and a groove round the dome.
                const double r = Length(q);
                // Sin(angle * 4) is zero at eight angles, and r / 4 turns the angle into pixels,
                // so the seams keep about the same width from dome to rim.
                const double seam = Line(Sin(angle * 4) * r / 4, 0.3) * SmoothStep(6, 7, r);
                Col col = Mix(bronze, Hex(0xD8A850), 0.5 + 0.5 * Sin(angle * 8 + 0.8));
                col = Mix(col, dark, seam * 0.7);
                col = Mix(col, dark, Line(r - 7.2, 0.4) * 0.8);
                px = Part(px, discF, p, 3.5, col);
                px = Part(px, rimF, p, 1.5, Mix(dark, steel, 0.4));
            }
            // Eight lamps on the rim: two opposite ones lit, moving on one lamp per frame.
            for (int k = 0; k < 8; ++k) {
                // The added Pi / 8 sets each lamp midway between two seams.
                const double a = TwoPi * k / 8 + Pi / 8;
                const V2 at = c + V2{Cos(a) * 12.4, Sin(a) * 11.6};
                // The second % 4 keeps the phase from 0 to 3 for negative differences: lamp 0 in
                // frame 1 gives -1, then 3, the dimmed trail of the lamp just left. After four
                // frames the pattern repeats.
                const int phase = ((k - frame) % 4 + 4) % 4;
                const double s = phase == 0 ? 1.0 : (phase == 3 ? 0.45 : 0.12);
                px = Lamp(px, p, at, 1.0, Hex(0xFF6A30), s);
            }
            // The dome: teal glass with something glowing inside.
            {
                const double d = domeF(p);
                if (d < 0.6) {
                    // The bevel equals the dome's radius, so the glass is curved right to the
                    // centre.
                    const V3 n = BevelNormal(domeF, p, 5.5);
                    Light light;
                    light.Ambient = 0.6;
                    light.Specular = 1.0;
                    light.Shininess = 30;
                    const double core = Saturate(1 - Length(p - c - V2{0, 0.8}) / 4);
                    const Col glass = Mix(Hex(0x0E4850), Hex(0x50F0D8), core * (0.7 + 0.1 * frame));
                    px = Over(Paint(Shade(glass, n, light), Cover(d)), px);
                }
            }
            return px;
        });
    }
    return canvas;
}

}  // namespace make_assets

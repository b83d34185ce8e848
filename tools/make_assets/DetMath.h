// Arithmetic that gives the same bits on every machine: the library's sin, exp and the like may
// differ in the last place between C libraries, and one such bit can move a palette entry or a
// sample. Everything here is built from +, -, *, / and sqrt, which IEEE 754 rounds exactly.
#pragma once

#include <cmath>
#include <cstdint>

namespace make_assets {

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double TwoPi = 2 * Pi;

// A NaN fails both comparisons and comes back unchanged.
inline double Clamp(double v, double lo, double hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline double Saturate(double v) {
    return Clamp(v, 0.0, 1.0);
}
// t is not limited: outside 0 to 1 the result runs on past a or b.
inline double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}
// The edges may be given in falling order, and the painters rely on it: SmoothStep(6, 2, x) is 1
// up to 2, 0.5 at 4 and 0 from 6 on. Equal edges would divide by zero.
inline double SmoothStep(double e0, double e1, double x) {
    const double t = Saturate((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// sin on [-pi/2, pi/2] by its Taylor series; the error is below 1e-15 there.
inline double SinKernel(double x) {
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 10; ++n) {
        // Each term is made from the last, so no power or factorial is computed: n = 1 turns x
        // into -x^3 / 6.
        term *= -x2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// Takes off whole turns, then folds the rest into the kernel's range. Sin(4) drops one turn to
// -2.283, which folds to -0.858 with the same sine, about -0.757.
inline double Sin(double x) {
    const double turns = std::floor(x / TwoPi + 0.5);
    double r = x - turns * TwoPi;  // [-pi, pi]
    // sin(pi - r) equals sin(r), so the fold keeps the value.
    if (r > Pi / 2) {
        r = Pi - r;
    } else if (r < -Pi / 2) {
        r = -Pi - r;
    }
    return SinKernel(r);
}

inline double Cos(double x) {
    return Sin(x + Pi / 2);
}

// Splits x into k * ln 2 + r, sums the series for the small r and scales by 2^k. For x = 1, k is 1
// and r is 0.307, giving 1.359 * 2 = 2.718.
inline double Exp(double x) {
    if (x < -700) {
        return 0;
    }
    // The cap keeps the result finite, at about 1e304.
    if (x > 700) {
        x = 700;
    }
    constexpr double Ln2 = 0.69314718055994530942;
    const double k = std::floor(x / Ln2 + 0.5);
    const double r = x - k * Ln2;  // |r| <= ln2 / 2
    double term = 1;
    double sum = 1;
    for (int n = 1; n <= 16; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

// Zero and negative input give a huge negative number in place of minus infinity, so callers get
// no NaN.
inline double Log(double x) {
    if (x <= 0) {
        return -1e300;
    }
    int e = 0;
    double m = std::frexp(x, &e);  // [0.5, 1)
    // Moves m to between 0.707 and 1.414, around 1, where s is small. For x = 8, m = 0.5 and e = 4
    // become 1 and 3, and the result is 3 ln 2.
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    // log(m) = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172
    const double s = (m - 1) / (m + 1);
    const double s2 = s * s;
    double term = s;
    double sum = s;
    for (int n = 1; n <= 20; ++n) {
        term *= s2;
        sum += term / (2 * n + 1);
    }
    constexpr double Ln2 = 0.69314718055994530942;
    return 2 * sum + e * Ln2;
}

// A base of zero or less gives 0 whatever the exponent, even 0. The painters pass brightness
// values that reach 0.
inline double Pow(double base, double exponent) {
    if (base <= 0) {
        return 0;
    }
    return Exp(exponent * Log(base));
}

inline double Atan(double x) {
    // Halve the angle until the series converges fast: atan x = 2 atan(x / (1 + sqrt(1 + x^2))).
    double scale = 1;
    // Three halvings bring any finite x below 0.2 in size: 1 becomes 0.414, 0.199, then 0.098, and
    // scale ends at 8 to undo them.
    for (int i = 0; i < 3; ++i) {
        x = x / (1 + std::sqrt(1 + x * x));
        scale *= 2;
    }
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 12; ++n) {
        term *= -x2;
        sum += term / (2 * n + 1);
    }
    return scale * sum;
}

inline double Atan2(double y, double x) {
    if (x == 0 && y == 0) {
        return 0;
    }
    // Dividing by the larger of the two keeps the ratio within 1 and the divisor off zero. For y =
    // 1, x = -1 the ratio gives -pi/4, and adding pi gives 3pi/4.
    if (std::fabs(x) >= std::fabs(y)) {
        const double a = Atan(y / x);
        if (x > 0) {
            return a;
        }
        return y >= 0 ? a + Pi : a - Pi;
    }
    const double a = Atan(x / y);
    return y > 0 ? Pi / 2 - a : -Pi / 2 - a;
}

// A small generator with a fixed stream per seed (SplitMix64).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : State(seed) {}
    std::uint64_t Next() {
        // The state steps by an odd constant and wraps, so it takes every 64-bit value before it
        // repeats. Each call moves the stream on, so adding or reordering draws changes all that
        // follow.
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // n must be above zero. The remainder favours low values very slightly, too little to matter
    // for small n.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t State;
};

// Gives a lattice point the same value each time without storing a table. Negative coordinates
// wrap to large unsigned ones, which is well defined.
inline std::uint32_t Hash(std::int64_t x, std::int64_t y, std::int64_t z, std::uint32_t seed) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x8DA6B343ull ^ static_cast<std::uint64_t>(y) * 0xD8163841ull ^
                      static_cast<std::uint64_t>(z) * 0xCB1AB31Full ^ seed * 0x9E3779B1ull;
    // The shifts bring high bits down, since only the low 32 are returned.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
}

// Slope and curvature are both zero at 0 and 1, so neighbouring noise cells join without a crease.
inline double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Value noise in [-1, 1], smooth, on a unit lattice.
inline double Noise2(double x, double y, std::uint32_t seed) {
    // floor, not a cast, because a cast rounds towards zero: -0.25 must fall in cell -1 at 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double tx = Fade(x - fx), ty = Fade(y - fy);
    auto v = [&](std::int64_t dx, std::int64_t dy) {
        return Hash(ix + dx, iy + dy, 0, seed) * (2.0 / 4294967295.0) - 1;
    };
    return Mix(Mix(v(0, 0), v(1, 0), tx), Mix(v(0, 1), v(1, 1), tx), ty);
}

// Blends the eight corners of a cell along x, then y, then z. At z = 0 it equals Noise2 with the
// same seed.
inline double Noise3(double x, double y, double z, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy),
               iz = static_cast<std::int64_t>(fz);
    const double tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
    auto v = [&](std::int64_t dx, std::int64_t dy, std::int64_t dz) {
        return Hash(ix + dx, iy + dy, iz + dz, seed) * (2.0 / 4294967295.0) - 1;
    };
    const double a = Mix(Mix(v(0, 0, 0), v(1, 0, 0), tx), Mix(v(0, 1, 0), v(1, 1, 0), tx), ty);
    const double b = Mix(Mix(v(0, 0, 1), v(1, 0, 1), tx), Mix(v(0, 1, 1), v(1, 1, 1), tx), ty);
    return Mix(a, b, tz);
}

// Fractal sums of the above, roughly in [-1, 1].
inline double Fbm2(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // A new seed per octave, with the uneven 2.03 and the offsets below, keeps the octaves'
        // lattices from lining up.
        sum += amp * Noise2(x, y, seed + i * 131u);
        norm += amp;
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.7;
        amp *= 0.5;
    }
    // Dividing by the summed weights, 0.875 for three octaves, makes this a weighted mean. It
    // needs at least one octave.
    return sum / norm;
}

inline double Fbm3(double x, double y, double z, int octaves, std::uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise3(x, y, z, seed + i * 131u);
        norm += amp;
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.7;
        z = z * 2.03 + 3.3;
        amp *= 0.5;
    }
    return sum / norm;
}

}  // namespace make_assets

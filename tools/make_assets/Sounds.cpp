/*
 * Synthesises short game sounds as unsigned 8-bit mono samples. MakeSound sizes a zeroed Track,
 * picks a recipe by name to fill it sample by sample, and hands it to ToBytes for fading, scaling
 * and rounding. The recipes add up oscillators and filtered noise, shaped by envelopes that depend
 * on time alone. Oscillators, filters and random generators carry state from one sample to the
 * next, so each signal has its own instance, stepped in time order. Recipes may exceed [-1, 1]
 * freely, because ToBytes scales by the measured peak.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "DetMath.h"

namespace make_assets {

namespace {

// A sound being made: samples in [-1, 1] at a fixed rate.
struct Track {
    int Rate;
    std::vector<double> S;
    Track(int rate, int count) : Rate(rate), S(count, 0.0) {}
    double Time(int i) const { return static_cast<double>(i) / Rate; }
    int Count() const { return static_cast<int>(S.size()); }
};

// An oscillator that follows a changing frequency without jumps.
class Osc {
public:
    explicit Osc(int rate, double phase = 0) : Rate(rate), Phase(phase) {}
    // Advances by one sample at frequency f and gives the new phase in [0, 2 pi).
    double Step(double f) {
        // Adding up small steps, rather than computing the phase from f * t, is what keeps the
        // wave continuous while f changes.
        Phase += TwoPi * f / Rate;
        if (Phase >= TwoPi) {
            // A whole number of turns is removed, so Sin(phase * k) doesn't jump for an integer k.
            // A non-integer ratio such as 1.51 would jump here, which is why such partials get an
            // Osc of their own.
            Phase -= TwoPi * std::floor(Phase / TwoPi);
        }
        return Phase;
    }

private:
    int Rate;
    double Phase;
};

double Tanh(double x) {
    // Beyond 20 the result rounds to 1 in a double anyway, and a large x would overflow Exp and
    // give infinity over infinity.
    if (x > 20) return 1;
    if (x < -20) return -1;
    const double e = Exp(2 * x);
    return (e - 1) / (e + 1);
}

// A rounded square wave: buzzy without the harshest edges.
double SoftSquare(double phase, double hardness) {
    // The division brings the peaks back to exactly 1 for any hardness; hardness must not be 0.
    return Tanh(hardness * Sin(phase)) / Tanh(hardness);
}

// A band-limited square wave: odd harmonics below the Nyquist frequency.
double Square(double phase, double f, int rate, int maxHarmonics) {
    double sum = 0;
    // The limit is tested for every sample, so harmonics join as a sweep falls. At rate 22050 it
    // is 9922.5 Hz: with f = 2560, k = 1 and 3 (7680 Hz) sound, but 5 (12800 Hz) would fold back
    // as a false tone.
    for (int k = 1; k <= maxHarmonics && k * f < rate * 0.45; k += 2) {
        sum += Sin(phase * k) / k;
    }
    return sum * 1.1;
}

// A band-limited sawtooth from its first harmonics below the Nyquist frequency.
double Saw(double phase, double f, int rate, int maxHarmonics) {
    double sum = 0;
    for (int k = 1; k <= maxHarmonics && k * f < rate * 0.45; ++k) {
        sum += Sin(phase * k) / k;
    }
    return sum * 0.6;
}

// A brass-like tone: harmonics that open up over the attack.
double Brass(double phase, double f, int rate, double brightness) {
    double sum = 0;
    double amp = 1;
    for (int k = 1; k <= 10 && k * f < rate * 0.45; ++k) {
        sum += amp * Sin(phase * k);
        // Each harmonic is this much weaker than the one before. The fifth has level 0.45^4 = 0.04
        // at brightness 0, but 0.8^4 = 0.41 at brightness 1.
        amp *= 0.45 + 0.35 * brightness;
    }
    return sum * 0.5;
}

// Rises over attack seconds and then falls away exponentially at rate decay per second.
double AttackDecay(double t, double attack, double decay) {
    // Callers pass t minus a note's start, so a note that hasn't begun is silent.
    if (t < 0) {
        return 0;
    }
    const double rise = t < attack ? t / attack : 1;
    return rise * Exp(-std::max(t - attack, 0.0) * decay);
}

// A note envelope: attack, hold at sustain until length, then release.
double Note(double t, double length, double attack, double release, double sustain = 1) {
    if (t < 0 || t > length + release) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    if (t < length) {
        // The level slides from 1 at the end of the attack to sustain at length, where the release
        // takes over from the same value without a step.
        return Mix(1.0, sustain, Saturate((t - attack) / std::max(length - attack, 1e-9)));
    }
    return sustain * (1 - (t - length) / release);
}

// A one-pole filter whose State must see every sample once, in order. For a positive cutoff the
// factor a stays between 0 and 1, so State moves towards x without overshooting; cutoff may change
// from call to call.
struct LowPass {
    double State = 0;
    double Run(double x, double cutoff, int rate) {
        const double a = 1 - Exp(-TwoPi * cutoff / rate);
        State += a * (x - State);
        return State;
    }
};

struct HighPass {
    LowPass Low;
    double Run(double x, double cutoff, int rate) { return x - Low.Run(x, cutoff, rate); }
};

double Semitones(double base, double n) {
    return base * Pow(2.0, n / 12);
}

void Zap(Track& tr) {
    Osc a(tr.Rate), b(tr.Rate, 1.3);
    // Echoes are read from this separate buffer; reading them from tr.S would feed echoes back
    // into later echoes.
    std::vector<double> dry(tr.S.size());
    for (int i = 0; i < tr.Count(); ++i) {
        const double t = tr.Time(i);
        const double f = 260 + 2300 * Exp(-t * 16);
        const double v = 0.7 * Square(a.Step(f), f, tr.Rate, 9) + 0.3 * Sin(b.Step(f * 1.51));
        dry[i] = v * AttackDecay(t, 0.004, 9);
    }
    // A short echo fills out the tail.
    const int delay = static_cast<int>(0.085 * tr.Rate);
    for (int i = 0; i < tr.Count(); ++i) {
        tr.S[i] = dry[i] + (i >= delay ? 0.35 * dry[i - delay] : 0) + (i >= 2 * delay ? 0.12 * dry[i - 2 * delay] : 0);
    }
}

void EnemyLaser(Track& tr) {
    Osc a(tr.Rate), b(tr.Rate, 0.7), wobble(tr.Rate);
    LowPass lp;
    for (int i = 0; i < tr.Count(); ++i) {
        const double t = tr.Time(i);
        const double f = 110 + 850 * Exp(-t * 7.5);
        // Swings the level between 0.5 and 1, 28 times a second.
        const double trem = 0.75 + 0.25 * Sin(wobble.Step(28));
        const double v = Saw(a.Step(f), f, tr.Rate, 12) + 0.5 * SoftSquare(b.Step(f * 0.5), 3);
        tr.S[i] = lp.Run(v, 2600, tr.Rate) * trem * AttackDecay(t, 0.005, 5.5);
    }
}

void Explosion(Track& tr) {
    // The fixed seed makes the sound repeatable. All noise below shares this one stream, so
    // adding, removing or reordering draws changes everything after them.
    Rng rng(404);
    LowPass lp1, lp2;
    LowPass rumbleNoise;
    Osc rumble(tr.Rate);
    for (int i = 0; i < tr.Count(); ++i) {
        const double t = tr.Time(i);
        const double white = rng.Uniform(-1, 1);
        const double cutoff = 140 + 5500 * Exp(-t * 7);
        // Two passes in series cut the highs more steeply than one, while the cutoff sinks from
        // 5640 Hz towards 140 Hz and dulls the blast.
        const double noise = lp2.Run(lp1.Run(white, cutoff, tr.Rate), cutoff, tr.Rate);
        const double noiseLevel = AttackDecay(t, 0.004, 3.4) * (1 + 0.8 * Exp(-t * 30));
        // A 12 Hz low-pass leaves very little of the noise, hence the factor 40 to get a drift of
        // the pitch in Hz.
        const double wobble = rumbleNoise.Run(rng.Uniform(-1, 1), 12, tr.Rate) * 40;
        const double f = 34 + 40 * Exp(-t * 5) + wobble;
        const double boom = Sin(rumble.Step(f)) * AttackDecay(t, 0.01, 2.4);
        // Crackle: sparse pops early on.
        double crackle = 0;
        // The chance is per sample, so a higher rate gives more pops per second. The fade below
        // reaches 0 at the same 0.35 s.
        if (t < 0.35 && rng.Uniform() < 0.004) {
            crackle = rng.Uniform(-1, 1) * (1 - t / 0.35);
        }
        tr.S[i] = noise * 2.2 * noiseLevel + 0.8 * boom + 0.5 * crackle;
    }
}

void Clang(Track& tr) {
    const double f0 = 430;
    // Partials at non-integer multiples of f0 sound metallic rather than like a pitched note. The
    // three tables are read in parallel, and higher partials are weaker and die sooner.
    const double ratios[] = {1, 2.76, 5.40, 8.93, 13.3};
    const double decays[] = {14, 19, 26, 36, 48};
    const double levels[] = {1, 0.7, 0.5, 0.35, 0.2};
    std::vector<Osc> oscs;
    for (int k = 0; k < 5; ++k) {
        oscs.emplace_back(tr.Rate, k * 0.9);
    }
    Rng rng(77);
    HighPass hp;
    for (int i = 0; i < tr.Count(); ++i) {
        const double t = tr.Time(i);
        double v = 0;
        for (int k = 0; k < 5; ++k) {
            v += levels[k] * Sin(oscs[k].Step(f0 * ratios[k])) * AttackDecay(t, 0.0015, decays[k]);
        }
        const double click = hp.Run(rng.Uniform(-1, 1), 2500, tr.Rate) * AttackDecay(t, 0.001, 120);
        tr.S[i] = v + 1.2 * click;
    }
}

void Chime(Track& tr) {
    // An arpeggio climbing two octaves, each note a small bell.
    const double notes[] = {0, 4, 7, 12, 16, 19, 24};
    const double base = 523.25;  // C5
    std::vector<Osc> oscs;
    for (int k = 0; k < 14; ++k) {
        oscs.emplace_back(tr.Rate, k * 0.37);
    }
    Osc sweep(tr.Rate);
    for (int i = 0; i < tr.Count(); ++i) {
        const double t = tr.Time(i);
        double v = 0;
        for (int k = 0; k < 7; ++k) {
            const double start = k * 0.075;
            const double f = Semitones(base, notes[k]);
            const double env = AttackDecay(t - start, 0.003, 5 + k * 0.6);
            // Each note owns two neighbouring oscillators, the second slightly sharp of the
            // octave. They run even while env is 0, so a note enters at whatever phase they have
            // reached.
            v += env * (Sin(oscs[2 * k].Step(f)) + 0.3 * Sin(oscs[2 * k + 1].Step(f * 2.01)));
        }
        // A soft rising shimmer underneath.
        const double fs = 400 * Pow(2.0, t * 2.6);
        v += 0.18 * Sin(sweep.Step(fs)) * Note(t, 0.55, 0.05, 0.3, 0.6);
        tr.S[i] = v;
    }
}

struct Tone {
    double Start, Length, Semis;  // seconds, seconds, semitones above the base
};

void Fanfare(Track& tr) {
    const double base = 392.0;  // G4
    const Tone melody[] = {{0.00, 0.10, 0},  {0.12, 0.10, 5}, {0.24, 0.10, 9},
                           {0.36, 0.20, 12}, {0.60, 0.10, 9}, {0.72, 0.58, 12}};
    const Tone harmony[] = {{0.72, 0.58, 5}, {0.72, 0.58, 9}};
    std::vector<Osc> oscs;
    // One oscillator for each of the six melody and two harmony tones, since k below runs on
    // through both loops. Adding a tone means raising this count, or the index passes the end.
    for (int k = 0; k < 8; ++k) {
        oscs.emplace_back(tr.Rate, k * 0.5);
    }
    Osc vibrato(tr.Rate);
    LowPass lp;
    for (int i = 0; i < tr.Count(); ++i) {
        const double t = tr.Time(i);
        // The vibrato oscillator stands still until 0.9 s, then its depth grows over 0.2 s to 0.6
        // percent of the frequency, about a tenth of a semitone.
        const double vib = t > 0.9 ? 0.006 * Sin(vibrato.Step(5.5)) * Saturate((t - 0.9) * 5) : 0;
        double v = 0;
        int k = 0;
        for (const Tone& n : melody) {
            const double f = Semitones(base, n.Semis) * (1 + vib);
            // The release of 0.06 s outlasts the gap to the next note: the first ends at 0.16 s
            // and the second starts at 0.12 s, so the phrase stays joined.
            const double env = Note(t - n.Start, n.Length, 0.012, 0.06, 0.8);
            const double bright = Saturate((t - n.Start) / 0.04);
            v += env * Brass(oscs[k++].Step(f), f, tr.Rate, bright);
        }
        for (const Tone& n : harmony) {
            const double f = Semitones(base, n.Semis) * (1 + vib);
            const double env = Note(t - n.Start, n.Length, 0.02, 0.08, 0.7) * 0.45;
            v += env * Brass(oscs[k++].Step(f), f, tr.Rate, 0.5);
        }
        tr.S[i] = lp.Run(v, 4500, tr.Rate);
    }
}

void FallingPhrase(Track& tr) {
    const double base = 392.0;  // G4, falling by semitones to a long, sinking E
    const Tone phrase[] = {{0.00, 0.17, 0}, {0.22, 0.17, -1}, {0.44, 0.17, -2}, {0.66, 0.24, -3}};
    std::vector<Osc> oscs;
    for (int k = 0; k < 4; ++k) {
        oscs.emplace_back(tr.Rate, k * 0.8);
    }
    Osc vibrato(tr.Rate);
    LowPass lp;
    for (int i = 0; i < tr.Count(); ++i) {
        const double t = tr.Time(i);
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            const Tone& n = phrase[k];
            double semis = n.Semis;
            if (k == 3) {
                // The last note wavers and sags.
                const double u = Saturate((t - n.Start) / 0.3);
                // At the end of its release, 0.28 s in, u is 0.93 and the note has sagged by about
                // 1.3 semitones. Before the note starts u is 0, so the running vibrato has no
                // effect.
                semis += -1.5 * u * u + 0.25 * Sin(vibrato.Step(7)) * u;
            }
            // Half the base puts the phrase an octave lower, starting at 196 Hz.
            const double f = Semitones(base * 0.5, semis);
            const double env = Note(t - n.Start, n.Length, 0.015, 0.04, 0.75);
            v += env * Brass(oscs[k].Step(f), f, tr.Rate, 0.6);
        }
        tr.S[i] = lp.Run(v, 1800, tr.Rate);
    }
}

// Scales to a fixed peak, fades the ends and turns into unsigned 8-bit samples centred on 128.
std::vector<std::uint8_t> ToBytes(Track& tr) {
    const int n = tr.Count();
    // A short fade in against clicks, a longer one out so that no tail is cut off short.
    const int fadeIn = tr.Rate * 3 / 1000, fadeOut = tr.Rate * 40 / 1000;
    for (int i = 0; i < n; ++i) {
        double g = 1;
        if (i < fadeIn) {
            g = 0.5 - 0.5 * Cos(Pi * i / fadeIn);
        }
        const int fromEnd = n - 1 - i;
        if (fromEnd < fadeOut) {
            // The gain is 0 at the last sample, as it is at the first, so the sound starts and
            // ends on the silent value 128.
            g *= 0.5 - 0.5 * Cos(Pi * fromEnd / fadeOut);
        }
        tr.S[i] *= g;
    }
    double peak = 0;
    for (const double v : tr.S) {
        peak = std::max(peak, std::fabs(v));
    }
    // A silent track has no peak to divide by; scale 0 turns it into a steady 128.
    const double scale = peak > 0 ? 112 / peak : 0;
    std::vector<std::uint8_t> out(n);
    for (int i = 0; i < n; ++i) {
        // The peak lands on 16 or 240, and half of it on 184 or 72. Taking floor after adding 0.5
        // rounds to nearest below zero too, where a plain cast would pull towards 128.
        const double v = 128 + std::floor(tr.S[i] * scale + 0.5);
        out[i] = static_cast<std::uint8_t>(Clamp(v, 16, 240));
    }
    return out;
}

}  // namespace

// One byte holds one sample, so bytes serves directly as the sample count. Names must match
// exactly, including case, and an unknown one throws; rate must be positive because times and
// phase steps divide by it.
velkaron::assets::PcmWave MakeSound(std::string_view name, int rate, int bytes) {
    Track tr(rate, bytes);
    if (name == "Shoot1") {
        Zap(tr);
    } else if (name == "ELaser1") {
        EnemyLaser(tr);
    } else if (name == "Explode1") {
        Explosion(tr);
    } else if (name == "Hit1") {
        Clang(tr);
    } else if (name == "Power") {
        Chime(tr);
    } else if (name == "HiScore") {
        Fanfare(tr);
    } else if (name == "GameOver") {
        FallingPhrase(tr);
    } else {
        throw std::runtime_error("No synthesiser for sound '" + std::string(name) + "'");
    }
    velkaron::assets::PcmWave wave;
    wave.Rate = rate;
    wave.Data = ToBytes(tr);
    return wave;
}

}  // namespace make_assets

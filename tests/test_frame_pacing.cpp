// The browser's frame pacing: game frames owed by the page's animation frames, on displays of any
// rate, after a stall and after a hidden tab. Times are given, no clock runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/AnimationFrames.h"

namespace velkaron::sdl {
namespace {

// `count` animation frames, each `gapMs` after the one before.
struct TStretch {
    double GapMs;
    int Count;
};

struct TPacingCase {
    const char* Name;
    std::vector<TStretch> Stretches;  // after a first animation frame at 1000 ms
    int TotalLeast, TotalMost;        // game frames over all of them
    int MostPerAnimationFrame;
    int OnLast;                       // game frames the last animation frame gives; -1: any
};

const double Hz60 = 1000.0 / 60, Hz120 = 1000.0 / 120, Hz144 = 1000.0 / 144;

const TPacingCase Cases[] = {
    // Ten seconds at each rate: 500 frames, never two on one animation frame.
    {"60 Hz", {{Hz60, 600}}, 499, 500, 1, -1},
    {"120 Hz", {{Hz120, 1200}}, 499, 500, 1, -1},
    {"144 Hz", {{Hz144, 1440}}, 499, 500, 1, -1},
    {"50 Hz", {{20, 500}}, 500, 500, 1, 1},
    // Slower than the game: two now and then, still 50 a second.
    {"30 Hz", {{1000.0 / 30, 300}}, 499, 500, 2, -1},
    // A stall: three frames caught up, not the ten it lasted.
    {"a stall of 200 ms at 60 Hz", {{Hz60, 60}, {200, 1}}, 52, 53, 3, 3},
    {"a stall just short of a hidden tab", {{Hz60, 60}, {TAnimationFrames::HiddenMs - 10, 1}}, 52, 53, 3, 3},
    // A hidden tab gets no animation frames: one frame on its return, then 50 a second again.
    {"hidden for a minute", {{Hz60, 60}, {60000, 1}}, 50, 51, 1, 1},
    {"hidden, then a second at 60 Hz", {{Hz60, 60}, {60000, 1}, {Hz60, 60}}, 99, 101, 1, -1},
    // The first animation frame owes nothing, however late it comes.
    {"one animation frame", {}, 0, 0, 0, 0},
};

TEST(FramePacing, GameFramesOwedByAnimationFrames) {
    for (const TPacingCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TAnimationFrames frames;
        double at = 1000;
        frames.Arrived(at);
        int total = 0, most = 0, last = 0;
        while (frames.TakeFrame())
            ++total;
        for (const TStretch& stretch : c.Stretches) {
            for (int i = 0; i < stretch.Count; ++i) {
                at += stretch.GapMs;
                frames.Arrived(at);
                last = 0;
                while (frames.TakeFrame())
                    ++last;
                total += last;
                most = std::max(most, last);
            }
        }
        EXPECT_GE(total, c.TotalLeast);
        EXPECT_LE(total, c.TotalMost);
        EXPECT_EQ(most, c.MostPerAnimationFrame);
        if (c.OnLast >= 0) {
            EXPECT_EQ(last, c.OnLast);
        }
        // Game time moves by whole frames only.
        EXPECT_EQ(frames.Now(), static_cast<std::uint32_t>(total * FrameMs));
    }
}

}  // namespace
}  // namespace velkaron::sdl

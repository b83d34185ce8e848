// Steering by touch: a finger dragged anywhere on the playfield moves the ship by the drag's length,
// never to the finger's place. The ship's speed is the game's rule, so the drag becomes held
// directions, a whole frame's step at a time, until the distance it owes is used up. A second
// finger fires while it is down; a finger lifted where it went down, soon after, is a tap.
//
// No SDL here: positions are in the picture's pixels, and a frame is one call of Frame().
#pragma once

#include <array>
#include <cstdint>

namespace velkaron::sdl {

class TTouchSteering {
public:
    // A tap moves less than this far from where it went down (finger jitter, in picture pixels) and
    // is lifted within TapFrames frames (longer is a finger left resting, say while the ship died).
    static constexpr double TapSlop = 12.0;
    static constexpr int TapFrames = 25;

    struct THeld {
        bool Up = false;
        bool Down = false;
        bool Left = false;
        bool Right = false;
        bool Fire = false;
        bool operator==(const THeld&) const = default;
    };

    // step: how far a held direction moves the ship in one frame; mostX, mostY: the most that can
    // be owed on each axis (beyond the playfield's size a drag would only pin the ship to an edge).
    TTouchSteering(double step, double mostX, double mostY);
    // A step of 0 owes nothing: drags are ignored.
    void SetStep(double step);

    void Down(std::int64_t finger, double x, double y);
    void Move(std::int64_t finger, double x, double y);
    // True when this lift ends a tap.
    bool Up(std::int64_t finger, double x, double y);
    // Every finger gone and nothing owed.
    void Reset();

    // One frame's held directions; the distance they cover comes off what is owed.
    THeld Frame();

    double OwedX() const { return OwedX_; }
    double OwedY() const { return OwedY_; }

private:
    struct TFinger {
        std::int64_t Id = 0;
        double X = 0, Y = 0;            // last seen
        double StartX = 0, StartY = 0;  // where it went down
        bool Steers = false;
        bool Tapping = true;  // still a tap if lifted now
        int Frames = 0;
    };
    // More fingers than a hand has are not followed.
    static constexpr int MostFingers = 10;

    TFinger* Find(std::int64_t finger);
    void Owe(double dx, double dy);
    // Steps on one axis: +1, -1 or 0, taken off owed.
    int Step(double& owed) const;

    double StepLength, MostX, MostY;
    double OwedX_ = 0, OwedY_ = 0;
    std::array<TFinger, MostFingers> Fingers{};
    int Count = 0;
};

}  // namespace velkaron::sdl

#include "platform/sdl/TouchSteering.h"

#include <algorithm>

namespace velkaron::sdl {

TTouchSteering::TTouchSteering(double step, double mostX, double mostY)
    : StepLength(step), MostX(mostX), MostY(mostY) {}

TTouchSteering::TFinger* TTouchSteering::Find(std::int64_t finger) {
    for (int i = 0; i < Count; ++i)
        if (Fingers[i].Id == finger) return &Fingers[i];
    return nullptr;
}

void TTouchSteering::SetStep(double step) {
    StepLength = step;
    OwedX_ = OwedY_ = 0;
}

void TTouchSteering::Owe(double dx, double dy) {
    if (StepLength <= 0) return;
    OwedX_ = std::clamp(OwedX_ + dx, -MostX, MostX);
    OwedY_ = std::clamp(OwedY_ + dy, -MostY, MostY);
}

void TTouchSteering::Down(std::int64_t finger, double x, double y) {
    if (Find(finger)) return Move(finger, x, y);
    if (Count == MostFingers) return;
    bool steering = false;
    const bool alone = Count == 0;
    // With no finger steering this one does, else it fires. Only a finger down on its own can
    // be a tap, and a press that another finger joins is none.
    for (int i = 0; i < Count; ++i) {
        steering = steering || Fingers[i].Steers;
        Fingers[i].Tapping = false;
    }
    Fingers[Count++] = {finger, x, y, x, y, !steering, alone, 0};
}

void TTouchSteering::Move(std::int64_t finger, double x, double y) {
    TFinger* f = Find(finger);
    if (!f) return;
    if (f->Steers) Owe(x - f->X, y - f->Y);
    f->X = x;
    f->Y = y;
    const double dx = x - f->StartX, dy = y - f->StartY;
    if (dx * dx + dy * dy > TapSlop * TapSlop) f->Tapping = false;
}

bool TTouchSteering::Up(std::int64_t finger, double x, double y) {
    TFinger* f = Find(finger);
    if (!f) return false;
    Move(finger, x, y);
    const bool tap = f->Steers && f->Tapping && f->Frames <= TapFrames;
    *f = Fingers[--Count];
    return tap;
}

void TTouchSteering::Reset() {
    Count = 0;
    OwedX_ = OwedY_ = 0;
}

int TTouchSteering::Step(double& owed) const {
    // Only more than half a step is worth one: what is left stays owed, within half a step either
    // way, so the ship ends where the finger's path says to within that, and never oscillates.
    if (owed > StepLength / 2) {
        owed -= StepLength;
        return 1;
    }
    if (owed < -StepLength / 2) {
        owed += StepLength;
        return -1;
    }
    return 0;
}

TTouchSteering::THeld TTouchSteering::Frame() {
    THeld held;
    const int x = Step(OwedX_), y = Step(OwedY_);
    held.Left = x < 0;
    held.Right = x > 0;
    held.Up = y < 0;
    held.Down = y > 0;
    for (int i = 0; i < Count; ++i) {
        ++Fingers[i].Frames;
        if (!Fingers[i].Steers) held.Fire = true;
    }
    return held;
}

}  // namespace velkaron::sdl

// Pickups that drift down for the ship to collect: repair and weapon power.
#pragma once

#include "engine/Snapshot.h"
#include "engine/SpriteEngine.h"

namespace velkaron {

// Something the ship collects as it drifts down: the common fall and sway; the ship's contact
// decides what it is worth.
class TPickup : public TImageSprite {
public:
    int Age = 0;

    void Advance(int moveCount) override;
    void DescribeFields(TFieldList& fields) const override;
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;

protected:
    TPickup(TSpriteEngine& parent, std::string_view image, int depth);
};

// The repair pickup: takes 20 off the ship's damage.
class TRepair : public TPickup {
public:
    explicit TRepair(TSpriteEngine& parent) : TPickup(parent, "Repair", 5) {}
    std::string_view ClassName() const override { return "TRepair"; }
};

// The power pickup: 20 more power, so the ship fires faster.
class TPower : public TPickup {
public:
    explicit TPower(TSpriteEngine& parent) : TPickup(parent, "Power1", 6) {}
    std::string_view ClassName() const override { return "TPower"; }
};

}  // namespace velkaron

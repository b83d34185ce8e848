// Pickups that drift down for the ship to collect: repair and weapon power.
#pragma once

#include "engine/SpriteEngine.h"

namespace velkaron {

// The common fall and sway; the ship's contact decides what a pickup is worth.
class TPickup : public TImageSprite {
public:
    int Age = 0;

    void Advance(int moveCount) override;
    void DescribeFields(TFieldList& fields) const override;

protected:
    TPickup(TSpriteEngine& parent, std::string_view image, int depth);
};

class TRepair : public TPickup {
public:
    explicit TRepair(TSpriteEngine& parent) : TPickup(parent, "Repair", 5) {}
    std::string_view ClassName() const override { return "TRepair"; }
};

class TPower : public TPickup {
public:
    explicit TPower(TSpriteEngine& parent) : TPickup(parent, "Power1", 6) {}
    std::string_view ClassName() const override { return "TPower"; }
};

}  // namespace velkaron

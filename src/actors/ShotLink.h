// Shots and the actors that fire them. Neither owns the other and either may be destroyed first:
// the shooter keeps the list of its shots still in existence, and whichever goes first cuts the
// tie, so a shot never reaches back into a destroyed shooter and a living shooter's count of shots
// stays exact. The player ship and the gunship fire the same way, through FireShot.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/Snapshot.h"
#include "engine/SpriteEngine.h"

namespace velkaron {

template <class TShooter>
class TShotLink;

// Held by the shooter as its Shots: the ties to its shots, and their count, which is its ShotsAlive.
template <class TShooter>
class TShotList {
public:
    explicit TShotList(int& shotsAlive) : ShotsAlive(shotsAlive) {}
    ~TShotList() {
        for (TShotLink<TShooter>* link : Links)
            link->List = nullptr;
    }
    TShotList(const TShotList&) = delete;
    TShotList& operator=(const TShotList&) = delete;

private:
    friend class TShotLink<TShooter>;
    int& ShotsAlive;
    std::vector<TShotLink<TShooter>*> Links;
};

// Held by the shot: its shooter while the tie holds, none once it is cut.
template <class TShooter>
class TShotLink {
public:
    TShotLink() = default;
    // The shot is going: its place goes back to a shooter that still exists.
    ~TShotLink() {
        if (List) --List->ShotsAlive;
        Detach();
    }
    TShotLink(const TShotLink&) = delete;
    TShotLink& operator=(const TShotLink&) = delete;

    TShooter* Shooter() const { return List ? FShooter : nullptr; }
    // Ties the shot to the shooter (or cuts the tie with nullptr). The shooter counts the shot
    // itself, when it fires.
    void SetShooter(TShooter* shooter) {
        Detach();
        FShooter = shooter;
        if (!shooter) return;
        List = &shooter->Shots;
        List->Links.push_back(this);
    }

private:
    friend class TShotList<TShooter>;
    void Detach() {
        if (List) std::erase(List->Links, this);
        List = nullptr;
    }

    TShooter* FShooter = nullptr;  // valid only while List is set
    TShotList<TShooter>* List = nullptr;
};

// A shot: an animated actor tied to the actor that fired it.
template <class TShooter>
class TShotSprite : public TImageSprite {
public:
    explicit TShotSprite(TSpriteEngine& parent) : TImageSprite(parent) {}

    TShooter* Shooter() const { return Link.Shooter(); }
    void SetShooter(TShooter* shooter) { Link.SetShooter(shooter); }

    // The tie as the shooter's place in creation order: the shooter is always restored first.
    void SaveState(TStateWriter& out) const override {
        TImageSprite::SaveState(out);
        out.Actor(Shooter());
    }
    void LoadState(TStateReader& in) override {
        TImageSprite::LoadState(in);
        SetShooter(in.template Actor<TShooter>());
    }

private:
    TShotLink<TShooter> Link;  // destroyed with the shot, it gives the shot's place back
};

// Shots fly above everything else.
inline constexpr int ShotDepth = 10;

// One shot of class TShot leaves the shooter: one more of its shots alive, the sound, the shot tied
// to it, centred on it with its top at `top`, raised to the shots' depth; the shooter's age is
// remembered as its last shot's.
template <class TShot, class TShooter>
TShot& FireShot(TShooter& shooter, std::string_view sound, double top) {
    ++shooter.ShotsAlive;
    shooter.Engine.Host.PlaySound(sound, false);
    TShot& shot = shooter.Engine.template Create<TShot>();
    shot.SetShooter(&shooter);
    shot.X = (shooter.X + shooter.Width / 2) - (shot.Width / 2);
    shot.Y = top;
    shot.SetZ(ShotDepth);
    shooter.LastShotAge = shooter.Age;
    return shot;
}

}  // namespace velkaron

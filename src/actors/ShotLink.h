// The tie between a shot and the actor that fired it. Neither owns the other and either may be
// destroyed first: the shooter keeps the list of its shots still in existence, and whichever
// goes first cuts the tie, so a shot never reaches back into a destroyed shooter and a living
// shooter's count of shots stays exact.
#pragma once

#include <algorithm>
#include <vector>

namespace velkaron {

class TShotLink;

// Held by the shooter.
class TShotList {
public:
    explicit TShotList(int& shotsAlive) : ShotsAlive(shotsAlive) {}
    ~TShotList();
    TShotList(const TShotList&) = delete;
    TShotList& operator=(const TShotList&) = delete;

private:
    friend class TShotLink;
    int& ShotsAlive;
    std::vector<TShotLink*> Links;
};

// Held by the shot.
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

    void Attach(TShotList& list) {
        Detach();
        List = &list;
        list.Links.push_back(this);
    }
    void Detach() {
        if (List) std::erase(List->Links, this);
        List = nullptr;
    }
    bool Attached() const { return List != nullptr; }

private:
    friend class TShotList;
    TShotList* List = nullptr;
};

inline TShotList::~TShotList() {
    for (TShotLink* link : Links)
        link->List = nullptr;
}

}  // namespace velkaron

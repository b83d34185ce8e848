// Which copy of a sound each mixer channel plays, so that waiting for a copy that has ended is not
// fooled by a later copy that the mixer started on the same channel.
#pragma once

#include <vector>

namespace velkaron::sdl {

class TChannelCopies {
public:
    static constexpr int ChannelBits = 12;
    static constexpr int MaxChannels = 1 << ChannelBits;

    // The channel count to ask for when every channel is busy; 0 when no more can be had.
    static int Grown(int channels) {
        const int grown = channels < 4 ? 8 : channels * 2;
        if (channels >= MaxChannels) return 0;
        return grown > MaxChannels ? MaxChannels : grown;
    }

    void Reset() { Serials.clear(); }

    // A copy has started on this channel; returns its handle (never negative).
    int Started(int channel) {
        if (channel < 0 || channel >= MaxChannels) return -1;
        if (static_cast<int>(Serials.size()) <= channel) Serials.resize(static_cast<std::size_t>(channel) + 1, 0);
        int& serial = Serials[static_cast<std::size_t>(channel)];
        serial = serial >= SerialLimit ? 1 : serial + 1;
        return (serial << ChannelBits) | channel;
    }

    static int ChannelOf(int copy) { return copy < 0 ? -1 : copy & (MaxChannels - 1); }

    // The copy is still the latest one started on its channel.
    bool IsCurrent(int copy) const {
        const int channel = ChannelOf(copy);
        if (channel < 0 || channel >= static_cast<int>(Serials.size())) return false;
        return Serials[static_cast<std::size_t>(channel)] == (copy >> ChannelBits);
    }

private:
    // Serials wrap well before the handle's sign bit.
    static constexpr int SerialLimit = (1 << (31 - ChannelBits)) - 1;
    std::vector<int> Serials;
};

}  // namespace velkaron::sdl

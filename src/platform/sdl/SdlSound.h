// The sound device over SDL_mixer: every copy of a sound on a channel of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Sound.h"
#include "platform/sdl/ChannelCopies.h"

struct Mix_Chunk;

namespace velkaron::sdl {

class TSdlSound : public ISoundBackend {
public:
    TSdlSound() = default;
    ~TSdlSound() override;
    TSdlSound(const TSdlSound&) = delete;
    TSdlSound& operator=(const TSdlSound&) = delete;

    bool Open() override;
    void Close() override;
    int Load(const assets::PcmWave& wave, std::string_view name) override;
    int Play(int sound) override;
    bool Playing(int copy) override;
    bool Lost() override;

    int Channels() const { return ChannelCount; }

private:
    bool IsOpen = false;
    std::uint32_t Device = 0;  // SDL's number of the mixer's device; 0 when it cannot be told
    int ChannelCount = 0;
    std::vector<Mix_Chunk*> Chunks;
    TChannelCopies Copies;
};

}  // namespace velkaron::sdl

// The sound device and the named sounds played through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/Wav.h"
#include "platform/Clock.h"

namespace velkaron {

// The audio device as the sound component uses it: load, play, ask whether still playing.
class ISoundBackend {
public:
    virtual ~ISoundBackend() = default;
    // Opens the output device; false when there is none.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Makes a sound playable; returns its handle.
    virtual int Load(const assets::PcmWave& wave, std::string_view name) = 0;
    // Starts a fresh copy from its beginning; returns a handle of this copy, or -1.
    virtual int Play(int sound) = 0;
    virtual bool Playing(int copy) = 0;
};

// The sound device: ready or not, and the switch that silences the game without it.
class TDXSound {
public:
    explicit TDXSound(ISoundBackend& backend) : Backend(backend) {}
    ~TDXSound() { Finalize(); }

    // Any failure leaves the device not ready, silently.
    void InitializeSound();
    void Finalize();
    bool SoundReady() const { return Ready; }
    ISoundBackend& Device() { return Backend; }
    // Bumped at every start so the wave list knows to load its sounds again.
    int Generation() const { return FGeneration; }

private:
    ISoundBackend& Backend;
    bool Ready = false;
    int FGeneration = 0;
};

// One named sound of the game, played once per call, any number of copies at a time.
class TWaveCollectionItem {
public:
    std::string Name;
    bool Looped = false;
    assets::PcmWave Wave;

    // Nothing when the device is not ready; with Wait, returns when this copy has finished,
    // checking every 10 ms.
    void PlayWave(bool wait);

private:
    friend class TDXWaveList;
    TDXSound* Sound = nullptr;
    IClock* Clock = nullptr;
    int Handle = -1;
    int LoadedGeneration = -1;
};

// The game's sounds, found by name.
class TDXWaveList {
public:
    TDXWaveList(TDXSound& sound, IClock& clock);

    std::vector<std::unique_ptr<TWaveCollectionItem>> Items;
    // Without regard to case; throws "Wave '%s' not found".
    TWaveCollectionItem& FindWave(std::string_view name);

private:
    std::unordered_map<std::string, TWaveCollectionItem*> Index;  // lower-case name
};

}  // namespace velkaron

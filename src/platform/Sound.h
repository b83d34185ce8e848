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
    // The open device stopped by itself: unplugged, or its sound server went away.
    virtual bool Lost() { return false; }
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
    // Closes a device that went away by itself; true when it did now.
    bool CloseIfLost();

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
    assets::PcmWave Wave;  // empty in a list of names alone

    // Nothing when the device is not ready; with Wait, returns when this copy has finished,
    // checking every 10 ms, or when it should long have (a stalled device must not hang the game).
    void PlayWave(bool wait);

private:
    friend class TDXWaveList;
    TDXSound* Sound = nullptr;
    IClock* Clock = nullptr;
    int Handle = -1;
    int LoadedGeneration = -1;
};

// Sound as the player switches it over a device that may go away and come back: the player's wish
// is kept apart from the device, so sound returns with the device only if it was wished for.
class TSoundSwitch {
public:
    // Tries of a gone device come no closer than this: a try that fails may cost a frame.
    static constexpr std::uint32_t RetryMs = 2000;

    explicit TSoundSwitch(TDXSound& sound) : Sound(sound) {}

    // Start-up, after the device's first try: sound is wished for when the device opened.
    void Start() { Wanted = Sound.SoundReady(); }
    // F2. With the device there, sound off or on. Without it the menu already reads "Sound Off",
    // so a press asks for sound: the device is tried at once, and again until it comes back.
    void Toggle(std::uint32_t now);
    // A look at the device (when devices come or go, and now and then): one that went away is
    // closed, and while sound is wished for a gone device is tried again. Each says so on stderr.
    void Look(std::uint32_t now);

    bool On() const { return Wanted && Sound.SoundReady(); }

private:
    void Try(std::uint32_t now);

    TDXSound& Sound;
    bool Wanted = false;
    bool Gone = false;  // the device went away and sound has not come back since
    bool Tried = false;
    std::uint32_t LastTry = 0;
};

// The game's sounds, found by name.
class TDXWaveList {
public:
    TDXWaveList(TDXSound& sound, IClock& clock);
    // The catalogue's names alone, no sound decoded: for a form that plays none (a replay's
    // verification).
    struct Names {};
    TDXWaveList(TDXSound& sound, IClock& clock, Names);

    std::vector<std::unique_ptr<TWaveCollectionItem>> Items;
    // Without regard to case; throws "Wave '%s' not found".
    TWaveCollectionItem& FindWave(std::string_view name);

private:
    std::unordered_map<std::string, TWaveCollectionItem*> Index;  // lower-case name
};

}  // namespace velkaron

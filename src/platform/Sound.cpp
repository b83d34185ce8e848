/*
 * Plays named waves through a device that may be missing, vanish and return. Each successful open
 * raises a generation number; a wave loads itself again when its own number differs, so a handle
 * from an earlier opening is not reused. TSoundSwitch decides when to try the device, but only
 * when Toggle or Look is called, so Look has to be called repeatedly for sound to come back.
 */
#include "platform/Sound.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "assets/Catalogue.h"
#include "platform/Text.h"

namespace velkaron {

void TDXSound::InitializeSound() {
    // Already running: starting it again would only close and reopen the same device, which
    // costs a tenth of a second at start-up and changes nothing the game can hear.
    if (Ready) return;
    try {
        Ready = Backend.Open();
    } catch (...) {
        Ready = false;
    }
    if (Ready) ++FGeneration;
}

void TDXSound::Finalize() {
    if (!Ready) return;
    // Cleared first, so a second call, such as the destructor's, does not close the device again.
    Ready = false;
    Backend.Close();
}

bool TDXSound::CloseIfLost() {
    if (!Ready || !Backend.Lost()) return false;
    Finalize();
    return true;
}

void TSoundSwitch::Toggle(std::uint32_t now) {
    if (Sound.SoundReady()) {
        Wanted = !Wanted;
        return;
    }
    Wanted = true;
    Try(now);
}

void TSoundSwitch::Look(std::uint32_t now) {
    if (Sound.CloseIfLost()) {
        Gone = true;
        std::fprintf(stderr, "velkaron: the sound device went away; the game goes on without sound\n");
    }
    if (!Wanted || Sound.SoundReady()) return;
    // Unsigned subtraction stays right when the clock wraps: from 4294966796 to 500 is 1000 ms,
    // still too soon. Tried lets the very first attempt through at any time.
    if (Tried && now - LastTry < RetryMs) return;
    Try(now);
}

void TSoundSwitch::Try(std::uint32_t now) {
    Tried = true;
    LastTry = now;
    Sound.InitializeSound();
    if (Gone && Sound.SoundReady()) {
        Gone = false;
        std::fprintf(stderr, "velkaron: the sound device is back; sound is on again\n");
    }
}

void TWaveCollectionItem::PlayWave(bool wait) {
    if (!Sound || !Sound->SoundReady()) return;
    if (LoadedGeneration != Sound->Generation()) {
        Handle = Sound->Device().Load(Wave, Name);
        LoadedGeneration = Sound->Generation();
    }
    // A failed load is remembered for this generation, so it is not repeated at every play.
    if (Handle < 0) return;
    const int copy = Sound->Device().Play(Handle);
    if (!wait || copy < 0) return;
    // The wave's own length and a second more: a device that stopped taking sound without saying
    // so would otherwise keep this copy playing for ever.
    const int bytesPerSecond = Wave.Rate * Wave.Channels * std::max(Wave.BitsPerSample / 8, 1);
    // 44100 bytes at 22050 Hz, mono, 8 bits, last 2000 ms, so the wait ends after 3000 ms of
    // sleeps at the latest.
    const std::uint64_t lengthMs =
        bytesPerSecond > 0 ? Wave.Data.size() * 1000 / static_cast<std::uint64_t>(bytesPerSecond) : 0;
    std::uint64_t waitedMs = 0;
    while (waitedMs < lengthMs + 1000 && Sound->Device().Playing(copy)) {
        Clock->Sleep(10);
        waitedMs += 10;
    }
}

// The delegated constructor has already made one item per catalogue sound in the same order, so
// index i fits both.
TDXWaveList::TDXWaveList(TDXSound& sound, IClock& clock) : TDXWaveList(sound, clock, Names{}) {
    for (int i = 0; i < assets::SoundCount; ++i)
        Items[static_cast<std::size_t>(i)]->Wave = assets::DecodeWav(assets::SoundFile(i));
}

TDXWaveList::TDXWaveList(TDXSound& sound, IClock& clock, Names) {
    for (int i = 0; i < assets::SoundCount; ++i) {
        auto item = std::make_unique<TWaveCollectionItem>();
        item->Name = std::string(assets::Sounds[static_cast<std::size_t>(i)].Name);
        item->Sound = &sound;
        item->Clock = &clock;
        Index[LowerCase(item->Name)] = item.get();
        Items.push_back(std::move(item));
    }
}

TWaveCollectionItem& TDXWaveList::FindWave(std::string_view name) {
    if (auto it = Index.find(LowerCase(name)); it != Index.end()) return *it->second;
    throw std::runtime_error("Wave '" + std::string(name) + "' not found");
}

}  // namespace velkaron

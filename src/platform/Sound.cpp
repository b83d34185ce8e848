#include "platform/Sound.h"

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
    Ready = false;
    Backend.Close();
}

void TWaveCollectionItem::PlayWave(bool wait) {
    if (!Sound || !Sound->SoundReady()) return;
    if (LoadedGeneration != Sound->Generation()) {
        Handle = Sound->Device().Load(Wave, Name);
        LoadedGeneration = Sound->Generation();
    }
    if (Handle < 0) return;
    const int copy = Sound->Device().Play(Handle);
    if (!wait || copy < 0) return;
    while (Sound->Device().Playing(copy)) Clock->Sleep(10);
}

TDXWaveList::TDXWaveList(TDXSound& sound, IClock& clock) {
    for (int i = 0; i < assets::SoundCount; ++i) {
        auto item = std::make_unique<TWaveCollectionItem>();
        item->Name = std::string(assets::Sounds[static_cast<std::size_t>(i)].Name);
        item->Wave = assets::DecodeWav(assets::SoundFile(i));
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

#include "platform/sdl/SdlSound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "assets/Wav.h"

namespace velkaron::sdl {

namespace {
constexpr int OutputRate = 22050;
constexpr int OutputChannels = 2;
constexpr int BufferSamples = 1024;  // about 46 ms: short enough that shots sound with their frame
constexpr int FirstChannels = 16;
constexpr SDL_AudioDeviceID LastDeviceId = 32;  // well past the devices SDL keeps open at once

// The mixer does not name its device; it is the one the game has open, playing since it opened.
SDL_AudioDeviceID MixerDevice() {
    for (SDL_AudioDeviceID id = 1; id <= LastDeviceId; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}
}  // namespace

TSdlSound::~TSdlSound() {
    Close();
}

bool TSdlSound::Open() {
    if (IsOpen) return true;
    if (Mix_OpenAudio(OutputRate, AUDIO_S16SYS, OutputChannels, BufferSamples) != 0) return false;
    ChannelCount = Mix_AllocateChannels(FirstChannels);
    Copies.Reset();
    Device = MixerDevice();
    IsOpen = true;
    return true;
}

void TSdlSound::Close() {
    if (!IsOpen) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : Chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Chunks.clear();
    Copies.Reset();
    Mix_CloseAudio();
    IsOpen = false;
    Device = 0;
    ChannelCount = 0;
}

int TSdlSound::Load(const assets::PcmWave& wave, std::string_view) {
    if (!IsOpen) return -1;
    // Back into a WAV file so the mixer converts format and rate to the device's as it loads.
    const std::vector<std::uint8_t> file = assets::EncodeWav(wave);
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!stream) return -1;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    if (!chunk) return -1;
    Chunks.push_back(chunk);
    return static_cast<int>(Chunks.size()) - 1;
}

int TSdlSound::Play(int sound) {
    if (!IsOpen || sound < 0 || sound >= static_cast<int>(Chunks.size())) return -1;
    Mix_Chunk* chunk = Chunks[static_cast<std::size_t>(sound)];
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        // Every channel busy: more channels rather than a cut-off or a missing sound.
        const int grown = TChannelCopies::Grown(ChannelCount);
        if (grown == 0) return -1;
        ChannelCount = Mix_AllocateChannels(grown);
        channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel < 0) return -1;
    }
    return Copies.Started(channel);
}

bool TSdlSound::Playing(int copy) {
    // A device that went away may stop the mixer where it was, its channels busy for ever.
    if (!IsOpen || !Copies.IsCurrent(copy) || Lost()) return false;
    return Mix_Playing(TChannelCopies::ChannelOf(copy)) != 0;
}

bool TSdlSound::Lost() {
    // SDL stops a device it has lost, and nothing else here stops one.
    return IsOpen && Device != 0 && SDL_GetAudioDeviceStatus(Device) == SDL_AUDIO_STOPPED;
}

}  // namespace velkaron::sdl

/*
 * Loads SDL2_mixer at run time, opens sound output through it and plays clips on numbered mixer
 * channels. `open` binds the functions, starts SDL audio and opens the device in that order, and
 * returns null after a warning if one of these steps fails. `createChannel` pairs a cached clip
 * with a channel number. Channel objects keep a plain reference to the device's function table, so
 * they must be destroyed before the device.
 */
#include "app/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/Log.h"
#include "platform/SharedLibrary.h"

namespace app {

// Taking `decltype` of the header's declarations gives each pointer its exact signature without
// linking to the library. The pointers are valid only while `so` keeps it loaded.
struct SdlAudioDevice::Mixer {
    platform::SharedLibrary so{"libSDL2_mixer-2.0.so.0"};
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_GetChunk) GetChunk = nullptr;

    // Stops at the first missing symbol and leaves the later pointers null, so nothing may be
    // called through the table after false.
    bool bindAll() {
        return so && so.bind(OpenAudio, "Mix_OpenAudio") && so.bind(CloseAudio, "Mix_CloseAudio") &&
               so.bind(AllocateChannels, "Mix_AllocateChannels") && so.bind(LoadWAV_RW, "Mix_LoadWAV_RW") &&
               so.bind(FreeChunk, "Mix_FreeChunk") && so.bind(Volume, "Mix_Volume") &&
               so.bind(PlayChannelTimed, "Mix_PlayChannelTimed") && so.bind(HaltChannel, "Mix_HaltChannel") &&
               so.bind(Playing, "Mix_Playing") && so.bind(GetChunk, "Mix_GetChunk");
    }
};

namespace {

constexpr int kChannels = 32;

class SdlAudioChannel : public platform::AudioChannel {
public:
    SdlAudioChannel(const SdlAudioDevice::Mixer& mix, Mix_Chunk* chunk, int channel, const platform::AudioClipSettings& s)
        : mix_(mix), chunk_(chunk), channel_(channel), loops_(s.loop ? -1 : 0) {
        // Volume is clamped before scaling: 0.5 becomes 64 of the mixer's 128.
        mix_.Volume(channel_, static_cast<int>(std::lround(std::clamp(s.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
    ~SdlAudioChannel() override { stop(); }
    void play() override {
        if (chunk_) mix_.PlayChannelTimed(channel_, chunk_, loops_, -1);
    }
    void stop() override { mix_.HaltChannel(channel_); }
    // Channel numbers are reused, so the chunk is compared too: a different clip playing on this
    // number does not count.
    bool isPlaying() const override { return mix_.Playing(channel_) != 0 && mix_.GetChunk(channel_) == chunk_; }

private:
    const SdlAudioDevice::Mixer& mix_;
    Mix_Chunk* chunk_;
    int channel_;
    int loops_;
};

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string assetsDir) {
    auto mix = std::make_unique<Mixer>();
    if (!mix->bindAll()) {
        platform::log::warn("no sound output: {}", mix->so.error());
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::log::warn("no sound output: {}", SDL_GetError());
        return nullptr;
    }
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        platform::log::warn("no sound output: {}", SDL_GetError());
        // Left initialised, the audio subsystem keeps its device-watching thread waking 10 times a second.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix->AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(mix), std::move(assetsDir)));
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Mixer> mixer, std::string assetsDir)
    : mix_(std::move(mixer)), assetsDir_(std::move(assetsDir)) {}

SdlAudioDevice::~SdlAudioDevice() {
    // Playback ends before the chunks it reads are freed, and the chunks go before the mixer
    // closes.
    mix_->HaltChannel(-1);
    for (auto& [f, c] : clips_)
        if (c) mix_->FreeChunk(c);
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::clip(const std::string& file) {
    if (auto it = clips_.find(file); it != clips_.end()) return it->second;
    auto path = (std::filesystem::path(assetsDir_) / file).string();
    // A name containing ".." is never opened. The final 1 makes the mixer close the stream after
    // loading.
    Mix_Chunk* c = file.find("..") == std::string::npos ? mix_->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1) : nullptr;
    if (!c) platform::log::warn("sound {} cannot be loaded: {}", file, SDL_GetError());
    // Null is cached as well, so a file that fails is warned about once and not read again.
    clips_[file] = c;
    return c;
}

std::unique_ptr<platform::AudioChannel> SdlAudioDevice::createChannel(const platform::AudioClipSettings& s) {
    // Numbers wrap after 31, so the 33rd sound shares channel 0 with the first.
    int channel = nextChannel_++ % kChannels;  // pitch is not applied by the mixer
    return std::make_unique<SdlAudioChannel>(*mix_, clip(s.clip), channel, s);
}

}  // namespace app

/*
 * Plays sound files through SDL_mixer on a fixed set of mixer channels. The device loads each file
 * once and owns the chunks; the channel objects it hands out borrow a chunk and a channel number.
 * Files that fail to load yield silent channels, so callers need no special case.
 */
#include "app/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/Log.h"

namespace app {

namespace {

constexpr int kChannels = 32;

// The chunk belongs to the device's clip map, so a channel must not be played once the device is
// gone.
class SdlAudioChannel : public platform::AudioChannel {
public:
    // SDL_mixer takes -1 as repeat without end and 0 as play once.
    SdlAudioChannel(Mix_Chunk* chunk, int channel, const platform::AudioClipSettings& s)
        : chunk_(chunk), channel_(channel), loops_(s.loop ? -1 : 0) {
        Mix_Volume(channel_, static_cast<int>(std::lround(std::clamp(s.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
    ~SdlAudioChannel() override { stop(); }
    void play() override {
        if (chunk_) Mix_PlayChannel(channel_, chunk_, loops_);
    }
    void stop() override { Mix_HaltChannel(channel_); }
    // Channel numbers are reused, so the chunk is compared too; a different clip playing there
    // does not count as this one.
    bool isPlaying() const override { return Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == chunk_; }

private:
    Mix_Chunk* chunk_;
    int channel_;
    int loops_;
};

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string assetsDir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        platform::log::warn("no sound output: {}", SDL_GetError());
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(assetsDir)));
}

SdlAudioDevice::~SdlAudioDevice() {
    // Playback must stop before the chunks it reads are freed, and they are freed while the mixer
    // is still open.
    Mix_HaltChannel(-1);
    for (auto& [f, c] : clips_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::clip(const std::string& file) {
    if (auto it = clips_.find(file); it != clips_.end()) return it->second;
    auto path = (std::filesystem::path(assetsDir_) / file).string();
    Mix_Chunk* c = file.find("..") == std::string::npos ? Mix_LoadWAV(path.c_str()) : nullptr;
    if (!c) platform::log::warn("sound {} cannot be loaded: {}", file, Mix_GetError());
    // Failures are stored as null too, so a bad file is tried and warned about only once.
    clips_[file] = c;
    return c;
}

std::unique_ptr<platform::AudioChannel> SdlAudioDevice::createChannel(const platform::AudioClipSettings& s) {
    // Numbers are handed out in turn and come round again after kChannels channels.
    int channel = nextChannel_++ % kChannels;  // pitch is not applied by the mixer
    return std::make_unique<SdlAudioChannel>(clip(s.clip), channel, s);
}

}  // namespace app

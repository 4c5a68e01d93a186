#pragma once
// Sound channels on SDL2_mixer: one mixer channel per configured sound, clips from the assets folder.
// The mixer library (and the decoders under it) is opened only when sound output is opened.

#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>

#include "platform/Audio.h"

namespace app {

class SdlAudioDevice : public platform::AudioDevice {
public:
    // Null when no audio output can be opened (the app stays silent then).
    static std::unique_ptr<SdlAudioDevice> open(std::string assetsDir);
    ~SdlAudioDevice() override;
    std::unique_ptr<platform::AudioChannel> createChannel(const platform::AudioClipSettings& settings) override;

    struct Mixer;

private:
    SdlAudioDevice(std::unique_ptr<Mixer> mixer, std::string assetsDir);
    Mix_Chunk* clip(const std::string& file);
    std::unique_ptr<Mixer> mix_;
    std::string assetsDir_;
    std::map<std::string, Mix_Chunk*> clips_;
    int nextChannel_ = 0;
};

}  // namespace app

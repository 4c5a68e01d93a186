#pragma once
// Sound output: one channel per configured sound.

#include <memory>
#include <string>

namespace platform {

class AudioChannel {
public:
    virtual ~AudioChannel() = default;
    virtual void play() = 0;  // from the start, also when already playing
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

struct AudioClipSettings {
    std::string clip;  // file under the assets folder
    float volume = 0;
    bool loop = false;
    float pitch = 1;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::unique_ptr<AudioChannel> createChannel(const AudioClipSettings& settings) = 0;
};

}  // namespace platform

/*
 * Hands out silent audio channels that append each play and stop to one log owned by the device,
 * so events of different clips keep their relative order. Channels hold a reference to that log,
 * so the device must outlive them.
 */
#pragma once
// Audio fake: channels that record plays and stops.

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace testsupport {

struct AudioLog {
    std::vector<std::string> events;  // "play CLIP", "stop CLIP"
};

class FakeAudioChannel : public platform::AudioChannel {
public:
    FakeAudioChannel(std::string clip, AudioLog& log) : clip_(std::move(clip)), log_(log) {}
    void play() override {
        playing_ = true;
        log_.events.push_back("play " + clip_);
    }
    void stop() override {
        playing_ = false;
        log_.events.push_back("stop " + clip_);
    }
    bool isPlaying() const override { return playing_; }

private:
    std::string clip_;
    AudioLog& log_;
    // Changes only through play() and stop(); a clip never finishes by itself.
    bool playing_ = false;
};

class FakeAudioDevice : public platform::AudioDevice {
public:
    std::unique_ptr<platform::AudioChannel> createChannel(const platform::AudioClipSettings& s) override {
        settings.push_back(s);
        return std::make_unique<FakeAudioChannel>(s.clip, log);
    }
    AudioLog log;
    std::vector<platform::AudioClipSettings> settings;
};

}  // namespace testsupport

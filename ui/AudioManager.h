/*
 * Keeps a list of named sounds, each with its clip settings and its own output channel. Awake
 * fills the list and Start opens the channels, so a sound can be heard only after both have run.
 * Callers fetch the manager with getInstance and pass a name.
 */
#pragma once
// Plays short interface sounds by name; one manager lives across screens. The stored "audio"
// switch (1: on) silences it.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/Audio.h"

namespace ui {

struct Sound {
    std::string name;
    platform::AudioClipSettings settings;
    // Empty until Start, and for good when there is no sound output. Owning the channel makes a
    // Sound movable but not copyable.
    std::unique_ptr<platform::AudioChannel> source;
};

class AudioManager : public engine::Component {
public:
    // These must equal the names in the layout's sounds list, letter for letter. A name without an
    // entry is ignored silently.
    static inline const std::string PLAY_PLACE_CARD = "place_card";
    static inline const std::string PLAY_HIT_CARD = "hit";
    static inline const std::string PLAY_ADD_CARD = "add_cards";
    static inline const std::string PLAY_WIN = "win";
    static inline const std::string PLAY_LOSE = "lost";
    static inline const std::string PLAY_CLICK = "click";
    static inline const std::string PLAY_PLAYER_JOINED = "player_joined";
    static inline const std::string PLAY_PLAYER_TURN = "player_turn";
    static inline const std::string PLAY_TICK = "tick";
    static inline const std::string PLAY_CHAT = "chat";
    static inline const std::string PLAY_COIN_COLLECT = "coin_collect";
    static inline const std::string PLAYER_LEFT = "player_left";
    static inline const std::string GAME_OVER = "gameover";
    static inline const std::string PLAY_POINT_SCORED = "point_scored";
    static inline const std::string PLAY_FOUL = "foul";
    static inline const std::string PLAY_STRIKER_DRAG = "striker_drag";
    static inline const std::string PLAY_GEM_AQUIRED = "gem_aquired";

    std::vector<Sound> sounds;

    static AudioManager* getInstance() { return instance; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void PlaySound(const std::string& soundName);
    void StopSound(const std::string& soundName);

private:
    // Null until a manager has claimed it in Awake.
    static inline AudioManager* instance = nullptr;
    bool duplicate_ = false;
};

}  // namespace ui

#pragma once
// The match screen's controller: the session state, every realtime event of the match, the
// join handshake and seating, the start countdown, the match clock, scores, missed chances and
// the result. The board's sync with the server (BoardSync) and the match's link (MatchLink) are
// its own parts.

#include <chrono>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/JsonView.h"
#include "core/SocketEvent.h"
#include "engine/Component.h"
#include "ludo/BoardSync.h"
#include "ludo/MatchLink.h"
#include "ludo/MatchReports.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace ludo {

class DiceController;
class PlayerController;
class ResultBanner;
class PlayerData;
class TimerManager;

class GameManager : public engine::Component {
public:
    using UtcClock = std::chrono::system_clock;
    static inline GameManager* Instance = nullptr;
    // The UTC clock read on pause and resume; tests replace it.
    static UtcClock::time_point defaultUtcNow();
    static inline std::function<UtcClock::time_point()> utcNow = defaultUtcNow;
    // Opens another screen by name; tests replace it.
    static void defaultOpenScreen(const std::string& name);
    static inline std::function<void(const std::string&)> openScreen = defaultOpenScreen;
    // A match the server reported while another screen showed (a MATCH_STATE or its WINNER):
    // the next match screen applies it instead of asking for a table.
    static inline std::optional<nlohmann::json> resumeWith;
    // After a re-join, how long the screen waits for a backend that sends MATCH_STATE to report
    // the match. One that has not shown it sends it says nothing until the open phase ends: the
    // screen waits for the longest phase announced in this match (or, with none seen, the longest
    // a phase can be, the link watch's bound) and kReportWait more.
    static constexpr double kReportWait = 3.0;
    static constexpr double kLongestPhase = 60.0;
    // The link's watch while searching has no phase: the server is quiet until an opponent comes.
    static constexpr double kSearchPhase = std::numeric_limits<double>::infinity();
    static constexpr const char* kSearchLost = "The connection was lost while searching. Please try again.";
    // The searching panel's title while a search is checked before it is given up, and once the
    // match's events have come before its players.
    static constexpr const char* kCheckingTable = "Checking your table…";
    static constexpr const char* kMatchBegan = "Your match has begun";
    // A request that could not reach the game server for 5 s (the channel gave it up).
    static constexpr const char* kTableNotAsked = "No connection to the game server. Please try again.";
    static constexpr const char* kTapNotSent = "No connection to the game server: your tap was not sent.";
    // The channel's word that `e` was given up: the player is told and can act again.
    static void requestNotSent(core::SocketEvent e);

    // Session state.
    bool IsDicePlayerTurn = false;
    bool IsPlayerTurn = false;
    bool isDiceRolling = false;
    bool isDiceRolled = false;
    bool isMoving = false;
    int DiceCount = 0;
    std::string CurrentTurn = "0";
    bool AbleToMovePlayer = true;
    bool isAbletoKill = false;
    int TotalMoves = 0;
    int TimeLeft = 0;
    bool TimerOn = false;
    bool isGameStarted = false;
    std::string LocalUserName;
    std::string LocalUserId;  // the local player's user id, set at seating; sides go by it, never by name
    UtcClock::time_point startDate, EndDate;
    UtcClock::duration DiffreDate{};
    std::vector<MatchPlayer> UserData;
    int WaitingTime = 8;

    // Elements.
    engine::Text *ClockText = nullptr, *MovesText = nullptr, *ResultText = nullptr;
    engine::Text *FirstPlayerScoreText = nullptr, *SecondPlayerScoreText = nullptr;
    engine::Element *FirstPlayerChanceDot = nullptr, *SecondPlayerChanceDot = nullptr;
    engine::Element* GameWinPanle = nullptr;
    engine::Text *WinnerNameText = nullptr, *WinnerScoreText = nullptr, *LoserNameText = nullptr, *LoserScoreText = nullptr;
    engine::Image *FirstWinnerProfile = nullptr, *SecndWinnerProfile = nullptr;
    engine::Image *PlayerProfile = nullptr, *opponentProfileImage = nullptr, *OpponentProfile = nullptr,
                  *playerProfile_searching = nullptr;
    std::string TurnManagerAudioSource = "player_turn";
    DiceController* SeconddiceController = nullptr;
    TimerManager* timerManager = nullptr;
    std::vector<PlayerController*> FirstPlayer, SecondPlayer;
    engine::Image *FirstTimerImage = nullptr, *SecondTimerImage = nullptr;
    engine::Image *FirstHighLighterImage = nullptr, *SecondHighLighterImage = nullptr;
    engine::Element *SearchingPanel = nullptr, *opponentSearchingAnim = nullptr, *GameStartPanel = nullptr,
                    *GameCanvas = nullptr, *Board = nullptr, *betKnob = nullptr;
    std::vector<engine::Element*> baseOfPlayers;
    engine::Element* AvatarButtons = nullptr;
    engine::Text *UserName = nullptr, *TotalLudoGamePlay = nullptr, *TotalLudoGameWin = nullptr, *TotalWithdrawal = nullptr;
    engine::Text *BetAmountText = nullptr, *betpool = nullptr, *LiveUserText = nullptr, *timerText = nullptr;
    std::vector<std::string> diceSprites, diceAnimationSprites;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;
    void OnApplicationPause(bool paused) override;

    // Realtime handlers; each gets the whole envelope.
    void OnPlayerJOinGame(const core::JsonView& res);
    void CheckMoves(const core::JsonView& res);
    void OnDiceTurnStart(const core::JsonView& res);
    void OnRoll_Dice(const core::JsonView& res);
    void OnGameTurnStart(const core::JsonView& res);
    void OnTurnSucess(const core::JsonView& res);
    void OnMissChance(const core::JsonView& res);
    void OnWinnerDeclare(const core::JsonView& res);
    void checkExit(const core::JsonView& res);
    // A re-joined match: the server's board, scores, missed chances, open phase and clocks.
    void OnMatchState(const core::JsonView& res);

    void OnExitClick();
    void leave();  // LEFT_TABLE, then the menu
    void OnHomeClick();

    void Clock();
    void updateTimer(int t);
    void SetPlayerInfo();
    // A move phase is open: opened by GTS, closed by the next answer or phase (the bot moves only then).
    bool movePhaseOpen() const { return movePhaseOpen_; }
    // Dice phases announced so far (the bot rolls once in each of its own).
    int dicePhases() const { return dicePhases_; }
    // The server's value for the local roll of the open dice phase has arrived.
    bool hasRollOfThisPhase() const { return localRollPhase_ == dicePhases_; }
    // The open dice phase's roll has been reported, whoever rolled.
    bool rolledThisPhase() const { return rollPhase_ == dicePhases_; }
    // The side seated for the local player (by user id).
    bool isLocalSide(const PlayerData* side) const;
    // Ends every walk and walk home at once as it would have ended, then puts each token the latest
    // accepted board disagrees with where that board has it: the next move starts from there.
    void settleWalks();
    // Ends every walk and walk home at once as it would have ended.
    void finishWalks();
    // A local tap on `token`: it moves the server's roll.
    void tokenTapped(PlayerController& token);
    // The local player's tokens that the latest roll can move.
    std::vector<PlayerController*> movableTokens() const;
    // One of the local player's tokens is stepping.
    bool localTokenWalking() const;
    // When the open phase runs out, on the engine's clock (a request of it is stale after).
    double phaseEndsAt() const { return phaseEndsAt_; }
    // The match under way is kept in the preference store (KeptMatch) for a restarted app.
    void keepMatch();
    // The longest phase the server has announced in this match (kLongestPhase with none yet).
    double longestPhase() const { return longestPhase_ > 0 ? longestPhase_ : kLongestPhase; }

private:
    // The link's watch and the search's give-up act on the screen's own flow (leaving, ending).
    friend class MatchLink;
    void readElements();
    void sendGPL();
    void showCounters();
    void resume(const nlohmann::json& envelope);
    // `message` (if any) is shown and the menu opens.
    void matchOver(const std::string& message);
    // Play stops: no clock, no watch of the link, no turn.
    void stopPlay();
    // The table was asked for and no opponent has come yet.
    bool searching() const { return tableAsked_ && UserData.empty() && !isGameStarted && !over_; }
    // A match has begun for this user, whether or not play has started on screen.
    bool matchUnderWay() const { return isGameStarted || !UserData.empty() || link_.matchHasBegun(); }
    bool repeatsOpenDicePhase(const std::string& turn) const;
    bool alreadyApplied(const TurnMove& turn);
    void OnCountStartTimer();
    void WaitingTimer();
    void startClock();
    void showScores(const TurnMove& turn);
    void moveOpponentToken(const TurnMove& turn);
    void beginPlay();
    void applyPhase(const MatchState& state);
    void hideDots(engine::Element& row, int count);
    void setAvatar(engine::Image& target, int k);
    void downloadPicture(const std::string& path, engine::Image* ProfileToSet, engine::Image* OnBoardProfile);
    engine::Routine Loadprof(std::string path, engine::Image* ProfileToSet, engine::Image* OnBoardProfile);
    engine::Routine elapsedTime();
    void later(int seconds, std::function<void()> action);  // a delayed action that skips a gone screen
    std::vector<PlayerController*> tokensOf(const std::string& field);
    std::string scoreText(const std::string& points) const;
    std::string localUserId() const;  // LocalUserId, or the stored user before seating

    bool movePhaseOpen_ = false;
    bool dicePhaseOpen_ = false;       // a DGTS has come and nothing of its phase after it but the roll
    bool rolledInDicePhase_ = false;
    std::string dicePhaseTurn_;
    // By seat: the latest move applied, the highest move count seen, the count a re-join's state holds.
    std::optional<TurnMove> lastTurn_[2];
    int latestTurnCount_[2] = {-1, -1};
    int stateTurnCount_[2] = {-1, -1};
    bool tableAsked_ = false;
    bool left_ = false;             // the player left; no table is asked for any more
    bool over_ = false;
    int dicePhases_ = 0;
    int localRollPhase_ = -1;
    int rollPhase_ = -1;
    ResultBanner* resultBanner_ = nullptr;
    double phaseEndsAt_ = std::numeric_limits<double>::infinity();
    double longestPhase_ = 0;
    std::string scores_[2];  // by seat, as the latest moves reported them
    int skips_[2] = {0, 0};
    void phaseAnnounced(double seconds);
    BoardSync board_{*this};
    MatchLink link_{*this};
    int pictures_ = 0;
    bool clockRunning_ = false;
    const char clockOwner_ = 0;
    const char waitingOwner_ = 0;
};

}  // namespace ludo

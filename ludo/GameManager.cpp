/*
 * Runs the match screen from the search for a table to the result. Start resumes a reported match
 * or asks for the settings and then a table; two seated players lead to a countdown and beginPlay,
 * after which socket events drive rolls, moves and missed turns. Tokens go by seat (SecondPlayer
 * is seat 0, FirstPlayer seat 1), but score texts and chance dots go by side (First is the local
 * player). link_ hears of events and phase lengths, board_ keeps tokens in line with the server,
 * and KeptMatch holds a snapshot until play ends.
 */
#include "ludo/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Money.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/Params.h"
#include "engine/Pictures.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ludo/DiceController.h"
#include "ludo/KeptMatch.h"
#include "ludo/LeaveConfirmPanel.h"
#include "ludo/MatchReports.h"
#include "ludo/MatchSound.h"
#include "ludo/PhotonNetworkManager.h"
#include "ludo/PlayerData.h"
#include "ludo/PlayerController.h"
#include "ludo/ResultBanner.h"
#include "ludo/ResultWords.h"
#include "ludo/TimerManager.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/time/UtcClock.h"
#include "ui/ToastPopUpManager.h"

namespace ludo {

using core::GlobalVariables;
using core::SocketEvent;
using core::SocketHandler;
using nlohmann::json;

namespace {
// Used in three places that must agree: the table request, the "/180" after a score and the kept
// match.
constexpr int kScoreTarget = 180;

// A comma goes before a digit when the number of digits from it to the end is a multiple of three:
// in 1234567 that is before the 2 and the 5, giving 1,234,567.
std::string withThousands(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::string twoDigits(int v) { return v < 10 && v >= 0 ? "0" + std::to_string(v) : std::to_string(v); }

// An avatar is two images: the element itself carries the tint and its first child the picture.
// Code that changes an avatar has to handle both.
engine::Image* firstChildImage(engine::Image& avatar) {
    auto* child = avatar.element().child(0);
    return child ? child->getComponent<engine::Image>() : nullptr;
}

// Copies the picture of `from`'s first child and `from`'s own tint.
void takeAvatar(engine::Image& to, engine::Image& from) {
    auto* src = firstChildImage(from);
    auto* dst = firstChildImage(to);
    if (src && dst) dst->sprite = src->sprite;
    to.color = from.color;
}

// Adding and removing share one list, so an event added here is also removed. Removal binds the
// handler afresh, so it relies on the same method and object giving an equal handler.
void registerAll(GameManager* gm, bool add) {
    auto* socket = core::Socket::Instance;
    if (!socket) return;
    auto apply = [&](SocketEvent e, SocketHandler h) { add ? socket->AddListener(e, std::move(h)) : socket->RemoveListener(e, h); };
    apply(SocketEvent::GPL, SocketHandler::bind<&GameManager::OnPlayerJOinGame>(gm));
    apply(SocketEvent::GPLS, SocketHandler::bind<&GameManager::CheckMoves>(gm));
    apply(SocketEvent::DGTS, SocketHandler::bind<&GameManager::OnDiceTurnStart>(gm));
    apply(SocketEvent::ROLL_DICE, SocketHandler::bind<&GameManager::OnRoll_Dice>(gm));
    apply(SocketEvent::GTS, SocketHandler::bind<&GameManager::OnGameTurnStart>(gm));
    apply(SocketEvent::TURN, SocketHandler::bind<&GameManager::OnTurnSucess>(gm));
    apply(SocketEvent::DGTE, SocketHandler::bind<&GameManager::OnMissChance>(gm));
    apply(SocketEvent::GTE, SocketHandler::bind<&GameManager::OnMissChance>(gm));
    apply(SocketEvent::WINNER, SocketHandler::bind<&GameManager::OnWinnerDeclare>(gm));
    apply(SocketEvent::LEFT_TABLE, SocketHandler::bind<&GameManager::checkExit>(gm));
    apply(SocketEvent::MATCH_STATE, SocketHandler::bind<&GameManager::OnMatchState>(gm));
}
}  // namespace

// The order of the children matters: the server's token n is looked up at index n - 1. Children
// without a PlayerController are skipped and take no index.
std::vector<PlayerController*> GameManager::tokensOf(const std::string& field) {
    std::vector<PlayerController*> out;
    for (auto& child : refElement(field).children())
        if (auto* token = child->getComponent<PlayerController>()) out.push_back(token);
    return out;
}

void GameManager::readElements() {
    ClockText = &ref<engine::Text>("ClockText");
    MovesText = &ref<engine::Text>("MovesText");
    ResultText = &ref<engine::Text>("ResultText");
    FirstPlayerScoreText = &ref<engine::Text>("FirstPlayerScoreText");
    SecondPlayerScoreText = &ref<engine::Text>("SecondPlayerScoreText");
    FirstPlayerChanceDot = &refElement("FirstPlayerChanceDot");
    SecondPlayerChanceDot = &refElement("SecondPlayerChanceDot");
    GameWinPanle = &refElement("GameWinPanle");
    WinnerNameText = &ref<engine::Text>("WinnerNameText");
    WinnerScoreText = &ref<engine::Text>("WinnerScoreText");
    LoserNameText = &ref<engine::Text>("LoserNameText");
    LoserScoreText = &ref<engine::Text>("LoserScoreText");
    FirstWinnerProfile = &ref<engine::Image>("FirstWinnerProfile");
    SecndWinnerProfile = &ref<engine::Image>("SecndWinnerProfile");
    PlayerProfile = &ref<engine::Image>("PlayerProfile");
    opponentProfileImage = &ref<engine::Image>("opponentProfileImage");
    OpponentProfile = &ref<engine::Image>("OpponentProfile");
    playerProfile_searching = &ref<engine::Image>("playerProfile_searching");
    SeconddiceController = &ref<DiceController>("SeconddiceController");
    timerManager = &ref<TimerManager>("TimerManager");
    FirstPlayer = tokensOf("FirstPlayer");
    SecondPlayer = tokensOf("SecondPlayer");
    // The field names run against the seat numbers. Code that picks a token set must go by seat,
    // with SecondPlayer for 0 and FirstPlayer for 1.
    for (auto* token : FirstPlayer) token->seat = 1;
    for (auto* token : SecondPlayer) token->seat = 0;
    FirstTimerImage = &ref<engine::Image>("FirstTimerImage");
    SecondTimerImage = &ref<engine::Image>("SecondTimerImage");
    FirstHighLighterImage = &ref<engine::Image>("FirstHighLighterImage");
    SecondHighLighterImage = &ref<engine::Image>("SecondHighLighterImage");
    SearchingPanel = &refElement("SearchingPanel");
    opponentSearchingAnim = &refElement("opponentSearchingAnim");
    GameStartPanel = &refElement("GameStartPanel");
    GameCanvas = &refElement("GameCanvas");
    Board = &refElement("Board");
    betKnob = &refElement("betKnob");
    baseOfPlayers.clear();
    for (auto& holder : refElement("baseOfPlayers").children()) baseOfPlayers.push_back(holder.get());
    // SetPlayerInfo indexes holders 0 to 3 without checking: it fills 0 and 2 and hides 1 and 3.
    if (baseOfPlayers.size() != 4) throw engine::LayoutError(describe() + ": baseOfPlayers needs four holders");
    AvatarButtons = &refElement("AvatarButtons");
    UserName = &ref<engine::Text>("UserName");
    TotalLudoGamePlay = &ref<engine::Text>("TotalLudoGamePlay");
    TotalLudoGameWin = &ref<engine::Text>("TotalLudoGameWin");
    TotalWithdrawal = &ref<engine::Text>("TotalWithdrawal");
    BetAmountText = &ref<engine::Text>("BetAmountText");
    betpool = &ref<engine::Text>("betpool");
    LiveUserText = &ref<engine::Text>("LiveUserText");
    timerText = &ref<engine::Text>("timerText");
    resultBanner_ = &ref<ResultBanner>("ResultBanner");
    link_.readTitle();
    TurnManagerAudioSource = params().value("TurnManagerAudioSource", TurnManagerAudioSource);
    WaitingTime = params().value("WaitingTime", WaitingTime);
    diceSprites = params().value("diceSprites", std::vector<std::string>{});
    diceAnimationSprites = params().value("diceAnimationSprites", std::vector<std::string>{});
    // Face v is shown from index v - 1, so a roll of 6 needs the sixth entry.
    if (diceSprites.size() != 6) throw engine::LayoutError(describe() + ": diceSprites needs six faces");
}

void GameManager::Awake() {
    Instance = this;
    readElements();
    bindHandler("OnExitClick", [this](const std::string&) { OnExitClick(); });
    bindHandler("OnHomeClick", [this](const std::string&) { OnHomeClick(); });
    MovesText->element().setActive(false);
    ClockText->element().setActive(false);
    const auto& type = GlobalVariables::GameType;
    // Only "time" takes the classic length; "time2" and the other types get the superfast one.
    // sendGPL later sends this value as type_number for both timed types.
    TimeLeft = type == "time" ? GlobalVariables::ludo_classic_time : GlobalVariables::superfast_time;
    if (type == "score") {
        FirstPlayerScoreText->text = scoreText("0");
        SecondPlayerScoreText->text = scoreText("0");
    }
    LiveUserText->text = "Live Users : " + std::to_string(GlobalVariables::LiveUser);
    FirstTimerImage->fillAmount = 1;
    SecondTimerImage->fillAmount = 1;
    FirstHighLighterImage->element().setActive(false);
    SecondHighLighterImage->element().setActive(false);
    core::device().keepAwake(true);
    // A value that parses as a number is no download path. For the local player it leads to the
    // avatar stored on this device, whereas for the opponent SetPlayerInfo takes the number itself
    // as the avatar index.
    const auto& picture = GlobalVariables::ProfileSetdata;
    // Until the server has named a picture, the avatar chosen on this device.
    if (picture.empty() || core::parseInt(picture)) {
        int k = core::prefs().getInt("Avatar", 0);
        setAvatar(*PlayerProfile, k);
        setAvatar(*playerProfile_searching, k);
    } else {
        downloadPicture(picture, PlayerProfile, nullptr);
        downloadPicture(picture, playerProfile_searching, nullptr);
    }
}

void GameManager::Start() {
    ResultText->text.clear();
    StartCoroutine(elapsedTime());
    std::int64_t stake = core::prefs().getInt("SelectedBetLudo", 0);
    BetAmountText->text = "Prize Pool\n " + core::rupees(core::Money::fromRupees(prizePool(stake)));
    betpool->text = core::rupees(core::Money::fromRupees(GlobalVariables::betAmount));
    betKnob->setActive(GlobalVariables::addcashDisplay);
    if (resumeWith) {
        auto envelope = std::move(*resumeWith);
        // Reset before resuming, so that OnDestroy does not call releaseMatchEvents() a second
        // time.
        resumeWith.reset();
        resume(envelope);
        // Called after the resumed state is on the screen, so that events released now are applied
        // on top of it and not before it.
        if (core::Socket::Instance) core::Socket::Instance->releaseMatchEvents();
        return;
    }
    // The settings are asked for a second ahead of the table, because their answer (CheckMoves)
    // sets TotalMoves, which sendGPL passes on as type_number in a dice game.
    later(1, [] {
        if (core::Socket::Instance) core::Socket::Instance->SendEvent(SocketEvent::GPLS);
    });
    later(2, [this] { sendGPL(); });
}

// A match the server reported while another screen showed: no table is asked for, the
// server's state (or the result) is put on the screen at once.
void GameManager::resume(const json& envelope) {
    showCounters();
    try {
        // A finished match needs neither seating nor a board: the result goes straight to its
        // handler.
        if (envelopeName(envelope) == "WINNER") {
            GameCanvas->setActive(true);
            return OnWinnerDeclare(envelope);
        }
        // Needed before OnMatchState, which shows the moves left as TotalMoves minus the moves
        // used. A state without the number keeps the current total.
        if (GlobalVariables::GameType == "dice")
            TotalMoves = readMatchState(envelope).typeNumber.value_or(TotalMoves);
        OnMatchState(envelope);
        // The client's own board from before the restart: moves made meanwhile are not on it.
        if (KeptMatch::isKept(envelope)) board_.gap();
    } catch (const std::exception& e) {
        platform::log::error("the resumed match could not be shown: {}", core::logExcerpt(e.what()));
    }
}

void GameManager::OnEnable() { registerAll(this, true); }

void GameManager::OnDisable() {
    registerAll(this, false);
    link_.watch(0);
}

void GameManager::OnDestroy() {
    // The screen can go before Start has taken its envelope; the release that Start would have
    // made is then made here.
    if (resumeWith && core::Socket::Instance) core::Socket::Instance->releaseMatchEvents();
    // Both repeating timers call back into this object, so they must be cancelled by owner before
    // it is gone.
    scheduler().cancelOwned(&clockOwner_);
    scheduler().cancelOwned(&waitingOwner_);
    link_.stop();
    if (Instance == this) Instance = nullptr;
}

// The action runs only if the screen's element still exists when the delay ends. That is why
// callers may capture `this` in it.
void GameManager::later(int seconds, std::function<void()> action) {
    GlobalVariables::DelayTime(seconds, [screen = element().weak(), action = std::move(action)] {
        if (screen.get()) action();
    });
}

// Runs for as long as the screen does and sums frame times, apart from the match clock. The sum is
// rounded to the nearest second: 1234.6 shows as 1,235.
engine::Routine GameManager::elapsedTime() {
    double total = 0;
    for (;;) {
        co_await engine::nextFrame();
        total += engine::Scheduler::current().frameDelta();
        timerText->text = "Elapsed time :<color=Yellow> " + withThousands(std::llround(total)) + "</color> sec";
    }
}

std::string GameManager::scoreText(const std::string& points) const {
    std::string s = "Score\n" + points;
    if (GlobalVariables::GameType == "score") s += "/" + std::to_string(kScoreTarget);
    return s;
}

// ---- Match creation ----

void GameManager::sendGPL() {
    // This runs two seconds after Start. A player who has left by then, or a match already
    // declared over, must not be given a table.
    if (left_ || over_) return;
    const auto& type = GlobalVariables::GameType;
    nlohmann::ordered_json data;
    data["amount"] = std::to_string(core::prefs().getInt("SelectedBetLudo", 0));
    // Both timed games go to the server as "time"; what sets them apart is the length sent as
    // type_number.
    data["type"] = type == "time2" ? std::string("time") : type;
    if (type == "time" || type == "time2") data["type_number"] = TimeLeft;
    else if (type == "dice") data["type_number"] = TotalMoves;
    else if (type == "score") data["type_number"] = kScoreTarget;
    showCounters();
    if (!core::Socket::Instance) return;
    core::Socket::Instance->SendEvent(SocketEvent::GPL, data);
    // Set only after the request has been handed to the socket; without a socket the method has
    // already returned.
    tableAsked_ = true;
    link_.tableAsked();
    // The server says nothing while it looks for an opponent: only an unanswered ping tells a
    // dead link, not phases.
    link_.watch(kSearchPhase);
}

void GameManager::showCounters() {
    const auto& type = GlobalVariables::GameType;
    if (type == "time" || type == "time2") ClockText->element().setActive(true);
    if (type == "dice") {
        MovesText->element().setActive(true);
        ClockText->element().setActive(false);
    }
    if (type == "score") ClockText->element().setActive(false);
}

void GameManager::CheckMoves(const core::JsonView& res) {
    MatchSettings settings = readSettings(res);
    // The link is given the settings before the count is read, so it has them whatever the reading
    // of the count does.
    link_.onSettings(settings);
    TotalMoves = required(settings.ludoDice, "ludo_dice");
}

void GameManager::OnPlayerJOinGame(const core::JsonView& res) {
    SeatJoin join = readSeatJoin(res);
    if (join.refused()) {
        // Refused (e.g. "Already seated"): a match that runs for this user is reported by the
        // server and shown; without one the menu opens again.
        const std::string& msg = join.msg;
        platform::log::warn("table refused: {}", core::logExcerpt(msg, 120));
        ui::ToastPopUpManager::PopUp(msg.empty() ? std::string("The table could not be joined") : msg);
        if (!isGameStarted) link_.awaitReport([this] { matchOver(""); });
        return;
    }
    link_.heard();
    TotalMoves = required(join.typeNumber, "type_number");
    MovesText->text = "Moves\n" + std::to_string(TotalMoves);
    // Any seat value other than "2" means the table is held but not yet full: the search goes on
    // and no players are stored.
    if (join.seat != "2") return link_.tableHeld();
    link_.seated();
    // Stops at kSeats, so an answer that arrives twice cannot add a third player.
    for (auto& player : join.players)
        if (UserData.size() < kSeats) UserData.push_back(std::move(player));
    OnCountStartTimer();
}

// Both delays count from here: the countdown panel and the players' details appear after 2 seconds
// and play begins after 9, which leaves the countdown about 7 seconds on the screen.
void GameManager::OnCountStartTimer() {
    if (auto* effects = PhotonNetworkManager::Instance) effects->playEffects();
    opponentSearchingAnim->setActive(false);
    later(2, [this] {
        auto* countdown = GameStartPanel->child(0) ? GameStartPanel->child(0)->getComponent<engine::Text>() : nullptr;
        if (countdown) countdown->text = "Game will Start in \n" + std::to_string(WaitingTime) + " sec...";
        GameStartPanel->setActive(true);
        if (auto* effects = PhotonNetworkManager::Instance) effects->stopEffects();
        scheduler().repeat(&waitingOwner_, 0, 1, [this] { WaitingTimer(); });
        GameCanvas->setActive(true);
        SetPlayerInfo();
    });
    // A MATCH_STATE that arrives sooner begins play itself; this call then finds the match started
    // and returns.
    later(9, [this] { beginPlay(); });
}

// Runs once per match, whether the countdown or a server state gets here first. It ends the
// countdown timer, starts the clock and saves the first snapshot.
void GameManager::beginPlay() {
    if (isGameStarted) return;
    SearchingPanel->setActive(false);
    scheduler().cancelOwned(&waitingOwner_);
    isGameStarted = true;
    TimerOn = true;
    startClock();
    for (auto* token : FirstPlayer) token->PlayersGatherAtOnePoint();
    for (auto* token : SecondPlayer) token->PlayersGatherAtOnePoint();
    keepMatch();
}

// Saves a snapshot from which the match can be shown again after a restart. It is written when
// play begins, after the board has settled following a move, after a missed turn and when a longer
// phase is announced.
void GameManager::keepMatch() {
    // Nothing is saved while events are replayed, before both players are known, or after the end,
    // when it would bring back the match that stopPlay() has just cleared.
    if (core::Socket::replaying || over_ || UserData.size() < kSeats || LocalUserId.empty()) return;
    const auto& type = GlobalVariables::GameType;
    // The full limit of the game, not what is left of it: the remaining seconds change all the
    // time and are saved apart as time_left.
    int rules = type == "time" ? GlobalVariables::ludo_classic_time : type == "time2" ? GlobalVariables::superfast_time
                : type == "score" ? kScoreTarget : TotalMoves;
    json players = json::array();
    for (const auto& p : UserData)
        players.push_back({{"user_id", p.userId}, {"name", p.name}, {"total", p.total}, {"ludo_play", p.ludoPlay},
                           {"ludo_winner", p.ludoWinner}, {"withdrawal", p.withdrawal}, {"profile_pic", p.profilePic}});
    json counts = json::array(), scores = json::array(), skips = json::array();
    for (std::size_t seat : {0u, 1u}) {
        // The higher of the count from moves and the count from the last state, and at least 0,
        // since -1 stands for none. With 7 from moves and 5 from a state, 7 is saved.
        counts.push_back(std::max({latestTurnCount_[seat], stateTurnCount_[seat], 0}));
        scores.push_back(scores_[seat]);
        skips.push_back(skips_[seat]);
    }
    KeptMatch::save({{"user_id", LocalUserId}, {"type", type == "time2" ? std::string("time") : type}, {"type_number", rules},
                     {"amount", std::to_string(core::prefs().getInt("SelectedBetLudo", 0))}, {"user", std::move(players)},
                     {"board", board_.shown()}, {"turn_count", std::move(counts)}, {"score", std::move(scores)},
                     {"skip", std::move(skips)}, {"time_left", TimeLeft}, {"longest_phase", longestPhase_},
                     {"saved_at", std::chrono::duration_cast<std::chrono::milliseconds>(utcNow().time_since_epoch()).count()}});
}

// Counts down only for the display. It has no end of its own: beginPlay cancels the timer.
void GameManager::WaitingTimer() {
    --WaitingTime;
    if (auto* countdown = GameStartPanel->child(0) ? GameStartPanel->child(0)->getComponent<engine::Text>() : nullptr)
        countdown->text = "Game will Start in \n" + std::to_string(WaitingTime) + " sec...";
}

void GameManager::SetPlayerInfo() {
    if (UserData.size() < 2) return;
    // A player's index in UserData is their seat. If the first id is not the stored user's, the
    // local player is taken to have seat 1.
    bool seatZero = UserData[0].userId == core::prefs().getString("User_ID");
    // Seat 0 sees the board turned half round. The holders keep their order: the local player
    // takes holder 0 in either seat.
    if (seatZero) Board->rotation = 180;
    // Most event handlers compare seats with this value, so it has to be set before any turn is
    // handled.
    GlobalVariables::LocalUser = seatZero ? 0 : 1;
    const MatchPlayer& local = UserData[seatZero ? 0 : 1];
    const MatchPlayer& opponent = UserData[seatZero ? 1 : 0];
    LocalUserName = local.name;
    // Until this is set, isLocalSide() answers false and taps on the dice are ignored.
    LocalUserId = local.userId;

    engine::Element* sideA = baseOfPlayers[0]->child(0);
    engine::Element* sideB = baseOfPlayers[2]->child(0);
    auto nameSide = [](engine::Element* side, const MatchPlayer& user, int seat) {
        side->setActive(true);
        side->setName(user.name);
        if (auto* data = side->getComponent<PlayerData>()) {
            data->seat = seat;
            data->userId = user.userId;
        }
        if (auto* label = side->child(0) ? side->child(0)->getComponent<engine::Text>() : nullptr) label->text = user.name;
    };
    nameSide(sideA, local, GlobalVariables::LocalUser);
    // The sixth child of the local player's own side is switched off as a button; the opponent's
    // stays as the layout has it.
    if (auto* button = sideA->child(5) ? sideA->child(5)->getComponent<engine::Button>() : nullptr) button->interactable = false;
    nameSide(sideB, opponent, 1 - GlobalVariables::LocalUser);
    UserName->text = opponent.name;
    TotalLudoGamePlay->text = opponent.ludoPlay;
    TotalLudoGameWin->text = opponent.ludoWinner;
    TotalWithdrawal->text = core::rupees(opponent.withdrawal);

    const std::string& picture = opponent.profilePic;
    if (!picture.empty()) {
        // A number is an index into the avatar buttons; anything else is a path to download. An
        // empty value leaves the layout's picture.
        if (auto k = core::parseInt(picture)) {
            setAvatar(*opponentProfileImage, *k);
            setAvatar(*OpponentProfile, *k);
        } else {
            downloadPicture(picture, opponentProfileImage, OpponentProfile);
        }
    }
    for (int hidden : {1, 3})
        if (auto* side = baseOfPlayers[hidden]->child(0)) side->setActive(false);
}

// Before seating there is no LocalUserId, so the stored id stands in. A result that arrives during
// the search or opens a resumed screen depends on this.
std::string GameManager::localUserId() const {
    return LocalUserId.empty() ? core::prefs().getString("User_ID") : LocalUserId;
}

bool GameManager::isLocalSide(const PlayerData* side) const {
    // An empty id must not match, or a side that has no user yet would pass for the local one.
    return side && !LocalUserId.empty() && side->userId == LocalUserId;
}

void GameManager::setAvatar(engine::Image& target, int k) {
    // A negative index is refused before the cast, which would turn it into a huge unsigned
    // number. An index without a button leaves the avatar unchanged.
    auto* button = k >= 0 ? AvatarButtons->child(static_cast<std::size_t>(k)) : nullptr;
    if (!button) return;
    auto* tint = button->child(0) ? button->child(0)->getComponent<engine::Image>() : nullptr;
    auto* picture = button->child(1) ? button->child(1)->getComponent<engine::Image>() : nullptr;
    if (auto* shown = firstChildImage(target); shown && picture) shown->sprite = picture->sprite;
    if (tint) target.color = tint->color;
}

void GameManager::downloadPicture(const std::string& path, engine::Image* ProfileToSet, engine::Image* OnBoardProfile) {
    StartCoroutine(Loadprof(path, ProfileToSet, OnBoardProfile));
}

// Takes the path by value because the coroutine goes on after its caller has returned, when a
// reference could dangle.
engine::Routine GameManager::Loadprof(std::string path, engine::Image* ProfileToSet, engine::Image* OnBoardProfile) {
    auto res = co_await core::Backend::picture(path);
    // A failed download leaves the picture that is already showing.
    if (!res.ok) co_return;
    // The running number gives each download its own key, so the same path loaded twice does not
    // overwrite a picture in use.
    std::string key = "match-picture-" + std::to_string(++pictures_) + "-" + path;
    engine::Pictures::put(key, res.body);
    if (auto* shown = firstChildImage(*ProfileToSet)) shown->sprite = key;
    if (OnBoardProfile)
        if (auto* shown = firstChildImage(*OnBoardProfile)) shown->sprite = key;
}

// ---- A turn ----

void GameManager::OnDiceTurnStart(const core::JsonView& res) {
    PhaseStart phase = readPhaseStart(res);
    link_.matchEvent();
    // A repeat must stop here: going on would raise dicePhases_ and clear the roll flags, and the
    // roll in progress would count as stale. The link has already been told, since a repeat also
    // shows that the server is there.
    if (repeatsOpenDicePhase(phase.turn)) return;
    dicePhaseOpen_ = true;
    rolledInDicePhase_ = false;
    dicePhaseTurn_ = phase.turn;
    movePhaseOpen_ = false;
    // This number identifies the phase. DiceController::Play compares it before and after its
    // waits to find out whether its roll still counts.
    ++dicePhases_;
    isDiceRolling = false;
    isDiceRolled = false;
    const std::string& turn = phase.turn;
    // Sound and vibration mark a change of player. A further turn for the same seat opens a new
    // phase silently.
    if (turn != CurrentTurn) {
        CurrentTurn = turn;
        playSound(TurnManagerAudioSource);
        core::device().vibrate();
    }
    double timer = phase.seconds();
    timerManager->Timer(timer);
    phaseAnnounced(timer);
    link_.watch(timer);
    if (phase.seat == GlobalVariables::LocalUser) {
        IsDicePlayerTurn = true;
    } else {
        IsPlayerTurn = false;
        IsDicePlayerTurn = false;
    }
}

// A DGTS for the seat whose dice phase is open, with nothing of that phase since but its roll,
// and a roll that leaves a move to make (the server opens its move phase next): a repeat.
bool GameManager::repeatsOpenDicePhase(const std::string& turn) const {
    if (!dicePhaseOpen_ || turn != dicePhaseTurn_) return false;
    // Without a roll yet, the same seat announced again can only be the same phase. After a roll
    // that no token can use, it is a new phase, because the server skips the move phase then.
    if (!rolledInDicePhase_) return true;
    const auto& set = turn == "0" ? SecondPlayer : FirstPlayer;
    return std::any_of(set.begin(), set.end(), [this](PlayerController* t) { return t->canMove(DiceCount); });
}

void GameManager::OnRoll_Dice(const core::JsonView& res) {
    link_.matchEvent();
    rolledInDicePhase_ = true;
    Roll roll = readRoll(res);
    DiceCount = roll.dice;
    // Ties DiceCount to the open phase, so a value left from an earlier phase is not taken for
    // this one's.
    rollPhase_ = dicePhases_;
    // The local dice has been tumbling since the tap and picks up DiceCount by itself, so no
    // animation is started here.
    if (roll.seat == GlobalVariables::LocalUser) {
        IsPlayerTurn = true;
        localRollPhase_ = dicePhases_;
        return;
    }
    IsPlayerTurn = false;
    IsDicePlayerTurn = false;
    // The tumble reads DiceCount when it ends, so the value has to be stored before this call.
    SeconddiceController->DummyRollDice();
}

void GameManager::OnGameTurnStart(const core::JsonView& res) {
    link_.matchEvent();
    // Closing the dice phase means the next DGTS for the same seat is no longer taken for a
    // repeat. Whose turn it is was already settled by the roll.
    dicePhaseOpen_ = false;
    movePhaseOpen_ = true;
    double timer = readPhaseStart(res).seconds();
    timerManager->Timer(timer);
    phaseAnnounced(timer);
    link_.watch(timer);
}

// Records when the phase ends, which goes along with the roll request, and the longest phase seen,
// up to kLongestPhase. With a longest of 10 and a cap above 15, a phase of 15 seconds raises it
// and saves the match; another of 10 only moves the end time.
void GameManager::phaseAnnounced(double seconds) {
    phaseEndsAt_ = scheduler().now() + seconds;
    if (seconds <= longestPhase_ || longestPhase_ >= kLongestPhase) return;
    longestPhase_ = std::min(seconds, kLongestPhase);
    if (isGameStarted) keepMatch();
}

// A move the screen has already applied, sent again: the same move as the mover's latest, one
// older than it by the mover's move count, or one the re-join's state already holds.
bool GameManager::alreadyApplied(const TurnMove& turn) {
    if (!turn.accepted() || turn.seat == kNoSeat) return false;
    auto k = static_cast<std::size_t>(turn.seat);
    if (lastTurn_[k] && lastTurn_[k]->sameMove(turn)) return true;
    // A count the state holds is a repeat, and so is one below the latest: after move 5, a move 4
    // is dropped. An equal count is left to sameMove() above, unless the state already holds it.
    if (auto count = turn.turnCount) {
        if (*count <= stateTurnCount_[k] || *count < latestTurnCount_[k]) return true;
        latestTurnCount_[k] = std::max(latestTurnCount_[k], *count);
    }
    // A move that passes is recorded as the mover's latest, so this check may be made only once
    // for each event.
    lastTurn_[k] = turn;
    return false;
}

void GameManager::OnTurnSucess(const core::JsonView& res) {
    TurnMove turn = readTurnMove(res);
    link_.matchEvent();
    const bool seated = turn.seat == 0 || turn.seat == 1;
    // Read before alreadyApplied(), which raises latestTurnCount_ to this move's count. Afterwards
    // the gap check would see no difference between the two.
    const int before = seated ? std::max(latestTurnCount_[turn.seat], stateTurnCount_[turn.seat]) : -1;
    if (alreadyApplied(turn)) return;
    dicePhaseOpen_ = false;
    movePhaseOpen_ = false;
    AbleToMovePlayer = turn.accepted();
    // Walks still under way end with the capture flag they were walked with, before this one's.
    if (AbleToMovePlayer && turn.seat == 1 - GlobalVariables::LocalUser) finishWalks();
    // With 20 moves in the game and a turn_count of 3, the text shows 17.
    if (GlobalVariables::GameType == "dice" && IsPlayerTurn)
        MovesText->text = "Moves\n" + std::to_string(TotalMoves - required(turn.turnCount, "turn_count"));
    // Must be set before the walk starts further down, because scores and walks read it.
    isAbletoKill = turn.kill;
    auto n = turn.token;
    if (!n) return;
    // The player's own token is told of refused answers too, so this stands before the check for
    // acceptance.
    if (turn.seat == GlobalVariables::LocalUser) {
        auto& own = GlobalVariables::LocalUser == 0 ? SecondPlayer : FirstPlayer;
        if (*n >= 1 && *n <= static_cast<int>(own.size())) own[static_cast<std::size_t>(*n - 1)]->OnMoveAnswered();
    }
    if (!AbleToMovePlayer) return;
    // Counted before the board is accepted: a board named by the server then clears the doubt, and
    // without one the count is all there is to go by.
    board_.counted(turn.seat, turn.turnCount, before);
    if (seated) {
        // Kept by seat for the snapshot. The other seat's score is taken only with a capture, just
        // as on the screen.
        scores_[turn.seat] = turn.score;
        if (turn.kill) scores_[1 - turn.seat] = turn.opponentScore;
    }
    showScores(turn);
    moveOpponentToken(turn);
    board_.accept(turn.board ? std::move(*turn.board) : MatchBoard{});  // a server may name no board
}

// The score texts go by side, not by seat: the First text is the local player's, although the
// FirstPlayer tokens are seat 1's. The other side's text changes only when a capture cost it
// points.
void GameManager::showScores(const TurnMove& turn) {
    std::string P = scoreText(turn.score);
    std::string O = scoreText(turn.opponentScore);
    engine::Text* mover = IsPlayerTurn ? FirstPlayerScoreText : SecondPlayerScoreText;
    engine::Text* other = IsPlayerTurn ? SecondPlayerScoreText : FirstPlayerScoreText;
    mover->text = P;
    if (isAbletoKill) other->text = O;
}

// Walks the opponent's token for an accepted move. The local player's tokens are left alone here,
// as their walk starts from the tap. The caller has already checked that the move names a token.
void GameManager::moveOpponentToken(const TurnMove& turn) {
    const int opponentSeat = 1 - GlobalVariables::LocalUser;
    if (turn.seat != opponentSeat) return;
    int n = *turn.token;
    auto& set = opponentSeat == 1 ? FirstPlayer : SecondPlayer;
    if (n < 1 || n > static_cast<int>(set.size())) return;
    PlayerController* token = set[static_cast<std::size_t>(n - 1)];
    // This must come before the move's own board is accepted. settleWalks() puts tokens where the
    // latest accepted board has them, and with the new board the token would stand at its goal
    // before walking there.
    settleWalks();
    // The walk starts where the server says the token stood, and walks the server's roll.
    const std::string& from = turn.position;
    if (!from.empty() && (token->isBusy() || from != token->positionId()))
        if (auto progress = token->progressOf(from)) token->placeAt(*progress);
    // The walk below uses this as its number of steps, even if the roll event itself was lost.
    if (turn.dice) DiceCount = *turn.dice;
    token->OnPlayerTouch(n - 1, token->PlayerCurrntPosition, DiceCount);
}

void GameManager::settleWalks() { board_.settleWalks(); }

void GameManager::finishWalks() { board_.finishWalks(); }

// Tokens are numbered from 1, while OnPlayerTouch takes an index from 0.
void GameManager::tokenTapped(PlayerController& token) {
    token.OnPlayerTouch(token.tokenNumber() - 1, token.PlayerCurrntPosition, DiceCount);
}

// Goes by the last roll in DiceCount, so the answer means something only after a roll has arrived.
std::vector<PlayerController*> GameManager::movableTokens() const {
    const auto& own = GlobalVariables::LocalUser == 0 ? SecondPlayer : FirstPlayer;
    std::vector<PlayerController*> movable;
    for (auto* token : own)
        if (token->canMove(DiceCount)) movable.push_back(token);
    return movable;
}

bool GameManager::localTokenWalking() const {
    const auto& own = GlobalVariables::LocalUser == 0 ? SecondPlayer : FirstPlayer;
    return std::any_of(own.begin(), own.end(), [](PlayerController* t) { return t->isPlayerMoving; });
}

void GameManager::OnMissChance(const core::JsonView& res) {
    auto [seat, skip] = readMissedChances(res);
    link_.matchEvent();
    dicePhaseOpen_ = false;
    movePhaseOpen_ = false;
    // No missed chance, or no known seat, leaves the dots as they are. The phase has ended all the
    // same, so its flags are cleared before this.
    if (skip == 0 || seat == kNoSeat) return;
    int count = required(skip, "skip");
    bool local = seat == GlobalVariables::LocalUser;
    hideDots(local ? *FirstPlayerChanceDot : *SecondPlayerChanceDot, count);
    skips_[seat] = count;
    if (isGameStarted) keepMatch();
}

void GameManager::hideDots(engine::Element& row, int count) {
    // `count` is the total missed, not an addition, so a repeated event changes nothing: 2 hides
    // the first two dots both times. A count above the number of dots is cut to it.
    int n = std::min<int>(count, static_cast<int>(row.children().size()));
    for (int i = 0; i < n; ++i) row.children()[static_cast<std::size_t>(i)]->setActive(false);
}

// ---- Result ----

void GameManager::OnWinnerDeclare(const core::JsonView& res) {
    Winner result = readWinner(res);
    const std::string& W = result.winnerId;
    const std::string& R = result.reason;
    const MatchPlayer& U0 = result.players[0];
    const MatchPlayer& U1 = result.players[1];

    link_.heard();
    // A result that names this user ends a search whose players' answer was lost.
    if (searching() && result.names(localUserId())) {
        link_.matchBegan(false);
        SearchingPanel->setActive(false);
        GameCanvas->setActive(true);
    }
    // From here on silence from the server is normal, so the watch on the link ends along with the
    // clock.
    link_.watch(0);
    TimerOn = false;
    scheduler().cancelOwned(&clockOwner_);
    clockRunning_ = false;
    updateTimer(0);
    // Otherwise a restart would find the kept match and show it as still running.
    KeptMatch::clear();

    // The winner's id may belong to neither player. The names and scores are then left alone, and
    // `loser` is used only where a winner was found.
    const MatchPlayer* winner = U0.userId == W ? &U0 : U1.userId == W ? &U1 : nullptr;
    const MatchPlayer* loser = winner == &U0 ? &U1 : &U0;
    std::string winnerName = winner ? winner->name : "";
    if (winner) {
        WinnerNameText->text = winnerName;
        WinnerScoreText->text = winner->total;
        LoserNameText->text = loser->name;
        LoserScoreText->text = loser->total;
        const std::string& loserName = loser->name;
        // The sentence depends on the server's reason: some name the loser, others the winner. A
        // reason not listed leaves the text as it was.
        if (R == "disconnect" || R == "left") ResultText->text = loserName + " Left the Game";
        else if (R == "skip") ResultText->text = loserName + " Missed 3 Chances";
        else if (R == "timeout" || R == "dice") ResultText->text = winnerName + " has a Highscore";
        else if (R == "score") ResultText->text = winnerName + " complete score first";
    }
    bool localWon = winner && winner->userId == localUserId();
    if (localWon) {
        // The pictures are copied from avatars already on the screen, so the result needs no
        // further download.
        takeAvatar(*FirstWinnerProfile, *PlayerProfile);
        takeAvatar(*SecndWinnerProfile, *opponentProfileImage);
    } else {
        takeAvatar(*FirstWinnerProfile, *opponentProfileImage);
        takeAvatar(*SecndWinnerProfile, *PlayerProfile);
    }
    resultBanner_->show(result, localUserId());
    GameWinPanle->setActive(true);
    platform::log::info("Match result -->> resion: {} winnerId: {} winner: {} local: {}", core::logExcerpt(R, 64),
                        core::logExcerpt(W, 64), core::logExcerpt(winnerName, 64), localWon ? "won" : "lost");
}

// Only the answer to a LEFT_TABLE that leaves a search is acted on (MatchLink).
void GameManager::checkExit(const core::JsonView& res) { link_.onLeftTable(readLeftTable(res)); }

// ---- Re-joined match ----

void GameManager::OnMatchState(const core::JsonView& res) {
    MatchState state = readMatchState(res);
    link_.heard();
    // A state that arrives after the result or the end must not start the match again underneath
    // it.
    if (GameWinPanle->activeInHierarchy() || over_) return;
    if (UserData.size() < kSeats && state.players.size() == kSeats) {  // the seating was missed while away
        link_.seated();
        UserData = std::move(state.players);
        GameCanvas->setActive(true);
        SetPlayerInfo();
    }
    // Without both players there are no sides to put a state on, so it is dropped.
    if (UserData.size() < kSeats) return;
    // Comes before the board is restored, because beginning play gathers the tokens where they
    // stand. In a running match it does nothing.
    beginPlay();
    if (state.board) board_.restore(std::move(*state.board));
    const auto local = static_cast<std::size_t>(GlobalVariables::LocalUser), other = 1 - local;
    if (auto& s = state.score[local]; !s.empty()) FirstPlayerScoreText->text = scoreText(s);
    if (auto& s = state.score[other]; !s.empty()) SecondPlayerScoreText->text = scoreText(s);
    if (auto n = state.skip[local]) hideDots(*FirstPlayerChanceDot, *n);
    if (auto n = state.skip[other]) hideDots(*SecondPlayerChanceDot, *n);
    // The texts above are picked by side, while these copies for the snapshot are kept by seat.
    // Fields the state does not name keep their old values.
    for (std::size_t seat : {0u, 1u}) {
        if (!state.score[seat].empty()) scores_[seat] = state.score[seat];
        if (auto n = state.skip[seat]) skips_[seat] = *n;
    }
    if (auto used = state.turnCount[local]; used && GlobalVariables::GameType == "dice")
        MovesText->text = "Moves\n" + std::to_string(TotalMoves - *used);
    // The moves the state holds are applied: the same moves sent again change nothing.
    for (std::size_t seat : {0u, 1u}) {
        // With no count named, -1 is stored; no move's count is that low, so none is dropped on
        // its account.
        stateTurnCount_[seat] = state.turnCount[seat].value_or(-1);
        lastTurn_[seat].reset();
    }
    // The server's remaining time replaces the local count, which may have drifted while the link
    // was down.
    if (auto left = state.timeLeft) {
        TimeLeft = *left;
        updateTimer(TimeLeft);
    }
    applyPhase(state);
}

// The open phase as the server reports it; it counts as a new dice phase, so nothing of the
// phase the player missed (a roll animation, a held tap) carries over.
void GameManager::applyPhase(const MatchState& state) {
    const std::string& turn = state.turn;
    const std::string& phase = state.phase;
    const bool localTurn = state.seat == GlobalVariables::LocalUser;
    // Set without sound or vibration, so the next dice phase of this same seat is silent as well.
    if (state.seat != kNoSeat) CurrentTurn = turn;
    ++dicePhases_;
    isDiceRolling = false;
    isDiceRolled = false;
    dicePhaseOpen_ = phase == "dice";
    rolledInDicePhase_ = false;
    dicePhaseTurn_ = turn;
    movePhaseOpen_ = phase == "move";
    // The local player's flag also stays on in the move phase, as it does in normal play, where a
    // local roll sets IsPlayerTurn and leaves this one alone.
    IsDicePlayerTurn = localTurn && (phase == "dice" || phase == "move");
    IsPlayerTurn = localTurn && phase == "move";
    if (phase == "move") {
        // Uses the number raised above, so the dice value from the state counts as this phase's
        // roll.
        rollPhase_ = dicePhases_;
        if (state.dice) DiceCount = *state.dice;
        if (localTurn) {
            localRollPhase_ = dicePhases_;
            // The roll has been made already; this keeps PlayDice from asking for a second one.
            isDiceRolled = true;
        }
    }
    auto named = state.timer;
    double timer = named.value_or(0);
    // The end time is set directly and not through phaseAnnounced(): this timer is what remains of
    // an open phase and says nothing of how long a whole phase lasts.
    if (phase == "dice" || phase == "move") {
        timerManager->Timer(timer);
        phaseEndsAt_ = scheduler().now() + timer;
    }
    // An unreadable or spent timer says nothing of the phase: the watch goes on as it was.
    link_.watch(named && *named > 0 ? *named : std::numeric_limits<double>::quiet_NaN());
}

// ---- The link ----

void GameManager::Update(float) { link_.tick(); }

// Static, so the socket can call it at any time; it finds the current screen through Instance. The
// answer depends on what was lost: a search returns to the menu, a tap can be made again.
void GameManager::requestNotSent(SocketEvent e) {
    auto* gm = Instance;
    if (!gm || gm->over_) return;
    switch (e) {
        case SocketEvent::GPLS:
            if (gm->link_.reportsAsked() > 0) return;  // a report's request: its own wait decides
            [[fallthrough]];
        case SocketEvent::GPL:
            // Once play has begun, a lost table request no longer matters and the match goes on.
            if (!gm->isGameStarted) gm->matchOver(kTableNotAsked);  // back to the menu, where a new search starts
            return;
        case SocketEvent::ROLL_DICE:
            gm->isDiceRolling = false;  // the dice can be tapped again
            [[fallthrough]];
        case SocketEvent::TURN: ui::ToastPopUpManager::PopUp(kTapNotSent); return;  // the server's report after the join sets the board
        default: return;
    }
}

// Ends play for good without leaving the screen: the clock stops, the link is no longer watched,
// and with both turn flags off a tap on the dice does nothing.
void GameManager::stopPlay() {
    // Set before the kept match is cleared, since keepMatch() refuses to save once this is on.
    over_ = true;
    KeptMatch::clear();
    link_.watch(0);
    TimerOn = false;
    scheduler().cancelOwned(&clockOwner_);
    clockRunning_ = false;
    IsDicePlayerTurn = false;
    IsPlayerTurn = false;
}

// Without a message the menu opens at once. With one, the notice is given two seconds on this
// screen first.
void GameManager::matchOver(const std::string& message) {
    stopPlay();
    if (message.empty()) return openScreen("menu");
    platform::log::info("{}: the server reports nothing of it after the re-join", message);
    ui::ToastPopUpManager::PopUp(message);
    later(2, [] { openScreen("menu"); });
}

// ---- Match clock, pause, leaving ----

void GameManager::startClock() {
    // A clock already running is cancelled first, as two of them would take two seconds off in
    // each second.
    scheduler().cancelOwned(&clockOwner_);
    clockRunning_ = true;
    scheduler().repeat(&clockOwner_, 0, 1, [this] { Clock(); });
}

void GameManager::Clock() {
    auto stop = [this] {
        clockRunning_ = false;
        scheduler().cancelOwned(&clockOwner_);
    };
    if (GameWinPanle->activeInHierarchy()) return stop();
    // The timer keeps ticking, but no time is taken off while the link is down or the match is not
    // running.
    if (!TimerOn || link_.down()) return;
    // From 1, this tick shows 00:00 and the next one finds nothing left and stops the clock. The
    // result is not decided here; it comes from the server.
    if (TimeLeft > 0) {
        --TimeLeft;
        updateTimer(TimeLeft);
        return;
    }
    TimeLeft = 0;
    TimerOn = false;
    stop();
}

void GameManager::updateTimer(int t) {
    // 125 seconds give 2 minutes and 5 seconds, shown as 02:05.
    int minutes = static_cast<int>(std::floor(t / 60.0));
    int seconds = t - minutes * 60;
    ClockText->text = twoDigits(minutes) + ":" + twoDigits(seconds);
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) {
        // The clock is stopped during a pause, so the time away is measured from two readings of
        // UTC time.
        startDate = utcNow();
        scheduler().cancelOwned(&clockOwner_);
        clockRunning_ = false;
        return;
    }
    // Before play begins there is no time to take off and no clock to start again.
    if (!isGameStarted) return;
    EndDate = utcNow();
    DiffreDate = EndDate - startDate;
    // Whole seconds only: 300 left and a pause of 42.9 s leave 258. A long pause can take this
    // below zero, which the next clock tick turns into 0 and a stop.
    TimeLeft -= static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(DiffreDate).count());
    startClock();
}

// Leaving a paid match under way forfeits its stake: the player confirms first.
// A search is checked first: a match that began meanwhile is followed, not forfeited.
void GameManager::OnExitClick() {
    if (searching() && !link_.matchHasBegun()) return link_.exitPressed();
    std::int64_t stake = core::prefs().getInt("SelectedBetLudo", 0);
    // Only a paid match in progress is confirmed. With no stake, no match under way or no panel in
    // the layout, the player leaves at once.
    if (stake > 0 && matchUnderWay() && LeaveConfirmPanel::instance) {
        LeaveConfirmPanel::instance->ask(std::to_string(stake), [this] { leave(); });
        return;
    }
    leave();
}

void GameManager::leave() {
    // Set at once, because a table request may still be due from Start; sendGPL checks this and
    // drops it.
    left_ = true;
    KeptMatch::clear();
    if (core::Socket::Instance) core::Socket::Instance->SendEvent(SocketEvent::LEFT_TABLE);
    // The menu opens a second after the request, so that LEFT_TABLE is handed over while this
    // screen still exists.
    later(1, [this] {
        isGameStarted = false;
        openScreen("menu");
    });
}

void GameManager::OnHomeClick() { openScreen("menu"); }

void GameManager::defaultOpenScreen(const std::string& name) { engine::Stage::current().loadScreen(name); }

GameManager::UtcClock::time_point GameManager::defaultUtcNow() {
    return UtcClock::time_point{std::chrono::milliseconds{platform::utcMillisecondsNow()}};
}

}  // namespace ludo

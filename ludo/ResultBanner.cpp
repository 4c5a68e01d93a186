/*
 * Fills in the result card once a match is over. Awake looks up the texts and images and lets the
 * layout parameters replace the default colours and positions; show then turns the server's result
 * into words, colours and the place of the mark. Awake has to run before show, which uses the
 * looked-up pointers unchecked.
 */
#include "ludo/ResultBanner.h"

#include "core/Services.h"
#include "engine/Params.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutParams.h"
#include "engine/ui/Text.h"
#include "platform/PreferenceStore.h"

namespace ludo {

void ResultBanner::Awake() {
    headline_ = &ref<engine::Text>("ResultHeadline");
    detail_ = &ref<engine::Text>("ResultDetail");
    card_ = &ref<engine::Image>("ResultCard");
    youMark_ = &refElement("ResultYouMark");
    const auto& p = params();
    wonCard_ = engine::colorParam(p, "wonCard", wonCard_);
    lostCard_ = engine::colorParam(p, "lostCard", lostCard_);
    neutralCard_ = engine::colorParam(p, "neutralCard", neutralCard_);
    wonHeadline_ = engine::colorParam(p, "wonHeadline", wonHeadline_);
    lostHeadline_ = engine::colorParam(p, "lostHeadline", lostHeadline_);
    winnerX_ = p.value("winnerX", winnerX_);
    loserX_ = p.value("loserX", loserX_);
}

void ResultBanner::show(const Winner& outcome, const std::string& localUserId) {
    const LocalResult result = localResult(outcome, localUserId);
    auto words = resultWords(outcome, localUserId, core::prefs().getInt("SelectedBetLudo", 0));
    headline_->text = words.headline;
    detail_->text = words.detail;
    const bool won = result == LocalResult::Won;
    // A match without a winner shares the loser's headline colour, so the neutral card is what
    // sets it apart from a loss.
    headline_->color = won ? wonHeadline_ : lostHeadline_;
    card_->color = won ? wonCard_ : result == LocalResult::Lost ? lostCard_ : neutralCard_;
    // Without a winner the mark is hidden, so the loser's x it still gets doesn't show.
    youMark_->setActive(result != LocalResult::NoWinner);
    youMark_->position.x = won ? winnerX_ : loserX_;
}

}  // namespace ludo

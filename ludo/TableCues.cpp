/*
 * Shows the table's stake and prize while searching, then the opponent's name and picture. The
 * stake is read once, in Start, through the pointers Awake has looked up. The opponent's card is
 * polled: Update copies from the GameManager's widgets on each frame in which the found panel is
 * visible, so a late picture needs no notification.
 */
#include "ludo/TableCues.h"

#include "core/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ludo/GameManager.h"
#include "ludo/ResultWords.h"
#include "platform/PreferenceStore.h"

namespace ludo {

namespace {
engine::Image* firstChildImage(engine::Image& avatar) {
    auto* child = avatar.element().child(0);
    return child ? child->getComponent<engine::Image>() : nullptr;
}
}  // namespace

std::string TableCues::tableText(std::int64_t stake) {
    if (stake == 0) return "Free table: no entry fee";
    return "Entry \xE2\x82\xB9" + std::to_string(stake) + "  \xC2\xB7  Win \xE2\x82\xB9" + std::to_string(prizePool(stake));
}

void TableCues::Awake() {
    tableText_ = &ref<engine::Text>("tableText");
    foundPanel_ = &refElement("foundPanel");
    foundName_ = &ref<engine::Text>("foundName");
    foundAvatar_ = &ref<engine::Image>("foundAvatar");
}

void TableCues::Start() { tableText_->text = tableText(core::prefs().getInt("SelectedBetLudo", 0)); }

// The opponent's card is filled at seating and its picture may arrive later: copied while shown.
void TableCues::Update(float) {
    auto* gm = GameManager::Instance;
    if (!gm || !foundPanel_->activeInHierarchy()) return;
    foundName_->text = gm->UserName->text;
    foundAvatar_->color = gm->opponentProfileImage->color;
    auto* from = firstChildImage(*gm->opponentProfileImage);
    auto* to = firstChildImage(*foundAvatar_);
    // The picture sits on the avatar's first child; if either side has no such image, the old
    // sprite stays.
    if (from && to) to->sprite = from->sprite;
}

}  // namespace ludo

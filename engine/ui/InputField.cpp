/*
 * Holds one line of text and applies the user's edits to it. Whole entries and single keys go
 * through the filter and then setText, which runs the change listeners; a programmatic setText
 * skips the filter. User edits are refused while the control cannot be operated.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/Params.h"

namespace engine {

void InputField::applyParams() {
    Selectable::applyParams();
    auto& p = params();
    text_ = p.value("text", text_);
    placeholder = p.value("placeholder", placeholder);
    characterLimit = p.value("characterLimit", characterLimit);
    auto c = p.value("contentType", std::string("standard"));
    contentType = c == "integer" ? ContentType::Integer
                : c == "decimal" ? ContentType::Decimal
                : c == "phone"   ? ContentType::Phone
                : c == "name"    ? ContentType::Name
                : c == "email"   ? ContentType::Email
                : c == "digits"  ? ContentType::Digits
                                 : ContentType::Standard;
}

void InputField::setText(const std::string& t) {
    // Equal text stops here, so a listener that sets the same text again does not loop.
    if (t == text_) return;
    text_ = t;
    onValueChanged.invoke(text_);
}

std::string InputField::filter(const std::string& typed) const {
    std::string out;
    for (unsigned char ch : typed) {
        bool keep = true;
        switch (contentType) {
            // The sign is tested against what was kept so far, not the raw input: "a-5" gives
            // "-5".
            case ContentType::Integer: keep = std::isdigit(ch) || (ch == '-' && out.empty()); break;
            case ContentType::Decimal: keep = std::isdigit(ch) || ch == '.' || (ch == '-' && out.empty()); break;
            case ContentType::Digits: keep = std::isdigit(ch); break;
            case ContentType::Phone: keep = std::isdigit(ch) || ch == '+' || ch == '-' || ch == ' '; break;
            default: break;
        }
        if (keep) out.push_back(static_cast<char>(ch));
    }
    if (characterLimit > 0) {
        // Counts code points so a limit never splits a UTF-8 sequence.
        std::size_t cut = 0;
        int points = 0;
        // With a limit of 2, "aéb" (4 bytes) is cut at byte 3: one byte for a, two for é.
        while (cut < out.size() && points < characterLimit) {
            ++cut;
            while (cut < out.size() && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) ++cut;
            ++points;
        }
        out.resize(cut);
    }
    return out;
}

bool InputField::type(const std::string& typed) {
    if (!canOperate()) return false;
    select(&element());
    setText(filter(typed));
    onEndEdit.invoke(text_);
    return true;
}

bool InputField::typeCharacters(const std::string& chars) {
    if (!canOperate()) return false;
    // Filters the joined text, not just the new keys, so that the sign rule and the limit count
    // what is already there.
    setText(filter(text_ + chars));
    return true;
}

bool InputField::deleteBackward() {
    if (!canOperate() || text_.empty()) return false;
    // Steps back from the last byte to the start of its character: "aé" (3 bytes) goes from 2 to 1
    // and leaves "a".
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    setText(text_.substr(0, cut));
    return true;
}

void InputField::endEdit() { onEndEdit.invoke(text_); }

}  // namespace engine

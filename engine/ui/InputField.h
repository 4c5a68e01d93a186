#pragma once
// A single-line text input.

#include <string>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class ContentType { Standard, Integer, Decimal, Phone, Name, Email, Digits };

class InputField : public Selectable {
public:
    std::string placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void applyParams() override;
    const std::string& text() const { return text_; }
    // Sets the text and runs the change listeners when it changed, as a programmatic set does.
    void setText(const std::string& t);
    void setTextWithoutNotify(const std::string& t) { text_ = t; }
    // Text typed by the user: filtered by content type and limit, then set; ends the edit.
    bool type(const std::string& typed);
    // Key by key, as an on-screen keyboard edits: each change runs the change listeners;
    // endEdit runs the end-of-edit listeners once the user is done.
    bool typeCharacters(const std::string& chars);
    bool deleteBackward();
    void endEdit();

private:
    std::string filter(const std::string& typed) const;
    std::string text_;
};

}  // namespace engine

#pragma once
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace cb {

// An editable text. Its label (textComponent) always shows its text; the placeholder shows
// while the text is empty. A press focuses it; the desktop backend types into the focused
// field through appendText, backspace and submit.
class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };
    enum class LineType { SingleLine, MultiLine };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    // Maximum number of characters (code points) typed or set; 0 = no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    // Fire only when the text actually changes.
    Event<std::string> onValueChanged;
    // Fires when editing ends: submit, or focus lost.
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(std::string value);
    void SetTextWithoutNotify(std::string value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Typing (ignored unless interactable and not read-only). Filters by content type and
    // line type and respects characterLimit.
    void appendText(std::string_view utf8);
    // Removes the last character.
    void backspace();
    // Ends editing (the Enter key).
    void submit();

    void OnPointerDown(PointerEventData& e) override;
    void Start() override;
    void OnDisable() override;

    // UiSystem, layout step: keeps the label and the placeholder in step with the text.
    void syncLabel();

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<InputField>(*this); }
    // text, characterLimit, focused plus the selectable state.
    void writeState(Json& out) const override;

private:
    friend class EventSystem;
    void set(std::string value, bool notify);
    void setFocusedFlag(bool on);
    std::string text_;
    bool focused_ = false;
};

}  // namespace cb

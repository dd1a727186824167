/*
 * Edits a UTF-8 string at its end and keeps the label, placeholder and listeners in step with it.
 * Typing, deleting and setting all pass through set, which applies the length limit, stores the
 * text, refreshes the label and then notifies. Focus goes through the current EventSystem when
 * there is one; otherwise the field keeps its own flag and fires onEndEdit itself.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/EventSystem.h"

namespace cb {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx. Counting the others counts code points: é is C3
// A9, and only C3 counts.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t codePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

// The first `count` code points of s.
std::string firstCodePoints(const std::string& s, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

}  // namespace

void InputField::setText(std::string value) { set(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { set(std::move(value), false); }

void InputField::set(std::string value, bool notify) {
    // Cut before the comparison, so text that differs only past the limit raises no change.
    if (characterLimit > 0 && codePoints(value) > size_t(characterLimit)) value = firstCodePoints(value, size_t(characterLimit));
    bool changed = value != text_;
    text_ = std::move(value);
    syncLabel();
    if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::syncLabel() {
    if (auto* t = textComponent.get(); t && t->text != text_) t->text = text_;
    if (auto* p = placeholder.get()) p->enabled = text_.empty();
}

void InputField::setFocusedFlag(bool on) { focused_ = on; }

void InputField::ActivateInputField() {
    if (!IsInteractable() || focused_) return;
    if (auto* es = EventSystem::current())
        es->setFocus(this);
    else
        focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    auto* es = EventSystem::current();
    if (es && es->focusedInputField() == this) {
        es->setFocus(nullptr);
        return;
    }
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::appendText(std::string_view utf8) {
    if (!IsInteractable() || readOnly) return;
    std::string next = text_;
    size_t count = codePoints(next);
    size_t i = 0;
    while (i < utf8.size()) {
        // One code point at a time.
        size_t j = i + 1;
        while (j < utf8.size() && isContinuation(static_cast<unsigned char>(utf8[j]))) ++j;
        std::string_view cp = utf8.substr(i, j - i);
        i = j;
        // Multi-byte characters become 0 here, so they fail the number tests below.
        char c = cp.size() == 1 ? cp[0] : '\0';
        if ((c == '\n' || c == '\r') && lineType == LineType::SingleLine) continue;
        if (contentType != ContentType::Standard) {
            bool digit = c >= '0' && c <= '9';
            // Typing only appends, so a minus fits only while the text is empty. Typing -1.5.2
            // into an empty DecimalNumber field gives -1.52.
            bool sign = c == '-' && next.empty();
            bool point = contentType == ContentType::DecimalNumber && c == '.' && next.find('.') == std::string::npos;
            if (!digit && !sign && !point) continue;
        }
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        next.append(cp);
        ++count;
    }
    set(std::move(next), true);
}

void InputField::backspace() {
    if (!IsInteractable() || readOnly || text_.empty()) return;
    // Step back over continuation bytes to the lead byte, so that a whole code point goes and not
    // half of one.
    size_t end = text_.size() - 1;
    while (end > 0 && isContinuation(static_cast<unsigned char>(text_[end]))) --end;
    set(text_.substr(0, end), true);
}

void InputField::submit() {
    if (focused_) {
        DeactivateInputField();
        return;
    }
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    ActivateInputField();
}

void InputField::Start() { syncLabel(); }

void InputField::OnDisable() {
    // Ends editing first, so a field hidden while focused still gives up the focus.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::writeState(Json& out) const {
    out["text"] = text_;
    out["characterLimit"] = characterLimit;
    out["isFocused"] = focused_;
    Selectable::writeState(out);
}

}  // namespace cb

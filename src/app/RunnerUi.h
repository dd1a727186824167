#pragma once
#include <optional>
#include <string>

namespace cb {

class Element;

// What the runner does with the UI components: each looks at the element and, where the
// command says "on it or below it", its subtree (self first, depth first, inactive included).
namespace runnerui {

// The text of the first text label of the element's button; nothing when it has no button.
std::optional<std::string> buttonLabel(const Element& e);
// Clicks the first active, interactable button on the element or below it; false when none.
bool clickButtonIn(Element& e);
// Sets the text of the input field, firing its value-changed event; the reason when it cannot.
std::optional<std::string> typeInto(Element& e, const std::string& text, const std::string& target);
// Sets the toggle on or off.
std::optional<std::string> setSwitch(Element& e, bool on, const std::string& target);
// Sets the slider or scroll bar.
std::optional<std::string> setNumber(Element& e, double value, const std::string& target);
// The text of the input field or text label; nothing when there is neither.
std::optional<std::string> shownText(const Element& e);
// Whether the button, slider or toggle is interactable; nothing when there is none.
std::optional<bool> interactable(const Element& e);
// The value of the slider or scroll bar; nothing when there is neither.
std::optional<double> valueOf(const Element& e);

}  // namespace runnerui
}  // namespace cb

/*
 * Finds UI components in an element's subtree and reads or changes them for the runner. Most
 * lookups go through firstBelow, which stops at the first element holding a wanted component; that
 * element alone decides the outcome, even if a better match lies further down. The setters return
 * an empty optional on success and a message on failure, while the readers return an empty
 * optional when nothing fits. The target argument serves the messages alone.
 */
#include "app/RunnerUi.h"

#include <cmath>
#include <sstream>

#include "platform/scene/Element.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace cb::runnerui {
namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The first element on e or below it (self first, depth first, inactive included) that f accepts.
template <class F>
Element* firstBelow(const Element& e, F f) {
    Element* found = nullptr;
    e.visit([&](Element& x) {
        // Returning false does not end the whole visit, so later siblings can still arrive here;
        // this guard keeps them from replacing the first match.
        if (found) return false;
        if (f(x)) found = &x;
        return !found;
    });
    return found;
}

// Stream formatting keeps messages short: 10.0 prints as 10 and 0.5 as 0.5, where std::to_string
// would add zeros.
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

std::optional<std::string> buttonLabel(const Element& e) {
    if (!e.get<Button>()) return std::nullopt;
    auto* label = e.findInChildren<Text>(true);
    if (!label) return std::nullopt;
    return label->text;
}

bool clickButtonIn(Element& e) {
    Button* button = nullptr;
    e.visit([&](Element& x) {
        if (button) return false;
        // Cuts off a hidden element together with its children, so a button under a closed panel
        // is not clicked. The other lookups do look into inactive elements.
        if (!x.activeInHierarchy()) return false;
        for (auto* b : x.getAll<Button>())
            if (b->IsInteractable()) {
                button = b;
                break;
            }
        return !button;
    });
    if (!button) return false;
    // Pressed after the visit has ended, so whatever the click does to the tree cannot disturb the
    // walk.
    button->Press();
    return true;
}

std::optional<std::string> typeInto(Element& e, const std::string& text, const std::string& target) {
    Element* at = firstBelow(e, [](Element& x) { return x.get<InputField>() != nullptr; });
    if (!at) return "no input field on " + quoted(target) + " or below it";
    at->get<InputField>()->setText(text);
    return std::nullopt;
}

std::optional<std::string> setSwitch(Element& e, bool on, const std::string& target) {
    Element* at = firstBelow(e, [](Element& x) {
        return x.get<Toggle>() || x.get<Slider>() || x.get<Scrollbar>();
    });
    if (!at) return "no toggle, slider or scroll bar on " + quoted(target) + " or below it";
    auto* toggle = at->get<Toggle>();
    // The search also stops at sliders and scroll bars, so a slider met before a toggle gives this
    // message instead of switching the toggle behind it.
    if (!toggle) return quoted(at->name) + " is a slider or scroll bar: set it to a number";
    toggle->setIsOn(on);
    return std::nullopt;
}

std::optional<std::string> setNumber(Element& e, double value, const std::string& target) {
    Element* at = firstBelow(e, [](Element& x) {
        return x.get<Toggle>() || x.get<Slider>() || x.get<Scrollbar>();
    });
    if (!at) return "no toggle, slider or scroll bar on " + quoted(target) + " or below it";
    if (auto* slider = at->get<Slider>()) {
        // Out-of-range values are refused, not clamped: with a range of 0 to 10, 12 gives a
        // message and leaves the slider as it was.
        if (value < slider->minValue() || value > slider->maxValue())
            return number(value) + " is outside the slider's range " + number(slider->minValue()) + " to " +
                   number(slider->maxValue());
        slider->setValue(float(value));
        return std::nullopt;
    }
    if (auto* bar = at->get<Scrollbar>()) {
        if (value < 0 || value > 1) return number(value) + " is outside the scroll bar's range 0 to 1";
        bar->setValue(float(value));
        return std::nullopt;
    }
    return quoted(at->name) + " is a toggle: set it on or off";
}

std::optional<std::string> shownText(const Element& e) {
    Element* at = firstBelow(e, [](Element& x) { return x.get<InputField>() || x.get<Text>(); });
    if (!at) return std::nullopt;
    // The field goes first: if one element has both components, what was typed counts, not the
    // label.
    if (auto* field = at->get<InputField>()) return field->text();
    return at->get<Text>()->text;
}

std::optional<bool> interactable(const Element& e) {
    Element* at = firstBelow(e, [](Element& x) { return x.get<Selectable>() != nullptr; });
    if (!at) return std::nullopt;
    // Reads the component's own flag, whereas clickButtonIn asks IsInteractable().
    return at->get<Selectable>()->interactable;
}

std::optional<double> valueOf(const Element& e) {
    Element* at = firstBelow(e, [](Element& x) { return x.get<Slider>() || x.get<Scrollbar>(); });
    if (!at) return std::nullopt;
    if (auto* slider = at->get<Slider>()) return slider->value();
    return at->get<Scrollbar>()->value();
}

}  // namespace cb::runnerui

/*
 * Builds a list of chapter headings and part buttons from the static link tables, and opens the
 * address of the part that is clicked. Each part button carries its chapter and part indices in
 * its element name. A click therefore goes through SetUnitID, which parses and checks that name
 * and stores the two indices, and then through OpenURL, which looks the address up from them.
 */
#include "videolinks/YouTubeGoTo.h"

#include <charconv>
#include <optional>

#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "videolinks/iStaticYouTubeLinks.h"

namespace cb {

namespace {

// Accepts a string only when all of it is a non-negative int32_t: "12" gives 12, while "1x", "-1"
// and a number too large for the type give nullopt.
std::optional<int32_t> decimal(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

void setFirstLabel(Element& e, const std::string& text) {
    if (Text* t = e.findInChildren<Text>(true)) t->text = text;
}

}  // namespace

void YouTubeGoTo::Start() { IntiateResourse(); }

void YouTubeGoTo::IntiateResourse() {
    ContentVedioHight = 0;
    Element& content = *Content;
    const auto& names = iStaticYouTubeLinks::UnitsNames;
    const auto& links = iStaticYouTubeLinks::UnitsVediosLinks;
    for (size_t k = 0; k < names.size(); ++k) {
        Element* heading = PrefAppForUnitBttn->clone(PrefAppForUnitBttn->parent());
        setFirstLabel(*heading, names[k]);
        heading->SetActive(true);
        heading->setParent(&content, true);
        ContentVedioHight += BouttomHight;

        // The two tables need not be equally long: a chapter with no entry in the links table gets
        // its heading and no buttons.
        const size_t parts = k < links.size() ? links[k].size() : 0;
        for (size_t i = 0; i < parts; ++i) {
            Element* part = PrefAppForVedioBttn->clone(PrefAppForVedioBttn->parent());
            setFirstLabel(*part, "Part " + std::to_string(i + 1));
            // Both indices count from 0 while the label counts from 1: the third part of the
            // second chapter is named "1_2" and labelled "Part 3".
            part->name = std::to_string(k) + "_" + std::to_string(i);
            // The name is read at the click: a renamed button opens what its new name says.
            Ref<Element> self = part;
            if (Button* b = part->findInChildren<Button>(true))
                b->onClick.AddListener([this, self] {
                    if (Element* e = self.get()) SetUnitID(e->name);
                });
            part->SetActive(true);
            part->setParent(&content, true);
            ContentVedioHight += BouttomHight;
        }
    }
    // One BouttomHight per heading and per button: 10 headings and 38 parts at 60 make 2880.
    content.sizeDelta.y = float(ContentVedioHight);
    if (Scrollbar* bar = Slider_scrollbar.get()) bar->setValue(1);
}

void YouTubeGoTo::SetUnitID(const std::string& _Name) {
    const auto& links = iStaticYouTubeLinks::UnitsVediosLinks;
    const size_t cut = _Name.find('_');
    std::optional<int32_t> unit, part;
    if (cut != std::string::npos) {
        unit = decimal(std::string_view(_Name).substr(0, cut));
        part = decimal(std::string_view(_Name).substr(cut + 1));
    }
    // The order matters: each optional is tested before it is read, and the chapter index is
    // checked before it selects the parts. A refused name leaves the current indices as they were.
    if (!unit || !part || size_t(*unit) >= links.size() || size_t(*part) >= links[size_t(*unit)].size()) {
        Log::debug("The part button '" + _Name + "' names no video of the chapter table");
        return;
    }
    CurrentunitID = *unit;
    CurrentLessonID = *part;
    OpenURL();
}

// The indices are public fields, so they are checked again here instead of relying on SetUnitID.
void YouTubeGoTo::OpenURL() {
    const auto& links = iStaticYouTubeLinks::UnitsVediosLinks;
    if (CurrentunitID < 0 || size_t(CurrentunitID) >= links.size()) return;
    const auto& parts = links[size_t(CurrentunitID)];
    if (CurrentLessonID < 0 || size_t(CurrentLessonID) >= parts.size()) return;
    Application::OpenURL(parts[size_t(CurrentLessonID)]);
}

void YouTubeGoTo::writeState(Json& out) const {
    out["BouttomHight"] = BouttomHight;
    out["ContentVedioHight"] = ContentVedioHight;
    out["CurrentunitID"] = CurrentunitID;
    out["CurrentLessonID"] = CurrentLessonID;
}

}  // namespace cb

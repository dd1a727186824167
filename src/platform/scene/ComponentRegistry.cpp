/*
 * Holds the table of component types by name and turns setting texts into typed values. Setters
 * built in the header call the parseValue overload for their field's type; the vector and colour
 * overloads go through parseVector and parseNumbers back to the float overload, so one set of
 * number rules covers them. A refused text leaves the target unchanged and puts the reason in
 * `why`.
 */
#include "platform/scene/ComponentRegistry.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/ui/UiComponents.h"

namespace cb {

namespace {

constexpr float kLargestNumber = 1e6f;

// Error texts show at most 60 bytes of the input, with control characters as '?', so a message
// stays short and on one line.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text.substr(0, 60)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (text.size() > 60) out += "...";
    return out + "\"";
}

// Numbers separated by spaces (any run of blanks, none at the ends required).
bool parseNumbers(std::string_view text, std::vector<float>& out, std::string& why) {
    out.clear();
    size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
        if (i == text.size()) break;
        size_t end = i;
        while (end < text.size() && !(text[end] == ' ' || text[end] == '\t' || text[end] == '\n' || text[end] == '\r'))
            ++end;
        std::string_view word = text.substr(i, end - i);
        float v = 0;
        if (!ComponentRegistry::parseValue(word, v, why)) return false;
        out.push_back(v);
        // Five numbers are already more than a vector or colour takes, so the rest is left unread
        // and the count check in parseVector refuses the text.
        if (out.size() > 4) break;
        i = end;
    }
    return true;
}

bool parseVector(std::string_view text, float* out, size_t minParts, size_t maxParts, std::string& why) {
    std::vector<float> parts;
    if (!parseNumbers(text, parts, why)) return false;
    if (parts.size() < minParts || parts.size() > maxParts) {
        why = quoted(text) + " is not " +
              (minParts == maxParts ? std::to_string(minParts) : std::to_string(minParts) + " or " + std::to_string(maxParts)) +
              " numbers";
        return false;
    }
    // Only the parts given are written, so the caller's defaults stay for the others: "0.5 0.5"
    // read as a Vec3 keeps z at 1.
    for (size_t k = 0; k < parts.size(); ++k) out[k] = parts[k];
    return true;
}

}  // namespace

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

// Passes *this because instance() is still constructing its static here and must not be entered
// again.
ComponentRegistry::ComponentRegistry() { registerUiComponents(*this); }

// The pointer stays valid while other types are added, since map nodes do not move.
const ComponentRegistry::Type* ComponentRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

bool ComponentRegistry::parseValue(std::string_view text, float& out, std::string& why) {
    // from_chars takes no sign of '+' and no blanks; both are refused here too.
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Parsing must reach the end of the text, so "1.5px" is refused. The isfinite test is needed
    // because from_chars accepts "inf" and "nan".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        why = quoted(text) + " is not a number";
        return false;
    }
    if (std::fabs(v) > kLargestNumber) {
        why = quoted(text) + " is larger than 1e6";
        return false;
    }
    out = v;
    return true;
}

bool ComponentRegistry::parseValue(std::string_view text, int32_t& out, std::string& why) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "1.5" stops at the dot and 3000000000 overflows int32_t; both are refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        why = quoted(text) + " is not a whole number";
        return false;
    }
    out = v;
    return true;
}

bool ComponentRegistry::parseValue(std::string_view text, bool& out, std::string& why) {
    if (text == "true" || text == "false") {
        out = text == "true";
        return true;
    }
    why = quoted(text) + " is not true or false";
    return false;
}

bool ComponentRegistry::parseValue(std::string_view text, std::string& out, std::string&) {
    out = std::string(text);
    return true;
}

bool ComponentRegistry::parseValue(std::string_view text, Vec2& out, std::string& why) {
    float v[2];
    if (!parseVector(text, v, 2, 2, why)) return false;
    out = {v[0], v[1]};
    return true;
}

bool ComponentRegistry::parseValue(std::string_view text, Vec3& out, std::string& why) {
    float v[3] = {0, 0, 1};
    if (!parseVector(text, v, 2, 3, why)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool ComponentRegistry::parseValue(std::string_view text, Color& out, std::string& why) {
    // Alpha defaults to 1, so "1 0 0" is an opaque red.
    float v[4] = {0, 0, 0, 1};
    if (!parseVector(text, v, 3, 4, why)) return false;
    for (float part : v)
        if (part < 0 || part > 1) {
            why = "colour " + quoted(text) + " has a part outside 0..1";
            return false;
        }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace cb

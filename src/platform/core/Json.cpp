/*
 * Builds, searches and prints JSON values. Writing through a key or pushing an element turns a
 * null value into an object or array, so a tree can grow from an empty value. Printing walks that
 * tree recursively and appends to one string, passing the depth down for the indentation.
 */
#include "platform/core/Json.h"

#include <cmath>
#include <cstdio>

namespace cb {

// Searches the pairs in order, so a lookup takes time in proportion to the key count, and appends
// only after a miss, which keeps keys unique and in insertion order. The reference points into the
// vector: adding another key may move the elements and leave it dangling. A value that is neither
// null nor an object throws std::bad_variant_access.
Json& Json::operator[](const std::string& key) {
    if (isNull()) v_ = Object{};
    auto& o = std::get<Object>(v_);
    for (auto& [k, v] : o)
        if (k == key) return v;
    o.emplace_back(key, Json());
    return o.back().second;
}

const Json* Json::find(const std::string& key) const {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : obj())
        if (k == key) return &v;
    return nullptr;
}

void Json::push(Json v) {
    if (isNull()) v_ = Array{};
    std::get<Array>(v_).push_back(std::move(v));
}

namespace {
void writeString(std::string& out, const std::string& s) {
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control
    // characters below; they are copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}
void newline(std::string& out, int indent, int depth) {
    // A negative indent means compact output; 0 still breaks lines but adds no spaces.
    if (indent < 0) return;
    out += '\n';
    out.append(size_t(indent * depth), ' ');
}
}  // namespace

void Json::write(std::string& out, int indent, int depth) const {
    if (std::holds_alternative<std::nullptr_t>(v_)) {
        out += "null";
    } else if (auto b = std::get_if<bool>(&v_)) {
        out += *b ? "true" : "false";
    } else if (auto d = std::get_if<double>(&v_)) {
        if (!std::isfinite(*d)) {
            // JSON has no notation for infinity or NaN.
            out += "null";
        } else if (*d == std::floor(*d) && std::fabs(*d) < 1e15) {
            // Whole numbers below 1e15 in size fit int64_t exactly and print without a point or
            // exponent: 3.0 becomes 3.
            out += std::to_string(int64_t(*d));
        } else {
            char buf[32];
            // Six significant digits hide float noise, so 0.1f prints as 0.1, but they also round:
            // 1234567.5 becomes 1.23457e+06.
            std::snprintf(buf, sizeof buf, "%.6g", *d);
            out += buf;
        }
    } else if (auto s = std::get_if<std::string>(&v_)) {
        writeString(out, *s);
    } else if (auto a = std::get_if<Array>(&v_)) {
        out += '[';
        for (size_t i = 0; i < a->size(); ++i) {
            if (i) out += ',';
            newline(out, indent, depth + 1);
            (*a)[i].write(out, indent, depth + 1);
        }
        // Empty containers skip this break and stay on one line as [] or {}.
        if (!a->empty()) newline(out, indent, depth);
        out += ']';
    } else if (auto o = std::get_if<Object>(&v_)) {
        out += '{';
        for (size_t i = 0; i < o->size(); ++i) {
            if (i) out += ',';
            newline(out, indent, depth + 1);
            writeString(out, (*o)[i].first);
            out += indent < 0 ? ":" : ": ";
            (*o)[i].second.write(out, indent, depth + 1);
        }
        if (!o->empty()) newline(out, indent, depth);
        out += '}';
    }
}

std::string Json::dump(int indent) const {
    std::string out;
    write(out, indent, 0);
    return out;
}

}  // namespace cb

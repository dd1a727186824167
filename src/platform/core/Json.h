/*
 * Holds one JSON value of one kind at a time, with nested values stored inside it, so copying a
 * value copies its whole tree. Converting constructors let plain C++ values and the math types be
 * assigned straight into a tree, which is then printed as text. Reading goes the other way: test
 * the kind first, then call the matching accessor.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace cb {

// A small JSON value with ordered object keys, for the element dump.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() : v_(nullptr) {}
    Json(std::nullptr_t) : v_(nullptr) {}
    Json(bool b) : v_(b) {}
    // Every number is stored as a double, so integers beyond 2^53 in size may lose their last
    // digits.
    Json(int i) : v_(double(i)) {}
    Json(int64_t i) : v_(double(i)) {}
    Json(size_t i) : v_(double(i)) {}
    Json(float f) : v_(double(f)) {}
    Json(double d) : v_(d) {}
    // Needed for string literals: without this overload a pointer would convert to bool and be
    // stored as true.
    Json(const char* s) : v_(std::string(s)) {}
    Json(std::string s) : v_(std::move(s)) {}
    Json(Array a) : v_(std::move(a)) {}
    // Math types become plain arrays in field order: Vec2(1, 2) prints as [1,2].
    Json(Vec2 v) : v_(Array{v.x, v.y}) {}
    Json(Vec3 v) : v_(Array{v.x, v.y, v.z}) {}
    Json(Color c) : v_(Array{c.r, c.g, c.b, c.a}) {}
    Json(Rect r) : v_(Array{r.x, r.y, r.width, r.height}) {}

    // Starts as an empty object, which prints as {} where a default value prints as null.
    static Json object() {
        Json j;
        j.v_ = Object{};
        return j;
    }
    static Json array() {
        Json j;
        j.v_ = Array{};
        return j;
    }
    // An array of a list's values, in its order.
    template <class List>
    static Json arrayOf(const List& values) {
        Json a = array();
        for (const auto& v : values) a.push(Json(v));
        return a;
    }

    // Object access: adds the key when missing (turns null into an object).
    Json& operator[](const std::string& key);
    // Gives null for a missing key and for a value that is not an object. The pointer is into this
    // value's storage, so adding keys can invalidate it.
    const Json* find(const std::string& key) const;
    void push(Json v);

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v_); }
    bool isObject() const { return std::holds_alternative<Object>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    // These accessors throw std::bad_variant_access when the value is of another kind; nothing is
    // converted.
    const std::string& str() const { return std::get<std::string>(v_); }
    double num() const { return std::get<double>(v_); }
    bool boolean() const { return std::get<bool>(v_); }
    const Array& arr() const { return std::get<Array>(v_); }
    const Object& obj() const { return std::get<Object>(v_); }

    std::string dump(int indent = -1) const;

private:
    void write(std::string& out, int indent, int depth) const;
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> v_;
};

}  // namespace cb

#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

// Components that templates may name: a factory and the settings a template may give, each
// parsed from its text. The engine registers its UI components; each subsystem registers its
// own classes at start-up, so readers of scene files need not know them.
class ComponentRegistry {
public:
    // Applies a setting's text to a component; false with the reason in `why`.
    using Setter = std::function<bool(Component&, std::string_view text, std::string& why)>;
    struct Type {
        std::function<std::unique_ptr<Component>()> make;
        std::map<std::string, Setter, std::less<>> settings;
    };

    template <class T>
    class Builder {
    public:
        explicit Builder(Type& type) : type_(type) {}
        // A setting read into a field of T (or of one of its bases) by the field's type:
        // float, int32_t, bool, std::string, Vec2 or Color.
        template <class M, class B>
        Builder& field(const std::string& name, M B::*member) {
            static_assert(std::is_base_of_v<B, T>);
            return custom(name, [member](T& c, std::string_view text, std::string& why) {
                return parseValue(text, static_cast<B&>(c).*member, why);
            });
        }
        // An integer setting limited to [min, max].
        template <class B>
        Builder& integer(const std::string& name, int32_t B::*member, int32_t min, int32_t max) {
            static_assert(std::is_base_of_v<B, T>);
            return custom(name, [member, min, max](T& c, std::string_view text, std::string& why) {
                int32_t v = 0;
                if (!parseValue(text, v, why)) return false;
                if (v < min || v > max) {
                    why = "\"" + std::string(text) + "\" is outside " + std::to_string(min) + ".." + std::to_string(max);
                    return false;
                }
                static_cast<B&>(c).*member = v;
                return true;
            });
        }
        Builder& custom(const std::string& name, std::function<bool(T&, std::string_view, std::string&)> set) {
            type_.settings[name] = [set = std::move(set)](Component& c, std::string_view text, std::string& why) {
                return set(static_cast<T&>(c), text, why);
            };
            return *this;
        }

    private:
        Type& type_;
    };

    // The registry every reader uses, with the engine's UI components in it.
    static ComponentRegistry& instance();

    // Registers (or replaces) a type under its name. "Element" is the tree's own tag in a
    // template, so a type of that name could never be named there.
    template <class T>
    Builder<T> add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        Type& t = types_[name];
        t = Type{};
        t.make = [] { return std::make_unique<T>(); };
        return Builder<T>(t);
    }
    const Type* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }

    // Strict parsers of setting texts. Numbers are decimal, finite and at most 1e6 in size;
    // vectors and colours are numbers separated by spaces; colours have 3 or 4 parts in 0..1.
    static bool parseValue(std::string_view text, float& out, std::string& why);
    static bool parseValue(std::string_view text, int32_t& out, std::string& why);
    static bool parseValue(std::string_view text, bool& out, std::string& why);
    static bool parseValue(std::string_view text, std::string& out, std::string& why);
    static bool parseValue(std::string_view text, Vec2& out, std::string& why);
    static bool parseValue(std::string_view text, Vec3& out, std::string& why);
    static bool parseValue(std::string_view text, Color& out, std::string& why);

private:
    ComponentRegistry();
    std::map<std::string, Type, std::less<>> types_;
};

}  // namespace cb

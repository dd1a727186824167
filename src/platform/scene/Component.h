#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Json.h"
#include "platform/core/Routine.h"
#include "platform/scene/Object.h"

namespace cb {

class Element;

// A behaviour attached to one element. Start() runs once, before the first Update() after its
// element is first active in the hierarchy; Update() runs every frame while it is.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled(o.enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    bool enabled = true;

    Element* element() const { return element_; }
    Element& go() const { return *element_; }
    bool started() const { return started_; }
    // Enabled and its element active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Start() {}
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The class name shown in dumps and error reports.
    std::string typeName() const;
    // Writes the component's state for the element dump.
    virtual void writeState(Json& out) const { (void)out; }

    // The first broken invariant of the component's own state (a counter past its total, an
    // index outside its list), in words; nothing while every one holds. Checks of long random
    // runs call it between frames.
    virtual std::optional<std::string> checkInvariants() const { return std::nullopt; }

    // Deep copy for Element::clone; the default copy-constructs through ComponentOf<T>.
    virtual std::unique_ptr<Component> cloneComponent() const = 0;

    // Routines end when this component's element is deactivated or destroyed.
    uint64_t StartCoroutine(Routine r);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();

    // Removes this component at the end of the frame; reads as dead at once.
    void destroy();

private:
    friend class Element;
    friend class Engine;
    Element* element_ = nullptr;
    bool started_ = false;
    bool enabledNotified_ = false;
};

// CRTP helper that gives a component its clone.
template <class T>
class ComponentOf : public Component {
public:
    std::unique_ptr<Component> cloneComponent() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

}  // namespace cb

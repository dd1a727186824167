/*
 * Ties a component's lifetime to the running engine: coroutines are started with the component as
 * owner, and destroy() ends them with it. Each engine call is skipped when there is no current
 * engine.
 */
#include "platform/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/scene/Element.h"
#include "platform/scene/Engine.h"

namespace cb {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const { return alive() && enabled && element_ && element_->activeInHierarchy(); }

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled buffer comes from malloc, hence the free() below; free() accepts the null of a
    // failed call.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

uint64_t Component::StartCoroutine(Routine r) {
    auto* eng = Engine::current();
    return eng ? eng->routines().start(std::move(r), this) : 0;
}

void Component::StopCoroutine(uint64_t id) {
    if (auto* eng = Engine::current()) eng->routines().stop(id);
}

void Component::StopAllCoroutines() {
    if (auto* eng = Engine::current()) eng->routines().stopOwner(this);
}

void Component::destroy() {
    if (!alive()) return;
    auto* eng = Engine::current();
    try {
        // Only a component that was told it is enabled gets OnDisable. Clearing the flag first
        // keeps the call from repeating.
        if (enabledNotified_) {
            enabledNotified_ = false;
            OnDisable();
        }
        OnDestroy();
    } catch (const std::exception& ex) {
        if (eng) eng->reportError(typeName() + ".OnDestroy", ex);
    }
    // Outside the try, so a std::exception from a callback still ends the routines and marks the
    // component dead.
    if (eng) eng->routines().stopOwner(this);
    markDead();
}

}  // namespace cb

#pragma once
#include <type_traits>

#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"

namespace cb::wiring {

// Scene wiring may be missing in a reduced scene; showing or hiding nothing is then harmless.
template <class T>
void setActive(const Ref<T>& r, bool on) {
    if (T* t = r.get()) {
        if constexpr (std::is_same_v<T, Element>)
            t->SetActive(on);
        else
            t->go().SetActive(on);
    }
}

// The element a wired field stands for (itself, or the component's element).
template <class T>
Element* elementOf(const Ref<T>& r) {
    T* t = r.get();
    if constexpr (std::is_same_v<T, Element>)
        return t;
    else
        return t ? t->element() : nullptr;
}

}  // namespace cb::wiring

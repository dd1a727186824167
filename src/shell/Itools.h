#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"

namespace cb {

// Stretches a panel over its whole parent when its scene starts.
class Itools : public ComponentOf<Itools> {
public:
    Ref<Element> rt;

    void Start() override;
    static void SetFullScren(Element* panelRectTransform);

    void writeState(Json& out) const override;
};

}  // namespace cb

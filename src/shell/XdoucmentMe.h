#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace cb {

// Debug reader of the units catalogue: traces how many units "xml/UnitsData" holds and
// their names.
class XdoucmentMe : public ComponentOf<XdoucmentMe> {
public:
    Ref<Text> TraceTXT;

    void Start() override;
    void Trace(std::string_view line);

    void writeState(Json& out) const override;
};

}  // namespace cb

#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace cb {

// Back to the main menu, for a scene's back control.
class backtoMain : public ComponentOf<backtoMain> {
public:
    const std::string MainSeneName = "Main";

    void load_Main_Scene();

    void writeState(Json& out) const override;
};

}  // namespace cb

#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace cb {

// Opens the chapter video links, for a menu control.
class load_YouTubeList_Scene_Loader : public ComponentOf<load_YouTubeList_Scene_Loader> {
public:
    const std::string MainSeneName = "YouTubeList";

    void load_YouTubeList_Scene();

    void writeState(Json& out) const override;
};

}  // namespace cb

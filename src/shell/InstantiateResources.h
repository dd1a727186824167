#pragma once
#include <memory>
#include <string>

#include "platform/resources/ObjectTemplate.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace cb {

// Holds at most one copy of an object template, made on demand under parentObject: the
// template given in the scene, or else the one the resource loader has at PrefAppPath +
// PrefAppName. Does nothing at start or per frame.
class InstantiateResources : public ComponentOf<InstantiateResources> {
public:
    Ref<Element> parentObject;
    std::shared_ptr<ObjectTemplate> PrefAppGammeObject;
    std::string PrefAppPath;
    std::string PrefAppName;
    // The copy made, if any; empty again once it is destroyed.
    Ref<Element> IGammeObject;

    void InstantiateObj();
    void DestroyObj();

    void writeState(Json& out) const override;
};

}  // namespace cb

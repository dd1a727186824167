#pragma once
#include <string>

#include "platform/core/Json.h"

namespace cb {

class Element;
class Scene;

// The element tree as JSON, for `dump` and `--dump`: an array of the scene's root elements,
// each {name, activeSelf, activeInHierarchy, scale, rect, siblingIndex, components, children}.
// `rect` holds anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, worldPosition and
// worldRect ([x, y, width, height] of the drawn rectangle in screen pixels from the bottom
// left). Each component is {type, enabled, ...} with the rest written by its writeState.
Json dumpElement(const Element& e);
Json dumpScene(const Scene& scene);

// Writes dumpScene as indented JSON; false with the reason in *error.
bool writeSceneDump(const Scene& scene, const std::string& path, std::string* error = nullptr);

}  // namespace cb

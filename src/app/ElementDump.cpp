/*
 * Turns the live element tree into JSON by walking down from the scene's roots, and writes it to a
 * file. Inactive elements are included with their flags, while components that are no longer alive
 * are left out.
 */
#include "app/ElementDump.h"

#include <fstream>

#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"

namespace cb {
namespace {

Json dumpComponent(const Component& c) {
    Json j = Json::object();
    j["type"] = c.typeName();
    j["enabled"] = c.enabled;
    // A component whose state cannot be written still shows up, with the reason.
    try {
        // The component adds its own keys to the same object, so those written before an exception
        // stay in the dump beside "error", and the rest of the tree is still written.
        c.writeState(j);
    } catch (const std::exception& ex) {
        j["error"] = std::string(ex.what());
    }
    return j;
}

}  // namespace

Json dumpElement(const Element& e) {
    Json j = Json::object();
    j["name"] = e.name;
    j["activeSelf"] = e.activeSelf();
    j["activeInHierarchy"] = e.activeInHierarchy();
    j["scale"] = e.localScale;
    // Built apart and moved in: a reference into an object is lost when a key is added.
    Json rect = Json::object();
    rect["anchorMin"] = e.anchorMin;
    rect["anchorMax"] = e.anchorMax;
    rect["pivot"] = e.pivot;
    rect["anchoredPosition"] = e.anchoredPosition;
    rect["sizeDelta"] = e.sizeDelta;
    rect["worldPosition"] = e.position();
    rect["worldRect"] = e.worldRect();
    j["rect"] = std::move(rect);
    j["siblingIndex"] = e.siblingIndex();
    Json components = Json::array();
    for (auto& c : e.components())
        if (c->alive()) components.push(dumpComponent(*c));
    j["components"] = std::move(components);
    Json children = Json::array();
    // Recurses depth first, keeping the order in which children() gives them.
    for (auto* ch : e.children()) children.push(dumpElement(*ch));
    j["children"] = std::move(children);
    return j;
}

Json dumpScene(const Scene& scene) {
    Json roots = Json::array();
    for (auto* r : scene.roots()) roots.push(dumpElement(*r));
    return roots;
}

bool writeSceneDump(const Scene& scene, const std::string& path, std::string* error) {
    // Opening truncates the file, so a failure further on does not bring back its earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    out << dumpScene(scene).dump(2) << '\n';
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the stream state tested next.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace cb

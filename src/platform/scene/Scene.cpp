/*
 * Owns the root elements and searches and cleans the tree below them. Destroyed elements stay in
 * their lists, marked as not alive, until collectGarbage() frees them, so the walks here pass over
 * dead roots.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

namespace cb {

Scene::~Scene() = default;

Element* Scene::create(std::string elementName) {
    auto e = std::make_unique<Element>(std::move(elementName));
    Element* raw = e.get();
    raw->scene_ = this;
    raw->anchorMin = {0, 0};
    raw->anchorMax = {1, 1};
    raw->sizeDelta = {0, 0};
    roots_.push_back(std::move(e));
    // Comes last, when the element already has its scene and its place among the roots.
    raw->propagateActive(true);
    return raw;
}

std::vector<Element*> Scene::roots() const {
    std::vector<Element*> out;
    for (auto& r : roots_)
        if (r->alive()) out.push_back(r.get());
    return out;
}

void Scene::visit(const std::function<bool(Element&)>& f) const {
    // By index, since the callback may create roots and so move the vector; roots added this way
    // are visited too.
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i]->alive()) roots_[i]->visit(f);
}

Element* Scene::find(std::string_view elementName, bool includeInactive) const {
    Element* found = nullptr;
    visit([&](Element& e) {
        // Keeps a later element of the same name from replacing the first match.
        if (found) return false;
        if (!includeInactive && !e.activeInHierarchy()) return false;
        if (e.name == elementName) found = &e;
        return !found;
    });
    return found;
}

void Scene::collectGarbage() {
    std::vector<std::vector<std::unique_ptr<Element>>*> lists{&roots_};
    while (!lists.empty()) {
        auto* l = lists.back();
        lists.pop_back();
        // Dead elements go, with everything below them, before the child lists are queued, so no
        // pointer into a freed element is left in the work list.
        std::erase_if(*l, [](auto& e) { return !e->alive(); });
        for (auto& e : *l) std::erase_if(e->components_, [](auto& c) { return !c->alive(); });
        for (auto& e : *l) lists.push_back(&e->children_);
    }
}

}  // namespace cb

#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Element.h"

namespace cb {

// The elements of the running scene: root elements, each laid out over the whole canvas.
class Scene {
public:
    explicit Scene(std::string name = "") : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // A new root element, stretched over the canvas.
    Element* create(std::string elementName);
    std::vector<Element*> roots() const;
    // First element with this name in hierarchy order.
    Element* find(std::string_view elementName, bool includeInactive = false) const;
    // Depth-first over all live elements, roots in order.
    void visit(const std::function<bool(Element&)>& f) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto* r : roots())
            if (auto* t = r->findInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots())
            for (auto* t : r->findAllInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }

    // Engine: frees destroyed elements and components.
    void collectGarbage();

private:
    friend class Element;
    std::string name_;
    std::vector<std::unique_ptr<Element>> roots_;
};

}  // namespace cb

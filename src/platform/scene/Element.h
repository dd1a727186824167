#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace cb {

class Scene;

// A node of the scene tree with a rectangle. Positions are in screen pixels with the origin
// at the bottom left; rectangles follow anchors, pivot, anchored position and size delta.
class Element : public Object {
public:
    explicit Element(std::string name = "Element");
    ~Element() override;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    std::string name;

    // --- tree ---
    Element* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    // Live children in order (destroyed ones are skipped).
    std::vector<Element*> children() const;
    size_t childCount() const { return children().size(); }
    Element* child(size_t index) const;
    Element* addChild(std::string childName);
    // Moves under newParent (nullptr: becomes a root of the same scene).
    void setParent(Element* newParent, bool keepWorldPlacement = true);
    int siblingIndex() const;
    // A negative index means first; past the end means last.
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    // Direct child by name, or a "/"-separated path of names below this element.
    Element* find(std::string_view path) const;
    // First element with this name below this one, depth first.
    Element* findDeep(std::string_view childName, bool includeInactive = true) const;
    // Path of names from the root, "/"-separated.
    std::string path() const;
    bool isChildOf(const Element* ancestor) const;
    // Deep copy of the subtree with its components, under newParent (nullptr: a root);
    // references inside the copied tree point at the copies.
    Element* clone(Element* newParent = nullptr) const;
    // Reads as dead at once, freed with its subtree at the end of the frame.
    void destroy();
    bool destroyed() const { return !alive(); }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // --- components ---
    template <class T, class... A>
    T* add(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Attaches a component made elsewhere (by a template reader, from a registered type).
    Component* addComponent(std::unique_ptr<Component> c) {
        Component* raw = c.get();
        if (raw) attach(std::move(c));
        return raw;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then children depth first.
    template <class T>
    T* findInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit([&](Element& e) {
            if (found) return false;
            if (!includeInactive && !e.activeInHierarchy()) return false;
            found = e.get<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit([&](Element& e) {
            if (!includeInactive && !e.activeInHierarchy()) return false;
            for (auto* t : e.getAll<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Depth-first walk over live elements, self first; returning false skips the subtree.
    void visit(const std::function<bool(Element&)>& f) const;

    // --- rectangle ---
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    float rotationDegrees = 0;  // about the pivot, counter-clockwise

    Vec2 offsetMin() const { return anchoredPosition - sizeDelta.scaled(pivot); }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta.scaled(Vec2(1, 1) - pivot); }
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // Stretch to the parent with these offsets (0 = fill).
    void stretch(Vec2 offMin = {0, 0}, Vec2 offMax = {0, 0});
    // Fixed size at an anchored point.
    void place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint = {0.5f, 0.5f});

    // Size in the element's own units.
    Vec2 size() const;
    // The rectangle in local units, relative to the pivot.
    Rect localRect() const;
    // Position of the pivot in the parent's local units.
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 p);
    // Local units to screen pixels.
    Affine2 worldMatrix() const;
    // World position of the pivot, in screen pixels.
    Vec2 position() const;
    void setPosition(Vec2 world);
    Vec2 lossyScale() const;
    // The four world corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> worldCorners() const;
    // Bounding box of the drawn rectangle in screen pixels.
    Rect worldRect() const;
    // Is a screen point inside the drawn (scaled, rotated) rectangle?
    bool containsScreenPoint(Vec2 p) const;

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    void propagateActive(bool parentActive);
    void markDestroyed();
    void setSceneRecursive(Scene* s);
    Rect parentLocalRect() const;
    Affine2 parentWorldMatrix() const;
    std::unique_ptr<Element> cloneTree(CloneContext& ctx) const;

    Element* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

}  // namespace cb

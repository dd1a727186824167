/*
 * Keeps a tree in which each parent, or the scene for a root, owns its children through
 * unique_ptr. Placement is not cached: sizes and matrices are worked out on demand by walking up
 * the parents to the canvas. Activity is cached in activeInHierarchy_, and propagateActive()
 * pushes it down whenever an element is added, moved, copied or switched. Destroying only marks
 * elements and components dead and leaves them in their lists, so walks and lookups have to skip
 * dead entries.
 */
#include "platform/scene/Element.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/scene/Canvas.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace cb {

// Starts inactive so that the first propagateActive(true) counts as a change and sends OnEnable to
// the components already attached.
Element::Element(std::string n) : name(std::move(n)) { activeInHierarchy_ = false; }

Element::~Element() = default;

std::vector<Element*> Element::children() const {
    std::vector<Element*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        if (c->alive()) out.push_back(c.get());
    return out;
}

Element* Element::child(size_t index) const {
    size_t i = 0;
    // The counter advances only on live children, so index matches the list from children().
    for (auto& c : children_)
        if (c->alive() && i++ == index) return c.get();
    return nullptr;
}

Element* Element::addChild(std::string childName) {
    auto e = std::make_unique<Element>(std::move(childName));
    Element* raw = e.get();
    raw->parent_ = this;
    raw->scene_ = scene_;
    children_.push_back(std::move(e));
    raw->propagateActive(activeInHierarchy_);
    return raw;
}

bool Element::isChildOf(const Element* ancestor) const {
    for (auto* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void Element::setParent(Element* newParent, bool keepWorldPlacement) {
    // Moving under itself or a descendant would make a cycle that owns itself, so it is ignored.
    // Naming the current parent only moves the element to the end of its siblings.
    if (newParent == parent_ || newParent == this || (newParent && newParent->isChildOf(this))) {
        if (newParent == parent_ && newParent != this) setAsLastSibling();
        return;
    }
    // Must be taken before the move, because it is computed through the old parent.
    Affine2 world = worldMatrix();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::unique_ptr<Element> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    Scene* target = newParent ? newParent->scene_ : scene_;
    auto& to = newParent ? newParent->children_ : target->roots_;
    to.push_back(std::move(self));
    setSceneRecursive(target);
    if (keepWorldPlacement) {
        // From world = parent * local, the local matrix is split back into scale, rotation and
        // position. Under a parent scaled by 2, an element drawn at scale 3 gets a local scale of
        // 1.5. Scale is the length of each axis, which loses the sign, so a mirrored matrix is
        // expressed by a negative y scale.
        Affine2 local = parentWorldMatrix().inverse() * world;
        float sx = std::sqrt(local.a * local.a + local.b * local.b);
        float sy = std::sqrt(local.c * local.c + local.d * local.d);
        if (local.determinant() < 0) sy = -sy;
        localScale.x = sx;
        localScale.y = sy;
        rotationDegrees = std::atan2(local.b, local.a) * 180.f / 3.14159265358979f;
        if (std::fabs(rotationDegrees) < 1e-4f) rotationDegrees = 0;
        // Changes only anchoredPosition; the anchors are kept and now refer to the new parent's
        // rectangle.
        setLocalPosition({local.tx, local.ty});
    }
    propagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Element::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->setSceneRecursive(s);
}

// Counts the live siblings in front of this element, in step with the way setSiblingIndex()
// counts.
int Element::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int i = 0;
    for (auto& c : list) {
        if (c.get() == this) return i;
        if (c->alive()) ++i;
    }
    return 0;
}

void Element::setSiblingIndex(int index) {
    if (!scene_ && !parent_) return;
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // The element is taken out first, so index refers to the list without it: moving A to 1 in A,
    // B, C passes B and gives B, A, C.
    std::unique_ptr<Element> self = std::move(*it);
    list.erase(it);
    if (index < 0) index = 0;
    // Count only live siblings so dead ones awaiting collection do not shift the result.
    auto pos = list.begin();
    int live = 0;
    while (pos != list.end() && live < index) {
        if ((*pos)->alive()) ++live;
        ++pos;
    }
    list.insert(pos, std::move(self));
}

// Each step takes the first live child with the segment's name and does not go back to try another
// child of the same name.
Element* Element::find(std::string_view path) const {
    const Element* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const Element* next = nullptr;
        for (auto& c : cur->children_)
            if (c->alive() && c->name == seg) {
                next = c.get();
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Element*>(cur == this ? nullptr : cur);
}

Element* Element::findDeep(std::string_view childName, bool includeInactive) const {
    Element* found = nullptr;
    for (auto& c : children_) {
        if (!c->alive()) continue;
        // The walk starts at the children, so this element never matches itself. Once a match is
        // found, the remaining callbacks return at once; an inactive element hides its whole
        // subtree unless includeInactive is set.
        c->visit([&](Element& e) {
            if (found) return false;
            if (!includeInactive && !e.activeInHierarchy()) return false;
            if (e.name == childName) found = &e;
            return !found;
        });
        if (found) break;
    }
    return found;
}

std::string Element::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

void Element::visit(const std::function<bool(Element&)>& f) const {
    if (!alive()) return;
    auto* self = const_cast<Element*>(this);
    if (!f(*self)) return;
    // Index loop: visitors may add children.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->alive()) children_[i]->visit(f);
}

// Builds a detached copy with no scene and not yet active, recording each original and its copy in
// ctx.map. Dead children and components are left out. Component's copy constructor carries over
// only `enabled` of its own fields, so copies begin unstarted and un-notified.
std::unique_ptr<Element> Element::cloneTree(CloneContext& ctx) const {
    auto e = std::make_unique<Element>(name);
    ctx.map[this] = e.get();
    e->anchorMin = anchorMin;
    e->anchorMax = anchorMax;
    e->pivot = pivot;
    e->anchoredPosition = anchoredPosition;
    e->sizeDelta = sizeDelta;
    e->localScale = localScale;
    e->rotationDegrees = rotationDegrees;
    e->activeSelf_ = activeSelf_;
    for (auto& c : components_) {
        if (!c->alive()) continue;
        auto copy = c->cloneComponent();
        ctx.map[c.get()] = copy.get();
        copy->element_ = e.get();
        e->components_.push_back(std::move(copy));
    }
    for (auto& ch : children_) {
        if (!ch->alive()) continue;
        auto cc = ch->cloneTree(ctx);
        cc->parent_ = e.get();
        e->children_.push_back(std::move(cc));
    }
    return e;
}

Element* Element::clone(Element* newParent) const {
    CloneContext ctx;
    // The earlier context is put back on both the normal and the throwing path; otherwise active()
    // would keep pointing at this function's local ctx.
    auto* previous = CloneContext::active();
    CloneContext::active() = &ctx;
    std::unique_ptr<Element> tree;
    try {
        tree = cloneTree(ctx);
    } catch (...) {
        CloneContext::active() = previous;
        throw;
    }
    CloneContext::active() = previous;
    // Waits until the whole tree is copied, since a reference may point at an element or component
    // copied later than its holder.
    for (auto* r : ctx.refs) r->remap(ctx.map);

    Element* raw = tree.get();
    Scene* s = newParent ? newParent->scene_ : scene_;
    // A tree outside any scene (a template) is copied into the running one.
    if (!s && Engine::current()) s = &Engine::current()->scene();
    if (!s) throw std::logic_error("Element::clone: there is no scene to copy " + name + " into");
    raw->parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(tree));
    else
        s->roots_.push_back(std::move(tree));
    raw->setSceneRecursive(s);
    // Components are registered before activity is propagated, so the engine knows them by the
    // time OnEnable runs.
    if (auto* eng = Engine::current())
        raw->visit([&](Element& e) {
            for (auto& c : e.components_) eng->registerComponent(c.get());
            return true;
        });
    raw->propagateActive(newParent ? newParent->activeInHierarchy_ : true);
    return raw;
}

void Element::destroy() {
    if (!alive()) return;
    markDestroyed();
}

// Works from the leaves up: children go first, then this element's components, so OnDisable and
// OnDestroy run while their own element still reads as alive.
void Element::markDestroyed() {
    for (auto& ch : children_)
        if (ch->alive()) ch->markDestroyed();
    for (auto& c : components_)
        if (c->alive()) c->destroy();
    markDead();
}

// Under an inactive parent only the element's own flag changes; it takes effect when the parent
// becomes active.
void Element::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // An element outside any scene (a template's tree) is never active in the hierarchy.
    propagateActive(parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
}

// Components are notified only when the element's effective state changes, and that state is
// stored first so callbacks already see it. The index loops allow callbacks to add components or
// children, which may reallocate the vectors.
void Element::propagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && alive();
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        auto* eng = Engine::current();
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->alive()) continue;
            // Comes before the enabled test, so the engine hears of disabled components too.
            if (!now && eng) eng->componentDeactivated(c);
            // enabledNotified_ records the last call sent, which prevents two OnEnable or two
            // OnDisable calls in a row from here.
            if (!c->enabled || c->enabledNotified_ == now) continue;
            c->enabledNotified_ = now;
            try {
                if (now)
                    c->OnEnable();
                else
                    c->OnDisable();
            } catch (const std::exception& ex) {
                if (eng) eng->reportError(c->typeName() + (now ? ".OnEnable" : ".OnDisable"), ex);
            }
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagateActive(activeInHierarchy_);
}

void Element::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before registration and OnEnable, so both can already reach the element.
    raw->element_ = this;
    components_.push_back(std::move(c));
    // Components of a tree outside any scene never run; a copy made into a scene registers its own.
    if (scene_)
        if (auto* eng = Engine::current()) eng->registerComponent(raw);
    if (activeInHierarchy_ && raw->enabled) {
        raw->enabledNotified_ = true;
        raw->OnEnable();
    }
}

// --- rectangle ---

void Element::setOffsetMin(Vec2 v) {
    // Moves the lower-left edges and leaves the upper-right ones in place. With pivot 0.5, size
    // 100 and position 0, the offsets are -50 and 50; setting the minimum to -30 gives d = 20,
    // size 80 and position 10, so the maximum is still 50.
    Vec2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += d.scaled(Vec2(1, 1) - pivot);
}

void Element::setOffsetMax(Vec2 v) {
    // The mirror case: size grows by d and the pivot's share of d goes to the position, which
    // keeps offsetMin where it was.
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += d.scaled(pivot);
}

void Element::stretch(Vec2 offMin, Vec2 offMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    // With position and size delta at zero both offsets are zero, and each setter then moves only
    // its own edges. Offsets of 10 and -10 end as a size delta of -20, an inset of 10 on every
    // side.
    sizeDelta = {0, 0};
    setOffsetMin(offMin);
    setOffsetMax(offMax);
}

void Element::place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint) {
    // Equal anchors take nothing from the parent's size, so sizeDelta becomes the actual size.
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    anchoredPosition = position;
    sizeDelta = size;
}

Rect Element::parentLocalRect() const {
    if (parent_) return parent_->localRect();
    // For a root the canvas stands in as parent, with its origin at the corner; a parent element's
    // rectangle is relative to that parent's pivot.
    Vec2 s = Canvas::size();
    return {0, 0, s.x, s.y};
}

Affine2 Element::parentWorldMatrix() const {
    if (parent_) return parent_->worldMatrix();
    // The canvas scale enters once, at the root, and so turns every matrix below it into screen
    // pixels.
    float f = Canvas::scaleFactor();
    return Affine2::scale({f, f});
}

Vec2 Element::size() const {
    Rect pr = parentLocalRect();
    // The anchors' share of the parent plus a fixed part: anchors 0.25 and 0.75 in a parent 400
    // wide with a delta of 20 give 220.
    return (anchorMax - anchorMin).scaled(pr.size()) + sizeDelta;
}

Rect Element::localRect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 Element::localPosition() const {
    Rect pr = parentLocalRect();
    // Anchors become points in the parent's units, and the pivot picks a point between them. In a
    // parent 400 wide with pivot 0.5, anchors 0.25 and 0.75 lie at -100 and 100, so pivot 0.5
    // gives 0 and an anchoredPosition of 10 gives 10.
    Vec2 amin = pr.min() + anchorMin.scaled(pr.size());
    Vec2 amax = pr.min() + anchorMax.scaled(pr.size());
    return amin + (amax - amin).scaled(pivot) + anchoredPosition;
}

// anchoredPosition is added unscaled in localPosition(), so adding the difference lands exactly on
// p, whatever the anchors.
void Element::setLocalPosition(Vec2 p) { anchoredPosition += p - localPosition(); }

Affine2 Element::worldMatrix() const {
    // A point is scaled first, then rotated, then moved into the parent's space. Local zero is the
    // pivot, so both scale and rotation act about it.
    Affine2 m = parentWorldMatrix() * Affine2::translate(localPosition());
    if (rotationDegrees != 0) m = m * Affine2::rotateDegrees(rotationDegrees);
    return m * Affine2::scale({localScale.x, localScale.y});
}

Vec2 Element::position() const { return worldMatrix().apply({0, 0}); }

void Element::setPosition(Vec2 world) { setLocalPosition(parentWorldMatrix().inverse().apply(world)); }

Vec2 Element::lossyScale() const {
    Affine2 m = worldMatrix();
    // Axis lengths are never negative, so mirroring does not show in the result.
    return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}

std::array<Vec2, 4> Element::worldCorners() const {
    Affine2 m = worldMatrix();
    Rect r = localRect();
    return {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height}),
            m.apply({r.x + r.width, r.y})};
}

Rect Element::worldRect() const {
    auto c = worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // All four corners are compared because rotation or mirroring can make any of them the extreme
    // one.
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Element::containsScreenPoint(Vec2 p) const {
    Affine2 m = worldMatrix();
    // An element scaled to nothing has no inverse matrix and contains no point.
    if (std::fabs(m.determinant()) < 1e-12f) return false;
    // Testing in local space follows the rotated shape itself, where worldRect() would also take
    // in the empty corners of its bounding box.
    return localRect().contains(m.inverse().apply(p));
}

}  // namespace cb

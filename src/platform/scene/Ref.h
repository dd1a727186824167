#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Object.h"

namespace cb {

// Thrown when a component uses an empty reference; the engine catches it at the frame's
// boundary and logs it, like any other failure inside a handler.
struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RefBase;

// While an element tree is cloned, references copied along are collected so that the ones
// pointing inside the copied tree can be pointed at the copies.
class CloneContext {
public:
    std::unordered_map<const Object*, Object*> map;
    std::vector<RefBase*> refs;
    static CloneContext*& active() {
        static thread_local CloneContext* c = nullptr;
        return c;
    }
};

class RefBase {
public:
    virtual ~RefBase() = default;
    virtual void remap(const std::unordered_map<const Object*, Object*>& map) = 0;
};

// A reference from one component to another element or component. Reads as empty once
// the target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { assign(p); }
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { track(); }
    Ref& operator=(const Ref& o) {
        ptr_ = o.ptr_;
        life_ = o.life_;
        return *this;
    }
    Ref& operator=(T* p) {
        assign(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        assign(nullptr);
        return *this;
    }

    T* get() const {
        auto l = life_.lock();
        return (l && l->alive) ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReference("reference to a missing or destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    void remap(const std::unordered_map<const Object*, Object*>& map) override {
        if (!ptr_) return;
        auto it = map.find(static_cast<const Object*>(ptr_));
        if (it != map.end()) assign(dynamic_cast<T*>(it->second));
    }

private:
    void assign(T* p) {
        ptr_ = p;
        life_ = p ? std::weak_ptr<Object::Life>(static_cast<const Object*>(p)->life()) : std::weak_ptr<Object::Life>();
    }
    void track() {
        if (auto* c = CloneContext::active()) c->refs.push_back(this);
    }
    T* ptr_ = nullptr;
    std::weak_ptr<Object::Life> life_;
};

}  // namespace cb

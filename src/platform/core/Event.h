#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace cb {

// A UI event. Persistent listeners are part of the scene's wiring and survive
// RemoveAllListeners; run-time listeners added with AddListener do not.
// A copy (a cloned component's event) takes the persistent listeners only: run-time ones
// belong to whoever added them to the original. A move keeps them all.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) : listeners_(other.persistentEntries()) {}
    Event& operator=(const Event& other) {
        if (this != &other) listeners_ = other.persistentEntries();
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    void AddListener(Listener f) { listeners_.push_back({std::move(f), false}); }
    void AddPersistentListener(Listener f) { listeners_.push_back({std::move(f), true}); }
    void RemoveAllListeners() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.persistent; });
    }
    size_t listenerCount() const { return listeners_.size(); }
    size_t persistentListenerCount() const {
        return size_t(std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return e.persistent; }));
    }

    // Listeners added or removed while invoking take effect from the next invocation.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& e : copy) e.f(args...);
    }

private:
    struct Entry {
        Listener f;
        bool persistent;
    };
    std::vector<Entry> persistentEntries() const {
        std::vector<Entry> out;
        for (auto& e : listeners_)
            if (e.persistent) out.push_back(e);
        return out;
    }
    std::vector<Entry> listeners_;
};

}  // namespace cb

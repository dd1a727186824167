#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace cb {

// A UI event. Persistent listeners are part of the scene's wiring and survive
// RemoveAllListeners; run-time listeners added with AddListener do not.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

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
    std::vector<Entry> listeners_;
};

}  // namespace cb

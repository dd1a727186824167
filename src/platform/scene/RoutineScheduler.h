#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/scene/Object.h"

namespace cb {

class Component;

// Runs the waiting routines of the scene's components.
class RoutineScheduler {
public:
    // Runs the routine to its first wait; returns its id (0 when it ended at once or failed).
    uint64_t start(Routine r, Component* owner);
    // Resumes every routine whose wait is over (waits begun this frame are checked next frame).
    void step();
    void stop(uint64_t id);
    void stopOwner(const Component* owner);
    void clear();
    size_t count() const { return entries_.size(); }

private:
    struct Entry {
        uint64_t id;
        Routine routine;
        Component* owner;
        std::weak_ptr<Object::Life> ownerLife;
        int64_t waitFrame;
        bool stopped = false;
    };
    bool runOnce(Entry& e);
    bool ownerRunning(const Entry& e) const;
    void prune();
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace cb

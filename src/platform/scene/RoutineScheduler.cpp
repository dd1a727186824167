/*
 * Keeps started routines and resumes them once per frame when their wait is over and their owner
 * is alive and active. Stopping a routine only sets a flag; prune() frees flagged entries, and
 * only while no routine is being resumed. That lets a routine stop itself, stop others or start
 * new ones from inside its own code.
 */
#include "platform/scene/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Element.h"

namespace cb {

bool RoutineScheduler::ownerRunning(const Entry& e) const {
    // The token is checked first, because owner is a raw pointer that may outlive its component.
    auto life = e.ownerLife.lock();
    return life && life->alive && e.owner->element() && e.owner->element()->activeInHierarchy();
}

bool RoutineScheduler::runOnce(Entry& e) {
    // Counts nested resumes. If routine A starts B, depth goes 1, 2 and back to 1, so the prune()
    // at the end of B's start() does nothing and A's frame survives.
    ++depth_;
    try {
        e.routine.resume();
    } catch (const std::exception& ex) {
        --depth_;
        Log::debug("Routine of " + e.owner->typeName() + " on '" + e.owner->element()->name + "' failed: " + ex.what());
        return false;
    } catch (...) {
        --depth_;
        Log::debug("Routine of " + e.owner->typeName() + " failed");
        return false;
    }
    --depth_;
    return !e.routine.done();
}

uint64_t RoutineScheduler::start(Routine r, Component* owner) {
    if (!r.valid() || !owner) return 0;
    auto e = std::make_unique<Entry>(Entry{nextId_++, std::move(r), owner, owner->life(), Time::frameCount()});
    if (!ownerRunning(*e)) {
        Log::debug("Coroutine couldn't be started because the game object '" +
                   (owner->element() ? owner->element()->name : std::string()) + "' is inactive!");
        return 0;
    }
    uint64_t id = e->id;
    // Entries are held by pointer, so raw stays valid when the routine starts others and the
    // vector grows.
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    if (!runOnce(*raw)) raw->stopped = true;
    raw->waitFrame = Time::frameCount();
    // prune() frees a routine that has already ended: read what is needed before.
    const bool stopped = raw->stopped;
    prune();
    return stopped ? 0 : id;
}

void RoutineScheduler::step() {
    // Routines started during this pass have already run to their first wait and are left for the
    // next frame.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e->stopped) continue;
        // An inactive owner ends its routine for good; activating it again does not resume it.
        if (!ownerRunning(*e)) {
            e->stopped = true;
            continue;
        }
        // A wait begun in frame 10 is skipped by the step of frame 10 and first checked in frame
        // 11.
        if (Time::frameCount() <= e->waitFrame || !e->routine.ready()) continue;
        if (!runOnce(*e)) e->stopped = true;
        e->waitFrame = Time::frameCount();
    }
    prune();
}

void RoutineScheduler::prune() {
    // A routine may stop itself or its owner while it runs; its frame is freed only here.
    if (depth_ > 0) return;
    std::erase_if(entries_, [](auto& e) { return e->stopped; });
}

void RoutineScheduler::stop(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) e->stopped = true;
    prune();
}

void RoutineScheduler::stopOwner(const Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    prune();
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) e->stopped = true;
    prune();
}

}  // namespace cb

#pragma once
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Time.h"

namespace cb {

// Waits a routine can co_await.
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
// Anything that can tell when it is finished (a web request, say) can be awaited.
template <class T>
concept DoneAwaitable = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};

// A waiting routine: a coroutine that the engine resumes on the main thread, after the
// updates of the frame in which its wait ends. Started with Component::StartCoroutine.
class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            double end = Time::time() + w.seconds;
            ready = [end] { return Time::time() >= end - 1e-9; };
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            ready = std::move(w.predicate);
            return {};
        }
        template <DoneAwaitable T>
        std::suspend_always await_transform(T& t) {
            ready = [&t] { return bool(t.isDone()); };
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    // The wait it is suspended on is over (always true before its first run).
    bool ready() const { return h_ && (!h_.promise().ready || h_.promise().ready()); }
    // Runs to the next wait; rethrows what the routine threw.
    void resume() {
        if (!h_ || h_.done()) return;
        h_.promise().ready = nullptr;
        h_.resume();
        if (auto e = std::exchange(h_.promise().error, nullptr)) std::rethrow_exception(e);
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    std::coroutine_handle<promise_type> h_;
};

}  // namespace cb

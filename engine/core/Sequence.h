#pragma once

#include <exception>
#include <utility>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Coroutine.h"

namespace engine {

// What a suspended sequence waits for.
enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Operation };

// A timed sequence: a coroutine started by name on a component with Component::StartSequence.
// Its first step runs at once; `co_await WaitSeconds{2}`, `co_await NextFrame{}`,
// `co_await EndOfFrame{}` or `co_await WaitFor{operation}` suspend it.
class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitSeconds = 0;
        AsyncOperationPtr operation;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Destroy(); }

    Handle handle() const { return handle_; }
    bool Done() const { return !handle_ || handle_.done(); }

private:
    void Destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (paused while the time scale is 0).
struct WaitSeconds : detail::WaitBase {
    double seconds = 0;
    explicit WaitSeconds(double s) : seconds(s) {}
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().waitSeconds = seconds;
    }
};

// Resumes in the next frame's sequence phase.
struct NextFrame : detail::WaitBase {
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
    }
};

// Resumes at the end of this frame, after rendering.
struct EndOfFrame : detail::WaitBase {
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
    }
};

// Resumes in the first sequence phase after the operation is done.
struct WaitFor : detail::WaitBase {
    AsyncOperationPtr operation;
    explicit WaitFor(AsyncOperationPtr op) : operation(std::move(op)) {}
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::Operation;
        h.promise().operation = operation;
    }
};

}  // namespace engine

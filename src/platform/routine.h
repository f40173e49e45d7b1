// Timed routines: C++20 coroutines a component starts, which wait in game
// seconds, real seconds or one frame between their steps.
//
//   Routine Blink() {
//       for (;;) {
//           co_await WaitForSeconds(0.5);
//           ...
//       }
//   }
//   RoutineId id = StartRoutine(Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

// A timed routine: a coroutine that a component starts. It runs at once up
// to its first wait and is resumed by the frame loop when the wait is over.
class Routine {
public:
    enum class Wait { None, GameSeconds, RealSeconds, Frame };
    struct promise_type {
        Wait wait = Wait::None;
        double amount = 0;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {
struct RoutineWait {
    Routine::Wait wait;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = wait;
        h.promise().amount = amount;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await WaitForSeconds(1): resume once one more second of game time has passed.
[[nodiscard]] inline detail::RoutineWait WaitForSeconds(double s) {
    return {Routine::Wait::GameSeconds, s};
}
// co_await WaitForSecondsRealtime(1): the same on unscaled time.
[[nodiscard]] inline detail::RoutineWait WaitForSecondsRealtime(double s) {
    return {Routine::Wait::RealSeconds, s};
}
// co_await NextFrame(): resume in the next frame.
[[nodiscard]] inline detail::RoutineWait NextFrame() { return {Routine::Wait::Frame, 0}; }

using RoutineId = std::uint64_t;  // 0 is "no routine"
using InvokeId = std::uint64_t;   // 0 is "no call"

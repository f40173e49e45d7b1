// Tweening: move or scale a transform to a value over a duration, with a
// start delay, an easing and a completion action; delayed calls; a plain
// float tween. Tweens run in the late stage of the frame (after scheduled
// calls), on game time or, when asked, on real time.
//
//   Tween::MoveLocal(icon, target, 0.6f).SetDelay(0.2f).OnComplete([this] { ... });
//   Tween::ScaleTo(dot, {1.1f, 1.1f, 1.1f}, 0.35f).SetDelay(1).SetEase(Ease::InOutBack);
//   Tween::DelayedCall(1.5f, [] { ... }).SetLink(gameObject);
//
// The start value is taken when the tween starts moving (after its delay). At
// its end the target is set exactly to the end value, then the completion
// action runs once. A tween whose target object (or link) has been removed is
// killed without its action. A scene load kills every tween whose target or
// link did not survive it, and every unlinked delayed call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/world.h"

enum class Ease {
    Linear,
    OutQuad,  // the default
    InQuad,
    InOutQuad,
    OutBack,    // overshoots at the end
    InOutBack,  // overshoots at both ends
};

// The eased progress for a linear progress t in [0, 1]; exactly 0 at 0 and 1 at 1.
[[nodiscard]] float EaseValue(Ease ease, float t);

namespace detail {
struct TweenState;
}

// A handle to a running tween: configure it right after creation, kill it
// later. Safe to keep after the tween has ended (it then does nothing).
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& OnComplete(std::function<void()> action);
    // Runs on unscaled (real) time instead of game time.
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);
    // Kills the tween as well when `obj` is removed.
    TweenHandle& SetLink(GameObject* obj);
    // Stops the tween where it is; with `complete`, jumps to the end value and runs the action.
    void Kill(bool complete = false);
    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] std::uint64_t Id() const { return id_; }

private:
    friend struct detail::TweenState;
    TweenHandle(std::weak_ptr<detail::TweenState> s, std::uint64_t id)
        : state_(std::move(s)), id_(id) {}
    std::weak_ptr<detail::TweenState> state_;
    std::uint64_t id_ = 0;
};

// The tweens of the current world. A null target gives an inactive handle and an error line.
namespace Tween {
// Local position to `to`.
TweenHandle MoveLocal(Transform* target, Vec3 to, float duration);
// World position to `to`.
TweenHandle Move(Transform* target, Vec3 to, float duration);
// Local scale to `to`.
TweenHandle ScaleTo(Transform* target, Vec3 to, float duration);
// Calls `setter` each frame with a value running from `from` to `to`.
TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter);
// Runs `action` once after `seconds`; on real time unless `ignoreTimeScale` is false.
TweenHandle DelayedCall(float seconds, std::function<void()> action, bool ignoreTimeScale = true);
// Kills every tween on `target` (its move and scale tweens); returns how many.
int Kill(Transform* target, bool complete = false);
void KillAll();
// Tweens not yet ended (delayed calls included).
[[nodiscard]] int ActiveCount();
}  // namespace Tween

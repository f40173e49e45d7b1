// The global layer collision matrix behind Physics2D::IgnoreLayerCollision.
#pragma once

#include <cstdint>

#include "platform/physics.h"

namespace physics_layers {
[[nodiscard]] inline bool Valid(int layer) {
    return layer >= 0 && layer < Physics2D::kLayerCount;
}
// The layer a collider collides as: out-of-range layers count as 0.
[[nodiscard]] inline int InRange(int layer) {
    return Valid(layer) ? layer : 0;
}
// Whether objects on these layers pass through each other (out-of-range layers count as 0).
[[nodiscard]] bool Ignored(int a, int b);
// Bumped on every change, so that each world refilters its contacts.
[[nodiscard]] std::uint64_t Generation();
}  // namespace physics_layers

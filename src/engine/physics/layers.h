// The global layer collision matrix behind Physics2D::IgnoreLayerCollision.
#pragma once

#include <cstdint>

namespace physics_layers {
// Whether objects on these layers pass through each other (out-of-range layers count as 0).
[[nodiscard]] bool Ignored(int a, int b);
// Bumped on every change, so that each world refilters its contacts.
[[nodiscard]] std::uint64_t Generation();
}  // namespace physics_layers

// The look of a bullet or rocket by its final damage: `sprites[damage]`
// where the list reaches that far; otherwise the template's own sprite stays.
#pragma once

#include <vector>

#include "platform/sprites.h"

inline void ShowLookForDamage(SpriteRenderer* renderer, const std::vector<Sprite>& sprites,
                              int damage) {
    if (!renderer || damage < 0 || static_cast<std::size_t>(damage) >= sprites.size()) return;
    if (const Sprite& s = sprites[static_cast<std::size_t>(damage)]) renderer->sprite = s;
}

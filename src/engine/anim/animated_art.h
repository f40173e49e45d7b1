// What an animator's clips may put on screen, for a scene's preparation
// (the renderer gets the rasters of every frame ready as the scene loads).
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/sprites.h"

struct AnimatedArt {
    std::string path;            // the object animated, from the animator's ("" itself)
    std::vector<Sprite> frames;  // the sprites a frame track shows on its renderer
    // The smallest and largest local scale a scale track gives it (0: no
    // such track), and whether those are offsets from the scale it rests at.
    float minScale = 0, maxScale = 0;
    bool relativeScale = false;
};

// Every object the clips of `controller` animate, once each.
[[nodiscard]] std::vector<AnimatedArt> AnimatedArtOf(const AnimatorController& controller);

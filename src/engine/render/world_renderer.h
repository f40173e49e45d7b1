// Draws a world: the main camera's background, the sprite renderers of active
// objects in sorting order, then the engine systems that are draw layers.
#pragma once

#include "engine/render/painter.h"

// Draws `world` onto `painter` as the main camera sees it. Without a camera
// the view is cleared to black and only the draw layers are drawn.
void RenderWorld(World& world, Painter& painter);

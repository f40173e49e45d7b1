// Draws a world: the main camera's background, the sprite renderers of active
// objects in sorting order, then the engine systems that are draw layers.
// Whatever a scene can draw is got ready as it loads (see PrepareScene).
#pragma once

#include "engine/render/painter.h"

// Draws `world` onto `painter` as the main camera sees it. Without a camera
// the view is cleared to black and only the draw layers are drawn. From
// then on the painter gets the world's scenes ready as they load.
void RenderWorld(World& world, Painter& painter);

// Hands `painter` everything the loaded scene of `world` can draw: every
// sprite renderer's art at the size it is drawn, inactive objects
// included, that of the templates it can spawn, every frame and the largest
// scale of their animations, and what the draw layers can show (the
// interface's hidden panels too).
void PrepareScene(World& world, Painter& painter);

// What the window shows while the game is paused on focus loss: the last
// frame of the game, dimmed, under "已暂停".
#pragma once

class Painter;

// Draws the overlay over whatever the painter already holds.
void DrawPauseOverlay(Painter& painter);

// The program's modes, shared by main() and the tests that start them in-process.
#pragma once

#include "app/options.h"

class World;

// Sets up the services (saved data, host, random seed) and runs the mode the
// options name; returns the process exit code.
int RunProgram(const Options& opts);

// The modes, each on a world whose services are set up.
int RunHeadless(World& world, const Options& opts);
int RunAutomation(World& world, const Options& opts);
// The bot through opts.soak levels, checking the world's census after each load.
int RunSoak(World& world, const Options& opts);
// Provided by the window and offscreen drivers.
int RunWindow(World& world, const Options& opts);
int RunOffscreen(World& world, const Options& opts);
namespace Replay {
class Player;
}
// A replay in the window, at the pace it was recorded; 0 matched, 3 diverged.
int RunWindowReplay(World& world, const Options& opts, Replay::Player& player);

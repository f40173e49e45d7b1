// The world's scheduler: timed routines and scheduled calls, the entries it
// keeps for them, and the tolerance with which their times fall due.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/world.h"

// A time is due when the clock is within this of it (sums of frame times
// drift by far less).
inline constexpr double kTimeEpsilon = 1e-6;

struct World::RoutineEntry {
    RoutineId id = 0;
    Routine::Handle h;
    Component* owner = nullptr;
    std::weak_ptr<void> ownerToken;
    Routine::Wait wait = Routine::Wait::None;
    double resumeAt = 0;
    std::int64_t minFrame = 0;
    bool stopped = false;  // stop requested while it ran
    bool running = false;  // inside resume(), possibly below a routine it started
    bool done = false;
};

struct World::InvokeEntry {
    InvokeId id = 0;
    Component* owner = nullptr;
    std::weak_ptr<void> ownerToken;
    std::function<void()> fn;
    double at = 0;
    float rate = 0;
    bool repeating = false;
    bool real = false;
    bool cancelled = false;
};

// Runs a component hook; an exception it throws becomes an error line.
template <class F>
void World::Guarded(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in ") + c->TypeName() + "." + hook + " on \"" +
                   c->transform->Path() + "\": " + e.what());
    } catch (...) {
        Log::Error(std::string("exception in ") + c->TypeName() + "." + hook + " on \"" +
                   c->transform->Path() + "\"");
    }
}

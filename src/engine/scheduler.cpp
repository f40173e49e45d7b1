// The world's scheduler: timed routines (resumed after the frame's updates)
// and scheduled calls on game or real time.
#include "engine/scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"

// ---------------------------------------------------------------- routines

RoutineId Component::StartRoutine(Routine r) { return GetWorld().StartRoutine(this, std::move(r)); }

// Takes over the coroutine frame from r and runs it at once, up to its first wait, before
// returning. A result of 0 means it was not started; a routine that already ended in that first
// step still returns its id.
RoutineId World::StartRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return 0;
    if (!owner->live_ || !owner->gameObject->activeInHierarchy_ || owner->IsDestroyed()) {
        Log::Warning(std::string("routine of ") + owner->TypeName() + " on \"" + owner->transform->Path() +
                     "\" not started: its object is inactive");
        // Release took the frame out of r, so a refused routine must be destroyed by hand here.
        h.destroy();
        return 0;
    }
    owner->hadRoutine_ = true;
    // Entries are allocated one by one, so a reference to one stays valid when a routine starts
    // another and the vector grows.
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextId_++;
    e->h = h;
    e->owner = owner;
    e->ownerToken = owner->LifeToken();
    RoutineEntry* ep = e.get();
    routines_.push_back(std::move(e));
    RoutineId id = ep->id;
    StepRoutine(*ep);
    return id;
}

// Resumes the routine once, then either destroys its frame (finished, failed or stopped) and
// returns false, or records what it waits for and returns true. Finished entries are just marked
// done; ResumeRoutines erases them.
bool World::StepRoutine(RoutineEntry& e) {
    // Routines nest when one starts another, so the outer one is put back afterwards.
    RoutineEntry* prev = runningRoutine_;
    runningRoutine_ = &e;
    // Cleared so that a suspension which sets no wait can be recognized below.
    e.h.promise().wait = Routine::Wait::None;
    e.running = true;
    e.h.resume();
    e.running = false;
    runningRoutine_ = prev;
    if (e.h.done() || e.stopped) {
        if (e.h.done() && e.h.promise().error) {
            try {
                std::rethrow_exception(e.h.promise().error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("exception in a routine: ") + ex.what());
            } catch (...) {
                Log::Error("exception in a routine");
            }
        }
        e.h.destroy();
        e.h = {};
        e.done = true;
        return false;
    }
    auto& p = e.h.promise();
    e.wait = p.wait;
    // Not before the next frame, even for a wait of 0 seconds. A routine started in frame 10 is
    // thus not resumed a second time by ResumeRoutines in frame 10.
    e.minFrame = timing_.frameCount + 1;
    if (p.wait == Routine::Wait::GameSeconds) e.resumeAt = timing_.time + p.amount;
    if (p.wait == Routine::Wait::RealSeconds) e.resumeAt = timing_.unscaledTime + p.amount;
    if (p.wait == Routine::Wait::None) e.wait = Routine::Wait::Frame;  // a bare co_await of something else
    return true;
}

void Component::StopRoutine(RoutineId id) {
    if (id == 0) return;
    World& w = GetWorld();
    for (auto& e : w.routines_) {
        // A done entry has no frame left to destroy, but may remain in the list until the next
        // cleanup.
        if (e->id != id || e->done) continue;
        if (e->running) {  // never destroy a frame that is executing; it ends at its next wait
            e->stopped = true;
        } else {
            e->h.destroy();
            e->h = {};
            e->done = true;
        }
    }
}

void Component::StopAllRoutines() { GetWorld().StopRoutinesOf(this); }

// Same rule as StopRoutine, for the routines of one component: a suspended frame is destroyed now,
// a running one is flagged and StepRoutine destroys it.
void World::StopRoutinesOf(const Component* c) {
    if (!c->hadRoutine_) return;  // most components never start one: removing them stays linear
    for (auto& e : routines_) {
        if (e->done || e->owner != c) continue;
        if (e->running) {
            e->stopped = true;
        } else {
            e->h.destroy();
            e->h = {};
            e->done = true;
        }
    }
}

void World::ResumeRoutines() {
    // Routines started during this pass are appended past n and have already had their first step.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.done) continue;
        // The token tells that the owner is gone without touching the owner pointer, which may
        // dangle by then.
        if (e.ownerToken.expired()) {
            e.h.destroy();
            e.h = {};
            e.done = true;
            continue;
        }
        if (timing_.frameCount < e.minFrame) continue;
        bool due = false;
        switch (e.wait) {
            case Routine::Wait::Frame:
            case Routine::Wait::None: due = true; break;
            case Routine::Wait::GameSeconds: due = timing_.time + kTimeEpsilon >= e.resumeAt; break;
            case Routine::Wait::RealSeconds: due = timing_.unscaledTime + kTimeEpsilon >= e.resumeAt; break;
        }
        if (due) StepRoutine(e);
    }
    // Erasing waits until the loop is over, because the loop works by index.
    std::erase_if(routines_, [](auto& e) { return e->done; });
}

// ---------------------------------------------------------- scheduled calls

InvokeId Component::Invoke(std::function<void()> fn, float delay) {
    World& w = GetWorld();
    World::InvokeEntry e;
    e.id = w.nextId_++;
    e.owner = this;
    e.ownerToken = LifeToken();
    e.fn = std::move(fn);
    // A negative delay counts as 0, and so does NaN, since std::max keeps its first argument when
    // the comparison fails.
    e.at = w.timing_.time + std::max(0.0f, delay);
    w.invokes_.push_back(std::move(e));
    return w.invokes_.back().id;
}

InvokeId Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
    // Written as a negation so that NaN is refused too. With a rate of 0 the due time would never
    // advance.
    if (!(rate > 0)) {
        Log::Error(std::string("InvokeRepeating on ") + TypeName() + ": the rate must be positive");
        return 0;
    }
    InvokeId id = Invoke(std::move(fn), delay);
    // Invoke has just appended the entry, so it is the last one.
    auto& e = GetWorld().invokes_.back();
    e.repeating = true;
    e.rate = rate;
    return id;
}

InvokeId Component::InvokeRealtime(std::function<void()> fn, float delay) {
    InvokeId id = Invoke(std::move(fn), 0);
    World& w = GetWorld();
    auto& e = w.invokes_.back();
    e.real = true;
    // Replaces the game-time due time that Invoke computed; the two clocks must not be mixed.
    e.at = w.timing_.unscaledTime + std::max(0.0f, delay);
    return id;
}

// Marks without erasing, since a scheduled call may cancel while RunInvokes is walking the vector
// by index.
void Component::CancelInvoke(InvokeId id) {
    for (auto& e : GetWorld().invokes_)
        if (e.id == id) e.cancelled = true;
}

void Component::CancelAllInvokes() {
    for (auto& e : GetWorld().invokes_)
        if (e.owner == this) e.cancelled = true;
}

void World::RunInvokes() {
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) continue;
        if (invokes_[i].ownerToken.expired()) {
            invokes_[i].cancelled = true;
            continue;
        }
        // Catch up on missed repeats, but never spin on a huge backlog.
        for (int guard = 0; guard < 100; ++guard) {
            // Fetched anew on each pass: the previous call may have moved the vector or cancelled
            // this entry.
            InvokeEntry& e = invokes_[i];
            double now = e.real ? timing_.unscaledTime : timing_.time;
            if (e.cancelled || e.ownerToken.expired() || now + kTimeEpsilon < e.at) break;
            auto fn = e.fn;  // the call may add entries and move the vector
            Component* owner = e.owner;
            if (e.repeating) {
                // Counts from the due time, not from now, so repeats keep their rhythm. Due at 1.0
                // with rate 0.5 and the clock at 2.2, it runs for 1.0, 1.5 and 2.0 and is next due
                // at 2.5.
                e.at += e.rate;
            } else {
                e.cancelled = true;
            }
            Guarded(owner, "scheduled call", fn);
            if (!invokes_[i].repeating) break;
        }
    }
    std::erase_if(invokes_, [](auto& e) { return e.cancelled; });
}

// The tween runner: an engine system in the late stage of the frame that
// advances every tween of its world on game or real time.
#include <algorithm>
#include <cmath>

#include "platform/tween.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// Animates transforms and values over time and runs delayed calls. The Tween functions add an
// entry to the current world's TweenSystem and return a handle, which finds the entry again by id
// through a weak pointer. LateFrame advances the entries, reads the start value when the delay is
// over, applies eased values and finishes those whose time is up. Ending a tween just marks it
// dead; LateFrame erases it later, so lists are not shortened while someone walks them.
enum class Kind { MoveLocal, MoveWorld, Scale, Value, Call };

// One tween. hasTarget and hasLink record that an object was set, which tells a reference whose
// object has gone from one never given. elapsed includes the delay.
struct Entry {
    std::uint64_t id = 0;
    Kind kind = Kind::Call;
    Ref<Transform> target;
    bool hasTarget = false;
    Ref<GameObject> link;
    bool hasLink = false;
    Vec3 from, to;
    float fromValue = 0, toValue = 0;
    std::function<void(float)> setter;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool started = false;
    bool dead = false;
    std::function<void()> onComplete;
};

// Reads the property that the tween drives. The transform kinds need a living target, as it is not
// checked here.
Vec3 Current(const Entry& e) {
    Transform* t = e.target.get();
    switch (e.kind) {
        case Kind::MoveLocal:
            return t->localPosition;
        case Kind::MoveWorld:
            return t->Position();
        case Kind::Scale:
            return t->localScale;
        default:
            return {};
    }
}

}  // namespace

namespace detail {
// Shared between the system, which owns it, and the handles, which hold it weakly and so notice
// when the world's system is gone.
struct TweenState {
    std::vector<Entry> entries;  // in creation order
    std::vector<Entry> added;    // created while the runner ticks
    bool ticking = false;
    std::uint64_t nextId = 1;

    // Searches both lists, so a handle works at once for a tween created during a tick. The
    // pointer is good just until its list next changes.
    Entry* Find(std::uint64_t id) {
        for (auto* list : {&entries, &added})
            for (auto& e : *list)
                if (e.id == id && !e.dead) return &e;
        return nullptr;
    }
    static TweenHandle Handle(const std::shared_ptr<TweenState>& s, std::uint64_t id) {
        return {s, id};
    }
};
}  // namespace detail

namespace {

// A tween with neither target nor link depends on no object and counts as alive.
bool Alive(const Entry& e) {
    if (e.hasTarget && !e.target) return false;
    if (e.hasLink && !e.link) return false;
    return true;
}

// Applies progress u, from 0 to 1. At 1 the exact end value is used, so rounding in the
// interpolation cannot leave the result slightly off.
void ApplyAt(Entry& e, float u) {
    const float k = EaseValue(e.ease, u);
    switch (e.kind) {
        case Kind::MoveLocal:
            e.target->localPosition = u >= 1 ? e.to : Vec3::Lerp(e.from, e.to, k);
            break;
        case Kind::MoveWorld:
            e.target->SetPosition(u >= 1 ? e.to : Vec3::Lerp(e.from, e.to, k));
            break;
        case Kind::Scale:
            e.target->localScale = u >= 1 ? e.to : Vec3::Lerp(e.from, e.to, k);
            break;
        case Kind::Value:
            if (e.setter)
                e.setter(u >= 1 ? e.toValue : e.fromValue + (e.toValue - e.fromValue) * k);
            break;
        case Kind::Call:
            break;
    }
}

void Finish(Entry& e) {
    // Marked first, so that the completion action sees this tween as ended and cannot finish it
    // again through its handle.
    e.dead = true;
    if (!e.started && e.kind != Kind::Call && e.kind != Kind::Value) e.from = Current(e);
    ApplyAt(e, 1);
    // The action is moved to a local and runs last: it may add tweens and so move the entry it
    // came from.
    if (auto fn = std::move(e.onComplete)) fn();
}

}  // namespace

class TweenSystem final : public EngineSystem {
public:
    std::shared_ptr<detail::TweenState> state = std::make_shared<detail::TweenState>();

    void LateFrame(World&, float dt, float unscaledDt) override {
        auto& s = *state;
        s.ticking = true;
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            // Completion actions may add tweens (to `added`), never reallocate `entries`.
            Entry& e = s.entries[i];
            if (e.dead) continue;
            if (!Alive(e)) {
                e.dead = true;
                continue;
            }
            e.elapsed += e.realTime ? unscaledDt : dt;
            // Time since the delay ended. With delay 0.5, duration 2 and elapsed 1.5, active is 1
            // and the progress 0.5, which OutQuad turns into 0.75.
            const double active = static_cast<double>(e.elapsed) - e.delay;
            if (active + 1e-6 < 0) continue;
            // The start is read when the delay ends, not at creation, so a target moved in the
            // meantime continues from where it is.
            if (!e.started) {
                e.started = true;
                if (e.kind != Kind::Call && e.kind != Kind::Value) e.from = Current(e);
            }
            // The duration test comes first and keeps a zero duration away from the division
            // below; such a tween ends on its first active tick.
            if (e.duration <= 0 || active + 1e-6 >= e.duration) {
                Finish(s.entries[i]);
                continue;
            }
            ApplyAt(e, static_cast<float>(active / e.duration));
        }
        s.ticking = false;
        // Dead entries go first, then the tweens created during the tick join the list. They get
        // their first time step in the next frame.
        std::erase_if(s.entries, [](const Entry& e) { return e.dead; });
        for (auto& e : s.added)
            if (!e.dead) s.entries.push_back(std::move(e));
        s.added.clear();
    }

    void Count(WorldCensus& c) const override {
        c.tweens += state->entries.size() + state->added.size();
    }

    // Ends tweens whose object has gone and those tied to no object, without their completion
    // actions. A tween whose target and link survive the unload goes on.
    void SceneUnloaded(World&) override {
        for (auto* list : {&state->entries, &state->added})
            for (auto& e : *list)
                if (!Alive(e) || (!e.hasTarget && !e.hasLink)) e.dead = true;
    }
};

// The comma expression makes the registration run as part of initializing this constant.
static const bool kTweenReg =
    (World::RegisterSystem(400, [] { return std::make_unique<TweenSystem>(); }), true);

// Maps progress to an eased fraction and pins both ends to exactly 0 and 1. In between, the Back
// curves leave that range: OutBack at 0.5 gives about 1.09, an overshoot that then settles back.
float EaseValue(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            // Two mirrored halves that meet at 0.5; t = 0.75 gives 1 - 0.25 / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    return t;
}

// ---------------------------------------------------------------- handles

namespace {
// Null when the world's system is gone or the tween has ended, which turns the handle's setters
// into no-ops. The pointer outlives s because the system holds the state as well.
Entry* Lookup(const std::weak_ptr<detail::TweenState>& w, std::uint64_t id) {
    auto s = w.lock();
    return s ? s->Find(id) : nullptr;
}
}  // namespace

// Counts from the tween's creation, not from this call, since elapsed is left as it is. Negative
// and non-finite values become 0.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Entry* e = Lookup(state_, id_))
        e->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0;
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Entry* e = Lookup(state_, id_)) e->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
    if (Entry* e = Lookup(state_, id_)) e->onComplete = std::move(action);
    return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (Entry* e = Lookup(state_, id_)) e->realTime = ignore;
    return *this;
}
// Ties the tween's life to obj in addition to its target: when either is gone, it ends without its
// completion action.
TweenHandle& TweenHandle::SetLink(GameObject* obj) {
    if (Entry* e = Lookup(state_, id_)) {
        e->link = obj;
        e->hasLink = true;
    }
    return *this;
}
// With complete set, jumps to the end value and runs the completion action; otherwise the value
// stays where it is and the action is dropped.
void TweenHandle::Kill(bool complete) {
    Entry* e = Lookup(state_, id_);
    if (!e) return;
    // Finish marks it dead before its action runs; the action may add tweens, so
    // `e` is not touched afterwards.
    if (complete && Alive(*e))
        Finish(*e);
    else
        e->dead = true;
}
bool TweenHandle::IsActive() const {
    Entry* e = Lookup(state_, id_);
    return e && Alive(*e);
}

// ------------------------------------------------------------------ Tween::

namespace {

TweenSystem* System() {
    World* w = World::Current();
    return w ? w->GetSystem<TweenSystem>() : nullptr;
}

// Stores the entry in the current world. A negative or non-finite duration becomes 0, so the tween
// ends on its first active tick.
TweenHandle Add(Entry e, const char* what) {
    TweenSystem* sys = System();
    if (!sys) {
        Log::Error(std::string("Tween::") + what + ": no world");
        return {};
    }
    auto& s = *sys->state;
    e.id = s.nextId++;
    if (!std::isfinite(e.duration) || e.duration < 0) e.duration = 0;
    // Saved before the entry is moved into its list.
    const std::uint64_t id = e.id;
    (s.ticking ? s.added : s.entries).push_back(std::move(e));
    return detail::TweenState::Handle(sys->state, id);
}

TweenHandle AddTransform(Kind kind, Transform* target, Vec3 to, float duration, const char* what) {
    if (!target || target->IsDestroyed()) {
        Log::Error(std::string("Tween::") + what + ": no target");
        return {};
    }
    Entry e;
    e.kind = kind;
    e.target = target;
    e.hasTarget = true;
    e.to = to;
    e.duration = duration;
    return Add(std::move(e), what);
}

}  // namespace

namespace Tween {

TweenHandle MoveLocal(Transform* target, Vec3 to, float duration) {
    return AddTransform(Kind::MoveLocal, target, to, duration, "MoveLocal");
}
TweenHandle Move(Transform* target, Vec3 to, float duration) {
    return AddTransform(Kind::MoveWorld, target, to, duration, "Move");
}
TweenHandle ScaleTo(Transform* target, Vec3 to, float duration) {
    return AddTransform(Kind::Scale, target, to, duration, "ScaleTo");
}

// The setter is first called from LateFrame, not here, and may be empty.
TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter) {
    Entry e;
    e.kind = Kind::Value;
    e.fromValue = from;
    e.toValue = to;
    e.duration = duration;
    e.setter = std::move(setter);
    return Add(std::move(e), "Value");
}

// A tween of zero duration whose delay is the waiting time; the action is its completion action.
// Even with 0 seconds it runs from LateFrame, not inside this call.
TweenHandle DelayedCall(float seconds, std::function<void()> action, bool ignoreTimeScale) {
    Entry e;
    e.kind = Kind::Call;
    e.delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0;
    e.ease = Ease::Linear;
    e.realTime = ignoreTimeScale;
    e.onComplete = std::move(action);
    return Add(std::move(e), "DelayedCall");
}

// Ends the tweens that drive this transform and returns how many there were; tweens merely linked
// to its object are not matched.
int Kill(Transform* target, bool complete) {
    TweenSystem* sys = System();
    if (!sys || !target) return 0;
    int n = 0;
    for (auto* list : {&sys->state->entries, &sys->state->added})
        for (std::size_t i = 0, end = list->size(); i < end; ++i) {
            Entry& e = (*list)[i];
            if (e.dead || !e.hasTarget || e.target.get() != target) continue;
            ++n;
            if (complete && Alive(e))
                Finish(e);  // may add entries: `e` is not used after
            else
                e.dead = true;
        }
    return n;
}

// Ends delayed calls as well, and runs no completion actions.
void KillAll() {
    if (TweenSystem* sys = System())
        for (auto* list : {&sys->state->entries, &sys->state->added})
            for (auto& e : *list) e.dead = true;
}

// Unlike the system's Count, leaves out dead entries not yet erased and those whose object has
// gone.
int ActiveCount() {
    TweenSystem* sys = System();
    if (!sys) return 0;
    int n = 0;
    for (auto* list : {&sys->state->entries, &sys->state->added})
        for (auto& e : *list)
            if (!e.dead && Alive(e)) ++n;
    return n;
}

}  // namespace Tween

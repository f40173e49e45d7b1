// The world: object ownership, lifecycle, the frame loop, routines,
// scheduled calls, removal and lookups.
//
// One frame (World::Frame), in this order:
//   1. host messages (delivered to the handlers their object registered),
//      then platform events of the subsystems
//   2. interface pointer events (down, drag, up)
//   3. Start for every component that has not started
//   4. physics steps at the fixed step (0.02 s) from the accumulator: for
//      each step FixedUpdate of every component, then the physics step, then
//      trigger-enter calls for the contacts that began in it
//   5. Update of every component
//   6. timed routines whose wait is over
//   7. scheduled and repeating calls
//   8. late subsystems (tweens)
//   9. end-of-frame removals (and delayed ones that are due)
//  10. a pending scene load
// Rendering is the driver's business, after Frame returns.
#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
World* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;

std::vector<std::pair<int, World::SystemFactory>>& SystemFactories() {
    static std::vector<std::pair<int, World::SystemFactory>> f;
    return f;
}
}  // namespace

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

// ---------------------------------------------------------- host messages

struct HostMessageQueue::Impl {
    std::mutex mutex;
    std::vector<Message> pending;
};

// The queues of the live Worlds, newest last, for PostToGame.
struct HostMessageQueue::Games {
    std::mutex mutex;
    std::vector<std::shared_ptr<Impl>> live;
};

HostMessageQueue::Games& HostMessageQueue::LiveGames() {
    static Games g;
    return g;
}

HostMessageQueue::HostMessageQueue() : impl_(std::make_shared<Impl>()) {}

bool HostMessageQueue::Post(std::string object, std::string method, std::string text) {
    return PostTo(*impl_, std::move(object), std::move(method), std::move(text));
}

bool HostMessageQueue::PostToGame(std::string object, std::string method, std::string text) {
    std::shared_ptr<Impl> queue;
    {
        Games& g = LiveGames();
        std::lock_guard lock(g.mutex);
        if (!g.live.empty()) queue = g.live.back();
    }
    if (!queue) {
        Log::Error("host message " + method.substr(0, 64) + " to " + object.substr(0, 64) +
                   " dropped: no game is running");
        return false;
    }
    return PostTo(*queue, std::move(object), std::move(method), std::move(text));
}

void HostMessageQueue::AddGame(const HostMessageQueue& queue) {
    Games& g = LiveGames();
    std::lock_guard lock(g.mutex);
    g.live.push_back(queue.impl_);
}

void HostMessageQueue::RemoveGame(const HostMessageQueue& queue) {
    Games& g = LiveGames();
    std::lock_guard lock(g.mutex);
    std::erase(g.live, queue.impl_);
}

bool HostMessageQueue::PostTo(Impl& queue, std::string object, std::string method, std::string text) {
    if (text.size() > kMaxTextBytes || object.size() > kMaxNameBytes ||
        method.size() > kMaxNameBytes) {
        Log::Error("host message " + method.substr(0, 64) + " to " + object.substr(0, 64) +
                   " dropped: oversized (" + std::to_string(text.size()) + " bytes)");
        return false;
    }
    std::lock_guard lock(queue.mutex);
    if (queue.pending.size() >= kMaxPending) {
        Log::Error("host message " + method + " to " + object + " dropped: queue full");
        return false;
    }
    queue.pending.push_back({std::move(object), std::move(method), std::move(text)});
    return true;
}

std::vector<HostMessageQueue::Message> HostMessageQueue::Drain() {
    std::lock_guard lock(impl_->mutex);
    return std::exchange(impl_->pending, {});
}

// ------------------------------------------------------------ world basics

World::World() {
    previousCurrent_ = g_current;
    g_current = this;
    HostMessageQueue::AddGame(hostMessages_);
    auto factories = SystemFactories();
    std::stable_sort(factories.begin(), factories.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, make] : factories) systems_.push_back(make());
}

World::~World() {
    // The host's threads post to the previous game from now on, not to this one.
    HostMessageQueue::RemoveGame(hostMessages_);
    for (GameObject* r : Roots()) DestroyNow(r, false);
    CompactRoots();
    CompactBehaviours();
    FreeGraveyard();
    for (auto& e : routines_)
        if (e->h) e->h.destroy();
    routines_.clear();
    systems_.clear();
    for (auto& o : objects_) o->life_.reset();
    objects_.clear();
    if (g_current == this) g_current = previousCurrent_;
}

World* World::Current() { return g_current; }

void World::RegisterSystem(int order, SystemFactory f) {
    SystemFactories().emplace_back(order, std::move(f));
}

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

GameObject* World::NewObject(std::string name) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(this));
    GameObject* o = obj.get();
    o->name = std::move(name);
    o->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    auto t = std::make_unique<Transform>();
    Transform* tp = t.get();
    o->transform = tp;
    o->AddComponentObject(std::move(t), typeid(Transform));
    return o;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    GameObject* o = NewObject(std::move(name));
    if (parent) {
        o->transform->parent_ = parent;
        parent->children_.push_back(o->transform);
    }
    Commit(o);
    return o;
}

namespace {
// Components without a Start, FixedUpdate or Update of their own are passed
// by in the frame's loops; unregistered types are always visited.
bool Ticks(const Component& c) { return !c.Info() || c.Info()->ticks; }
}  // namespace

void World::MakeLive(GameObject* root) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->live_ = true;
        for (auto& c : o->components_) {
            c->live_ = true;
            behaviours_.push_back(c.get());
            if (Ticks(*c)) ticking_.push_back(c.get());
        }
        for (auto it = o->transform->children_.rbegin(); it != o->transform->children_.rend(); ++it)
            stack.push_back((*it)->gameObject);
    }
    if (!root->transform->parent_) roots_.push_back(root);
    Transform* p = root->transform->parent_;
    root->RefreshActiveInHierarchy(p ? p->gameObject->activeInHierarchy_ : true);
}

void World::Commit(GameObject* root) {
    MakeLive(root);
    ActivateTree(root);
}

void World::EnableHook(Component* c) {
    c->enabledHook_ = true;
    Guarded(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::DisableHook(Component* c) {
    c->enabledHook_ = false;
    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::ActivateTree(GameObject* obj) {
    if (!obj->activeInHierarchy_ || obj->IsDestroyed()) return;
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        if (!obj->activeInHierarchy_) return;  // a hook deactivated it
        Component* c = obj->components_[i].get();
        if (!c->awoken_) {
            c->awoken_ = true;
            Guarded(c, "Awake", [c] { c->Awake(); });
        }
        if (c->enabled_ && !c->enabledHook_ && obj->activeInHierarchy_) EnableHook(c);
    }
    auto children = obj->transform->children_;
    for (Transform* t : children)
        if (t->parent_ == obj->transform) ActivateTree(t->gameObject);
}

void World::DeactivateTree(GameObject* obj) {
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (c->enabledHook_) DisableHook(c);
        StopRoutinesOf(c);
    }
    auto children = obj->transform->children_;
    for (Transform* t : children)
        if (t->parent_ == obj->transform) DeactivateTree(t->gameObject);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = live_ && parentActive && activeSelf_;
    for (Transform* c : transform->children_) c->gameObject->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (!live_) return;
    bool was = activeInHierarchy_;
    Transform* p = transform->parent_;
    RefreshActiveInHierarchy(p ? p->gameObject->activeInHierarchy_ : true);
    if (was && !activeInHierarchy_) world_->DeactivateTree(this);
    if (!was && activeInHierarchy_) world_->ActivateTree(this);
}

Component* GameObject::AddComponentObject(std::unique_ptr<Component> comp, std::type_index type) {
    Component* c = comp.get();
    c->gameObject = this;
    c->transform = transform;
    c->info_ = ComponentRegistry::Get().Find(type);
    components_.push_back(std::move(comp));
    if (live_) {
        c->live_ = true;
        world_->behaviours_.push_back(c);
        if (Ticks(*c)) world_->ticking_.push_back(c);
        if (activeInHierarchy_) {
            c->awoken_ = true;
            world_->Guarded(c, "Awake", [c] { c->Awake(); });
            if (c->enabled_ && activeInHierarchy_ && !c->enabledHook_) world_->EnableHook(c);
        }
    }
    return c;
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const ComponentInfo* info = ComponentRegistry::Get().Find(typeName);
    if (!info || typeName == "Transform") return nullptr;
    return AddComponentObject(info->create(), info->type);
}

// -------------------------------------------------------------- components

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!live_ || !gameObject->ActiveInHierarchy()) return;
    World& w = gameObject->GetWorld();
    if (on && !enabledHook_) w.EnableHook(this);
    if (!on && enabledHook_) w.DisableHook(this);
}

bool Component::IsActiveAndEnabled() const {
    return live_ && enabled_ && awoken_ && gameObject->activeInHierarchy_ && life_;
}

const char* Component::TypeName() const { return info_ ? info_->name.c_str() : "Component"; }
bool Component::CompareTag(std::string_view tag) const { return gameObject->CompareTag(tag); }
World& Component::GetWorld() const { return gameObject->GetWorld(); }

void Component::OnHostMessage(const std::string& method, std::function<void(const std::string&)> handler) {
    gameObject->hostHandlers_.push_back({method, Ref<Component>(this), std::move(handler)});
}

// ---------------------------------------------------------------- routines

RoutineId Component::StartRoutine(Routine r) { return GetWorld().StartRoutine(this, std::move(r)); }

RoutineId World::StartRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return 0;
    if (!owner->live_ || !owner->gameObject->activeInHierarchy_ || owner->IsDestroyed()) {
        Log::Warning(std::string("routine of ") + owner->TypeName() + " on \"" + owner->transform->Path() +
                     "\" not started: its object is inactive");
        h.destroy();
        return 0;
    }
    owner->hadRoutine_ = true;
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

bool World::StepRoutine(RoutineEntry& e) {
    RoutineEntry* prev = runningRoutine_;
    runningRoutine_ = &e;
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
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.done) continue;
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
    e.at = w.timing_.time + std::max(0.0f, delay);
    w.invokes_.push_back(std::move(e));
    return w.invokes_.back().id;
}

InvokeId Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
    if (!(rate > 0)) {
        Log::Error(std::string("InvokeRepeating on ") + TypeName() + ": the rate must be positive");
        return 0;
    }
    InvokeId id = Invoke(std::move(fn), delay);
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
    e.at = w.timing_.unscaledTime + std::max(0.0f, delay);
    return id;
}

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
            InvokeEntry& e = invokes_[i];
            double now = e.real ? timing_.unscaledTime : timing_.time;
            if (e.cancelled || e.ownerToken.expired() || now + kTimeEpsilon < e.at) break;
            auto fn = e.fn;  // the call may add entries and move the vector
            Component* owner = e.owner;
            if (e.repeating) {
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

// ---------------------------------------------------------------- removal

void World::Destroy(GameObject* obj, float delay) {
    if (!obj || obj->isTemplate_ || !obj->life_) return;
    if (delay <= 0) obj->destroyRequested_ = true;
    removals_.push_back({Ref<GameObject>(obj), nullptr, timing_.time + std::max(0.0f, delay)});
}

void World::Destroy(Component* c) {
    if (!c || dynamic_cast<Transform*>(c) || !c->life_) return;
    c->destroyRequested_ = true;
    removals_.push_back({nullptr, Ref<Component>(c), timing_.time});
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    obj->transform->Root()->gameObject->surviveLoads_ = true;
}

void World::RunRemovals() {
    std::vector<RemovalEntry> due;
    std::erase_if(removals_, [&](RemovalEntry& r) {
        if (!r.obj && !r.comp) return true;
        if (timing_.time + kTimeEpsilon >= r.at) {
            due.push_back(r);
            return true;
        }
        return false;
    });
    // The removed objects leave the root list and their parents' child lists
    // in one pass each afterwards, however many go in this frame.
    std::vector<Transform*> parents;
    for (auto& r : due) {
        if (GameObject* o = r.obj.get()) {
            if (Transform* p = o->transform->parent_) parents.push_back(p);
            DestroyNow(o, false);
        }
        if (Component* c = r.comp.get()) DestroyComponentNow(c);
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents)
        std::erase_if(p->children_, [](Transform* t) { return !t->gameObject->life_; });
    CompactRoots();
    CompactBehaviours();
    FreeGraveyard();
}

void World::DestroyComponentNow(Component* c) {
    GameObject* o = c->gameObject;
    if (c->enabledHook_) DisableHook(c);
    StopRoutinesOf(c);
    if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    c->live_ = false;
    c->life_.reset();
    behavioursDirty_ = true;
    for (auto it = o->components_.begin(); it != o->components_.end(); ++it) {
        if (it->get() == c) {
            // Kept until the behaviour list no longer points at it.
            deadComponents_.push_back(std::move(*it));
            o->components_.erase(it);
            break;
        }
    }
}

void World::DestroyNow(GameObject* obj, bool detach) {
    if (!obj || !obj->life_ || obj->isTemplate_) return;
    bool wasLive = obj->live_;
    if (wasLive && obj->activeInHierarchy_) {
        obj->activeInHierarchy_ = false;
        obj->RefreshActiveInHierarchy(false);
        DeactivateTree(obj);
    }
    // Children first, then the object itself. The children leave its child
    // list in one pass once they are all gone, not one erase each.
    auto children = obj->transform->children_;
    for (Transform* t : children) DestroyNow(t->gameObject, false);
    std::erase_if(obj->transform->children_, [](Transform* t) { return !t->gameObject->life_; });
    // By index: an OnDestroy hook may add components to its own object.
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        Component* cp = obj->components_[i].get();
        StopRoutinesOf(cp);
        if (cp->awoken_) Guarded(cp, "OnDestroy", [cp] { cp->OnDestroy(); });
    }
    for (auto& c : obj->components_) {
        c->live_ = false;
        c->life_.reset();
    }
    if (Transform* p = obj->transform->parent_) {
        if (detach) std::erase(p->children_, obj->transform);
        obj->transform->parent_ = nullptr;
    } else if (wasLive) {
        if (detach) {
            std::erase(roots_, obj);
        } else {
            rootsDirty_ = true;
        }
    }
    obj->live_ = false;
    obj->life_.reset();
    obj->hostHandlers_.clear();
    behavioursDirty_ = true;
    // Move out of the object list; freed once the behaviour list is compacted.
    std::size_t slot = obj->slot_;
    graveyard_.push_back(std::move(objects_[slot]));
    if (slot != objects_.size() - 1) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
}

void World::DeleteStaged(GameObject* obj) {
    auto children = obj->transform->children_;
    for (Transform* t : children) DeleteStaged(t->gameObject);
    if (Transform* p = obj->transform->parent_) std::erase(p->children_, obj->transform);
    for (auto& c : obj->components_) c->life_.reset();
    obj->life_.reset();
    std::size_t slot = obj->slot_;
    graveyard_.push_back(std::move(objects_[slot]));
    if (slot != objects_.size() - 1) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
}

void World::CompactRoots() {
    if (!rootsDirty_) return;
    std::erase_if(roots_, [](GameObject* r) { return !r->life_; });
    rootsDirty_ = false;
}

void World::CompactBehaviours() {
    if (!behavioursDirty_) return;
    std::erase_if(behaviours_, [](Component* c) { return !c->live_; });
    std::erase_if(ticking_, [](Component* c) { return !c->live_; });
    behavioursDirty_ = false;
}

void World::FreeGraveyard() {
    graveyard_.clear();
    deadComponents_.clear();
}

// ----------------------------------------------------------------- lookups

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (GameObject* r : roots_)
        if (r->life_) out.push_back(r);  // not the ones a batch removal has not dropped yet
    return out;
}

namespace {
GameObject* FindActiveByName(GameObject* o, std::string_view name) {
    if (!o->ActiveInHierarchy()) return nullptr;
    if (o->name == name) return o;
    for (Transform* c : o->transform->Children())
        if (GameObject* f = FindActiveByName(c->gameObject, name)) return f;
    return nullptr;
}
void CollectTagged(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o->ActiveInHierarchy()) return;
    if (o->tag == tag) out.push_back(o);
    for (Transform* c : o->transform->Children()) CollectTagged(c->gameObject, tag, out);
}
}  // namespace

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = FindByPath(nameOrPath);
        return o && o->ActiveInHierarchy() ? o : nullptr;
    }
    for (GameObject* r : roots_)
        if (GameObject* f = FindActiveByName(r, nameOrPath)) return f;
    return nullptr;
}

GameObject* World::FindByPath(std::string_view path) const {
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (GameObject* r : roots_) {
        if (r->name != first || !r->life_) continue;  // a root being removed in a batch
        if (rest.empty()) return r;
        if (Transform* t = r->transform->Find(rest)) return t->gameObject;
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* r : roots_) CollectTagged(r, tag, out);
    return out;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    World* w = World::Current();
    return w ? w->Find(nameOrPath) : nullptr;
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
    World* w = World::Current();
    return w ? w->FindWithTag(tag) : nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    World* w = World::Current();
    return w ? w->FindGameObjectsWithTag(tag) : std::vector<GameObject*>{};
}

// ------------------------------------------------------------------- frame

void World::RunPendingStarts() {
    for (std::size_t i = 0; i < ticking_.size(); ++i) {
        Component* c = ticking_[i];
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        Guarded(c, "Start", [c] { c->Start(); });
    }
}

void World::DeliverHostMessages() {
    for (auto& m : hostMessages_.Drain()) {
        GameObject* target = m.object.find('/') == std::string::npos ? Find(m.object) : nullptr;
        if (!target) {
            Log::Warning("host message \"" + m.method + "\" to unknown object \"" + m.object + "\" dropped");
            continue;
        }
        auto handlers = target->hostHandlers_;
        bool delivered = false;
        for (auto& h : handlers) {
            if (h.method != m.method || !h.owner) continue;
            delivered = true;
            Component* c = h.owner.get();
            Guarded(c, m.method.c_str(), [&] { h.fn(m.text); });
        }
        if (!delivered)
            Log::Warning("host message \"" + m.method + "\" to \"" + m.object + "\" dropped: no such method");
    }
}

void World::DispatchTriggerEnter(GameObject* self, Collider2D& other) {
    if (!self || !self->live_) return;
    for (std::size_t i = 0; i < self->components_.size(); ++i) {
        Component* c = self->components_[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        Guarded(c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(other); });
    }
}

void World::Frame(float dt) {
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    auto& t = timing_;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;
    inFrame_ = true;

    DeliverHostMessages();
    for (auto& s : systems_) s->PlatformEvents(*this);
    for (auto& s : systems_) s->PointerEvents(*this);
    RunPendingStarts();

    t.fixedAccumulator += t.deltaTime;
    const float frameDelta = t.deltaTime;
    while (t.fixedAccumulator + kTimeEpsilon >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        const std::size_t n = ticking_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = ticking_[i];
            if (c->started_ && c->IsActiveAndEnabled()) Guarded(c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
        for (auto& s : systems_) s->PhysicsStep(*this, t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
    }
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;

    const std::size_t n = ticking_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = ticking_[i];
        if (!c->IsActiveAndEnabled()) continue;
        if (!c->started_) {
            c->started_ = true;
            Guarded(c, "Start", [c] { c->Start(); });
            if (!c->IsActiveAndEnabled()) continue;
        }
        Guarded(c, "Update", [c] { c->Update(); });
    }
    ResumeRoutines();
    RunInvokes();
    for (auto& s : systems_) s->LateFrame(*this, t.deltaTime, t.unscaledDeltaTime);
    RunRemovals();
    inFrame_ = false;
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        LoadSceneNow(name);
    }
}

void World::NotifyApplicationPause(bool paused) {
    auto list = behaviours_;
    for (Component* c : list)
        if (c->live_ && c->IsActiveAndEnabled())
            Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void World::NotifyApplicationQuit() {
    auto list = behaviours_;
    for (Component* c : list)
        if (c->live_ && c->IsActiveAndEnabled()) Guarded(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

// -------------------------------------------------------------------- time

namespace Time {
float DeltaTime() { return World::Current() ? World::Current()->Timing().deltaTime : 0; }
float UnscaledDeltaTime() { return World::Current() ? World::Current()->Timing().unscaledDeltaTime : 0; }
float FixedDeltaTime() { return World::Current() ? World::Current()->Timing().fixedDeltaTime : 0.02f; }
double GameTime() { return World::Current() ? World::Current()->Timing().time : 0; }
double RealTime() { return World::Current() ? World::Current()->Timing().unscaledTime : 0; }
std::int64_t FrameCount() { return World::Current() ? World::Current()->Timing().frameCount : 0; }
float TimeScale() { return World::Current() ? World::Current()->Timing().timeScale : 1; }
void SetTimeScale(float s) {
    if (World::Current() && s >= 0 && std::isfinite(s)) World::Current()->Timing().timeScale = s;
}
}  // namespace Time

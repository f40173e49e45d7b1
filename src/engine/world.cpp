// The world: object ownership, lifecycle, the frame loop, removal and
// lookups. Routines and scheduled calls are in scheduler.cpp.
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
// A held frame (World::Hold) runs stages 1, 9 and 10 only, with no game time.
// Rendering is the driver's business, after Frame returns.
#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

#include "engine/render/sprite_data.h"
#include "engine/scheduler.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
World* g_current = nullptr;

// Local static, so it exists before the first RegisterSystem call made during static
// initialisation.
std::vector<std::pair<int, World::SystemFactory>>& SystemFactories() {
    static std::vector<std::pair<int, World::SystemFactory>> f;
    return f;
}
}  // namespace

// ------------------------------------------------------------ world basics

World::World() {
    // Worlds may overlap: the newest becomes current, and its destructor hands back to the one
    // before.
    previousCurrent_ = g_current;
    g_current = this;
    HostMessageQueue::AddGame(hostMessages_);
    auto factories = SystemFactories();
    // Sorts a copy, leaving the registrations as they were. Equal order numbers keep their
    // registration order, and systems_ keeps this order for the per-system loops in Frame.
    std::stable_sort(factories.begin(), factories.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, make] : factories) systems_.push_back(make());
}

World::~World() {
    // The host's threads post to the previous game from now on, not to this one.
    HostMessageQueue::RemoveGame(hostMessages_);
    // Roots() returns its own vector, so hooks may change roots_ meanwhile. The systems are
    // cleared only further down, so OnDisable and OnDestroy can still reach them.
    for (GameObject* r : Roots()) DestroyNow(r, false);
    CompactRoots();
    CompactBehaviours();
    FreeGraveyard();
    for (auto& e : routines_)
        if (e->h) e->h.destroy();
    routines_.clear();
    systems_.clear();
    // What remains, such as templates, which DestroyNow refuses, goes without hooks. Every life_
    // token is dropped before the first object is freed, so references between these objects
    // already read as gone while destructors run.
    for (auto& o : objects_) o->life_.reset();
    objects_.clear();
    if (g_current == this) g_current = previousCurrent_;
}

World* World::Current() { return g_current; }

void World::RegisterSystem(int order, SystemFactory f) {
    SystemFactories().emplace_back(order, std::move(f));
}

// Makes an object that is not live yet: no hooks run and it is in no frame list until Commit.
// slot_ is its index in objects_, which lets removal find it without a search.
GameObject* World::NewObject(std::string name) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(this));
    GameObject* o = obj.get();
    o->name = std::move(name);
    o->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    auto t = std::make_unique<Transform>();
    Transform* tp = t.get();
    // Set before AddComponentObject, which copies this pointer into the component it adds.
    o->transform = tp;
    o->AddComponentObject(std::move(t), typeid(Transform));
    return o;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    GameObject* o = NewObject(std::move(name));
    if (parent) {
        // Linked before Commit, because MakeLive reads parent_ to decide whether the object is a
        // root and whether it starts active.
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
bool FixedTicks(const Component& c) { return !c.Info() || c.Info()->fixedTicks; }
}  // namespace

// Marks and lists the whole tree without running a hook, so by the time ActivateTree calls the
// first Awake, all parts of the tree are live and have their active state.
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
            if (FixedTicks(*c)) fixedTicking_.push_back(c.get());
        }
        // Pushed in reverse so that the first child is popped first: for children A and B, A and
        // everything under it are listed before B.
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
    // Set before the call: if OnEnable disables its own component, SetEnabled sees the flag and
    // runs OnDisable. The flag is what keeps the two hooks paired.
    c->enabledHook_ = true;
    Guarded(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::DisableHook(Component* c) {
    c->enabledHook_ = false;
    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

// Runs Awake once per component and OnEnable on each activation, parents before children. The loop
// goes by index because a hook may add components to the object.
void World::ActivateTree(GameObject* obj) {
    if (!obj->activeInHierarchy_ || obj->IsDestroyed()) return;
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        if (!obj->activeInHierarchy_) return;  // a hook deactivated it
        Component* c = obj->components_[i].get();
        if (!c->awoken_) {
            // Marked first, so an Awake that switches its own object off and on is not entered
            // again.
            c->awoken_ = true;
            Guarded(c, "Awake", [c] { c->Awake(); });
        }
        if (c->enabled_ && !c->enabledHook_ && obj->activeInHierarchy_) EnableHook(c);
    }
    // Iterates a copy because hooks may reparent children; one that has moved elsewhere is
    // skipped.
    auto children = obj->transform->children_;
    for (Transform* t : children)
        if (t->parent_ == obj->transform) ActivateTree(t->gameObject);
}

void World::DeactivateTree(GameObject* obj) {
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (c->enabledHook_) DisableHook(c);
        // Deactivating an object ends the routines of all its components, disabled ones included,
        // and activating it again does not restart them.
        StopRoutinesOf(c);
    }
    auto children = obj->transform->children_;
    for (Transform* t : children)
        if (t->parent_ == obj->transform) DeactivateTree(t->gameObject);
}

// Updates the flags of the whole subtree before any hook runs. An object that is not live counts
// as inactive whatever activeSelf_ says.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = live_ && parentActive && activeSelf_;
    for (Transform* c : transform->children_) c->gameObject->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // Before Commit only the wish is recorded; MakeLive takes it into account later.
    if (!live_) return;
    bool was = activeInHierarchy_;
    Transform* p = transform->parent_;
    RefreshActiveInHierarchy(p ? p->gameObject->activeInHierarchy_ : true);
    // Hooks depend on the effective state: switching an object under an inactive parent changes
    // activeSelf_ but runs nothing.
    if (was && !activeInHierarchy_) world_->DeactivateTree(this);
    if (!was && activeInHierarchy_) world_->ActivateTree(this);
}

Component* GameObject::AddComponentObject(std::unique_ptr<Component> comp, std::type_index type) {
    return AddComponentObject(std::move(comp), ComponentRegistry::Get().Find(type));
}

Component* GameObject::AddComponentObject(std::unique_ptr<Component> comp,
                                          const ComponentInfo* info) {
    Component* c = comp.get();
    c->gameObject = this;
    c->transform = transform;
    c->info_ = info;
    components_.push_back(std::move(comp));
    // On an object that is not live the component just waits for MakeLive to list it. On a live
    // but inactive one it is listed now, and Awake waits for ActivateTree.
    if (live_) {
        c->live_ = true;
        world_->behaviours_.push_back(c);
        if (Ticks(*c)) world_->ticking_.push_back(c);
        if (FixedTicks(*c)) world_->fixedTicking_.push_back(c);
        if (activeInHierarchy_) {
            c->awoken_ = true;
            world_->Guarded(c, "Awake", [c] { c->Awake(); });
            // Checked again because Awake may have disabled the component, deactivated the object
            // or already caused OnEnable.
            if (c->enabled_ && activeInHierarchy_ && !c->enabledHook_) world_->EnableHook(c);
        }
    }
    return c;
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const ComponentInfo* info = ComponentRegistry::Get().Find(typeName);
    // An unknown name gives null. So does "Transform", since NewObject already gives each object
    // its one transform.
    if (!info || typeName == "Transform") return nullptr;
    return AddComponentObject(info->create(), info);
}

// -------------------------------------------------------------- components

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object only the flag changes; ActivateTree reads it when the object comes up.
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
    // The owner is held by reference, so DeliverHostMessages can skip the handler once its
    // component is gone.
    gameObject->hostHandlers_.push_back({method, Ref<Component>(this), std::move(handler)});
}

// ---------------------------------------------------------------- removal

void World::Destroy(GameObject* obj, float delay) {
    if (!obj || obj->isTemplate_ || !obj->life_) return;
    // An undelayed request marks the object at once, though its hooks run only in RunRemovals. A
    // delayed one leaves it unmarked until then.
    if (delay <= 0) obj->destroyRequested_ = true;
    // Due in game time: at time 12 a delay of 1.5 falls due at 13.5, later in real time if the
    // game is slowed or held. Negative delays count as zero.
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
    // Due entries are moved out before any hook runs, because OnDestroy may call Destroy and grow
    // removals_. Such new requests wait for the next RunRemovals.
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
        // Empty if the object has gone since, for example together with its parent or through a
        // second request for the same object.
        if (GameObject* o = r.obj.get()) {
            // The parent may itself be removed in this batch. The pointer stays usable because
            // removed objects lie in the graveyard until the last line of this method.
            if (Transform* p = o->transform->parent_) parents.push_back(p);
            DestroyNow(o, false);
        }
        if (Component* c = r.comp.get()) DestroyComponentNow(c);
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents)
        std::erase_if(p->children_, [](Transform* t) { return !t->gameObject->life_; });
    // The order matters: both compactions look at removed objects and components through raw
    // pointers, so the memory may be freed only after them.
    CompactRoots();
    CompactBehaviours();
    FreeGraveyard();
}

void World::DestroyComponentNow(Component* c) {
    GameObject* o = c->gameObject;
    if (c->enabledHook_) DisableHook(c);
    StopRoutinesOf(c);
    // A component that never had Awake gets no OnDestroy either.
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

// With `detach` false the object stays in its parent's child list or in roots_, and the caller has
// to sweep it out before the graveyard is freed. Templates and objects already removed are
// ignored.
void World::DestroyNow(GameObject* obj, bool detach) {
    if (!obj || !obj->life_ || obj->isTemplate_) return;
    bool wasLive = obj->live_;
    if (wasLive && obj->activeInHierarchy_) {
        // The whole tree reads as inactive before the first OnDisable, and each OnDisable in it
        // runs before the first OnDestroy.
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
    // Tokens are dropped only after all OnDestroy hooks of the object, so references between its
    // components still work inside them.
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
    // The last object fills the gap, so removal costs the same at any position: with five objects
    // and slot 1, the one at index 4 moves to 1 and its slot_ becomes 1. objects_ therefore keeps
    // no particular order.
    if (slot != objects_.size() - 1) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
}

// Drops a tree that was never made live, without hooks. It does not touch roots_ or the behaviour
// lists, so it must not be used on objects MakeLive has listed.
void World::DeleteStaged(GameObject* obj) {
    // A copy, because each child erases itself from the original list.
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

// Removed components stay in the lists as dead entries until this runs, so the index loops in
// Frame do not lose their place when a hook removes something.
void World::CompactBehaviours() {
    if (!behavioursDirty_) return;
    std::erase_if(behaviours_, [](Component* c) { return !c->live_; });
    std::erase_if(ticking_, [](Component* c) { return !c->live_; });
    std::erase_if(fixedTicking_, [](Component* c) { return !c->live_; });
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
// Depth first, with the parent tested before its children. An inactive object hides everything
// below it.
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

// A name with a slash is a path from a root; one without may match at any depth. Both forms return
// active objects only, while FindByPath also returns inactive ones.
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
    // "Canvas/Panel/Ok" splits into "Canvas" and "Panel/Ok". If several roots share the first
    // name, the next is tried when the rest is not found under one.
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
    // The size is read on each pass, so components added by a Start are started in this same run.
    for (std::size_t i = 0; i < ticking_.size(); ++i) {
        Component* c = ticking_[i];
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        Guarded(c, "Start", [c] { c->Start(); });
    }
}

void World::DeliverHostMessages() {
    for (auto& m : hostMessages_.Drain()) {
        // Host messages address objects by plain name: one containing a slash finds no target and
        // is dropped, as is a message to an inactive object.
        GameObject* target = m.object.find('/') == std::string::npos ? Find(m.object) : nullptr;
        if (!target) {
            Log::Warning("host message \"" + m.method + "\" to unknown object \"" + m.object + "\" dropped");
            continue;
        }
        // A copy, since a handler may register others. Every handler under the method name whose
        // owner still exists is called, not just the first.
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

WorldCensus World::Census() const {
    WorldCensus c;
    for (const auto& o : objects_) (o->isTemplate_ ? c.templates : c.objects) += 1;
    // Removed objects count until their memory is freed.
    c.objects += graveyard_.size();
    c.components = behaviours_.size();
    for (const auto& r : routines_)  // those of removed components go at the next resumption
        if (!r->stopped && !r->ownerToken.expired()) ++c.routines;
    for (const InvokeEntry& e : invokes_)
        if (!e.cancelled && !e.ownerToken.expired()) ++c.scheduledCalls;
    for (const RemovalEntry& r : removals_)
        if (r.obj || r.comp) ++c.scheduledCalls;
    c.textures = LoadedSpriteCount();
    for (auto& s : systems_) s->Count(c);
    return c;
}

int World::AddInputSource(std::function<void(World&)> fn) {
    inputSources_.emplace_back(nextListenerId_, std::move(fn));
    return nextListenerId_++;
}

void World::RemoveInputSource(int id) {
    std::erase_if(inputSources_, [id](auto& p) { return p.first == id; });
}

void World::Frame(float dt) {
    if (!inputSources_.empty()) {
        // The copy also means that a source removed by an earlier one still runs this time.
        auto sources = inputSources_;  // a source may remove itself
        for (auto& [id, fn] : sources) fn(*this);
    }
    // The negated comparison catches NaN as well as negative values.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    // Read once per frame, so a hold set by a message handler takes effect in the next frame.
    const bool held = Held();
    auto& t = timing_;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // Capped first, then scaled: with a maximum of 0.1 and a timeScale of 0.5, a dt of 0.4 gives
    // 0.05. The unscaled time takes the full 0.4, and it advances in held frames too.
    t.deltaTime = held ? 0 : std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;
    inFrame_ = true;

    DeliverHostMessages();
    for (auto& s : systems_) s->PlatformEvents(*this);
    if (held) {
        FinishFrame();
        return;
    }
    for (auto& s : systems_) s->PointerEvents(*this);
    RunPendingStarts();

    t.fixedAccumulator += t.deltaTime;
    const float frameDelta = t.deltaTime;
    // At a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; the next such
    // frame has 0.06 and runs three. The epsilon lets a remainder that rounding left just short of
    // a step count as one.
    while (t.fixedAccumulator + kTimeEpsilon >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = true;
        // FixedUpdate sees the fixed step as deltaTime; the frame's own value is put back after
        // each step.
        t.deltaTime = t.fixedDeltaTime;
        // Only the components with a FixedUpdate of their own, in creation order.
        const std::size_t n = fixedTicking_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = fixedTicking_[i];
            if (c->started_ && c->IsActiveAndEnabled()) Guarded(c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
        for (auto& s : systems_) s->PhysicsStep(*this, t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
    }
    // The epsilon may have taken the last step slightly early and left a tiny negative rest.
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;

    const std::size_t n = ticking_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = ticking_[i];
        if (!c->IsActiveAndEnabled()) continue;
        // Catches components that became active after RunPendingStarts, for example enabled by a
        // FixedUpdate, so Start still comes before their first Update.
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
    FinishFrame();
}

void World::FinishFrame() {
    RunRemovals();
    inFrame_ = false;
    if (pendingScene_) {
        // Taken out and cleared before loading, so a scene requested during the load is kept for a
        // later frame.
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        LoadSceneNow(name);
    }
}

void World::Hold(const void* holder) {
    // Each holder is listed once, so a single ReleaseHold lifts its hold however often it called
    // Hold.
    if (holder && std::find(holders_.begin(), holders_.end(), holder) == holders_.end())
        holders_.push_back(holder);
}

void World::ReleaseHold(const void* holder) {
    std::erase(holders_, holder);
}

void World::NotifyApplicationPause(bool paused) {
    // Uses the full list, not ticking_, so components without an Update are told too. Copied
    // because a hook may add components.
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

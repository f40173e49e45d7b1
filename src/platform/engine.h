// The 2D game engine as the game sees it: scene objects with a transform
// hierarchy, components and their lifecycle, handles that know when their
// target is gone, timed routines, scheduled calls, templates, scene loading,
// time, the shared random generator and the log.
//
// Lifecycle of a component (hooks run only for enabled components on objects
// that are active in the hierarchy):
//   Awake            once, when the component first finds itself on an active object
//   OnEnable         each time it becomes enabled and active
//   Start            once, before its first Update (also before the physics steps of that frame)
//   FixedUpdate      before every physics step (fixed 0.02 s)
//   OnTriggerEnter2D after a physics step, for each trigger contact that began
//   Update           once per frame
//   OnDisable        each time it stops being enabled and active
//   OnDestroy        once, when its object is removed (only if it was awake)
//   OnApplicationPause / OnApplicationQuit  application notifications
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/math.h"

class World;
class GameObject;
class Transform;
class Component;
class Collider2D;
struct ComponentInfo;
class CopyContext;

// Base of everything that can be destroyed: a token whose weak copies tell
// handles whether the object still exists.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    [[nodiscard]] std::weak_ptr<void> LifeToken() const { return life_; }
    // True once removal has taken effect (the object is gone) or was requested.
    [[nodiscard]] bool IsDestroyed() const { return destroyRequested_ || !life_; }

protected:
    friend class World;
    std::shared_ptr<char> life_;
    bool destroyRequested_ = false;
};

// A reference to an object or component that reads as none once its target
// has been removed. Copyable; it never owns its target.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* p) : ptr_(p) {   // NOLINT: plain pointers convert like they would to a handle
        if (p) token_ = p->LifeToken();
    }
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT: upcasts
    [[nodiscard]] T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

// ---------------------------------------------------------------- routines

// A timed routine: a coroutine that a component starts. It runs at once up
// to its first wait and is resumed by the frame loop when the wait is over.
class Routine {
public:
    enum class Wait { None, GameSeconds, RealSeconds, Frame };
    struct promise_type {
        Wait wait = Wait::None;
        double amount = 0;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {
struct RoutineWait {
    Routine::Wait wait;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = wait;
        h.promise().amount = amount;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await WaitForSeconds(1): resume once one more second of game time has passed.
[[nodiscard]] inline detail::RoutineWait WaitForSeconds(double s) {
    return {Routine::Wait::GameSeconds, s};
}
// co_await WaitForSecondsRealtime(1): the same on unscaled time.
[[nodiscard]] inline detail::RoutineWait WaitForSecondsRealtime(double s) {
    return {Routine::Wait::RealSeconds, s};
}
// co_await NextFrame(): resume in the next frame.
[[nodiscard]] inline detail::RoutineWait NextFrame() { return {Routine::Wait::Frame, 0}; }

using RoutineId = std::uint64_t;  // 0 is "no routine"
using InvokeId = std::uint64_t;   // 0 is "no call"

// --------------------------------------------------------------- components

class Component : public Object {
public:
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    [[nodiscard]] bool IsActiveAndEnabled() const;
    // The registered type name ("PlayerController"), or "Component".
    [[nodiscard]] const char* TypeName() const;
    [[nodiscard]] const ComponentInfo* Info() const { return info_; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    // Timed routines, stopped with their object's deactivation or removal.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Scheduled calls on game time; cancelled when the component is removed.
    InvokeId Invoke(std::function<void()> fn, float delay);
    InvokeId InvokeRepeating(std::function<void()> fn, float delay, float rate);
    // A call after `delay` seconds of unscaled (real) time.
    InvokeId InvokeRealtime(std::function<void()> fn, float delay);
    void CancelInvoke(InvokeId id);
    void CancelAllInvokes();

    // Receive host messages addressed to this object's name with `method`.
    void OnHostMessage(const std::string& method, std::function<void(const std::string&)> handler);

    [[nodiscard]] World& GetWorld() const;

private:
    friend class World;
    friend class GameObject;
    friend class SceneLoader;
    const ComponentInfo* info_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;     // belongs to a committed object (not a template or staging copy)
    bool enabledHook_ = false;  // OnEnable has run without a matching OnDisable
    bool hadRoutine_ = false;   // has started a timed routine: only then is there one to stop
};

class Transform final : public Component {
public:
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    [[nodiscard]] Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int ChildCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Transform* GetChild(int i) const { return children_.at(i); }
    [[nodiscard]] const std::vector<Transform*>& Children() const { return children_; }
    [[nodiscard]] int SiblingIndex() const;
    // A descendant by path ("HealthBar/Bar"), inactive ones included; none if absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] Transform* Root();
    // "Player/Tank-Body": names from the root down to this object.
    [[nodiscard]] std::string Path() const;

    [[nodiscard]] Vec3 Position() const;
    void SetPosition(Vec3 p);
    [[nodiscard]] Quat Rotation() const;
    void SetRotation(Quat q);
    [[nodiscard]] Vec3 LossyScale() const;
    // Local z angle in degrees and its setter.
    [[nodiscard]] float LocalEulerZ() const { return localRotation.ZAngle(); }
    void SetLocalEulerZ(float deg) { localRotation = Quat::EulerZ(deg); }
    [[nodiscard]] Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }
    [[nodiscard]] Vec3 Up() const { return Rotation().Rotate({0, 1, 0}); }
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;

private:
    friend class World;
    friend class GameObject;
    friend class SceneLoader;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform* transform = nullptr;  // always present, the first component

    [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
    [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponentObject(std::make_unique<T>(), typeid(T)));
    }
    // Adds a registered component by type name; none if the name is unknown.
    Component* AddComponent(const std::string& typeName);
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const {
        return components_;
    }
    [[nodiscard]] World& GetWorld() const { return *world_; }
    // Kept by the template store: never active, never found by lookups.
    [[nodiscard]] bool IsTemplate() const { return isTemplate_; }
    [[nodiscard]] bool IsLive() const { return live_; }
    // The asset path of a template root ("joyStickController"); empty otherwise.
    [[nodiscard]] const std::string& TemplateName() const { return templateName_; }

    // Lookups in the current world (see World for the rules).
    [[nodiscard]] static GameObject* Find(std::string_view nameOrPath);
    [[nodiscard]] static GameObject* FindWithTag(std::string_view tag);
    [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class SceneLoader;
    explicit GameObject(World* w) : world_(w) {}
    Component* AddComponentObject(std::unique_ptr<Component> c, std::type_index type);
    void RefreshActiveInHierarchy(bool parentActive);

    World* world_;
    std::vector<std::unique_ptr<Component>> components_;
    struct HostHandler {
        std::string method;
        Ref<Component> owner;
        std::function<void(const std::string&)> fn;
    };
    std::vector<HostHandler> hostHandlers_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;
    bool isTemplate_ = false;
    bool surviveLoads_ = false;
    std::size_t slot_ = 0;       // index in the world's object list
    std::string templateName_;   // set on template roots
};

template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : transform->Children())
        if (auto* t = c->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && live_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform->Children())
        for (T* t : c->gameObject->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

// ------------------------------------------------------------------- world

// Engine subsystems (physics, interface events, tweens) hook into fixed
// stages of the frame; see World::Frame for the order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PlatformEvents(World&) {}
    virtual void PointerEvents(World&) {}
    virtual void PhysicsStep(World&, float /*step*/) {}
    virtual void LateFrame(World&, float /*dt*/, float /*unscaledDt*/) {}
    virtual void SceneUnloaded(World&) {}
};

// Thread-safe queue of messages from the host (object name, method, text).
class HostMessageQueue {
public:
    static constexpr std::size_t kMaxPending = 1024;
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;
    static constexpr std::size_t kMaxNameBytes = 256;  // object and method names
    // From any thread. Returns false (and drops the message) when the queue is
    // full or the message is oversized.
    bool Post(std::string object, std::string method, std::string text);
    // Post to the queue of the running game (the newest live World) from any
    // thread: the host's own threads cannot safely reach World::Current().
    // False, with an error line, when no game is running.
    static bool PostToGame(std::string object, std::string method, std::string text);
    struct Message {
        std::string object, method, text;
    };
    std::vector<Message> Drain();

private:
    friend class World;
    struct Impl;
    static bool PostTo(Impl& queue, std::string object, std::string method, std::string text);
    // The queues of the live Worlds, newest last: PostToGame reaches the
    // newest. A World adds its queue when it is made and takes it out when it
    // ends, whatever the order the Worlds end in.
    static void AddGame(const HostMessageQueue& queue);
    static void RemoveGame(const HostMessageQueue& queue);
    struct Games;
    static Games& LiveGames();
    std::shared_ptr<Impl> impl_;

public:
    HostMessageQueue();
};

struct FrameTiming {
    double time = 0;          // game time since start (scaled)
    double unscaledTime = 0;  // real time since start
    float deltaTime = 0;      // this frame (scaled)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 0.1f;  // a long frame runs at most this much game time
    std::int64_t frameCount = 0;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static helpers (Time, GameObject::Find, ...) talk to: the
    // most recently constructed one that is still alive.
    [[nodiscard]] static World* Current();

    // ---- objects
    // A new, active object at the root (or under `parent`), alive at once.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Removal at the end of the frame, or `delay` seconds of game time later.
    void Destroy(GameObject* obj, float delay = 0);
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject* obj);
    // A deep copy of a template or live object, its references into itself remapped.
    GameObject* Instantiate(GameObject* original);
    GameObject* Instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays = false);
    // The template at `assetPath` (assets/templates/NAME.json), loaded once and
    // cached for the run; none (with an error line) if absent or broken.
    GameObject* LoadTemplate(const std::string& assetPath);

    // ---- scenes
    // Loads assets/scenes/NAME.json at the end of this frame.
    void LoadScene(const std::string& name);
    // Loads at once; on bad data the current scene stays and false is returned.
    bool LoadSceneNow(const std::string& name);
    // Builds a scene from JSON text; `origin` names it in error messages.
    bool LoadSceneFromText(const std::string& name, const std::string& text, const std::string& origin);
    [[nodiscard]] const std::string& ActiveSceneName() const { return sceneName_; }
    int AddSceneLoadedListener(std::function<void(const std::string&)> fn);
    void RemoveSceneLoadedListener(int id);
    [[nodiscard]] const std::string& LastSceneError() const { return lastSceneError_; }

    // ---- lookups
    // An active object by name, or by path from a root when it holds '/'.
    [[nodiscard]] GameObject* Find(std::string_view nameOrPath) const;
    // An object by path from a root, inactive ones included.
    [[nodiscard]] GameObject* FindByPath(std::string_view path) const;
    [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : behaviours_)
            if (c && !c->IsDestroyed() && (includeInactive || c->gameObject->ActiveInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    [[nodiscard]] std::vector<GameObject*> Roots() const;

    // ---- the frame
    // Runs one frame of `dt` seconds of real time (see the order in world.cpp).
    void Frame(float dt);
    [[nodiscard]] FrameTiming& Timing() { return timing_; }
    [[nodiscard]] const FrameTiming& Timing() const { return timing_; }
    HostMessageQueue& HostMessages() { return hostMessages_; }
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();
    void RequestQuit() { quitRequested_ = true; }
    [[nodiscard]] bool QuitRequested() const { return quitRequested_; }

    // Engine subsystems, made once per world from the registered factories.
    template <class S>
    [[nodiscard]] S* GetSystem() const {
        for (auto& s : systems_)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }
    // Every system that is (also) an S, in stage order.
    template <class S>
    [[nodiscard]] std::vector<S*> GetSystems() const {
        std::vector<S*> out;
        for (auto& s : systems_)
            if (auto* p = dynamic_cast<S*>(s.get())) out.push_back(p);
        return out;
    }
    using SystemFactory = std::function<std::unique_ptr<EngineSystem>()>;
    // Lower `order` runs first within each stage.
    static void RegisterSystem(int order, SystemFactory f);

    // Used by the engine's subsystems.
    void DispatchTriggerEnter(GameObject* self, Collider2D& other);
    // Calls Start on every component that has not started yet.
    void RunPendingStarts();
    [[nodiscard]] const std::vector<Component*>& Behaviours() const { return behaviours_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneLoader;
    struct RoutineEntry;
    struct InvokeEntry;
    struct RemovalEntry {
        Ref<GameObject> obj;
        Ref<Component> comp;
        double at;
    };

    GameObject* NewObject(std::string name);  // staged: not yet live
    void Commit(GameObject* root);            // staged subtree -> live, then lifecycle
    std::vector<std::string> loadingTemplates_;
    void ActivateTree(GameObject* obj);       // Awake/OnEnable where now active
    void DeactivateTree(GameObject* obj);     // OnDisable, stop routines
    // Removes the object and its subtree at once. With `detach` it also leaves
    // its parent's child list or the root list; a caller that removes many at
    // once passes false and drops the dead entries in one pass (CompactRoots,
    // or the parent's own pass over its children), so that unloading stays
    // linear in the number of objects.
    void DestroyNow(GameObject* obj, bool detach = true);
    void CompactRoots();
    void DestroyComponentNow(Component* c);
    void DeleteStaged(GameObject* obj);
    void EnableHook(Component* c);
    void DisableHook(Component* c);
    void StopRoutinesOf(const Component* c);
    void ResumeRoutines();
    void RunInvokes();
    void RunRemovals();
    void CompactBehaviours();
    RoutineId StartRoutine(Component* owner, Routine r);
    bool StepRoutine(RoutineEntry& e);
    GameObject* CopyTree(GameObject* original, Transform* parent, CopyContext& ctx);
    void MakeLive(GameObject* root);
    void UnloadScene();
    void DeliverHostMessages();
    void FreeGraveyard();
    template <class F>
    void Guarded(Component* c, const char* hook, F&& f);

    std::vector<std::unique_ptr<GameObject>> objects_;  // every object the world owns
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // removed this frame, freed after compaction
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<GameObject*> roots_;                    // live roots in creation order
    bool rootsDirty_ = false;                           // holds destroyed roots until CompactRoots
    std::vector<Component*> behaviours_;                // live components in creation order
    std::vector<Component*> ticking_;  // those of them with a Start, FixedUpdate or Update of their own
    bool behavioursDirty_ = false;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<RemovalEntry> removals_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::pair<std::string, GameObject*>> templates_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> sceneLoadedListeners_;
    int nextListenerId_ = 1;
    std::uint64_t nextId_ = 1;
    RoutineEntry* runningRoutine_ = nullptr;
    std::optional<std::string> pendingScene_;
    std::string sceneName_;
    std::string lastSceneError_;
    FrameTiming timing_;
    HostMessageQueue hostMessages_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    World* previousCurrent_ = nullptr;
};

// ------------------------------------------------------------ static helpers

// Time of the current world. Inside a physics step DeltaTime is the fixed step.
namespace Time {
[[nodiscard]] float DeltaTime();
[[nodiscard]] float UnscaledDeltaTime();
[[nodiscard]] float FixedDeltaTime();
[[nodiscard]] double GameTime();
[[nodiscard]] double RealTime();
[[nodiscard]] std::int64_t FrameCount();
[[nodiscard]] float TimeScale();
void SetTimeScale(float s);
}  // namespace Time

// The shared random generator. Float draws take both bounds; integer draws
// exclude the upper bound and give a when a equals b.
namespace Random {
[[nodiscard]] float Range(float a, float b);
[[nodiscard]] int Range(int a, int b);
[[nodiscard]] float Value();  // [0, 1]
[[nodiscard]] Vec2 InsideUnitCircle();
[[nodiscard]] Vec3 InsideUnitSphere();
void InitState(std::uint64_t seed);
// Reseeds from the clock (by default the system clock; tests inject their own).
void Reseed();
void SetClock(std::function<std::uint64_t()> clock);
}  // namespace Random

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view msg);
void Warning(std::string_view msg);
void Error(std::string_view msg);
void Write(LogLevel level, std::string_view msg);
using Sink = std::function<void(LogLevel, const std::string&)>;
// Sinks receive every line; returns an id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);
// Whether lines also go to standard error (on by default).
void SetEcho(bool on);
[[nodiscard]] const char* LevelName(LogLevel level);
}  // namespace Log

// Records log lines for as long as it lives (tests read them back).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line {
        LogLevel level;
        std::string text;
    };
    [[nodiscard]] const std::vector<Line>& Lines() const { return lines_; }
    [[nodiscard]] bool Contains(std::string_view text, std::optional<LogLevel> level = {}) const;
    [[nodiscard]] int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int id_;
};

// Where the game's assets live (assets/ of the source tree unless overridden).
namespace Assets {
[[nodiscard]] const std::string& Root();
void SetRoot(std::string dir);
// Reads a whole asset file (path relative to the root); none if unreadable.
[[nodiscard]] std::optional<std::string> ReadText(const std::string& relativePath);
// Whether a regular file exists at the path (relative to the root); false for unsafe paths.
[[nodiscard]] bool Exists(const std::string& relativePath);
// A relative asset path is safe when it stays inside the root.
[[nodiscard]] bool IsSafeRelativePath(std::string_view relativePath);
}  // namespace Assets

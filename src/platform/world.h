// The world: it owns the scene objects, runs the frame, loads scenes and
// templates, and answers lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/host_messages.h"
#include "platform/time.h"

class CopyContext;

// What a world holds at a moment: the soak checks that these come back to
// where they were after every scene load.
struct WorldCensus {
    std::size_t objects = 0;         // scene objects (templates not counted)
    std::size_t components = 0;      // live components
    std::size_t routines = 0;        // timed routines of live components
    std::size_t scheduledCalls = 0;  // delayed and repeating calls and timed removals still due
    std::size_t templates = 0;       // the objects of the templates loaded (a cache for the run)
    std::size_t bodies = 0;          // physics bodies
    std::size_t textures = 0;        // sprites loaded (each one picture, rasterised once)
    std::size_t sounds = 0;          // sound clips loaded, and voices sounding
    std::size_t tweens = 0;          // tweens running
    bool operator==(const WorldCensus&) const = default;
};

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
    // A scene has loaded: its objects are live and awake, before its first frame.
    virtual void SceneLoaded(World&) {}
    // Adds what the subsystem holds to the world's census.
    virtual void Count(WorldCensus&) const {}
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
    // Templates whose fields name templates load those first, at most
    // kMaxTemplateNesting deep; a deeper chain is refused by name.
    GameObject* LoadTemplate(const std::string& assetPath);
    static constexpr std::size_t kMaxTemplateNesting = 16;
    // The templates loaded so far, by asset path: what the game can spawn.
    [[nodiscard]] const std::vector<std::pair<std::string, GameObject*>>& Templates() const {
        return templates_;
    }

    // ---- scenes
    // Loads assets/scenes/NAME.json at the end of this frame.
    void LoadScene(const std::string& name);
    // Loads at once; on bad data the current scene stays and false is returned.
    bool LoadSceneNow(const std::string& name);
    // Builds a scene from JSON text; `origin` names it in error messages.
    bool LoadSceneFromText(const std::string& name, const std::string& text, const std::string& origin);
    // The scene loaded last; while a new scene's objects wake, already its name.
    [[nodiscard]] const std::string& ActiveSceneName() const { return sceneName_; }
    // The scene that was active before it (empty until a second scene is loaded):
    // where the active scene was opened from.
    [[nodiscard]] const std::string& PreviousSceneName() const { return previousSceneName_; }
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
    // Input sources are called at the start of every frame, before its time
    // advances and before any of its stages, where the drivers feed what the
    // platform reported between two frames: a bot's fingers, a replay's events.
    int AddInputSource(std::function<void(World&)> fn);
    void RemoveInputSource(int id);
    // A frame's stages are running (components' hooks, routines, calls).
    [[nodiscard]] bool InFrame() const { return inFrame_; }
    [[nodiscard]] WorldCensus Census() const;
    // Objects made by Instantiate since the world began (each copied object
    // of a tree counts): what a frame spawned is the difference.
    [[nodiscard]] std::uint64_t CopiedObjects() const { return copiedObjects_; }
    // Wall time spent in Instantiate since the world began, in nanoseconds
    // (copying, then waking the copy: its Awake and OnEnable hooks), so that
    // what spawning costs a frame can be read apart from what else it did.
    [[nodiscard]] std::uint64_t SpawnNanoseconds() const { return spawnNanoseconds_; }
    [[nodiscard]] FrameTiming& Timing() { return timing_; }
    [[nodiscard]] const FrameTiming& Timing() const { return timing_; }
    HostMessageQueue& HostMessages() { return hostMessages_; }

    // ---- holding the world still
    // While anything holds it, the world stands still as an app's game does
    // while another screen covers it: a frame only delivers host messages,
    // runs the subsystems' platform events (which see Held()) and does what
    // those asked (removals, a scene load). The interface takes no pointers;
    // nothing starts, steps, updates or resumes; game time stands, real time
    // runs on. Whether a frame is held is decided as it begins. Holders are
    // told apart by address; holding twice is holding once.
    void Hold(const void* holder);
    void ReleaseHold(const void* holder);
    [[nodiscard]] bool Held() const { return !holders_.empty(); }
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();
    void RequestQuit() { quitRequested_ = true; }
    [[nodiscard]] bool QuitRequested() const { return quitRequested_; }

    // Engine subsystems, made once per world from the registered factories.
    template <class S>
    [[nodiscard]] S* GetSystem() const {
        for (auto& s : systems_) {
            if constexpr (std::is_final_v<S>) {  // told by its type alone: no class tree search
                const auto& system = *s;
                if (typeid(system) == typeid(S)) return static_cast<S*>(s.get());
            } else if (auto* p = dynamic_cast<S*>(s.get())) {
                return p;
            }
        }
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
    std::uint64_t copiedObjects_ = 0;
    std::uint64_t spawnNanoseconds_ = 0;
    int spawnDepth_ = 0;  // Instantiate calls under way
    std::unique_ptr<CopyContext> copyScratch_;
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
    CopyContext& CopyScratch();  // emptied, its room kept from the last copy
    void MakeLive(GameObject* root);
    void UnloadScene();
    void DeliverHostMessages();
    void FinishFrame();  // removals, then a pending scene load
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
    std::vector<Component*> fixedTicking_;  // those with a FixedUpdate of their own
    bool behavioursDirty_ = false;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<RemovalEntry> removals_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::pair<std::string, GameObject*>> templates_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> sceneLoadedListeners_;
    std::vector<std::pair<int, std::function<void(World&)>>> inputSources_;
    int nextListenerId_ = 1;
    std::uint64_t nextId_ = 1;
    RoutineEntry* runningRoutine_ = nullptr;
    std::optional<std::string> pendingScene_;
    std::string sceneName_;
    std::string previousSceneName_;
    std::string lastSceneError_;
    FrameTiming timing_;
    HostMessageQueue hostMessages_;
    std::vector<const void*> holders_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    World* previousCurrent_ = nullptr;
};

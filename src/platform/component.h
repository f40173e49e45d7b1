// Components: the behaviours on scene objects, and their lifecycle.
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

#include <functional>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/routine.h"

class World;
class GameObject;
class Transform;
class Collider2D;
struct ComponentInfo;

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
    // The registered type name ("Rigidbody2D"), or "Component".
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

// GetComponent<T> and the object's own lookups need the object's definition.
#include "platform/game_object.h"

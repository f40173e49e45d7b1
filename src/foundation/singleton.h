// Singleton<T>: the base of components that exist once per run and are
// reached from anywhere through T::Instance(), which finds the live T in the
// loaded scenes or makes a scene object "T (Singleton)" for it that survives
// scene loads.
//
// Once the application quits or any T is destroyed, Instance() warns and
// gives none for the rest of the run. The state belongs to one run of the
// game (one World): a new World starts it afresh, so that test worlds and
// programs that make several worlds see their own singletons.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/world.h"

namespace singleton_detail {
// A number that identifies the current world's run; 0 without a world.
[[nodiscard]] std::uint64_t CurrentRun();
// The registered component name of `type`, else its C++ name.
[[nodiscard]] std::string TypeName(std::type_index type, const char* fallback);
void WarnShutDown(const std::string& typeName);
}  // namespace singleton_detail

template <class T>
class Singleton : public Component {
public:
    // The instance of T, or none once the run is shutting down.
    [[nodiscard]] static T* Instance() {
        SyncRun();
        if (m_ShuttingDown) {
            singleton_detail::WarnShutDown(Name());
            return nullptr;
        }
        std::lock_guard lock(m_Lock);
        World* world = World::Current();
        if (!world) return nullptr;
        if (!m_Instance) m_Instance = world->FindObjectOfType<T>(true);
        if (!m_Instance) {
            GameObject* obj = world->CreateObject(Name() + " (Singleton)");
            m_Instance = obj->AddComponent<T>();
            world->DontDestroyOnLoad(obj);
        }
        return m_Instance.get();
    }
    // The instance when there is one, without making one and without the
    // warning: for "if it exists" steps, such as unsubscribing on disable.
    [[nodiscard]] static T* Existing() {
        SyncRun();
        if (m_ShuttingDown) return nullptr;
        std::lock_guard lock(m_Lock);
        World* world = World::Current();
        if (!world) return nullptr;
        if (!m_Instance) m_Instance = world->FindObjectOfType<T>(true);
        return m_Instance.get();
    }
    // Whether the accessor has stopped giving instances (no warning).
    [[nodiscard]] static bool ShuttingDown() {
        SyncRun();
        return m_ShuttingDown;
    }

    void OnApplicationQuit() override { MarkShutDown(); }
    void OnDestroy() override { MarkShutDown(); }

protected:
    [[nodiscard]] static std::string Name() { return singleton_detail::TypeName(typeid(T), "Singleton"); }

private:
    static void MarkShutDown() {
        SyncRun();
        m_ShuttingDown = true;
    }
    static void SyncRun() {
        std::lock_guard lock(m_Lock);
        const std::uint64_t run = singleton_detail::CurrentRun();
        if (run != m_Run) {
            m_Run = run;
            m_ShuttingDown = false;
            m_Instance.reset();
        }
    }

    static inline bool m_ShuttingDown = false;
    static inline std::recursive_mutex m_Lock;
    static inline Ref<T> m_Instance;
    static inline std::uint64_t m_Run = 0;
};

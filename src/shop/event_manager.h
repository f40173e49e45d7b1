// EventManager: the game's event bus. Components subscribe a callback to a
// GameEvent and are called, in the order they subscribed, when the event is
// posted. A callback is bound to a target and a member function; two are
// equal when both are the same, so a listener unsubscribes by passing a newly
// bound callback for the same target and method.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "foundation/singleton.h"

enum class GameEvent : std::int32_t {
    OnCoinChange = 0,
    OnLevelChange = 1,
    OnLevelWarmup = 2,
    OnLevelStart = 3,
    OnLevelEnd = 4,
    OnPreviewCoin = 5,
};

class EventManager : public Singleton<EventManager> {
public:
    // A listener: (event, the sending component, a parameter or none).
    class OnEvent {
    public:
        OnEvent() = default;
        template <class T>
        OnEvent(T* target, void (T::*method)(GameEvent, Component*, const std::any&))
            : target_(target), type_(typeid(T)) {
            static_assert(sizeof(method) <= sizeof(method_), "member function pointer too large");
            std::memcpy(method_.data(), &method, sizeof(method));
            if constexpr (std::is_base_of_v<Object, T>) {
                life_ = target->LifeToken();
                tracked_ = true;
            }
            fn_ = [target, method](GameEvent e, Component* sender, const std::any& param) {
                (target->*method)(e, sender, param);
            };
        }
        // Same target and same method.
        bool operator==(const OnEvent& o) const {
            return target_ == o.target_ && type_ == o.type_ && method_ == o.method_;
        }
        // Its target has been removed: it is never called again.
        [[nodiscard]] bool Dead() const { return tracked_ && life_.expired(); }
        void operator()(GameEvent e, Component* sender, const std::any& param) const {
            if (fn_ && !Dead()) fn_(e, sender, param);
        }

    private:
        struct Probe {};
        const void* target_ = nullptr;
        std::type_index type_ = typeid(void);
        std::array<unsigned char, sizeof(void (Probe::*)())> method_{};
        std::function<void(GameEvent, Component*, const std::any&)> fn_;
        std::weak_ptr<void> life_;
        bool tracked_ = false;
    };

    std::map<GameEvent, std::vector<OnEvent>> Listeners;

    // Appends; the same callback added twice runs twice.
    void AddListener(GameEvent Event_Type, OnEvent Listener);
    // Calls each listener of the event in order; nothing when it has no list.
    void PostNotification(GameEvent Event_Type, Component* Sender, const std::any& Param = {});
    // Removes the first callback equal to `onEvent`, if there is one.
    void RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent);
    // Drops the event's whole list.
    void RemoveEvent(GameEvent Event_Type);
    // Keeps only the events whose list still holds a live listener. Runs after
    // every scene load.
    void RemoveRedundancies();

    void Awake() override;
    void OnDestroy() override;

private:
    int sceneListener_ = 0;
};

/*
 * Stores callbacks per event and calls them when the event is posted. Subscribers come and go
 * through AddListener and RemoveEvent, and a scene-load hook, held from Awake to OnDestroy, sweeps
 * out callbacks whose objects are gone.
 */
#include "shop/event_manager.h"
#include "platform/registry.h"

#include <algorithm>

void EventManager::AddListener(GameEvent Event_Type, OnEvent Listener) {
    Listeners[Event_Type].push_back(std::move(Listener));
}

void EventManager::PostNotification(GameEvent Event_Type, Component* Sender,
                                    const std::any& Param) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end()) return;
    // Listeners may subscribe or unsubscribe while they run.
    const std::vector<OnEvent> list = it->second;
    // Because the loop walks a copy, a listener added during a post first runs at the next one,
    // and one removed during it is still called this time unless its target is gone.
    for (const OnEvent& listener : list) listener(Event_Type, Sender, Param);
}

void EventManager::RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end()) return;
    auto& list = it->second;
    // Only one match goes, so a callback added twice needs two removals.
    if (auto hit = std::find(list.begin(), list.end(), onEvent); hit != list.end()) list.erase(hit);
}

void EventManager::RemoveEvent(GameEvent Event_Type) {
    Listeners.erase(Event_Type);
}

void EventManager::RemoveRedundancies() {
    std::map<GameEvent, std::vector<OnEvent>> kept;
    for (auto& [event, list] : Listeners) {
        // A listener whose object is gone can never run again.
        std::erase_if(list, [](const OnEvent& l) { return l.Dead(); });
        if (!list.empty()) kept.emplace(event, std::move(list));
    }
    Listeners = std::move(kept);
}

void EventManager::Awake() {
    sceneListener_ =
        GetWorld().AddSceneLoadedListener([this](const std::string&) { RemoveRedundancies(); });
}

void EventManager::OnDestroy() {
    // The hook captures `this`, so it must be detached before the manager goes away.
    GetWorld().RemoveSceneLoadedListener(sceneListener_);
    Singleton<EventManager>::OnDestroy();
}

static Registered<EventManager> kRegEventManager("EventManager");

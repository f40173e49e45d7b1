/*
 * States are registered once under a key, then switched by ChangeState, while the owner drives the
 * current one through UpdateExecute. The key is looked up before anything is exited, so a failed
 * change leaves the current state running.
 */
#include "enemies/state_manager.h"

#include "platform/log.h"
#include "platform/registry.h"

bool StateManager::AddState(const StateKey& key, std::shared_ptr<State> state) {
    if (!state) {
        Log::Error("StateManager: no state given for key " + key.Text());
        return false;
    }
    if (!states.try_emplace(key, std::move(state)).second) {
        Log::Error("State " + key.Text() + " is registered already; the first one stays");
        return false;
    }
    return true;
}

bool StateManager::ChangeState(const StateKey& key) {
    auto it = states.find(key);
    if (it == states.end()) {
        Log::Error("State " + key.Text() + " selectionMode exist in state stack");
        return false;
    }
    if (currentState) {
        lastState = currentState;
        currentState->Exit();
    }
    // Key and state are switched before Enter, so a state that asks the manager during its Enter
    // finds itself current.
    _stateKey = key;
    currentState = it->second;
    currentState->Enter(owner);
    Log::Info("Change state to: " + key.Text());
    return true;
}

void StateManager::UpdateExecute() {
    if (currentState) currentState->Execute();
}

static Registered<StateManager> kRegStateManager("StateManager");

// Plain game states and their keyed holder. State: Enter(data), Exit and
// Execute; GameStateBase: a State whose Enter does nothing; IntroState: the
// intro, which does nothing yet. StateManager: holds states by key (a value
// of any enumeration), changes between them and runs the current one's
// Execute when its owner asks.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/component.h"

class State {
public:
    virtual ~State() = default;
    virtual void Enter(const std::any& data) = 0;
    virtual void Exit() = 0;
    virtual void Execute() = 0;
};

class GameStateBase : public State {
public:
    void Enter(const std::any&) override {}
};

class IntroState : public GameStateBase {
public:
    void Enter(const std::any&) override {}
    void Execute() override {}
    void Exit() override {}
};

// A key of the state holder: a value of any enumeration. Keys of different
// enumerations never match. Its text, in log lines, is the name that a
// function `std::string_view StateKeyName(E)` found beside the enumeration
// gives, else the value's number.
class StateKey {
public:
    StateKey() = default;
    template <class E>
    requires std::is_enum_v<E> StateKey(E e)  // NOLINT: any enumeration value is a key
        : type_(typeid(E)), value_(static_cast<std::int64_t>(e)), text_(TextOf(e)) {}

    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] bool Empty() const { return type_ == typeid(void); }
    bool operator==(const StateKey& o) const { return type_ == o.type_ && value_ == o.value_; }
    bool operator<(const StateKey& o) const {
        return type_ != o.type_ ? type_ < o.type_ : value_ < o.value_;
    }

private:
    template <class E>
    static std::string TextOf(E e) {
        if constexpr (requires { StateKeyName(e); }) {
            return std::string(StateKeyName(e));
        } else {
            return std::to_string(static_cast<std::int64_t>(e));
        }
    }
    std::type_index type_ = typeid(void);
    std::int64_t value_ = 0;
    std::string text_;
};

class StateManager : public Component {
public:
    [[nodiscard]] const StateKey& CurrentStateKey() const { return _stateKey; }
    [[nodiscard]] State* CurrentState() const { return currentState.get(); }
    [[nodiscard]] State* LastState() const { return lastState.get(); }

    // The object handed to each state's Enter.
    void Configure(std::any go) { owner = std::move(go); }
    // Registers a state; false, with an error line, for a key that is taken or no state.
    bool AddState(const StateKey& key, std::shared_ptr<State> state);
    // Exits the current state (it becomes the last one) and enters the key's
    // state, even when it is the current one. False, with the error line
    // "State KEY selectionMode exist in state stack", for an unregistered key,
    // which changes nothing.
    bool ChangeState(const StateKey& key);
    // Runs the current state's Execute; nothing before the first change.
    void UpdateExecute();

private:
    StateKey _stateKey;
    std::map<StateKey, std::shared_ptr<State>> states;
    std::shared_ptr<State> currentState;
    std::shared_ptr<State> lastState;
    std::any owner;
};

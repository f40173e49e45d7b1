// GameState: a state of the game flow as a component, which runs its own
// Execute every frame. InitState: the first state, which prepares the level's
// scenery on Enter; its Execute and Exit are not implemented.
#pragma once

#include "enemies/not_implemented.h"
#include "match/level_scenery.h"
#include "platform/game_object.h"

template <class T>
class Fields;

class GameState : public Component {
public:
    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void Execute() = 0;

    void Update() override { Execute(); }
};

class InitState : public GameState {
public:
    // Dresses the scenery with the level's record.
    void Enter() override;
    void Exit() override;
    void Execute() override;

    static void Describe(Fields<InitState>& f);

protected:
    Ref<Game> game;  // the level's scenery

private:
    NotImplementedNotice notice_;
};

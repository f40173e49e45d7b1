/*
 * Enter passes the level record to the background controller once both links are known to be set;
 * Execute and Exit share one notice, so whichever runs first logs and the other stays silent.
 */
#include "enemies/game_state.h"

#include "platform/log.h"
#include "platform/registry.h"

void InitState::Describe(Fields<InitState>& f) {
    f("game", &InitState::game);
}

void InitState::Enter() {
    if (!game || !game->backgroundController) {
        Log::Error("InitState on \"" + transform->Path() +
                   "\": no Game with a background controller; the scenery stays as it is");
        return;
    }
    game->backgroundController->Initialize(game->levelData);
}

void InitState::Execute() {
    notice_.Say(*this, "Execute()", "Execute() and Exit() of this state");
}

void InitState::Exit() {
    notice_.Say(*this, "Exit()", "Execute() and Exit() of this state");
}

static Registered<InitState> kRegInitState("InitState");

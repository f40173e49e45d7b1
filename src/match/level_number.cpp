/*
 * Writes the level's number into the badge once at start, or switches the badge's object off.
 */
#include "match/level_number.h"

#include "match/game_controller.h"
#include "platform/registry.h"

void LevelNumber::Describe(Fields<LevelNumber>& f) {
    f("label", &LevelNumber::label);
}

std::string LevelNumber::TextFor(int level) {
    return "第 " + std::to_string(level) + " 关";
}

void LevelNumber::Start() {
    const GameController* gc = GameController::Find();
    // With no controller in the scene the badge hides as well.
    if (gc && gc->thisLevel >= 1) {
        if (label) label->text = TextFor(gc->thisLevel);
    } else {
        gameObject->SetActive(false);
    }
}

static Registered<LevelNumber> kRegLevelNumber("LevelNumber");

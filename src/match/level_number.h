// LevelNumber: the level display's badge that says where the player is,
// "第 N 关" with N the match controller's thisLevel. In a scene that is no
// numbered level (thisLevel below 1: the shooting range) the badge hides.
#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class LevelNumber : public Component {
public:
    Ref<Text> label;

    // "第 N 关"
    [[nodiscard]] static std::string TextFor(int level);

    void Start() override;
    static void Describe(Fields<LevelNumber>& f);
};

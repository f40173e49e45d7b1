// A button that opens another scene when clicked.
#pragma once

#include <string>

#include "platform/game_object.h"

template <class T>
class Fields;

class SceneLink : public Component {
public:
    std::string scene;
    void Awake() override;
    static void Describe(Fields<SceneLink>& f);
};

// A button that opens another scene when clicked.
#pragma once

#include <string>

#include "platform/registry.h"

class SceneLink : public Component {
public:
    std::string scene;
    void Awake() override;
    static void Describe(Fields<SceneLink>& f) { f("scene", &SceneLink::scene); }
};

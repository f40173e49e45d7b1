// A button that opens another scene when clicked.
#pragma once

#include <string>
#include <vector>

#include "platform/game_object.h"

class World;
template <class T>
class Fields;

// Where a way back from the active scene leads: the scene it was opened from
// when that is one of `returnTo`, otherwise `scene`.
[[nodiscard]] std::string WayBack(const World& world, const std::string& scene,
                                  const std::vector<std::string>& returnTo);

class SceneLink : public Component {
public:
    std::string scene;
    // Scenes the link leads back to instead, when the active scene was opened from one of them.
    std::vector<std::string> returnTo;
    void Awake() override;
    static void Describe(Fields<SceneLink>& f);
};

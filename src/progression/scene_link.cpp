/*
 * Turns a button into a scene change whose destination WayBack works out from the scene visited
 * before this one.
 */
#include "progression/scene_link.h"

#include <algorithm>

#include "foundation/own_button.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

std::string WayBack(const World& world, const std::string& scene,
                    const std::vector<std::string>& returnTo) {
    const std::string& from = world.PreviousSceneName();
    // With `returnTo` holding "A" and "B", coming from "B" leads back to "B", while coming from
    // "C" leads to `scene`. An empty previous name is never matched.
    if (!from.empty() && std::find(returnTo.begin(), returnTo.end(), from) != returnTo.end())
        return from;
    return scene;
}

void SceneLink::Describe(Fields<SceneLink>& f) {
    f("scene", &SceneLink::scene);
    f("returnTo", &SceneLink::returnTo);
}

static Registered<SceneLink> reg("SceneLink");

void SceneLink::Awake() {
    Button* button = OwnButton(*this);
    if (!button) return;
    button->onClick.RemoveListener(this, "Open");
    button->onClick.AddListener(this, "Open", [this] {
        const std::string target = WayBack(GetWorld(), scene, returnTo);
        // With neither a matching previous scene nor a configured `scene`, the click does nothing.
        if (!target.empty()) GetWorld().LoadScene(target);
    });
}

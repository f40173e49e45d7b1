#include "progression/scene_link.h"

#include "foundation/own_button.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

void SceneLink::Describe(Fields<SceneLink>& f) { f("scene", &SceneLink::scene); }

static Registered<SceneLink> reg("SceneLink");

void SceneLink::Awake() {
    Button* button = OwnButton(*this);
    if (!button) return;
    button->onClick.RemoveListener(this, "Open");
    button->onClick.AddListener(this, "Open", [this] {
        if (!scene.empty()) GetWorld().LoadScene(scene);
    });
}

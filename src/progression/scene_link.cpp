#include "progression/scene_link.h"

#include "platform/ui.h"

static Registered<SceneLink> reg("SceneLink");

void SceneLink::Awake() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Log::Error("SceneLink on \"" + transform->Path() + "\" needs a Button");
        return;
    }
    button->onClick.RemoveListener(this, "Open");
    button->onClick.AddListener(this, "Open", [this] {
        if (!scene.empty()) GetWorld().LoadScene(scene);
    });
}

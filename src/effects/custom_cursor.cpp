/*
 * Moves the referenced object even while it is hidden, so it is already at the pointer when the
 * scene shows it. With no object set, Awake logs one error and Update does nothing.
 */
#include "effects/custom_cursor.h"

#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"

void CustomCursor::Describe(Fields<CustomCursor>& f) {
    f("customCursor", &CustomCursor::customCursor);
}

void CustomCursor::Awake() {
    if (customCursor)
        customCursor->gameObject->SetActive(false);
    else
        Log::Error("CustomCursor on \"" + transform->Path() + "\": no cursor object set");
}

void CustomCursor::Update() {
    if (!customCursor) return;
    const Vec2 p = Input::PointerPosition();
    customCursor->SetPosition({p.x, p.y, 0});
}

static Registered<CustomCursor> kRegCustomCursor("CustomCursor");

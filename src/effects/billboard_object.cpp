/*
 * Copies the main camera's rotation on every update; without a main camera the object keeps its
 * last rotation.
 */
#include "effects/billboard_object.h"

#include "platform/registry.h"
#include "platform/sprites.h"

void BillboardObject::Update() {
    if (Camera* cam = Camera::Main()) transform->SetRotation(cam->transform->Rotation());
}

static Registered<BillboardObject> kRegBillboardObject("BillboardObject");

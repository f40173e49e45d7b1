// The mapping between world units and game-view pixels that a camera defines.
#pragma once

#include "platform/sprites.h"

struct CameraView {
    Vec3 position;
    Quat rotation;
    float pixelsPerUnit = 72;
    float width = 1280, height = 720;  // game view in pixels

    // Screen pixels: origin bottom-left, y up; z is the distance in front of the camera.
    [[nodiscard]] Vec3 WorldToScreen(Vec3 world) const {
        Vec3 d = rotation.Inverse().Rotate(world - position);
        return {width * 0.5f + d.x * pixelsPerUnit, height * 0.5f + d.y * pixelsPerUnit, d.z};
    }
    [[nodiscard]] Vec3 ScreenToWorld(Vec3 screen) const {
        Vec3 d{(screen.x - width * 0.5f) / pixelsPerUnit,
               (screen.y - height * 0.5f) / pixelsPerUnit, screen.z};
        return position + rotation.Rotate(d);
    }
};

// The view of `camera` on a `width` x `height` pixel game view.
[[nodiscard]] CameraView ViewOf(const Camera& camera, int width, int height);

// The main camera of `world`: the enabled one tagged "MainCamera", else the
// first enabled one; none without a camera.
[[nodiscard]] Camera* MainCameraOf(World& world);

// Camera, SpriteRenderer and Screen.
#include <algorithm>
#include <vector>

#include "engine/render/camera_view.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
// Registers the camera and sprite components, holds the view size in pixels and picks the camera a
// world is seen through. Cameras join a shared list in OnEnable and leave it in OnDisable, and
// MainCameraOf scans that list. The point conversions build a new CameraView on each call, so they
// follow changes to the transform, orthographicSize and screen size.
int g_screenW = 1280, g_screenH = 720;

// Enabled cameras on active objects, in the order they were enabled.
// Handles, so that a camera freed with its world without OnDisable reads as none.
std::vector<Ref<Camera>>& LiveCameras() {
    static std::vector<Ref<Camera>> cams;
    return cams;
}

Registered<SpriteRenderer> g_regSpriteRenderer("SpriteRenderer");
Registered<Camera> g_regCamera("Camera");
}  // namespace

namespace Screen {
int Width() {
    return g_screenW;
}
int Height() {
    return g_screenH;
}
void SetSize(int width, int height) {
    // At least one pixel each way, so Aspect never divides by zero.
    g_screenW = std::max(1, width);
    g_screenH = std::max(1, height);
}
}  // namespace Screen

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
    f("sprite", &SpriteRenderer::sprite);
    f("color", &SpriteRenderer::color);
    f("flipX", &SpriteRenderer::flipX);
    f("flipY", &SpriteRenderer::flipY);
    f("sortingOrder", &SpriteRenderer::sortingOrder);
    f("size", &SpriteRenderer::size);
    f("repeatX", &SpriteRenderer::repeatX);
}

void Camera::Describe(Fields<Camera>& f) {
    f("orthographicSize", &Camera::orthographicSize);
    f("backgroundColor", &Camera::backgroundColor);
}

void Camera::OnEnable() {
    auto& cams = LiveCameras();
    // Removing this camera first keeps it from being listed twice; handles of freed cameras go as
    // well.
    std::erase_if(cams, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
    cams.push_back(this);
}

void Camera::OnDisable() {
    std::erase_if(LiveCameras(), [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

Camera* Camera::Main() {
    World* w = World::Current();
    return w ? MainCameraOf(*w) : nullptr;
}

Camera* MainCameraOf(World& world) {
    World* w = &world;
    Camera* first = nullptr;
    for (const Ref<Camera>& r : LiveCameras()) {
        Camera* c = r.get();
        // The list is shared by all worlds, so cameras of other worlds are skipped here.
        if (!c || c->IsDestroyed() || &c->GetWorld() != w || !c->IsActiveAndEnabled()) continue;
        if (c->gameObject->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

CameraView ViewOf(const Camera& camera, int width, int height) {
    CameraView v;
    v.position = camera.transform->Position();
    v.rotation = camera.transform->Rotation();
    v.width = static_cast<float>(width);
    v.height = static_cast<float>(height);
    // orthographicSize is half the view height in world units: 5 on a height of 720 gives 720 / 10
    // = 72 pixels per unit. The floor keeps zero or negative sizes from breaking the division.
    const float half = camera.orthographicSize > 1e-4f ? camera.orthographicSize : 1e-4f;
    v.pixelsPerUnit = v.height / (2 * half);
    return v;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewOf(*this, Screen::Width(), Screen::Height()).ScreenToWorld(screen);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewOf(*this, Screen::Width(), Screen::Height()).WorldToScreen(world);
}

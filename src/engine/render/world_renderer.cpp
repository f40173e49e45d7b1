// World rendering.
#include "engine/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/camera_view.h"
#include "platform/world.h"

namespace {
struct DrawItem {
    SpriteRenderer* renderer;
    int order;
    float z;
    std::size_t index;  // creation order
};

void DrawSprites(World& world, Painter& painter, const CameraView& view, float cameraAngle) {
    static thread_local std::vector<DrawItem> items;
    items.clear();
    const auto& all = world.Behaviours();
    for (std::size_t i = 0; i < all.size(); ++i) {
        Component* c = all[i];
        if (!c || c->IsDestroyed()) continue;
        auto* r = dynamic_cast<SpriteRenderer*>(c);
        if (!r || !r->sprite || r->color.a <= 0 || !r->IsActiveAndEnabled()) continue;
        items.push_back({r, r->sortingOrder, r->transform->Position().z, i});
    }
    // Lower sorting order first; within it larger z first (smaller z on top).
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.index < b.index;
    });
    // Where each one lands on screen; what lies wholly outside the view is
    // left out (radius of the rotated box).
    static thread_local std::vector<Painter::SpriteRequest> requests;
    struct Shown {
        const SpriteRenderer* renderer;
        float angle;
        bool flipX, flipY;
    };
    static thread_local std::vector<Shown> shown;
    requests.clear();
    shown.clear();
    const float w = view.width, h = view.height;
    for (const DrawItem& it : items) {
        SpriteRenderer& r = *it.renderer;
        const Transform& t = *r.transform;
        const Vec3 scale = t.LossyScale();
        const Vec2 units = (r.size.x > 0 && r.size.y > 0) ? r.size : r.sprite.SizeUnits();
        const float pw = units.x * std::fabs(scale.x) * view.pixelsPerUnit;
        const float ph = units.y * std::fabs(scale.y) * view.pixelsPerUnit;
        if (pw < 0.05f || ph < 0.05f) continue;
        const Vec3 s = view.WorldToScreen(t.Position());
        const float cx = s.x, cy = h - s.y;  // painter space: y down
        const float radius = 0.5f * std::sqrt(pw * pw + ph * ph);
        if (cx + radius < 0 || cx - radius > w || cy + radius < 0 || cy - radius > h) continue;
        requests.push_back({&r.sprite, {cx - pw * 0.5f, cy - ph * 0.5f, pw, ph}});
        shown.push_back({&r, t.Rotation().ZAngle() - cameraAngle, r.flipX != (scale.x < 0),
                         r.flipY != (scale.y < 0)});
    }
    painter.PrepareSprites(requests);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& d = shown[i];
        painter.DrawSprite(d.renderer->sprite, requests[i].dst, d.angle, {0.5f, 0.5f},
                           d.renderer->color, d.flipX, d.flipY);
    }
}

// The world's draw layers in drawing order, found and sorted once per world
// (its systems are made with it and never change).
struct DrawLayerOrder final : EngineSystem {
    bool sorted = false;
    std::vector<DrawLayer*> layers;
    const std::vector<DrawLayer*>& Of(World& world) {
        if (!sorted) {
            layers = world.GetSystems<DrawLayer>();
            std::stable_sort(layers.begin(), layers.end(), [](DrawLayer* a, DrawLayer* b) {
                return a->DrawOrder() < b->DrawOrder();
            });
            sorted = true;
        }
        return layers;
    }
};
const bool kDrawLayerOrder =
    (World::RegisterSystem(100000, [] { return std::make_unique<DrawLayerOrder>(); }), true);
}  // namespace

void RenderWorld(World& world, Painter& painter) {
    painter.BeginFrame();
    painter.ClearClip();  // nothing left over from the last frame
    Camera* cam = MainCameraOf(world);
    if (cam) {
        painter.Clear(cam->backgroundColor);
        const CameraView view = ViewOf(*cam, painter.Width(), painter.Height());
        painter.SetArtScale(view.pixelsPerUnit / 100.0f);
        DrawSprites(world, painter, view, cam->transform->Rotation().ZAngle());
        painter.SetArtScale(1);
    } else {
        painter.Clear({0, 0, 0, 1});
    }
    // Registered with the renderer, so every world has one.
    if (auto* order = world.GetSystem<DrawLayerOrder>())
        for (DrawLayer* l : order->Of(world)) l->Draw(world, painter);
}

// World rendering.
#include "engine/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/anim/animated_art.h"
#include "engine/render/camera_view.h"
#include "platform/animation.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
struct DrawItem {
    SpriteRenderer* renderer;
    int order;
    float z;
    std::size_t index;  // creation order
};

// The copies of a sprite to draw: k from `first` to `last`, copy k's centre
// `step` * k pixels from the sprite's own (painter space, y down).
struct CopyRange {
    int first = 0, last = 0;
    Vec2 step;
};

// The repeats of `r` (centre `c`, on-screen half extents `e`) that may meet
// the view: those whose centres lie within the view's span along the step,
// widened by the sprite's own reach along it.
CopyRange RepeatsInView(const SpriteRenderer& r, const Transform& t, const CameraView& view, Vec2 c,
                        Vec2 e) {
    CopyRange out;
    if (!(r.repeatX > 0) || !std::isfinite(r.repeatX)) return out;
    const Vec3 a = view.WorldToScreen(t.Position());
    const Vec3 b = view.WorldToScreen(t.TransformPoint({r.repeatX, 0, 0}));
    const Vec2 d{b.x - a.x, a.y - b.y};  // y down
    const float len = d.Length();
    if (!(len > 1e-3f) || !std::isfinite(len)) return out;
    const Vec2 u = d / len;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (Vec2 q :
         {Vec2{0, 0}, Vec2{view.width, 0}, Vec2{0, view.height}, Vec2{view.width, view.height}}) {
        lo = std::min(lo, Vec2::Dot(q - c, u));
        hi = std::max(hi, Vec2::Dot(q - c, u));
    }
    const float reach = e.x * std::fabs(u.x) + e.y * std::fabs(u.y);
    const float kLo = std::ceil((lo - reach) / len), kHi = std::floor((hi + reach) / len);
    constexpr float kHalf = SpriteRenderer::kMaxRepeats / 2;
    out.first = static_cast<int>(std::clamp(kLo, -kHalf, kHalf));
    out.last = static_cast<int>(std::clamp(kHi, -kHalf, kHalf));
    out.step = d;
    return out;
}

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
    // Where each one (and each of its repeats) lands on screen; what lies
    // wholly outside the view is left out (the rotated box's bounds).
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
        const float angle = t.Rotation().ZAngle() - cameraAngle;
        const float rad = angle * 0.017453293f;
        const float cosA = std::fabs(std::cos(rad)), sinA = std::fabs(std::sin(rad));
        const float ex = 0.5f * (cosA * pw + sinA * ph), ey = 0.5f * (sinA * pw + cosA * ph);
        const CopyRange copies = RepeatsInView(r, t, view, {cx, cy}, {ex, ey});
        for (int k = copies.first; k <= copies.last; ++k) {
            const float x = cx + copies.step.x * static_cast<float>(k);
            const float y = cy + copies.step.y * static_cast<float>(k);
            if (x + ex < 0 || x - ex > w || y + ey < 0 || y - ey > h) continue;
            requests.push_back({&r.sprite, {x - pw * 0.5f, y - ph * 0.5f, pw, ph}});
            shown.push_back({&r, angle, r.flipX != (scale.x < 0), r.flipY != (scale.y < 0)});
        }
    }
    painter.PrepareSprites(requests);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& d = shown[i];
        painter.DrawSprite(d.renderer->sprite, requests[i].dst, d.angle, {0.5f, 0.5f},
                           d.renderer->color, d.flipX, d.flipY);
    }
}

// What a sprite renderer can show, as it stands: its own sprite, the frames
// its animations put on it, the largest scale they take it to.
struct ArtOf {
    std::vector<const Sprite*> sprites;
    float grow = 1, shrink = 1;
};

// Adds the art of every sprite renderer in the subtrees of `roots` (their
// inactive parts too) to `out`, sized by `view`.
void CollectSprites(const std::vector<GameObject*>& roots, const CameraView& view,
                    std::deque<AnimatedArt>& keep, std::vector<Painter::SpriteRequest>& out) {
    std::unordered_map<const GameObject*, ArtOf> art;
    for (GameObject* root : roots) {
        for (Animator* a : root->GetComponentsInChildren<Animator>(true)) {
            for (AnimatedArt& look : AnimatedArtOf(a->controller)) {
                Transform* t = look.path.empty() ? a->transform : a->transform->Find(look.path);
                if (!t) continue;
                AnimatedArt& kept = keep.emplace_back(std::move(look));
                for (const Sprite& s : kept.frames) art[t->gameObject].sprites.push_back(&s);
                if (kept.maxScale == 0 && kept.minScale == 0) continue;
                // The scale it rests at is the transform's: the animation's
                // range over it scales the object and all beneath it.
                const Vec3 rest = t->localScale;
                const float now = std::max(std::fabs(rest.x), std::fabs(rest.y));
                if (now <= 1e-4f) continue;
                const float most = kept.relativeScale ? now + kept.maxScale : kept.maxScale;
                const float least = kept.relativeScale ? now + kept.minScale : kept.minScale;
                for (SpriteRenderer* r :
                     t->gameObject->GetComponentsInChildren<SpriteRenderer>(true)) {
                    ArtOf& a = art[r->gameObject];
                    a.grow = std::max(a.grow, most / now);
                    a.shrink = std::min(a.shrink, std::max(least, 0.01f) / now);
                }
            }
        }
    }
    // Sprites a component may put on the renderers of its object and
    // beneath (a rocket's look by its damage, a bullet's by the guns).
    for (GameObject* root : roots) {
        for (Component* c : root->GetComponentsInChildren<Component>(true)) {
            if (dynamic_cast<SpriteRenderer*>(c) || c->IsDestroyed()) continue;
            const ComponentInfo* info = ComponentRegistry::Get().Find(std::type_index(typeid(*c)));
            if (!info) continue;
            void* self = info->self(c);
            std::vector<GameObject*> looks;
            for (const FieldInfo& field : info->fields) {
                if (!field.sprites) continue;
                field.sprites(self, [&](const Sprite& s) {
                    if (!s) return;
                    if (looks.empty())
                        for (SpriteRenderer* r :
                             c->gameObject->GetComponentsInChildren<SpriteRenderer>(true))
                            looks.push_back(r->gameObject);
                    for (GameObject* o : looks) art[o].sprites.push_back(&s);
                });
            }
        }
    }
    for (GameObject* root : roots) {
        for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>(true)) {
            if (r->IsDestroyed() || !r->sprite) continue;
            const Vec3 scale = r->transform->LossyScale();
            const Vec2 units = (r->size.x > 0 && r->size.y > 0) ? r->size : r->sprite.SizeUnits();
            const float pw = units.x * std::fabs(scale.x) * view.pixelsPerUnit;
            const float ph = units.y * std::fabs(scale.y) * view.pixelsPerUnit;
            if (pw < 0.05f || ph < 0.05f) continue;
            const ArtOf* extra = nullptr;
            if (auto it = art.find(r->gameObject); it != art.end()) extra = &it->second;
            const float grow = extra ? extra->grow : 1;
            const float shrink = extra ? extra->shrink : 1;
            const float artScale = view.pixelsPerUnit / 100.0f;
            out.push_back({&r->sprite, {0, 0, pw, ph}, grow, artScale, shrink});
            if (!extra) continue;
            for (const Sprite* s : extra->sprites) {
                // A frame is drawn in the renderer's size when it sets one, else at its own.
                const Vec2 u = (r->size.x > 0 && r->size.y > 0) ? r->size : s->SizeUnits();
                out.push_back({s,
                               {0, 0, u.x * std::fabs(scale.x) * view.pixelsPerUnit,
                                u.y * std::fabs(scale.y) * view.pixelsPerUnit},
                               grow,
                               artScale,
                               shrink});
            }
        }
    }
}

// The world's draw layers in drawing order, found and sorted once per world
// (its systems are made with it and never change), and the painter that
// draws the world, which gets every scene ready as it loads.
struct DrawLayerOrder final : EngineSystem {
    bool sorted = false;
    std::vector<DrawLayer*> layers;
    Painter* painter = nullptr;
    std::weak_ptr<const char> painterAlive;
    bool unprepared = true;  // no painter saw the scene load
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
    void SceneLoaded(World& world) override {
        unprepared = true;
        if (painter && !painterAlive.expired()) {
            PrepareScene(world, *painter);
            unprepared = false;
        }
    }
};
const bool kDrawLayerOrder =
    (World::RegisterSystem(100000, [] { return std::make_unique<DrawLayerOrder>(); }), true);
}  // namespace

void PrepareScene(World& world, Painter& painter) {
    std::vector<Painter::SpriteRequest> sprites;
    std::vector<Painter::TextRequest> texts;
    std::deque<AnimatedArt> keep;  // the animations' frames, while the requests point at them
    if (Camera* cam = MainCameraOf(world)) {
        const CameraView view = ViewOf(*cam, painter.Width(), painter.Height());
        std::vector<GameObject*> roots = world.Roots();
        for (const auto& [name, t] : world.Templates()) roots.push_back(t);
        CollectSprites(roots, view, keep, sprites);
    }
    if (auto* order = world.GetSystem<DrawLayerOrder>())
        for (DrawLayer* l : order->Of(world)) l->CollectArt(world, painter, sprites, texts);
    painter.PrepareScene(sprites, texts);
}

void RenderWorld(World& world, Painter& painter) {
    // Registered with the renderer, so every world has one.
    auto* order = world.GetSystem<DrawLayerOrder>();
    if (order && (order->painter != &painter || order->painterAlive.expired())) {
        order->painter = &painter;
        order->painterAlive = painter.Lifetime();
        order->unprepared = true;
    }
    // A scene that loaded before this painter drew the world is got ready now.
    if (order && order->unprepared) {
        PrepareScene(world, painter);
        order->unprepared = false;
    }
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
    if (order)
        for (DrawLayer* l : order->Of(world)) {
            const bool keep = !l->ListsItsArt();
            if (keep) painter.KeepDrawnArt(true);
            l->Draw(world, painter);
            if (keep) painter.KeepDrawnArt(false);
        }
}

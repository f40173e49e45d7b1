// Drawing of the canvases: in sortingOrder, each in hierarchy order (children
// over parents), with CanvasGroup opacity multiplied down the tree and scroll
// views clipping their content.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"
#include "platform/world.h"

namespace {

// Paints the interface by walking each canvas's objects depth first, and lists ahead of drawing
// the sprites and text sizes it may need. Draw settles the layout groups, then gives every canvas
// a fresh CanvasPainter, whose DrawTree passes opacity down by value and keeps scroll clipping on
// a stack. CollectArt walks the same kinds of widgets but tests no active state, enabled flag or
// opacity, so it also covers things that are not showing yet.
Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color Fade(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

TextAlign ToPainter(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return TextAlign::Left;
        case TextAlignment::Right:
            return TextAlign::Right;
        default:
            return TextAlign::Center;
    }
}

// Paints one canvas. Rectangles stay in game-view pixels with y up, clips_ included, and are
// flipped only when handed to the Painter. Each PushClip needs its PopClip, or the clip would leak
// onto later siblings.
class CanvasPainter {
public:
    explicit CanvasPainter(Painter& p) : p_(p), h_(static_cast<float>(p.Height())) {}

    void DrawTree(GameObject* obj, float alpha) {
        if (!obj->ActiveInHierarchy()) return;
        if (auto* g = obj->GetComponent<CanvasGroup>(); g && g->Enabled())
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        // Opacity only multiplies downwards, so nothing below a fully transparent group can show
        // and the subtree is skipped.
        if (alpha <= 0) return;
        auto* rt = obj->GetComponent<RectTransform>();
        bool clipped = false;
        if (rt && rt->Enabled()) {
            Rect r = rt->GetScreenRect();
            // The scroll view's own widgets are drawn before its clip is set, so the clip affects
            // only its children.
            DrawWidgets(obj, *rt, r, alpha);
            if (auto* s = obj->GetComponent<ScrollRect>(); s && s->Enabled())
                if (RectTransform* v = s->ViewRect()) {
                    PushClip(v->GetScreenRect());
                    clipped = true;
                }
        }
        for (Transform* t : obj->transform->Children()) DrawTree(t->gameObject, alpha);
        if (clipped) PopClip();
    }

private:
    [[nodiscard]] RectF ToPainter(const Rect& r) const {
        // The Painter counts y from the top: on a view 1080 high, a rectangle at y 100 and height
        // 50 starts at 930.
        return {r.x, h_ - (r.y + r.height), r.width, r.height};
    }

    void DrawWidgets(GameObject* obj, RectTransform& rt, const Rect& r, float alpha) {
        if (r.width <= 0 || r.height <= 0) return;
        // A slider with a fillRect draws no bar here. Otherwise the slider goes under the object's
        // own image, and text goes on top of both.
        if (auto* s = obj->GetComponent<Slider>(); s && s->Enabled() && !s->fillRect)
            DrawSlider(*s, r, alpha);
        if (auto* img = obj->GetComponent<Image>(); img && img->Enabled()) {
            Color tint = Fade(img->color, alpha);
            if (auto* b = obj->GetComponent<Button>(); b && b->Enabled())
                tint = Mul(tint, b->CurrentTint());
            DrawImage(img->sprite, r, img->filled ? std::clamp(img->fillAmount, 0.0f, 1.0f) : 1.0f,
                      img->filled, tint);
        }
        if (auto* t = obj->GetComponent<Text>(); t && t->Enabled() && !t->text.empty()) {
            // Mapping two points one unit apart gives screen pixels per local unit, with the
            // canvas factor and every localScale on the way included.
            const float scale = (rt.LocalToScreen({0, 1}) - rt.LocalToScreen({0, 0})).y;
            const Text::Fit fit = t->FitTo(
                r.width, scale, [this, t](float px) { return p_.MeasureText(t->text, px); });
            if (fit.pixelSize >= 1) {
                if (fit.cut) PushClip(r);
                // The leading :: is needed for the alignment, since inside the class the plain
                // name finds the member that takes a Rect.
                p_.DrawText(t->text, ToPainter(r), fit.pixelSize, Fade(t->color, alpha),
                            ::ToPainter(t->alignment));
                if (fit.cut) PopClip();
            }
        }
    }

    void DrawImage(const Sprite& sprite, const Rect& r, float fill, bool filled, Color tint) {
        if (tint.a <= 0) return;
        if (sprite) {
            if (filled)
                p_.DrawSpriteFilled(sprite, ToPainter(r), fill, tint);
            else
                p_.DrawSprite(sprite, ToPainter(r), 0, {0.5f, 0.5f}, tint);
        } else if (fill > 0) {
            // Without a sprite the image is a plain coloured box, and a partial fill keeps its
            // left edge and shortens the width.
            p_.FillRect(ToPainter({r.x, r.y, r.width * fill, r.height}), tint);
        }
    }

    void DrawSlider(const Slider& s, const Rect& r, float alpha) {
        float t = s.NormalizedValue();
        DrawImage(s.backgroundSprite, r, 1, false, Fade(s.backgroundColor, alpha));
        DrawImage(s.fillSprite, r, t, true, Fade(s.fillColor, alpha));
        if (s.showHandle && !s.handleRect) {
            float w = r.height;
            // The handle is a square centred on the value. On a bar 200 x 20 at x 0, a value of
            // 0.25 puts it from 40 to 60; at either end half of it overhangs.
            Rect h{r.x + r.width * t - w * 0.5f, r.y, w, r.height};
            DrawImage(s.handleSprite, h, 1, false, Fade(s.handleColor, alpha));
        }
    }

    void PushClip(const Rect& r) {
        Rect c = r;
        if (!clips_.empty()) {
            const Rect& o = clips_.back();
            float x0 = std::max(o.x, c.x), y0 = std::max(o.y, c.y);
            float x1 = std::min(o.x + o.width, c.x + c.width),
                  y1 = std::min(o.y + o.height, c.y + c.height);
            // A clip can only narrow the one around it: 80 to 150 inside 0 to 100 leaves 80 to
            // 100. Rectangles that do not meet give zero size, not a negative one.
            c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        clips_.push_back(c);
        p_.SetClip(ToPainter(c));
    }

    void PopClip() {
        clips_.pop_back();
        // The Painter holds a single clip, so the enclosing one has to be set again after an inner
        // one ends.
        if (clips_.empty())
            p_.ClearClip();
        else
            p_.SetClip(ToPainter(clips_.back()));
    }

    Painter& p_;
    float h_;
    std::vector<Rect> clips_;
};

}  // namespace

void UiSystem::CollectArt(World& world, Painter&, std::vector<Painter::SpriteRequest>& sprites,
                          std::vector<Painter::TextRequest>& texts) {
    auto image = [&sprites](const Sprite& s, const Rect& r) {
        // The request points at the component's own sprite, so it must be used before that
        // component goes away.
        if (s && r.width > 0 && r.height > 0)
            sprites.push_back({&s, {0, 0, r.width, r.height}, 1, 1});
    };
    std::vector<Canvas*> canvases;
    for (GameObject* root : world.Roots())
        for (Canvas* c : root->GetComponentsInChildren<Canvas>(true)) {
            // A canvas inside another is walked with it.
            bool nested = false;
            for (Transform* p = c->transform->Parent(); p && !nested; p = p->Parent())
                nested = p->gameObject->GetComponent<Canvas>() != nullptr;
            // Walking a nested canvas separately would request its art twice, as the outer
            // canvas's search reaches it too.
            if (!nested) canvases.push_back(c);
        }
    for (Canvas* canvas : canvases) {
        for (RectTransform* rt : canvas->gameObject->GetComponentsInChildren<RectTransform>(true)) {
            GameObject* obj = rt->gameObject;
            const Rect r = rt->GetScreenRect();
            if (r.width <= 0 || r.height <= 0) continue;
            if (auto* img = obj->GetComponent<Image>()) image(img->sprite, r);
            if (auto* s = obj->GetComponent<Slider>(); s && !s->fillRect) {
                image(s->backgroundSprite, r);
                image(s->fillSprite, r);
                if (s->showHandle && !s->handleRect)
                    image(s->handleSprite, {r.x, r.y, r.height, r.height});
            }
            if (auto* t = obj->GetComponent<Text>(); t && !t->text.empty()) {
                const float scale = (rt->LocalToScreen({0, 1}) - rt->LocalToScreen({0, 0})).y;
                // A flipped rectangle has a negative scale, but its text still needs a positive
                // pixel size.
                const float px = t->fontSize * std::fabs(scale);
                if (px >= 1) texts.push_back({t->text, px, t->color});
            }
        }
    }
}

void UiSystem::Draw(World&, Painter& painter) {
    // Groups move their children, so this has to precede DrawTree, which reads the screen
    // rectangles.
    LayOutGroups();
    for (Canvas* c : Canvases()) {
        CanvasPainter cp(painter);
        cp.DrawTree(c->gameObject, 1);
    }
}

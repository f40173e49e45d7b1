// Interface widgets on screen-space canvases: layout rectangles, labels,
// images with fill, buttons with click listeners, sliders, a horizontal
// scroll view, group opacity, and the pointer events delivered to them.
//
// Layout: a Canvas sits on a root object; interface objects are its
// descendants and carry a RectTransform. Sizes and positions are in the
// canvas's reference pixels (1280x720); the canvas scale factor maps them to
// game-view pixels (origin bottom-left, y up). A RectTransform's object
// Transform localScale scales the widget and its children about its pivot;
// the Transform's position and rotation are not used by interface objects.
//
// Drawing: canvases in sortingOrder (ties by creation), widgets in hierarchy
// order, children over parents. Pointer events go to the topmost hit
// rectangle and bubble up to the first ancestor that handles them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/game_object.h"
#include "platform/sprites.h"

template <class T>
class Fields;

// An axis-aligned rectangle in game-view pixels, origin bottom-left, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] Vec2 Min() const { return {x, y}; }
    [[nodiscard]] Vec2 Max() const { return {x + width, y + height}; }
    [[nodiscard]] Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    [[nodiscard]] Vec2 Size() const { return {width, height}; }
    [[nodiscard]] bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

// ------------------------------------------------------------------ events

// One pointer's event: positions in game-view pixels, origin bottom-left.
struct PointerEventData {
    int pointerId = 0;      // 0 the mouse, 1.. touch fingers
    Vec2 position;          // where the pointer is now
    Vec2 delta;             // movement since the previous event of this pointer
    Vec2 pressPosition;     // where it went down
    bool dragging = false;  // moved past the drag threshold (or the press target drags itself)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
// Sent to the object that received the pointer down, wherever the pointer is.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Up over the same object that got the down, and no drag went elsewhere.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
// Every move of a pointer that went down on this object (or a child without a
// drag handler of its own).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// ------------------------------------------------------------ listeners

// A list of listeners identified by (owner, name), as the game binds them:
//   btn->onClick.RemoveListener(this, "MainMenu");
//   btn->onClick.AddListener(this, "MainMenu", [this] { MainMenu(); });
// Adding the same identity twice binds it twice; removing drops every entry of
// that identity (unknown identities are ignored). A listener whose owner is an
// engine object (component, scene object) that has been removed is skipped.
// Listeners run in the order they were added; changes made while the event is
// being invoked take effect from the next invocation.
template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;

    template <class Owner>
    void AddListener(const Owner* owner, std::string name, Fn fn) {
        Entry e{static_cast<const void*>(owner), std::move(name), std::move(fn), {}, false};
        if constexpr (std::is_base_of_v<Object, Owner>) {
            if (owner) {
                e.life = owner->LifeToken();
                e.tracked = true;
            }
        }
        entries_.push_back(std::move(e));
    }
    // An anonymous listener: removed only by RemoveAllListeners.
    void AddListener(Fn fn) { entries_.push_back(Entry{nullptr, {}, std::move(fn), {}, false}); }
    template <class Owner>
    void RemoveListener(const Owner* owner, const std::string& name) {
        const void* key = static_cast<const void*>(owner);
        std::erase_if(entries_, [&](const Entry& e) { return e.owner == key && e.name == name; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    // Number of bound entries (of one identity).
    [[nodiscard]] int ListenerCount() const { return static_cast<int>(entries_.size()); }
    template <class Owner>
    [[nodiscard]] int ListenerCount(const Owner* owner, const std::string& name) const {
        const void* key = static_cast<const void*>(owner);
        int n = 0;
        for (auto& e : entries_) n += (e.owner == key && e.name == name) ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return e.tracked && e.life.expired(); });
        auto list = entries_;  // listeners may rebind while they run
        for (auto& e : list)
            if (e.fn && !(e.tracked && e.life.expired())) e.fn(args...);
    }

private:
    struct Entry {
        const void* owner;
        std::string name;
        Fn fn;
        std::weak_ptr<void> life;
        bool tracked;
    };
    std::vector<Entry> entries_;
};

using ClickEvent = UiEvent<>;

// A listener written in a scene file: calls `method` of the component named
// `component` on `target`. Methods are made callable by name with UiMethod.
struct PersistentCall {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    static void Describe(Fields<PersistentCall>& f);
};

// Makes a component method callable from scene-wired listeners:
//   static const UiMethod<Door> kOpen("Open", &Door::Open);
namespace UiMethods {
// Runs the method on `c`; false when `c` is not of the method's type.
using Call = std::function<bool(Component& c)>;
void Register(const std::string& method, Call call);
// Calls it; false (and an error line) when the target, component or method is missing.
bool Invoke(const PersistentCall& call);
}  // namespace UiMethods

template <class T>
struct UiMethod {
    UiMethod(const std::string& method, void (T::*fn)()) {
        UiMethods::Register(method, [fn](Component& c) {
            auto* t = dynamic_cast<T*>(&c);
            if (t) (t->*fn)();
            return t != nullptr;
        });
    }
};

// ---------------------------------------------------------------- layout

class RectTransform;

// The root of an interface: on a root object (one without a parent).
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;  // higher draws on top and takes pointers first
    // Game-view pixels per reference pixel: the largest scale at which the
    // whole reference area fits in the view. A view wider than the reference
    // scales by its height (the canvas gets wider), a taller one by its width
    // (the canvas gets taller), so nothing laid out for the reference is cut.
    [[nodiscard]] float ScaleFactor() const;
    // The canvas's area in reference pixels (the whole game view; at least
    // the reference resolution on both axes).
    [[nodiscard]] Vec2 Size() const;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<Canvas>& f);
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;     // the pivot's offset from the anchors' reference point
    Vec2 sizeDelta{100, 100};  // size beyond the anchors' span

    // The rectangle in game-view pixels (canvas scale and object scales applied).
    [[nodiscard]] Rect GetScreenRect() const;
    // The size in reference pixels (before scales).
    [[nodiscard]] Vec2 Size() const;
    // The rectangle in its own coordinates: reference pixels relative to the pivot.
    [[nodiscard]] Rect LocalRect() const;
    // The enclosing canvas; none when the object is not under one.
    [[nodiscard]] Canvas* GetCanvas() const;
    // The nearest ancestor RectTransform; none when the parent is the canvas.
    [[nodiscard]] RectTransform* ParentRect() const;
    // Screen pixels -> this rectangle's own coordinates (reference pixels from the pivot).
    [[nodiscard]] Vec2 ScreenToLocal(Vec2 screen) const;
    // This rectangle's own coordinates -> screen pixels.
    [[nodiscard]] Vec2 LocalToScreen(Vec2 local) const;
    // Screen pixels -> the anchoredPosition that would put the pivot there.
    [[nodiscard]] Vec2 ScreenToAnchoredPosition(Vec2 screen) const;
    static void Describe(Fields<RectTransform>& f);
};

// Opacity and interaction for everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;    // buttons, sliders and scroll views below react
    bool blocksRaycasts = true;  // the objects below can be hit by pointers
    static void Describe(Fields<CanvasGroup>& f);
};

// Lays its active children out in a row, in child order and `spacing`
// reference pixels apart, the row centred across its own rectangle: hiding
// or showing a child re-centres the others. It sets each child's horizontal
// anchors to its centre and the x of its anchoredPosition; vertical placement
// stays the child's own. Children with a LayoutElement that ignores layout
// are left where they are. The row is laid out before the interface takes
// pointers and before it is drawn.
class HorizontalLayoutGroup : public Component {
public:
    float spacing = 0;
    // Places the children now.
    void LayOut();
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<HorizontalLayoutGroup>& f);
};

// Settings of one child of a layout group.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;  // the group leaves this child alone and leaves no room for it
    static void Describe(Fields<LayoutElement>& f);
};

// ---------------------------------------------------------------- widgets

enum class TextAlignment { Left, Center, Right };

// Something drawn on a canvas with a colour.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;  // stops pointers (and passes them to handlers above)
    static void Describe(Fields<Graphic>& f);
};

// One line of UTF-8 text, centred vertically in its rectangle.
//
// Best fit, for a label whose text can grow (a counter): a text wider than
// its rectangle at fontSize is drawn at the largest whole pixel size at which
// it fits the rectangle's width, but not below minFontSize; a text too wide
// even there is cut at the rectangle's edges. A text that fits is drawn at
// fontSize, as without best fit. The size is found again only when the text,
// the sizes or the rectangle's width change, not at every frame.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 28;  // in reference pixels
    TextAlignment alignment = TextAlignment::Center;
    bool bestFit = false;
    float minFontSize = 12;  // in reference pixels: best fit's smallest size
    Text() {
        color = Color{0.2f, 0.2f, 0.2f, 1};
        raycastTarget = false;
    }

    // Where the label is drawn: the pixel size of its text (game-view pixels)
    // and whether the text is cut at its rectangle's edges.
    struct Fit {
        float pixelSize = 0;
        bool cut = false;
    };
    // The fit of the text in a rectangle `width` game-view pixels wide, at
    // `scale` game-view pixels per reference pixel; `measure(px)` gives the
    // text's width in game-view pixels at pixel size px. Measures only when
    // the text, the sizes or the width differ from the last call.
    Fit FitTo(float width, float scale, const std::function<float(float)>& measure);
    // The fit the label was last drawn with (a pixel size of 0 before its first draw).
    [[nodiscard]] Fit LastFit() const { return fit_.fit; }
    static void Describe(Fields<Text>& f);

private:
    struct FitKey {
        std::string text;
        float pixelSize = -1, minPixelSize = 0, width = 0;
        Fit fit;
    };
    FitKey fit_;
};

// A sprite stretched over its rectangle (a plain colour without one). With
// `filled`, only the left fillAmount part is drawn (progress bars).
class Image : public Graphic {
public:
    Sprite sprite;
    bool filled = false;
    float fillAmount = 1;  // 0..1, used when filled
    static void Describe(Fields<Image>& f);
};

// Clicks on pointer up inside after a pointer down inside. The Image on the
// same object is tinted while held and while not interactable.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    Color pressedColor{0.7f, 0.7f, 0.7f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
    std::vector<PersistentCall> onClickCalls;  // listeners wired in the scene file
    ClickEvent onClick;

    // Interactable here and in every CanvasGroup above, enabled and active.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool IsPressed() const { return pressed_; }
    // Clicks from code or automation; false (nothing runs) when not interactable.
    bool Click();
    // The tint its Image is drawn with.
    [[nodiscard]] Color CurrentTint() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override { pressed_ = false; }
    static void Describe(Fields<Button>& f);

private:
    bool pressed_ = false;
};

// A horizontal bar from minValue (left) to maxValue (right). With fillRect
// set, that rectangle's anchorMax.x follows the value (its own Image draws
// it), or, when that Image is filled, the Image's fillAmount does and the
// rectangle keeps its size (the fill's art is cut, not squeezed: its rounded
// end keeps its shape); otherwise the slider draws its background, fill and
// handle sprites (plain colours without sprites).
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;  // pointers move it
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Sprite backgroundSprite, fillSprite, handleSprite;
    Color backgroundColor{0.15f, 0.15f, 0.15f, 0.8f};
    Color fillColor{0.3f, 0.8f, 0.3f, 1};
    Color handleColor{1, 1, 1, 1};
    bool showHandle = false;
    UiEvent<float> onValueChanged;

    // The value clamped to [minValue, maxValue] (also after the bounds change).
    [[nodiscard]] float Value() const;
    // Clamps, stores, moves the fill and reports a change.
    void SetValue(float v);
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    static void Describe(Fields<Slider>& f);

private:
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    float value_ = 0;
};

// A horizontally scrolling view: `content` (wider than the viewport, usually
// its child) moves with drags and stops at both ends. The viewport is this
// object's rectangle unless `viewport` is set; drawing is clipped to it.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool interactable = true;
    // Reports the new normalised position (x: 0 left end, 1 right end; y: 0).
    UiEvent<Vec2> onValueChanged;

    // 0 with the content's left edge at the viewport's left, 1 with the right
    // edges together; 0 when the content is not wider than the viewport.
    [[nodiscard]] float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float t);
    [[nodiscard]] RectTransform* ViewRect() const;

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    static void Describe(Fields<ScrollRect>& f);

private:
    void MoveContent(float screenDx);
};

// ------------------------------------------------------------ queries

namespace UiEvents {
// The pointer (any pointer when -1) is over an interface element that takes
// pointers, or is held on one.
[[nodiscard]] bool IsPointerOverInterface(int pointerId = -1);
// The topmost interface object hit at a game-view point; none if nothing.
[[nodiscard]] GameObject* Raycast(Vec2 screen);
}  // namespace UiEvents

// The interface system: pointer routing to widgets (the PointerEvents stage)
// and canvas drawing (a DrawLayer after the world).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/painter.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

class UiSystem final : public EngineSystem, public DrawLayer {
public:
    // Pointers that move less than this (game-view pixels) from their press
    // point still click; beyond it a drag handled elsewhere (a scroll view
    // under a button) takes the pointer over.
    static constexpr float kDragThreshold = 10;

    void PointerEvents(World& world) override;
    void SceneUnloaded(World& world) override;
    void Draw(World& world, Painter& painter) override;
    // Every canvas's images, slider parts and labels, hidden panels too, at
    // the size they are laid out at.
    void CollectArt(World& world, Painter& painter, std::vector<Painter::SpriteRequest>& sprites,
                    std::vector<Painter::TextRequest>& texts) override;
    [[nodiscard]] bool ListsItsArt() const override { return true; }
    [[nodiscard]] int DrawOrder() const override { return 0; }

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddLayoutGroup(HorizontalLayoutGroup* g);
    void RemoveLayoutGroup(HorizontalLayoutGroup* g);
    // Places the children of every active layout group.
    void LayOutGroups();
    // Live, active canvases in drawing order (lowest sortingOrder first).
    [[nodiscard]] std::vector<Canvas*> Canvases() const;

    // The topmost object taking pointers at a game-view point.
    [[nodiscard]] GameObject* Raycast(Vec2 screen) const;
    [[nodiscard]] bool IsPointerOverInterface(int pointerId) const;
    // Something over the interface took every held pointer: each pressed
    // widget gets its up (and a drag its end) where the pointer last was, and
    // none is clicked. The pointers press nothing more until they go up.
    void CancelCaptures();

private:
    struct Capture {
        int id = 0;
        std::int64_t pressFrame = 0;
        Ref<Component> down, up, click, drag;
        Vec2 pressPosition, lastPosition;
        bool dragging = false;
        bool immediateDrag = false;  // the press target drags itself: no threshold
        bool upSent = false;
        bool clickEligible = true;
        bool onInterface = false;
    };
    void Press(const Input::Pointer& p, std::int64_t frame);
    void Move(Capture& c, Vec2 pos);
    void Release(Capture& c, Vec2 pos);
    [[nodiscard]] PointerEventData Data(const Capture& c, Vec2 pos, Vec2 delta) const;

    std::vector<Capture> captures_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<HorizontalLayoutGroup>> layoutGroups_;
};

namespace ui_detail {
// The first enabled component of type H on `obj` or its ancestors, stopping
// at the canvas root; none if there is none.
Component* FindHandler(GameObject* obj, bool (*is)(Component*));
// Interactable as far as the CanvasGroups above `obj` say.
bool GroupsAllowInteraction(const GameObject* obj);
}  // namespace ui_detail

// The on-screen joystick: a base rectangle on an interface canvas with a
// handle (knob) that follows the finger. `input` is the stick's value inside
// the unit circle; Horizontal/Vertical/Direction read it with snapping.
//
// The object carrying the Joystick is the stick's touch area (a RectTransform
// under a Canvas); `background` is the base and `handle` the knob, usually the
// base's child. Variants override Start, the pointer handlers and
// HandleInput, and call the base versions where they extend them.
#pragma once

#include "platform/ui.h"

class Camera;

enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
public:
    // ---- settings
    float handleRange = 1;  // how far the knob travels, in base radii
    float deadZone = 0;     // input lengths up to this read as (0, 0)
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    // ---- state
    Vec2 input;  // (0, 0) at rest; never longer than 1 after the standard handler

    // In [-1, 1]; -1, 0 or 1 when snapping on that axis.
    [[nodiscard]] float Horizontal() const;
    [[nodiscard]] float Vertical() const;
    [[nodiscard]] Vec2 Direction() const { return {Horizontal(), Vertical()}; }

    [[nodiscard]] float HandleRange() const { return handleRange; }
    void SetHandleRange(float v);  // stores the absolute value
    [[nodiscard]] float DeadZone() const { return deadZone; }
    void SetDeadZone(float v);  // stores the absolute value

    // Under a canvas with a base and a handle (checked at Start).
    [[nodiscard]] bool IsUsable() const { return canvas_ && background && handle; }

    // Makes the settings non-negative, centres the base's pivot and the
    // handle's anchors and pivot, and puts the handle at the centre. Without
    // an enclosing canvas (or base/handle) it logs an error and stays unusable.
    void Start() override;
    // The same as a drag: the stick follows the pointer, which holds it.
    void OnPointerDown(const PointerEventData& e) override;
    // input <- (pointer - base centre) / (base radius x canvas scale), the
    // axis restriction applied, then HandleInput, then the knob is placed.
    void OnDrag(const PointerEventData& e) override;
    // input <- (0, 0), knob back at the centre.
    void OnPointerUp(const PointerEventData& e) override;
    // A stick lets go (as OnPointerUp) once the pointer that holds it is no
    // longer down, whoever took its up: an overlay over the game, a dialog,
    // lost focus, an input reset.
    void Update() override;
    // The pointer holding the stick, or -1.
    [[nodiscard]] int HoldingPointer() const { return pointer_; }
    // The tail of a drag for a deflection given in base radii (keyboard,
    // gamepad): the axis restriction, then HandleInput, then the knob.
    void SetInput(Vec2 raw);

    // A game-view point -> the base's anchoredPosition that puts the base's
    // pivot (its centre) under that point, in the base's parent rectangle.
    [[nodiscard]] Vec2 ScreenPointToAnchoredPosition(Vec2 screen) const;

    static void Describe(Fields<Joystick>& f);

protected:
    // The standard rule: beyond the dead zone, input is kept (normalised when
    // longer than 1); within it, input <- (0, 0). `radius` is half the base's
    // size in reference pixels; `cam` is the canvas's camera (none for
    // screen-space canvases).
    virtual void HandleInput(float magnitude, Vec2 normalised, Vec2 radius, Camera* cam);
    // Snaps one axis value: 0 stays 0, otherwise its sign, or 0 near the other axis.
    [[nodiscard]] float SnapFloat(float value, AxisOptions snapAxis) const;

    [[nodiscard]] Canvas* GetCanvas() const { return canvas_.get(); }

private:
    Ref<Canvas> canvas_;  // found at Start
    Camera* cam_ = nullptr;
    int pointer_ = -1;
};

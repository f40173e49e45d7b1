// Shared set-up for the interface tests: the shared fixture (a world, a
// 1280x720 game view, clean input, ...) and helpers that build canvases and rectangles in code.
#pragma once

#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/game_fixture.h"

class UiTest : public testsupport::GameFixture {
protected:
    GameObject* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        GameObject* o = world.CreateObject(name);
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // A rectangle with both anchors at `anchor`, pivot (0.5, 0.5) unless given.
    RectTransform* MakeRect(const char* name, GameObject* parent, Vec2 anchoredPosition, Vec2 size,
                            Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* o = world.CreateObject(name, parent->transform);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = size;
        return rt;
    }
    void Frame(int n = 1) { HeadlessDriver(world).Run(n); }
    void Down(int id, Vec2 p) {
        InputFeed::PointerDown(id, p);
        Frame();
    }
    void Move(int id, Vec2 p) {
        InputFeed::PointerMove(id, p);
        Frame();
    }
    void Up(int id, Vec2 p) {
        InputFeed::PointerUp(id, p);
        Frame();
    }
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

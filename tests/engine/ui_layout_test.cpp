// Anchored rectangles on a canvas at several game-view sizes.
#include "ui_test_util.h"

// The 1280 x 720 reference always fits whole: a view wider than 16:9 widens
// the canvas, a narrower one (a tablet's 4:3 or 16:10) makes it taller.
TEST_F(UiTest, CanvasScaleFitsTheReferenceInTheView) {
    struct Case {
        int w, h;
        float scale;
        Vec2 size;
    };
    // The expected scale is the smaller of w / 1280 and h / 720, and the canvas size is the view
    // divided by it. For 1600 x 1200 the ratios are 1.25 and 1.67, so the scale is 1.25 and the
    // canvas 1280 x 960; for 2560 x 1080 they are 2 and 1.5, so height decides.
    const Case cases[] = {
        {1280, 720, 1.0f, {1280, 720}},         {1920, 1080, 1.5f, {1280, 720}},
        {2560, 1080, 1.5f, {2560 / 1.5f, 720}}, {2400, 1080, 1.5f, {1600, 720}},
        {1600, 1200, 1.25f, {1280, 960}},       {2560, 1600, 2.0f, {1280, 800}},
        {1024, 768, 0.8f, {1280, 960}},
    };
    GameObject* c = MakeCanvas();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        Screen::SetSize(k.w, k.h);
        // No frame runs between the resize and these reads, so the canvas has to answer for the
        // new view at once.
        EXPECT_FLOAT_EQ(c->GetComponent<Canvas>()->ScaleFactor(), k.scale);
        const Vec2 size = c->GetComponent<Canvas>()->Size();
        EXPECT_NEAR(size.x, k.size.x, 1e-2f);
        EXPECT_NEAR(size.y, k.size.y, 1e-2f);
    }
}

// Screen rectangles have their origin at the bottom left with y upwards. Each expected value is
// the rectangle in canvas units times the scale: the top-right one starts at 1280 - 20 - 100 =
// 1160 in the reference view, and at 1160 * 1.25 = 1450 in the 1600 x 1200 one.
TEST_F(UiTest, AnchoredRectanglesAtEachViewSize) {
    struct Case {
        int w, h;
        Rect bottomLeft, topRight, stretched;
    };
    const Case cases[] = {
        {1280, 720, {100, 50, 200, 100}, {1160, 600, 100, 100}, {20, 20, 1240, 680}},
        {1920, 1080, {150, 75, 300, 150}, {1740, 900, 150, 150}, {30, 30, 1860, 1020}},
        {1600, 1200, {125, 62.5f, 250, 125}, {1450, 1050, 125, 125}, {25, 25, 1550, 1150}},
        {2560, 1080, {150, 75, 300, 150}, {2380, 900, 150, 150}, {30, 30, 2500, 1020}},
    };
    GameObject* c = MakeCanvas();
    RectTransform* bl = MakeRect("BottomLeft", c, {100, 50}, {200, 100}, {0, 0}, {0, 0});
    RectTransform* tr = MakeRect("TopRight", c, {-20, -20}, {100, 100}, {1, 1}, {1, 1});
    RectTransform* st = MakeRect("Stretched", c, {0, 0}, {-40, -40});
    // MakeRect puts both anchors on one point, so they are spread here. With the anchors at
    // opposite corners sizeDelta is added to the parent's size: -40 leaves a margin of 20 canvas
    // units on each side, 1280 - 40 = 1240 wide at the reference size.
    st->anchorMin = {0, 0};
    st->anchorMax = {1, 1};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        Screen::SetSize(k.w, k.h);
        Rect r = bl->GetScreenRect();
        ExpectRect(r, k.bottomLeft.x, k.bottomLeft.y, k.bottomLeft.width, k.bottomLeft.height);
        r = tr->GetScreenRect();
        ExpectRect(r, k.topRight.x, k.topRight.y, k.topRight.width, k.topRight.height);
        r = st->GetScreenRect();
        ExpectRect(r, k.stretched.x, k.stretched.y, k.stretched.width, k.stretched.height);
    }
    // Size() is in canvas units, unlike the screen rectangles above. This relies on the last row,
    // 2560 x 1080 at scale 1.5, still being the view size.
    EXPECT_NEAR(st->Size().x, 2560.0f / 1.5f - 40, 1e-2f);
}

TEST_F(UiTest, ChildrenFollowTheParentsRectangleAndScale) {
    GameObject* c = MakeCanvas();
    RectTransform* parent = MakeRect("Panel", c, {0, 0}, {100, 100});
    // The scale works about the pivot, here the panel's centre at (640, 360), so 100 x 100 is
    // drawn as 200 x 200 from (540, 260).
    parent->transform->localScale = {2, 2, 1};
    RectTransform* child = MakeRect("Dot", parent->gameObject, {10, 0}, {20, 20});
    ExpectRect(parent->GetScreenRect(), 540, 260, 200, 200);
    // The parent's scale doubles the child's offset as well as its size: the centre is at 640 + 10
    // * 2 = 660 and the width is 40, so the left edge is at 640.
    ExpectRect(child->GetScreenRect(), 640, 340, 40, 40);
    // Child anchored to the parent's right edge, under a plain object without a rectangle.
    GameObject* plain = world.CreateObject("Group", parent->transform);
    // The anchors refer to the panel although the direct parent is the plain group. The panel's
    // right edge is at 540 + 200 = 740 and the pivot is on the child's right edge, so a 20-wide
    // drawn rectangle starts at 720.
    RectTransform* edge = MakeRect("Edge", plain, {0, 0}, {10, 10}, {1, 0.5f}, {1, 0.5f});
    ExpectRect(edge->GetScreenRect(), 720, 350, 20, 20);
    EXPECT_EQ(edge->ParentRect(), parent);
    EXPECT_EQ(edge->GetCanvas(), c->GetComponent<Canvas>());
}

// Area covers (0, 0) to (400, 400) in canvas units, so Base has its pivot at (200, 200) and the
// point (250, 230) is (50, 30) away from it. Local and anchored positions agree because the pivot
// of Base lies exactly on its anchor.
TEST_F(UiTest, ScreenPointsConvertToLocalAndAnchoredPositions) {
    GameObject* c = MakeCanvas();
    RectTransform* area = MakeRect("Area", c, {0, 0}, {400, 400}, {0, 0}, {0, 0});
    RectTransform* base = MakeRect("Base", area->gameObject, {0, 0}, {200, 200});
    for (Vec2 view : {Vec2{1280, 720}, Vec2{1920, 1080}}) {
        Screen::SetSize(static_cast<int>(view.x), static_cast<int>(view.y));
        // Both views are 16:9, so the height alone gives the canvas scale. At 1920 x 1080 it is
        // 1.5 and the screen point becomes (375, 345), while the local result must not change.
        const float f = view.y / 720;
        Vec2 screen = Vec2{250, 230} * f;
        Vec2 local = base->ScreenToLocal(screen);
        EXPECT_NEAR(local.x, 50, 1e-3f);
        EXPECT_NEAR(local.y, 30, 1e-3f);
        Vec2 anchored = base->ScreenToAnchoredPosition(screen);
        EXPECT_NEAR(anchored.x, 50, 1e-3f);
        EXPECT_NEAR(anchored.y, 30, 1e-3f);
        Vec2 back = base->LocalToScreen(local);
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
    }
}

TEST_F(UiTest, RectanglesLoadFromSceneFiles) {
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name":"Canvas","components":[{"type":"Canvas","sortingOrder":3}],
         "children":[{"name":"Bar","components":[
            {"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],
             "anchoredPosition":[0,-10],"sizeDelta":[-100,40]},
            {"type":"Image","color":"#ff000080","filled":true,"fillAmount":0.25}]}]}]})",
                                        "test"));
    GameObject* bar = world.FindByPath("Canvas/Bar");
    ASSERT_NE(bar, nullptr);
    // The bar is stretched across the canvas and hangs from its top: the width is 1280 - 100 =
    // 1180, which leaves 50 on each side, and the top is at 720 - 10 = 710, so the bottom is at
    // 670.
    ExpectRect(bar->GetComponent<RectTransform>()->GetScreenRect(), 50, 670, 1180, 40);
    EXPECT_FLOAT_EQ(bar->GetComponent<Image>()->fillAmount, 0.25f);
    EXPECT_EQ(world.FindByPath("Canvas")->GetComponent<Canvas>()->sortingOrder, 3);
}

// A row of three 100-wide buttons, 20 apart, in a 600-wide group whose
// centre is at x = 400: hiding any of them re-centres the rest, a child that
// ignores layout stays put, and a tap lands on a button where it now is.
TEST_F(UiTest, HorizontalLayoutGroupKeepsItsShownChildrenCentred) {
    GameObject* c = MakeCanvas();
    RectTransform* row = MakeRect("Row", c, {-240, 0}, {600, 80});
    auto* group = row->gameObject->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 20;
    // The x of -999 is a value the group has to overwrite; the y of 5 has to survive. B's
    // different anchor and pivot, and D's scale, check that the group places children by their
    // drawn rectangles.
    RectTransform* a = MakeRect("A", row->gameObject, {-999, 5}, {100, 60});
    RectTransform* b = MakeRect("B", row->gameObject, {0, 5}, {100, 60}, {0, 0.5f}, {0, 0.5f});
    RectTransform* d = MakeRect("D", row->gameObject, {0, 5}, {50, 60});
    d->transform->localScale = {2, 1, 1};  // 100 wide as drawn
    RectTransform* title = MakeRect("Title", row->gameObject, {30, 30}, {400, 20});
    title->gameObject->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* tapped = b->gameObject->AddComponent<Button>();
    int taps = 0;
    tapped->onClick.AddListener(group, "Tap", [&] { ++taps; });

    // Three shown children take 3 * 100 + 2 * 20 = 340, so the row starts at 400 - 170 = 230 and
    // the centres are 280, 400 and 520. Two take 220 and give 340 and 460. A 0 marks a hidden
    // child, whose position is not checked.
    struct Case {
        bool showA, showB, showD;
        float centreA, centreB, centreD;  // screen x of the shown ones
    } cases[] = {{true, true, true, 280, 400, 520},
                 {false, true, true, 0, 340, 460},
                 {true, false, true, 340, 0, 460},
                 {true, true, false, 340, 460, 0},
                 {false, true, false, 0, 400, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.showA) + std::to_string(k.showB) + std::to_string(k.showD));
        a->gameObject->SetActive(k.showA);
        b->gameObject->SetActive(k.showB);
        d->gameObject->SetActive(k.showD);
        // The new positions are read only after a frame has run with the changed active flags.
        Frame();
        const std::pair<RectTransform*, float> shown[] = {{k.showA ? a : nullptr, k.centreA},
                                                          {k.showB ? b : nullptr, k.centreB},
                                                          {k.showD ? d : nullptr, k.centreD}};
        for (auto [r, centre] : shown) {
            if (!r) continue;
            EXPECT_NEAR(r->GetScreenRect().Center().x, centre, 1e-3f) << r->gameObject->name;
        }
        // The group arranges along x only, so y is checked for the hidden children too.
        for (RectTransform* r : {a, b, d}) EXPECT_FLOAT_EQ(r->anchoredPosition.y, 5);
        ExpectRect(title->GetScreenRect(), 400 + 30 - 200, 360 + 30 - 10, 400, 20);
    }
    // A and B side by side; then A is hidden, and a tap in the middle in the
    // very next frame hits B, which has moved there.
    a->gameObject->SetActive(true);
    // D is still hidden from the last case, so only A and B share the row.
    Frame();
    ASSERT_NEAR(b->GetScreenRect().Center().x, 460, 1e-3f);
    a->gameObject->SetActive(false);
    // The point lies in the gap between A (290 to 390) and B (410 to 510) as they stood before. It
    // hits B only if the layout is brought up to date before the pointer is routed within the
    // frame that Down runs.
    Down(1, {400, 365});
    Up(1, {400, 365});
    EXPECT_EQ(taps, 1);
}

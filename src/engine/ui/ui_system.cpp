// Pointer routing: each pointer that goes down is raycast against the
// canvases (topmost canvas, topmost widget first); the hit object and its
// ancestors provide the handlers for down, up, click and drag. The pointer
// stays bound to them until it goes up, even when it leaves the widget, and
// every finger is routed on its own.
#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/world.h"

#include <algorithm>
#include <exception>

namespace {

// Runs during static initialisation and adds the factory to the list the World constructor reads.
// Systems are built in ascending order number, so 200 decides this one's place in each per-system
// loop of the frame. The comma expression only gives the constant a value.
const bool kReg = (World::RegisterSystem(200, [] { return std::make_unique<UiSystem>(); }), true);

// Handlers are interfaces mixed into components, so the test is a cast. Each instantiation has the
// plain function-pointer type that FindHandler takes.
template <class H>
bool Is(Component* c) {
    return dynamic_cast<H*>(c) != nullptr;
}

// One enabled component is enough: a graphic with raycastTarget off does not hide an object that
// also carries a handler. Disabled components count for nothing.
bool TakesPointers(GameObject* o) {
    for (auto& c : o->Components()) {
        if (!c->Enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) return true;
        if (Is<IPointerDownHandler>(c.get()) || Is<IPointerUpHandler>(c.get()) ||
            Is<IPointerClickHandler>(c.get()) || Is<IDragHandler>(c.get()))
            return true;
    }
    return false;
}

// Rectangles that do not meet get zero size, not a negative one: x spans 0 to 100 and 150 to 200
// give x0 = 150, x1 = 100 and width max(0, -50) = 0, which CollectHits then leaves out.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Objects that take pointers under `obj`, in hierarchy order, with the clip
// of the scroll views above them.
struct Hit {
    GameObject* obj;
    Rect rect;
};
// Lists a parent before its children and an earlier sibling before a later one, so later entries
// lie on top and Raycast reads the list backwards. An inactive object, or an enabled CanvasGroup
// with blocksRaycasts off, drops its whole subtree. An object without a RectTransform is not
// listed, but its children are still visited.
void CollectHits(GameObject* obj, const Rect& clip, std::vector<Hit>& out) {
    if (!obj->ActiveInHierarchy()) return;
    if (auto* g = obj->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts) return;
    auto* rt = obj->GetComponent<RectTransform>();
    Rect childClip = clip;
    if (rt && rt->Enabled()) {
        Rect r = Intersect(rt->GetScreenRect(), clip);
        if (r.width > 0 && r.height > 0 && TakesPointers(obj)) out.push_back({obj, r});
        // The viewport narrows only what lies below the scroll view; the scroll view's own
        // rectangle was tested against the outer clip. Clips of nested scroll views add up.
        if (auto* s = obj->GetComponent<ScrollRect>(); s && s->Enabled())
            if (RectTransform* v = s->ViewRect()) childClip = Intersect(clip, v->GetScreenRect());
    }
    for (Transform* t : obj->transform->Children()) CollectHits(t->gameObject, childClip, out);
}

// Handlers are looked up at press time, so by now one may be disabled or removed; it is then
// skipped, and so is null. Callers can therefore pass a null component together with a lambda that
// would use it. Exceptions are logged and end here, so the other pointers still get their events.
template <class F>
void Guard(Component* c, const char* what, F&& f) {
    if (!c || c->IsDestroyed() || !c->IsActiveAndEnabled()) return;
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " on \"" + c->transform->Path() +
                   "\" failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " on \"" + c->transform->Path() +
                   "\" failed");
    }
}

}  // namespace

namespace ui_detail {

// Starts at `obj` itself and takes the first match in component order. The object holding the
// canvas is still searched before the walk ends there, and a nested canvas ends it too.
Component* FindHandler(GameObject* obj, bool (*is)(Component*)) {
    for (Transform* t = obj ? obj->transform : nullptr; t; t = t->Parent()) {
        for (auto& c : t->gameObject->Components())
            if (c->IsActiveAndEnabled() && is(c.get())) return c.get();
        if (t->gameObject->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// One enabled group with interactable off blocks everything below it; a group further in cannot
// allow it again. Unlike FindHandler, the walk does not stop at a canvas. A null object gives
// true.
bool GroupsAllowInteraction(const GameObject* obj) {
    for (Transform* t = obj ? obj->transform : nullptr; t; t = t->Parent())
        if (auto* g = t->gameObject->GetComponent<CanvasGroup>();
            g && g->Enabled() && !g->interactable)
            return false;
    return true;
}

}  // namespace ui_detail

// ---------------------------------------------------------------- canvases

void UiSystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end())
        canvases_.emplace_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    // Also sweeps out references whose canvas is already gone.
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

void UiSystem::AddLayoutGroup(HorizontalLayoutGroup* g) {
    if (std::find(layoutGroups_.begin(), layoutGroups_.end(), g) == layoutGroups_.end())
        layoutGroups_.emplace_back(g);
}

void UiSystem::RemoveLayoutGroup(HorizontalLayoutGroup* g) {
    std::erase_if(layoutGroups_,
                  [g](const Ref<HorizontalLayoutGroup>& r) { return !r || r.get() == g; });
}

void UiSystem::LayOutGroups() {
    for (std::size_t i = 0; i < layoutGroups_.size(); ++i)
        if (HorizontalLayoutGroup* g = layoutGroups_[i].get(); g && g->IsActiveAndEnabled())
            g->LayOut();
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        if (!c || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        // Canvases inside another canvas draw as part of it.
        Transform* p = c->transform->Parent();
        bool nested = false;
        for (; p && !nested; p = p->Parent())
            nested = p->gameObject->GetComponent<Canvas>() != nullptr;
        if (!nested) out.push_back(c);
    }
    // Stable, so canvases with equal sortingOrder stay in the order they were added, and Raycast,
    // which reads this list backwards, prefers the later one.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

GameObject* UiSystem::Raycast(Vec2 screen) const {
    auto list = Canvases();
    Rect all{-1e9f, -1e9f, 2e9f, 2e9f};
    std::vector<Hit> hits;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        hits.clear();
        CollectHits((*it)->gameObject, all, hits);
        for (auto h = hits.rbegin(); h != hits.rend(); ++h)
            if (h->rect.Contains(screen)) return h->obj;
    }
    return nullptr;
}

// A negative id asks about any pointer. A held pointer counts as over the interface if its press
// landed there, even after it has slid off; otherwise its present position is raycast.
bool UiSystem::IsPointerOverInterface(int pointerId) const {
    for (auto& c : captures_)
        if ((pointerId < 0 || c.id == pointerId) && c.onInterface) return true;
    for (auto& p : Input::Pointers())
        if ((pointerId < 0 || p.id == pointerId) && Raycast(p.position)) return true;
    return false;
}

// ----------------------------------------------------------------- pointers

PointerEventData UiSystem::Data(const Capture& c, Vec2 pos, Vec2 delta) const {
    PointerEventData d;
    d.pointerId = c.id;
    d.position = pos;
    d.delta = delta;
    d.pressPosition = c.pressPosition;
    d.dragging = c.dragging;
    return d;
}

void UiSystem::PointerEvents(World& world) {
    LayOutGroups();  // pointers hit the widgets where they are drawn
    const std::int64_t frame = world.Timing().frameCount;
    // Copy: handlers may feed input (automation, tests) while they run.
    const std::vector<Input::Pointer> pointers = Input::Pointers();
    for (const auto& p : pointers) {
        auto it = std::find_if(captures_.begin(), captures_.end(),
                               [&](const Capture& c) { return c.id == p.id; });
        // The frame number tells a new press from the one this capture was made for: a capture
        // made in the current frame already stands for this press and is kept.
        if (it != captures_.end() && p.pressed && it->pressFrame != frame) {
            // Up and down again between two frames: finish the old press first.
            Capture c = *it;
            captures_.erase(it);
            Release(c, c.lastPosition);
            it = captures_.end();
        }
        if (it == captures_.end()) {
            // A tap that went down and up within one frame has `pressed` set but not `down`. It
            // gets past this test, is pressed below and then released in the same pass.
            if (!p.down && !p.pressed) continue;  // a hovering mouse
            Press(p, frame);
            // Press appends to captures_, which may reallocate, so the iterator has to be looked
            // up again.
            it = std::find_if(captures_.begin(), captures_.end(),
                              [&](const Capture& c) { return c.id == p.id; });
            if (it == captures_.end()) continue;
        }
        if (p.down) {
            if (p.position != it->lastPosition) Move(*it, p.position);
        } else {
            // Copied out and erased before the handlers run: Release then works on its own copy,
            // whatever a handler does to captures_, and the pointer no longer counts as captured.
            Capture c = *it;
            captures_.erase(it);
            Release(c, p.position);
        }
    }
    // Pointers that vanished without an up (input reset) release where they were.
    for (std::size_t i = 0; i < captures_.size();) {
        int id = captures_[i].id;
        bool known = std::any_of(pointers.begin(), pointers.end(),
                                 [id](const Input::Pointer& p) { return p.id == id; });
        if (known) {
            ++i;
            continue;
        }
        Capture c = captures_[i];
        captures_.erase(captures_.begin() + static_cast<long>(i));
        Release(c, c.lastPosition);
    }
}

void UiSystem::Press(const Input::Pointer& p, std::int64_t frame) {
    Capture c;
    c.id = p.id;
    c.pressFrame = frame;
    // The press lands where the pointer went down; a move in the same frame
    // follows as a drag.
    const Vec2 at = p.pressed ? p.pressPosition : p.position;
    c.pressPosition = c.lastPosition = at;
    // A press that hits nothing still gets a capture, with no handlers. That keeps a pointer that
    // went down beside the interface from pressing a widget it later slides onto.
    GameObject* hit = Raycast(at);
    c.onInterface = hit != nullptr;
    if (hit) {
        // Each handler is searched for separately and may sit on a different object: for a button
        // inside a scroll view, down, up and click come from the button and drag from the scroll
        // view.
        c.down = ui_detail::FindHandler(hit, &Is<IPointerDownHandler>);
        c.up = ui_detail::FindHandler(hit, &Is<IPointerUpHandler>);
        c.click = ui_detail::FindHandler(hit, &Is<IPointerClickHandler>);
        c.drag = ui_detail::FindHandler(hit, &Is<IDragHandler>);
        GameObject* pressObj =
            c.down ? c.down->gameObject : (c.click ? c.click->gameObject : nullptr);
        // A slider takes both down and drag, so it follows the pointer at once. With a button
        // inside a scroll view the two objects differ, and the drag waits for kDragThreshold.
        c.immediateDrag = c.drag && (!pressObj || c.drag->gameObject == pressObj);
    }
    // Stored before OnPointerDown runs, so a handler that calls CancelCaptures reaches this press
    // too.
    captures_.push_back(c);
    Component* down = c.down.get();
    PointerEventData d = Data(c, at, {});
    Guard(down, "OnPointerDown",
          [&] { dynamic_cast<IPointerDownHandler*>(down)->OnPointerDown(d); });
}

void UiSystem::Move(Capture& c, Vec2 pos) {
    Vec2 delta = pos - c.lastPosition;
    c.lastPosition = pos;
    Component* drag = c.drag.get();
    if (!drag) return;
    if (!c.dragging) {
        // lastPosition has already moved on, so movement below the threshold is not made up later:
        // with a press at x = 0 and moves to 6 and then 12, the first returns here and the second
        // starts the drag with a delta of 6, not 12.
        if (!c.immediateDrag && (pos - c.pressPosition).Length() < kDragThreshold) return;
        c.dragging = true;
        PointerEventData d = Data(c, pos, delta);
        if (auto* b = dynamic_cast<IBeginDragHandler*>(drag))
            Guard(drag, "OnBeginDrag", [&] { b->OnBeginDrag(d); });
        // Another widget takes the pointer over: the pressed one lets go, no click.
        GameObject* pressObj = c.down ? c.down->gameObject : nullptr;
        if (pressObj && pressObj != drag->gameObject) {
            c.clickEligible = false;
            if (!c.upSent) {
                c.upSent = true;
                Component* up = c.up.get();
                Guard(up, "OnPointerUp",
                      [&] { dynamic_cast<IPointerUpHandler*>(up)->OnPointerUp(d); });
            }
        }
    }
    PointerEventData d = Data(c, pos, delta);
    // Read again because the handlers above may have removed the widget or cancelled the capture;
    // Guard ignores the null.
    drag = c.drag.get();
    Guard(drag, "OnDrag", [&] { dynamic_cast<IDragHandler*>(drag)->OnDrag(d); });
}

// Delivers any remaining movement first, then up, click and the end of the drag, in that order.
// upSent keeps the up from being sent twice when Move already sent it as a drag took over.
void UiSystem::Release(Capture& c, Vec2 pos) {
    if (pos != c.lastPosition) Move(c, pos);
    PointerEventData d = Data(c, pos, {});
    if (!c.upSent) {
        c.upSent = true;
        Component* up = c.up.get();
        Guard(up, "OnPointerUp", [&] { dynamic_cast<IPointerUpHandler*>(up)->OnPointerUp(d); });
    }
    if (Component* click = c.click.get(); click && c.clickEligible) {
        // The click needs the release point to lead to the same handler as the press. Sliding off
        // a button and letting go does nothing; sliding back first still clicks, unless another
        // widget has taken over the drag.
        GameObject* hit = Raycast(pos);
        if (hit && ui_detail::FindHandler(hit, &Is<IPointerClickHandler>) == click)
            Guard(click, "OnPointerClick",
                  [&] { dynamic_cast<IPointerClickHandler*>(click)->OnPointerClick(d); });
    }
    if (c.dragging)
        if (Component* drag = c.drag.get())
            if (auto* e = dynamic_cast<IEndDragHandler*>(drag))
                Guard(drag, "OnEndDrag", [&] { e->OnEndDrag(d); });
}

void UiSystem::CancelCaptures() {
    for (std::size_t i = 0; i < captures_.size(); ++i) {
        Capture& c = captures_[i];
        // An earlier cancel leaves a capture in this state, so calling twice sends nothing twice.
        if (c.upSent && !c.dragging) continue;
        c.clickEligible = false;
        Release(c, c.lastPosition);
        // The emptied capture stays in the list. PointerEvents goes on finding it for the held
        // pointer and so does not press again before the pointer goes up.
        c.down.reset();
        c.up.reset();
        c.click.reset();
        c.drag.reset();
        c.dragging = false;
    }
}

void UiSystem::SceneUnloaded(World&) {
    // Widgets of the old scene are gone; pointers still held press nothing new
    // until they go up.
    for (auto& c : captures_) {
        c.down.reset();
        c.up.reset();
        c.click.reset();
        c.drag.reset();
    }
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
}

// ------------------------------------------------------------------ queries

bool UiEvents::IsPointerOverInterface(int pointerId) {
    World* w = World::Current();
    auto* s = w ? w->GetSystem<UiSystem>() : nullptr;
    return s && s->IsPointerOverInterface(pointerId);
}

GameObject* UiEvents::Raycast(Vec2 screen) {
    World* w = World::Current();
    auto* s = w ? w->GetSystem<UiSystem>() : nullptr;
    return s ? s->Raycast(screen) : nullptr;
}

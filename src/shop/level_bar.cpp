/*
 * Draws a chapter of levels as a row of numbered dots with a fill between them, and animates the
 * current dot when a level ends. Init derives the chapter, numbers, looks and fill from the level.
 * OnLevelEnd uses no level: it finds the current dot by the look Init left active, so Init has to
 * run first.
 */
#include "shop/level_bar.h"

#include <string>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "shop/profile.h"

namespace {
// Children 0 to 2 are the looks for ahead, passed and current; child 3 carries the number and
// child 4 replaces it on a special dot.
constexpr int kDotChildren = 5;
constexpr float kEndStartScale = 0.9f;
constexpr float kEndScale = 1.1f;
constexpr float kEndDelay = 1;
constexpr float kEndDuration = 0.35f;

GameObject* Child(GameObject* dot, int i) {
    // Null for a missing dot or child lets Show and NumberLabel skip incomplete dots without a
    // crash.
    if (!dot || i >= dot->transform->ChildCount()) return nullptr;
    return dot->transform->GetChild(i)->gameObject;
}

void Show(GameObject* dot, int i, bool on) {
    if (GameObject* c = Child(dot, i)) c->SetActive(on);
}

// The level number's label of a dot: on its child 3 or below it.
Text* NumberLabel(GameObject* dot) {
    GameObject* c = Child(dot, 3);
    if (!c) return nullptr;
    if (Text* t = c->GetComponent<Text>()) return t;
    return c->GetComponentInChildren<Text>(true);
}
}  // namespace

void LevelBar::Describe(Fields<LevelBar>& f) {
    f("canvasGroup", &LevelBar::canvasGroup);
    f("dotGroup", &LevelBar::dotGroup);
    f("fill", &LevelBar::fill);
    f("startAppearLevel", &LevelBar::startAppearLevel);
    f("dotAmount", &LevelBar::dotAmount);
    f("chapterIndex", &LevelBar::chapterIndex);
}

void LevelBar::Start() {
    if (Profile* profile = Profile::Instance()) Init(profile->Level());
}

void LevelBar::OnEnable() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnLevelWarmup, {this, &LevelBar::OnLevelWarmup});
        bus->AddListener(GameEvent::OnLevelStart, {this, &LevelBar::OnLevelStart});
        bus->AddListener(GameEvent::OnLevelEnd, {this, &LevelBar::OnLevelEnd});
    }
}

void LevelBar::OnDisable() {
    if (EventManager* bus = EventManager::Existing()) {
        bus->RemoveEvent(GameEvent::OnLevelWarmup, {this, &LevelBar::OnLevelWarmup});
        bus->RemoveEvent(GameEvent::OnLevelStart, {this, &LevelBar::OnLevelStart});
        bus->RemoveEvent(GameEvent::OnLevelEnd, {this, &LevelBar::OnLevelEnd});
    }
}

void LevelBar::Init(int level) {
    // Levels below the threshold hide the bar, but the dots are still filled in below.
    gameObject->SetActive(level >= startAppearLevel);
    if (!dotGroup) {
        Log::Error("Error: dotGroup is null!");
        return;
    }
    const std::string where = "LevelBar on \"" + transform->Path() + "\": ";
    if (dotGroup->ChildCount() == 0) {
        Log::Error(where + "its dotGroup has no dots; the bar shows nothing");
        return;
    }
    // The real number of dots replaces any configured value. It is not zero here, so the divisions
    // below are valid.
    dotAmount = dotGroup->ChildCount();
    // In 64 bits: a profile level at either end of the int32 range has
    // neighbours (and a chapter start) beyond it.
    const std::int64_t from = std::int64_t{level} - 1;
    // With 5 dots, level 7 gives `from` 6 and chapter 1, so the dots read 6 to 10. Subtracting 1
    // first keeps level 5 in chapter 0 as its last dot.
    chapterIndex = static_cast<std::int32_t>(from / dotAmount);
    for (int i = 0; i < dotAmount; ++i) {
        GameObject* dot = dotGroup->GetChild(i)->gameObject;
        if (dot->transform->ChildCount() < kDotChildren)
            Log::Error(where + "dot \"" + dot->name + "\" has " +
                       std::to_string(dot->transform->ChildCount()) + " children, not the " +
                       std::to_string(kDotChildren) + " looks a dot needs");
        Text* label = NumberLabel(dot);
        // A dot without a label is skipped whole, so its status and special looks also stay as
        // they were.
        if (!label) continue;
        const std::int64_t n = std::int64_t{chapterIndex} * dotAmount + i + 1;
        label->text = std::to_string(n);
        // For level 7, dot 6 is passed (1), dot 7 is current (2) and dots 8 to 10 are ahead (0).
        SetStatus(dot, n == level ? 2 : n < level ? 1 : 0);
        // True for the last dot of each chapter, such as 10 with five dots.
        SetSpecial(dot, n % dotAmount == 0);
    }
    if (dotAmount < 2) {
        // The fill runs from the first dot to the last; one dot gives it no length.
        Log::Error(where + "needs at least two dots for its fill");
        return;
    }
    // Five dots have four gaps, so each step is 0.25: level 7 is one step in and fills 0.25, level
    // 10 fills 1.
    if (fill)
        fill->fillAmount =
            (1.0f / static_cast<float>(dotAmount - 1)) * static_cast<float>(from % dotAmount);
}

// The status is also the index of the child to show; the other two are hidden, so at most one look
// is active.
void LevelBar::SetStatus(GameObject* dot, std::int32_t status) {
    for (int i = 0; i < 3; ++i) Show(dot, i, status == i);
}

void LevelBar::SetSpecial(GameObject* dot, bool isSpecial) {
    Show(dot, 3, !isSpecial);
    Show(dot, 4, isSpecial);
}

void LevelBar::OnLevelEnd(GameEvent, Component*, const std::any&) {
    if (canvasGroup) canvasGroup->gameObject->SetActive(true);
    if (!dotGroup) return;
    for (Transform* dotT : dotGroup->Children()) {
        GameObject* current = Child(dotT->gameObject, 2);
        // ActiveSelf reads the child's own flag, which SetStatus set; dots in another state are
        // skipped.
        if (!current || !current->ActiveSelf()) continue;
        // The dot shrinks at once, waits out the one-second delay at 0.9, then grows to 1.1 in
        // 0.35 seconds.
        dotT->localScale = {kEndStartScale, kEndStartScale, kEndStartScale};
        Ref<GameObject> dot(dotT->gameObject);
        Tween::ScaleTo(dotT, {kEndScale, kEndScale, kEndScale}, kEndDuration)
            .SetDelay(kEndDelay)
            .SetEase(Ease::InOutBack)
            .OnComplete([dot] {
                // The callback runs over a second later, when the dot may already be gone.
                if (!dot) return;
                // The dot turns from current to passed only once the growth ends, so the animation
                // plays on the current look.
                Show(dot.get(), 1, true);
                Show(dot.get(), 2, false);
            });
    }
}

static Registered<LevelBar> kRegLevelBar("LevelBar");

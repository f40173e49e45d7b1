/*
 * Builds the level buttons, settles which of them can be pressed and remembers the list's scroll
 * position. Awake creates the buttons and sizes the content, and Start then restores the position
 * on the finished list. BuildList gives each SelectLevelButton its number; in its own Start the
 * button asks the manager for the unlocked level, then either wires up its scene or locks itself.
 * OnDisable saves the position last recorded by Start or the scroll listener.
 */
#include "progression/level_manager.h"

#include <algorithm>
#include <cmath>

#include "foundation/level_scenes.h"
#include "foundation/prefs_keys.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
const Color kLockedLabel{0.5f, 0.36f, 0.2f, 1};

// Gives null when the child or its Text is missing, so callers have to test the result.
Text* ChildLabel(Transform* t) {
    Transform* label = t->Find("Text");
    return label ? label->gameObject->GetComponent<Text>() : nullptr;
}
}  // namespace

void LevelManager::Describe(Fields<LevelManager>& f) {
    f("scrollRect", &LevelManager::scrollRect);
    f("arrow", &LevelManager::arrow);
    f("buttonTemplate", &LevelManager::buttonTemplate);
    f("buttonSpacing", &LevelManager::buttonSpacing);
    f("listPadding", &LevelManager::listPadding);
    f("level", &LevelManager::level);
    f("scrollRectValue", &LevelManager::scrollRectValue);
}

std::string LevelManager::SceneName(std::int32_t n) {
    return LevelScenes::Name(n);
}

std::int32_t LevelManager::CountLevelScenes() {
    return LevelScenes::Count();
}

void LevelManager::GetLevel() {
    level = PrefsKeys::LevelInRange(PrefsKeys::ReadIntIfPresent(PrefsKeys::kLevel, 1));
}

void LevelManager::Awake() {
    BuildList();
}

// One copy of the button template per level scene, side by side in the
// list's content, which is made as wide as they need; a short list is centred
// in the view.
void LevelManager::BuildList() {
    if (!buttonTemplate) return;
    RectTransform* content = scrollRect ? scrollRect->content.get() : nullptr;
    if (!content) {
        Log::Error("LevelManager on \"" + transform->Path() +
                   "\": the scroll view has no content for the buttons");
        return;
    }
    const std::int32_t count = CountLevelScenes();
    if (count == 0) Log::Warning("LevelManager: no level scenes (scenes/Scene_1.json) were found");
    auto* tmplRect = buttonTemplate->GetComponent<RectTransform>();
    const float width = tmplRect ? tmplRect->sizeDelta.x : 0;
    // Spacing runs from centre to centre, so the row needs one full width plus count - 1 gaps.
    // Five buttons 200 wide with the default tuning need 120 + 200 + 920 = 1240. The max keeps an
    // empty list from subtracting a gap.
    const float needed =
        2 * listPadding + width + static_cast<float>(std::max(count - 1, 0)) * buttonSpacing;
    RectTransform* view = scrollRect->ViewRect();
    // With no view rectangle the needed width stands in for it, which makes the centring term
    // below 0.
    const float viewWidth = view ? view->Size().x : needed;
    // Pinned to the left edge and stretched in height, so sizeDelta.x below is the real width and
    // a sizeDelta.y of 0 means the parent's full height.
    content->anchorMin = {0, 0};
    content->anchorMax = {0, 1};
    content->pivot = {0, 0.5f};
    content->anchoredPosition = {0, 0};
    content->sizeDelta = {std::max(needed, viewWidth), 0};
    // Centre of the first button, from the content's left edge. If 1240 is needed for buttons 200
    // wide, a view of 1600 gives 60 + 100 + 180 = 340; in a view of 1000 the last term is 0 and
    // the row starts at 160.
    const float start = listPadding + width / 2 + std::max(0.0f, (viewWidth - needed) / 2);
    for (std::int32_t n = 1; n <= count; ++n) {
        GameObject* copy = GetWorld().Instantiate(buttonTemplate.get(), content->transform, false);
        if (!copy) continue;
        copy->name = "Level" + std::to_string(n);
        if (auto* rt = copy->GetComponent<RectTransform>()) {
            // Anchored to the left edge because `start` is measured from there; the template's own
            // height offset is kept.
            rt->anchorMin = rt->anchorMax = {0, 0.5f};
            rt->anchoredPosition = {start + static_cast<float>(n - 1) * buttonSpacing,
                                    rt->anchoredPosition.y};
        }
        // The copy's Start reads this number for its label, lock and scene, so it has to be set
        // before that runs.
        if (auto* b = copy->GetComponent<SelectLevelButton>()) b->levelButton = n;
    }
    // A hint that lives in the list points at the second level's button (the
    // last one while there is no second level yet).
    if (arrow && arrow->transform->Parent() == content->transform && count > 0)
        if (auto* rt = arrow->GetComponent<RectTransform>()) {
            rt->anchorMin = rt->anchorMax = {0, 0.5f};
            rt->anchoredPosition = {
                start + static_cast<float>(std::min(count, 2) - 1) * buttonSpacing,
                rt->anchoredPosition.y};
        }
}

void LevelManager::Start() {
    GetLevel();
    float saved = PrefsStore::GetFloat(PrefsKeys::kLevelSlider, PrefsKeys::kLevelSliderDefault);
    // NaN has to go before the clamp, which would let it through because every comparison with it
    // is false.
    if (!std::isfinite(saved)) saved = 0;
    saved = std::clamp(saved, 0.0f, 1.0f);
    if (scrollRect) {
        scrollRect->SetHorizontalNormalizedPosition(saved);
        // The restored position counts as reported, so a visit without
        // scrolling keeps it.
        scrollRectValue = saved;
        scrollRect->onValueChanged.AddListener(this, "Scrolled",
                                               [this](Vec2 p) { scrollRectValue = p.x; });
    }
    if (arrow) arrow->SetActive(PrefsKeys::ReadLevel() == 2);
    started_ = true;
}

void LevelManager::OnDisable() {
    // Before Start has run, scrollRectValue does not yet hold the saved position, and writing it
    // would overwrite that position.
    if (started_) PrefsStore::SetFloat(PrefsKeys::kLevelSlider, scrollRectValue);
}

void SelectLevelButton::Describe(Fields<SelectLevelButton>& f) {
    f("levelManager", &SelectLevelButton::levelManager);
    f("levelButton", &SelectLevelButton::levelButton);
    f("level", &SelectLevelButton::level);
}

void SelectLevelButton::Start() {
    GameObject* o = GetWorld().Find("LevelManager");
    levelManager = o ? o->GetComponent<LevelManager>() : nullptr;
    if (!levelManager) {
        Log::Error("SelectLevelButton on \"" + transform->Path() +
                   "\": no LevelManager in the scene");
        return;
    }
    // Loaded here so that the button does not depend on the manager's Start having run first;
    // until then `level` could still be 0.
    levelManager->GetLevel();
    level = levelManager->level;
    Text* label = ChildLabel(transform);
    if (label) label->text = std::to_string(levelButton);
    auto* button = GetComponent<Button>();
    const bool open = level >= levelButton;
    if (Transform* lock = transform->Find("Lock")) lock->gameObject->SetActive(!open);
    // The label and the lock are already set by now; only the press handling needs a Button.
    if (!button) return;
    if (open) {
        const std::string scene = LevelManager::SceneName(levelButton);
        // The scene name is captured by value because the local is gone by the time of the click.
        button->onClick.AddListener(this, "Load", [this, scene] { GetWorld().LoadScene(scene); });
    } else {
        button->interactable = false;
        if (label) label->color = kLockedLabel;
    }
}

static Registered<LevelManager> kRegLevelManager("LevelManager");
static Registered<SelectLevelButton> kRegSelectLevelButton("SelectLevelButton");

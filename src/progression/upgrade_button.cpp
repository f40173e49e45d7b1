/*
 * Shows one upgrade line's level and price and sells its next level. Both components find the
 * garage manager by object name and pick their line with `intType`. A click buys through the
 * manager, then UpdateUpgradeButton refreshes the slider, which reloads the saved progress, and
 * last the price label.
 */
#include "progression/upgrade_button.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
// The scene's garage manager, on the object "GameManager"; none, after an
// error line naming `who`, when the scene has none.
GameManager* FindGameManager(Component& who) {
    // A missing object and an object without the component both end as null, which callers must
    // check.
    GameObject* o = who.GetWorld().Find("GameManager");
    auto* gm = o ? o->GetComponent<GameManager>() : nullptr;
    if (!gm)
        Log::Error(std::string(who.TypeName()) + " on \"" + who.transform->Path() +
                   "\": no GameManager in the scene");
    return gm;
}
}  // namespace

void SliderController::Describe(Fields<SliderController>& f) {
    f("intType", &SliderController::intType);
    f("gameManager", &SliderController::gameManager);
}

void SliderController::UpdateSlider() {
    gameManager = FindGameManager(*this);
    if (!gameManager) return;
    // Comes before the slider check, so the progress is reloaded even when this object has no
    // Slider; UpdateUpgradeButton depends on that reload.
    gameManager->UpdatePrefs();
    auto* slider = GetComponent<Slider>();
    if (!slider) {
        Log::Error("SliderController on \"" + transform->Path() + "\" needs a Slider");
        return;
    }
    // Enabled only to take the value: it shows the level and cannot be dragged.
    std::optional<GameManager::Line> line = gameManager->LineOf(intType);
    // For a type without a line the slider keeps its old value and is only disabled.
    if (line) {
        slider->SetEnabled(true);
        slider->SetValue(static_cast<float>(line->Level()));
    }
    slider->SetEnabled(false);
}

void UpgradeButton::Describe(Fields<UpgradeButton>& f) {
    f("intType", &UpgradeButton::intType);
    f("gameManager", &UpgradeButton::gameManager);
    f("sliderController", &UpgradeButton::sliderController);
}

void UpgradeButton::Start() {
    gameManager = FindGameManager(*this);
    if (!gameManager) return;
    gameManager->UpdatePrefs();
    UpdateUpgradeButton();
    auto* button = GetComponent<Button>();
    // A type without a line gets no click handlers, though its label has already been refreshed
    // above.
    if (!button || !gameManager->LineOf(intType)) return;
    // Buy first, then refresh this line from the store.
    Ref<GameManager> gm = gameManager;
    const Direction d = intType;
    button->onClick.AddListener(this, "Upgrade", [gm, d] {
        // The manager is tested again because the click comes long after Start looked it up.
        if (gm) gm->Upgrade(d);
    });
    button->onClick.AddListener(this, "UpdateUpgradeButton", [this] { UpdateUpgradeButton(); });
}

void UpgradeButton::UpdateUpgradeButton() {
    // Must precede the price lookup, so that the price is taken from the reloaded progress.
    // Without a slider controller the price comes from what the manager already holds.
    if (sliderController) sliderController->UpdateSlider();
    if (!gameManager) return;
    Transform* labelT = transform->Find("Text");
    Text* label = labelT ? labelT->gameObject->GetComponent<Text>() : nullptr;
    if (!label) return;
    std::optional<std::int32_t> price = gameManager->ShownPrice(intType);
    // No price to show clears the label, so an outdated number does not stay on it.
    label->text = price ? std::to_string(*price) : "";
}

static Registered<SliderController> kRegSliderController("SliderController");
static Registered<UpgradeButton> kRegUpgradeButton("UpgradeButton");

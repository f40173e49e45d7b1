/*
 * Decides at start whether the rating prompt is visible, from the stored answer and the profile
 * level, and wires the star buttons. Star clicks only record the choice in `result` and redraw the
 * stars; nothing is stored until the rate button calls OnRateClick, which reads `result`.
 */
#include "progression/rate.h"

#include "foundation/prefs_keys.h"
#include "foundation/utils.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "progression/store_page.h"
#include "shop/profile.h"

namespace {
constexpr std::int32_t kPromptLevel = 8;    // the profile level the prompt shows at
constexpr std::int32_t kStoreFromStar = 3;  // from the fourth star on the store page opens
}  // namespace

void Rate::Describe(Fields<Rate>& f) {
    f("starGroup", &Rate::starGroup);
    f("content", &Rate::content);
    f("result", &Rate::result);
}

void Rate::Start() {
    const bool answered = PrefsKeys::ReadInt(PrefsKeys::kRateShowedKey) >= 1;
    Profile* profile = Profile::Instance();
    // The level must match exactly: a player who passes level 8 without answering is not asked
    // again at level 9.
    const bool show = !answered && profile && profile->Level() == kPromptLevel;
    if (content) content->SetActive(show);
    if (!starGroup) return;
    // Each star button passes its own index.
    for (int i = 0; i < starGroup->ChildCount(); ++i)
        if (auto* b = starGroup->GetChild(i)->gameObject->GetComponent<Button>())
            b->onClick.AddListener(this, "OnStarClick", [this, i] { OnStarClick(i); });
}

// Index 2 lights stars 0, 1 and 2 and turns off 3 and 4, so a lower second choice also clears
// stars lit earlier.
void Rate::OnStarClick(int index) {
    result = index;
    if (!starGroup) return;
    for (int i = 0; i < starGroup->ChildCount(); ++i) {
        Transform* star = starGroup->GetChild(i);
        if (star->ChildCount() == 0) {
            Log::Error("Rate: the star \"" + star->Path() + "\" has no lit star to show");
            continue;
        }
        star->GetChild(0)->gameObject->SetActive(i <= index);
    }
}

void Rate::OnRateClick() {
    gameObject->SetActive(false);
    // Stored before the branch, so the prompt counts as answered even if the store page is then
    // refused.
    PrefsStore::SetInt(PrefsKeys::kRateShowedKey, 1);
    if (result < kStoreFromStar)
        vornak::Utils::Toast("Thank for rating!");
    else
        StorePage::Open();
}

static Registered<Rate> kRegRate("Rate");
static const UiMethod<Rate> kRateClick("OnRateClick", &Rate::OnRateClick);

/*
 * Sets up the shop screen anew each time it is enabled: it collects the cells, indexes the preview
 * models by name, pairs both by position and subscribes to coin changes. A cell reports a
 * selection or an unlock through OnSelect, which refreshes the cells and moves the preview. A
 * random purchase picks among the models whose names the shop does not own, then lets the matching
 * cell do the unlocking.
 */
#include "shop/shop_scene.h"

#include <algorithm>
#include <limits>

#include "foundation/prefs_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "shop/profile.h"
#include "shop/shop_manager.h"

void ShopScene::Describe(Fields<ShopScene>& f) {
    f("itemViews", &ShopScene::itemViews);
    f("rewardCoinAmount", &ShopScene::rewardCoinAmount);
    f("unlockButton", &ShopScene::unlockButton);
    f("priceText", &ShopScene::priceText);
    f("previewTransform", &ShopScene::previewTransform);
}

void ShopScene::OnEnable() {
    itemViews.clear();
    for (ShopItemView* cell : gameObject->GetComponentsInChildren<ShopItemView>())
        itemViews.emplace_back(cell);
    // Must come before the pairing below, where ShowPreview looks up the selected skin's model in
    // this index.
    FillPreviewModels();

    ShopManager* shop = ShopManager::Instance();
    // The shorter side limits the pairing: with 10 cells and 9 models, the tenth cell is given no
    // id and no callback here. Without a preview holder no cell is set up.
    const int pairs = previewTransform ? std::min(static_cast<int>(itemViews.size()),
                                                  previewTransform->ChildCount())
                                       : 0;
    for (int i = 0; i < pairs; ++i) {
        ShopItemView* cell = itemViews[static_cast<std::size_t>(i)].get();
        cell->Init(previewTransform->GetChild(i)->gameObject->name);
        cell->OnSelect = [self = Ref<ShopScene>(this)](const std::string& id) {
            if (self) self->OnItemSelected(id);
        };
        if (shop && cell->Id() == shop->CurrentSkin()) ShowPreview(cell->Id());
    }
    if (priceText) priceText->text = std::to_string(ShopManager::UNLOCK_RANDOM_PRICE);
    // Sets the unlock button for the coins as they are now; the subscription that follows brings
    // only later changes.
    RefreshUI(GameEvent::OnCoinChange, this, {});
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, {this, &ShopScene::RefreshUI});
}

void ShopScene::OnDisable() {
    if (EventManager* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnCoinChange, {this, &ShopScene::RefreshUI});
}

void ShopScene::FillPreviewModels() {
    // Made anew at every enabling, so that it holds one entry per name for
    // the holder's children as they are now. A second model of a name that
    // is taken already is never shown.
    previewModels.clear();
    if (!previewTransform) return;
    for (Transform* child : previewTransform->Children()) {
        GameObject* model = child->gameObject;
        // try_emplace leaves an existing entry alone and reports false, so the first child of a
        // name keeps its place and later ones fall through to the warning.
        if (previewModels.try_emplace(model->name, model).second) continue;
        Log::Warning("ShopScene on \"" + transform->Path() + "\": a second preview model named \"" +
                     model->name + "\"; only the first one is shown");
        model->SetActive(false);
    }
}

void ShopScene::ShowPreview(const std::string& id) {
    // All models are hidden before the lookup, so an id without a model leaves the preview empty
    // instead of showing the previous skin.
    for (auto& [name, model] : previewModels)
        if (model) model->SetActive(false);
    if (auto it = previewModels.find(id); it != previewModels.end() && it->second)
        it->second->SetActive(true);
}

void ShopScene::OnItemSelected(const std::string& id) {
    ShopManager* shop = ShopManager::Instance();
    for (auto& cell : itemViews) {
        if (!cell) continue;
        // Every cell is refreshed, not just the clicked one, because the cell that was selected
        // before has to drop its selected look.
        cell->Refresh();
        if (shop && cell->Id() == shop->CurrentSkin()) ShowPreview(id);
    }
}

void ShopScene::RefreshUI(GameEvent, Component*, const std::any&) {
    Profile* profile = Profile::Instance();
    if (unlockButton && profile)
        unlockButton->interactable = profile->Coins() >= ShopManager::UNLOCK_RANDOM_PRICE;
}

void ShopScene::UnlockRandom() {
    Profile* profile = Profile::Instance();
    ShopManager* shop = ShopManager::Instance();
    // The price is checked here as well, whatever state the button is in. Exactly 1500 coins are
    // enough and leave 0.
    if (!profile || !shop || profile->Coins() < ShopManager::UNLOCK_RANDOM_PRICE) return;
    std::vector<std::string> locked;
    if (previewTransform)
        for (Transform* child : previewTransform->Children())
            if (!shop->Owned(child->gameObject->name)) locked.push_back(child->gameObject->name);
    // With every skin owned the method ends before any coins are taken.
    if (locked.empty()) return;
    const std::string pick =
        locked[static_cast<std::size_t>(Random::Range(0, static_cast<int>(locked.size())))];
    // The price is taken once, for the first cell of the pick; none when no cell shows it.
    auto cell = std::find_if(itemViews.begin(), itemViews.end(),
                             [&](const Ref<ShopItemView>& c) { return c && c->Id() == pick; });
    if (cell != itemViews.end()) {
        // The coins and the skin are one save: a purchase is made whole or not at all.
        PrefsStore::Batch purchase;
        // SetCoins only marks the profile for saving. Unlock then writes the shop's record and
        // saves the profile, which carries the reduced coins with it, so both writes fall inside
        // the batch. Coin listeners run before the skin is unlocked.
        profile->SetCoins(profile->Coins() - ShopManager::UNLOCK_RANDOM_PRICE);
        (*cell)->Unlock();
    }
    RefreshUI(GameEvent::OnCoinChange, this, {});
}

// The button needs no refresh here, since SetCoins posts the change to RefreshUI while the screen
// is enabled. With the default reward, 1200 coins become 1700, which covers the price of 1500.
void ShopScene::GetCoin() {
    Profile* profile = Profile::Instance();
    if (!profile) return;
    // Saturated: coins never wrap round to a negative count.
    profile->SetCoins(PrefsKeys::SaturatingAdd(profile->Coins(), rewardCoinAmount));
}

static Registered<ShopScene> kRegShopScene("ShopScene");
static const UiMethod<ShopScene> kUnlockRandom("UnlockRandom", &ShopScene::UnlockRandom);
static const UiMethod<ShopScene> kGetCoin("GetCoin", &ShopScene::GetCoin);
static const UiMethod<ShopScene> kClose("Close", &ShopScene::Close);

// ShopScene: the skin shop screen. One cell per skin, paired by position with
// the children of the preview holder, whose names are the skin ids; the
// preview shows the selected skin's model. Owned skins are selected by a click
// on their cell; the unlock button buys a random skin not owned yet for
// ShopManager::UNLOCK_RANDOM_PRICE coins, and the coin button grants coins.
// Ownership and selection live in ShopManager, coins in Profile; coin changes
// arrive on the event bus while the screen is enabled.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/scene_manager.h"
#include "platform/ui.h"
#include "shop/event_manager.h"
#include "shop/shop_item_view.h"

template <class T>
class Fields;

class ShopScene : public Scene {
public:
    std::vector<Ref<ShopItemView>> itemViews;  // the active cells, in hierarchy order
    std::int32_t rewardCoinAmount = 500;       // coins granted by GetCoin
    Ref<Button> unlockButton;
    Ref<Text> priceText;
    Ref<Transform> previewTransform;  // holder of the skin models, each named by its skin id
    std::map<std::string, Ref<GameObject>> previewModels;  // the holder's children by name

    // Buys a random skin not owned yet (wired to the unlock button).
    void UnlockRandom();
    // Grants rewardCoinAmount coins (wired to the coin button).
    void GetCoin();
    void Close() {}
    // The unlock button is interactable exactly while the coins cover the price.
    void RefreshUI(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<ShopScene>& f);

private:
    // The cells' OnSelect: every cell refreshed, the preview moved to the selected skin.
    void OnItemSelected(const std::string& id);
    // Shows the model of `id` alone.
    void ShowPreview(const std::string& id);
    void FillPreviewModels();
};

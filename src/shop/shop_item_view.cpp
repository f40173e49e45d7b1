#include "shop/shop_item_view.h"

#include "platform/prefs.h"
#include "platform/registry.h"
#include "shop/profile.h"
#include "shop/shop_manager.h"

void ShopItemView::Describe(Fields<ShopItemView>& f) {
    f("ownedObject", &ShopItemView::ownedObject);
    f("lockedObject", &ShopItemView::lockedObject);
    f("selectedObject", &ShopItemView::selectedObject);
    f("icon", &ShopItemView::icon);
    f("Id", &ShopItemView::id_);
}

void ShopItemView::Init(const std::string& _id) {
    id_ = _id;
    if (icon) icon->sprite = ShopManager::LoadIcon(id_);
    Refresh();
}

void ShopItemView::Refresh() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    const bool owned = shop->Owned(id_);
    if (ownedObject) ownedObject->SetActive(owned);
    if (lockedObject) lockedObject->SetActive(!owned);
    if (selectedObject) selectedObject->SetActive(shop->CurrentSkin() == id_);
}

void ShopItemView::OnClick() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop || !shop->Owned(id_)) return;
    {
        PrefsStore::Batch save;
        shop->SetCurrentSkin(id_);
        SelectInProfile();
    }
    if (OnSelect) OnSelect(id_);
}

void ShopItemView::Unlock() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    {
        PrefsStore::Batch save;
        shop->Unlock(id_);
        SelectInProfile();
    }
    if (OnSelect) OnSelect(id_);
}

// The shop's record and the profile hold the selection both: the profile is
// saved at once, in the batch of the shop's save, so that the two never
// disagree after a kill.
void ShopItemView::SelectInProfile() const {
    // A shop id that names no PlayerSkin still works in the shop; the profile then selects Default.
    if (Profile* profile = Profile::Instance()) {
        profile->SetCurrentSkin(ParsePlayerSkin(id_).value_or(PlayerSkin::Default));
        profile->SaveData();
    }
}

static Registered<ShopItemView> kRegShopItemView("ShopItemView");
static const UiMethod<ShopItemView> kOnClick("OnClick", &ShopItemView::OnClick);

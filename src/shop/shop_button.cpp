/*
 * Keeps the notice animation in step with the coins: enabling the button subscribes to coin
 * changes, and disabling it unsubscribes.
 */
#include "shop/shop_button.h"

#include "platform/registry.h"
#include "shop/profile.h"
#include "shop/shop_manager.h"

void ShopButton::Describe(Fields<ShopButton>& f) {
    f("noticeAnimation", &ShopButton::noticeAnimation);
}

void ShopButton::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, {this, &ShopButton::OnCoinChange});
    // The bus reports only changes, so the handler is called once by hand to catch up with coins
    // that changed while the button was disabled.
    OnCoinChange(GameEvent::OnCoinChange, this, {});
}

void ShopButton::OnDisable() {
    if (EventManager* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnCoinChange, {this, &ShopButton::OnCoinChange});
}

void ShopButton::OnCoinChange(GameEvent, Component*, const std::any&) {
    Profile* profile = Profile::Instance();
    if (noticeAnimation && profile)
        noticeAnimation->SetEnabled(profile->Coins() >= ShopManager::UNLOCK_RANDOM_PRICE);
}

static Registered<ShopButton> kRegShopButton("ShopButton");
static const UiMethod<ShopButton> kOpenShop("OpenShop", &ShopButton::OpenShop);

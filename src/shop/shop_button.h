// ShopButton: the shop's entry button. Its notice animation runs while the
// player's coins cover a random unlock, and follows every coin change while
// the button is enabled.
#pragma once

#include <any>

#include "platform/animation.h"
#include "platform/ui.h"
#include "shop/event_manager.h"

template <class T>
class Fields;

class ShopButton : public Component {
public:
    Ref<Animator> noticeAnimation;

    void OpenShop() {}
    // Enables the notice exactly when the coins reach the unlock price.
    void OnCoinChange(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<ShopButton>& f);
};

// GlobalCoin: a label that shows the player's coins and follows every coin
// change announced on the event bus while it is enabled; a coin preview
// (OnPreviewCoin) shows the event's value instead.
#pragma once

#include <any>

#include "platform/ui.h"
#include "shop/event_manager.h"

template <class T>
class Fields;

class GlobalCoin : public Component {
public:
    Ref<Text> coinText;

    void OnCoinChange(GameEvent Event_Type, Component* Sender, const std::any& Param);
    void OnPreviewCoin(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<GlobalCoin>& f);
};

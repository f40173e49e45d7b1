// ShopItemView: one cell of the shop screen. It shows its skin's icon and one
// of the owned and locked looks, and the selected look while its skin is the
// shop's selected one. A click on an owned cell selects its skin.
#pragma once

#include <functional>
#include <string>

#include "platform/ui.h"

template <class T>
class Fields;

class ShopItemView : public Component {
public:
    Ref<GameObject> ownedObject;     // shown while the skin is owned
    Ref<GameObject> lockedObject;    // shown while it is not
    Ref<GameObject> selectedObject;  // shown while it is the selected skin
    Ref<Image> icon;
    // Set by the screen: called with the cell's id after a selection or an unlock.
    std::function<void(const std::string&)> OnSelect;

    [[nodiscard]] const std::string& Id() const { return id_; }
    // Takes the skin id, shows its icon "Sprites/ID" and the looks.
    void Init(const std::string& _id);
    // Shows the looks for the shop's ownership and selection.
    void Refresh();
    // Selects the skin when it is owned (wired to the cell's button).
    void OnClick();
    // Owns and selects the skin.
    void Unlock();

    static void Describe(Fields<ShopItemView>& f);

private:
    // The selected skin of the profile follows the shop's.
    void SelectInProfile() const;
    std::string id_;
};

// TankLivery: a level's tank in the livery selected in the skin shop. Before
// the tank's first frame it takes the art of the skin's model
// ("Players/NAME") for the tank's body, turret and barrel, drawn at the
// tank's own scale of art and where the tank's parts are. Nothing else of the
// tank changes: its colliders, wheels, joints, muzzles and tuning are the
// level's. With no skin selected, an unknown one or one the shop does not
// own, the tank keeps its own look.
#pragma once

#include <string>

#include "platform/sprites.h"

template <class T>
class Fields;

class TankLivery : public Component {
public:
    Ref<SpriteRenderer> body;    // wears the model's own sprite
    Ref<SpriteRenderer> turret;  // wears the model's "Turret"
    Ref<SpriteRenderer> barrel;  // wears the model's "Turret/Barrel"

    // The skin the tank is to wear: the shop's selected one when the shop owns it, else none
    // (empty). A player who never opened the shop has no shop record; none is made for that.
    [[nodiscard]] static std::string SelectedSkin();
    // Puts the art of the skin's model on the tank; false (the look unchanged) when there is no
    // such model.
    bool Wear(const std::string& skin);

    void Awake() override;
    static void Describe(Fields<TankLivery>& f);
};

// Rate: the star-rating prompt. Clicking a star lights it and every star
// before it; the rate button then thanks the player for one to three stars
// and opens the store page for four or five. It shows only at profile level 8
// and only until it has been answered once ("RATE_SHOWED_KEY").
#pragma once

#include <cstdint>

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class Rate : public Component {
public:
    Ref<Transform> starGroup;  // the star buttons in order; each one's first child is its lit star
    Ref<GameObject> content;   // the visible prompt
    std::int32_t result = 0;   // the last star clicked, 0 for the first

    void OnStarClick(int index);
    void OnRateClick();

    void Start() override;
    static void Describe(Fields<Rate>& f);
};

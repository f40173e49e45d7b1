// CustomCursor: hides the cursor object on creation and then moves it to the
// pointer every frame, the pointer's screen pixels taken as its position.
// Showing the cursor again is left to the scene.
#pragma once

#include "platform/game_object.h"

template <class T>
class Fields;

class CustomCursor : public Component {
public:
    Ref<Transform> customCursor;

    void Awake() override;
    void Update() override;
    static void Describe(Fields<CustomCursor>& f);
};

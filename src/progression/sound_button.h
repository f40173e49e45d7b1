// SoundButton: the start screen's sound switch. A click turns the game's
// sound off or on ("SoundOn"); the button shows `onIcon` or `offIcon`.
#pragma once

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class SoundButton : public Component {
public:
    Ref<GameObject> onIcon, offIcon;

    void Toggle();

    void Start() override;
    void Update() override;  // follows the setting (a reset turns the sound back on)
    static void Describe(Fields<SoundButton>& f);

private:
    void Show(bool on);
    int shown_ = -1;
};

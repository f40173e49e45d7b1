// Garage: the garage's message line and its video reward. A completed
// rewarded video adds 100 stars per unlocked level to the saved total and to
// the garage manager's copy, as often as videos are watched.
#pragma once

#include <cstdint>
#include <string>

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class Garage : public Component {
public:
    Ref<Text> rewardStarsText;           // the offer, "+ N"
    Ref<Text> starsText;                 // the new total after a reward
    Ref<Text> messageText;               // the message line
    static inline Ref<Garage> Instance;  // the garage made last
    std::int32_t rewardStars = 0;        // stars per completed video, fixed for the visit
    RoutineId delay = 0;                 // the message line's hide routine

    // Asks for the rewarded video (wired to the garage's video button).
    void RewardStars();
    // Shows a message for 2 seconds; a new one replaces it and restarts the time.
    void ShowMessage(const std::string& message);

    void Awake() override;
    static void Describe(Fields<Garage>& f);

private:
    Routine HideLater(Ref<GameObject> label);
};

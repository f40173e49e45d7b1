// The button a control component works with: the Button on its own object.
#pragma once

#include "platform/log.h"
#include "platform/ui.h"

// The Button on `c`'s object; none, after an error line naming the
// component and its object, when the object has none.
inline Button* OwnButton(Component& c) {
    auto* button = c.GetComponent<Button>();
    if (!button)
        Log::Error(std::string(c.TypeName()) + " on \"" + c.transform->Path() +
                   "\" needs a Button");
    return button;
}

// Operations that the game declares but does not implement say so once per
// object, at error level, and do nothing: a caller that runs them every frame
// fills no log and ends no program.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/transform.h"

class NotImplementedNotice {
public:
    // The first call writes "<Type> on "<path>": <op> is not implemented ...";
    // later calls, of any of the object's unsupported operations, are silent.
    void Say(const Component& c, const std::string& op, const std::string& others) {
        if (said_) return;
        said_ = true;
        Log::Error(std::string(c.TypeName()) + " on \"" + c.transform->Path() + "\": " + op +
                   " is not implemented and does nothing (said once for " + others + ")");
    }

private:
    bool said_ = false;
};

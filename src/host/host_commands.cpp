// Automation commands for the desktop host:
//   {"cmd":"host"}                     -> {"calls":[{"target":"activity","method":"showRewardVideo","args":[101]}, ...],
//                                          "screen":{"ad":"reward","adParam":101,"patch":false,"banner":true,
//                                                    "toast":"","dialog":null}}
//   {"cmd":"host","clear":true}        the same, then forgets the recorded calls
//   {"cmd":"ad","action":"finish"}     the ad on screen is watched to its end
//   {"cmd":"ad","action":"close"}      the ad on screen is closed now (the native patch when it is the only one)
//   {"cmd":"dialog","action":"ok"}     presses the dialog's confirm button
#include "host/desktop_host.h"
#include "platform/automation.h"
#include "platform/world.h"

namespace {

const AutomationCommand kHost("host", [](World&, const Json& req, Json& ans, std::string& err) {
    bool clear = false;
    if (req.contains("clear")) {
        if (!req["clear"].is_boolean()) {
            err = "\"clear\" must be true or false";
            return false;
        }
        clear = req["clear"].get<bool>();
    }
    DesktopHost& host = *DesktopHost::Shared();
    ans["calls"] = host.CallsJson();
    ans["screen"] = host.ScreenJson();
    if (clear) host.ClearCalls();
    return true;
});

const AutomationCommand kAd("ad", [](World&, const Json& req, Json& ans, std::string& err) {
    std::string action;
    if (!Automation::GetString(req, "action", action, err)) return false;
    DesktopHost& host = *DesktopHost::Shared();
    bool done = false;
    if (action == "finish") {
        done = host.FinishAd();
    } else if (action == "close") {
        done = host.CloseAd() || host.ClosePatch();
    } else {
        err = "\"action\" must be \"finish\" or \"close\"";
        return false;
    }
    if (!done) {
        err = "no ad on screen";
        return false;
    }
    ans["action"] = action;
    return true;
});

const AutomationCommand kDialog("dialog", [](World&, const Json& req, Json& ans, std::string& err) {
    std::string action;
    if (!Automation::GetString(req, "action", action, err)) return false;
    if (action != "ok") {
        err = "\"action\" must be \"ok\"";
        return false;
    }
    if (!DesktopHost::Shared()->CloseDialog()) {
        err = "no dialog on screen";
        return false;
    }
    ans["action"] = action;
    return true;
});

}  // namespace

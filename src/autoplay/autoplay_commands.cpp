// Automation commands of the bot: switch it on and off, set its skill.
#include "autoplay/autoplay.h"
#include "platform/automation.h"

namespace {
// {"cmd":"autoplay","on":true,"skill":"weak"}   the bot plays from the next frame on;
// {"cmd":"autoplay","on":false}                 it lifts its fingers. The skill is
// "weak", "strong" or a number from 0 to 1 (default: strong).
const AutomationCommand kAutoplay("autoplay", [](World& w, const Json& req, Json& ans,
                                                 std::string& err) {
    bool on = true;
    if (!Automation::GetBool(req, "on", on, err)) return false;
    float skill = Autoplay::kStrong;
    if (req.contains("skill")) {
        const Json& s = req["skill"];
        if (s.is_string()) {
            if (!Autoplay::ParseSkill(s.get<std::string>(), skill, err)) return false;
        } else if (!Automation::GetNumber(req, "skill", skill, err, 0, 1)) {
            return false;
        }
    }
    if (on)
        Autoplay::Start(w, skill);
    else
        Autoplay::Stop();
    ans["autoplay"] = Autoplay::Running();
    if (Autoplay::Running()) ans["skill"] = Autoplay::Skill();
    return true;
});
}  // namespace

// A short sequence of automation lines on a freshly loaded level: every answer
// is one JSON object with a boolean "ok".
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/automation.h"
#include "fuzz_support.h"
#include "platform/json.h"
#include "platform/world.h"

namespace {
constexpr int kMaxLines = 8;

constexpr long long kMaxFrames = 60;

// Lines left out: screenshots write files wherever they are told, and long
// steps are slow by design, not faults.
bool Skipped(std::string_view line) {
    auto req = JsonRecord::ParseText<nlohmann::json>(line, JsonRecord::kMaxDepth);
    if (!req || !req->is_object() || !req->contains("cmd")) return false;
    const nlohmann::json& cmd = (*req)["cmd"];
    if (cmd == "screenshot") return true;
    if (cmd != "step" || !req->contains("frames")) return false;
    const nlohmann::json& frames = (*req)["frames"];
    return frames.is_number_unsigned() && frames.get<unsigned long long>() > kMaxFrames;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    World world;
    fuzz::Require(world.LoadSceneNow("Scene_1"), world.LastSceneError().c_str());  // the level itself must load
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < kMaxLines && !rest.empty() && !world.QuitRequested(); ++i) {
        const std::size_t nl = rest.find('\n');
        const std::string line(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (Skipped(line)) continue;
        const std::string answer = Automation::Handle(world, line);
        const auto j = nlohmann::json::parse(answer, nullptr, false);
        fuzz::Require(answer.find('\n') == std::string::npos, "every answer is one line");
        fuzz::Require(!j.is_discarded() && j.is_object(), "every answer is one JSON object");
        fuzz::Require(j.contains("ok") && j["ok"].is_boolean(), "every answer has a boolean \"ok\"");
    }
    return 0;
}

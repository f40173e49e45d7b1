// Replay files: any bytes read as a recording are refused with an error or
// loaded; a loaded one plays its events into a world, with no scene, frame
// by frame, and its check ends as matched or diverged.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "autoplay/replay.h"
#include "fuzz_support.h"
#include "platform/input.h"
#include "platform/world.h"

namespace {
constexpr std::int64_t kMaxFrames = 240;  // longer recordings are read, not played

const std::string& File() {
    static const std::string path = (fuzz::ScratchDir() / "recording.jsonl").string();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Replay::Player player;
    std::string error;
    if (!player.Load(File(), error)) {
        fuzz::Require(!error.empty(), "a refused recording says why");
        return 0;
    }
    if (player.Frames() > kMaxFrames) return 0;
    World world;
    InputFeed::Reset();
    player.Attach(world);
    for (std::int64_t n = 1; n <= player.Frames(); ++n) {
        world.Frame(player.FrameTime(n));
        InputFeed::EndFrame();
    }
    const bool matched = player.Finish(world);
    fuzz::Require(matched == (player.Diverged() == 0), "a replay is matched or diverged at a frame");
    InputFeed::Reset();
    return 0;
}

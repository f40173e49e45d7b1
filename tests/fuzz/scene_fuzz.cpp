// Scene text, loaded in place of the current scene and run for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = [] {
        fuzz::Init();
        return new World;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (world->LoadSceneFromText("Fuzz", text, "scenes/Fuzz.json")) HeadlessDriver(*world).Run(3);
    return 0;
}

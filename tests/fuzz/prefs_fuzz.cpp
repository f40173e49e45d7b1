// The preferences file as found at start: a file the store refuses is kept
// aside byte for byte and the store starts empty; a file it accepts survives
// a save and a reopen unchanged.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {
// The keys of a dump in a comparable form (values as the store writes them).
nlohmann::json Keys() { return nlohmann::json::parse(PrefsStore::Dump().dump()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = fuzz::Folder();
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "prefs.json", std::ios::binary) << bytes;

    PrefsStore::Open(dir.string());
    if (!fs::exists(dir / "prefs.json")) {
        // Refused: kept aside as it was, and nothing of it was taken.
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) != 0) continue;
            ++aside;
            fuzz::Require(fuzz::ReadAll(e.path()) == bytes,
                          "a refused file is kept aside byte for byte");
        }
        fuzz::Require(aside == 1, "a refused file is kept aside once");
        fuzz::Require(Keys().empty(), "a refused file gives empty preferences");
        return 0;
    }
    // Accepted: a save and a reopen keep every key as it was.
    nlohmann::json expected = Keys();
    PrefsStore::SetInt("fuzz.probe", 7);
    expected["fuzz.probe"] = {{"type", "int"}, {"value", 7}};
    PrefsStore::Open(dir.string());
    fuzz::Require(Keys() == expected, "an accepted file survives a save and a reopen unchanged");
    return 0;
}

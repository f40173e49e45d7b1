// The two saved records, "user.dat" (the profile) and "shop_save" (the skin
// shop), as found in the store at start: the first byte picks the record
// (even: "user.dat", odd: "shop_save"), the rest is its text. A record that
// reads whole is taken as it is and nothing is kept aside; any other is kept
// aside once, byte for byte, and the mended record that replaces it reads
// back whole and equal to what the game holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/json.h"
#include "platform/world.h"
#include "shop/profile.h"
#include "shop/shop_manager.h"

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> KeptAside(const std::string& key) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fuzz::Folder()))
        if (e.path().filename().string().starts_with(key + ".corrupt-")) out.push_back(e.path());
    return out;
}

bool SameProfile(const UserData& a, const UserData& b) {
    return JsonRecord::Write(a) == JsonRecord::Write(b);
}

bool SkinsInRange(const UserData& d) {
    if (PlayerSkinName(d.currentSkin).empty()) return false;
    for (PlayerSkin s : d.ownedSkins)
        if (PlayerSkinName(s).empty()) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::path& dir = fuzz::Folder();
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    PrefsStore::Open(dir.string());
    const bool profile = data[0] % 2 == 0;
    const std::string key = profile ? "user.dat" : "shop_save";
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    PrefsStore::SetString(key, text);

    World world;  // a new start: the record is read once, when its owner is made
    if (profile) {
        Profile* p = Profile::Instance();
        fuzz::Require(p && p->Initialized, "the profile is made");
        const std::optional<UserData> whole = JsonRecord::Read<UserData>(text);
        if (whole && SkinsInRange(*whole)) {
            fuzz::Require(SameProfile(p->data, *whole), "a sound record is taken as it is");
            fuzz::Require(KeptAside(key).empty(), "a sound record is not kept aside");
            return 0;
        }
        HeadlessDriver(world).Run(1);  // the mended record is saved at the next frame
        fuzz::Require(SkinsInRange(p->data), "the profile holds skins only");
        const std::optional<UserData> saved =
            JsonRecord::Read<UserData>(PrefsStore::GetString(key));
        fuzz::Require(saved && SameProfile(*saved, p->data), "the mended profile is saved whole");
    } else {
        ShopManager* shop = ShopManager::Instance();
        fuzz::Require(shop && shop->Initialized, "the shop is made");
        const auto whole = JsonRecord::Read<ShopManager::ShopSave>(text);
        if (whole && !whole->owned.empty()) {
            fuzz::Require(
                shop->data.owned == whole->owned && shop->data.currentSkin == whole->currentSkin,
                "a sound record is taken as it is");
            fuzz::Require(KeptAside(key).empty(), "a sound record is not kept aside");
            fuzz::Require(PrefsStore::GetString(key) == text, "a sound record is not rewritten");
            return 0;
        }
        const auto saved = JsonRecord::Read<ShopManager::ShopSave>(PrefsStore::GetString(key));
        fuzz::Require(saved && saved->owned == shop->data.owned &&
                          saved->currentSkin == shop->data.currentSkin,
                      "the mended shop record is saved whole");
        fuzz::Require(!saved->owned.empty(), "the first skin is owned");
        if (whole) return 0;  // sound, but owning nothing: the first skin was added
    }
    const std::vector<fs::path> kept = KeptAside(key);
    fuzz::Require(kept.size() == 1, "a damaged record is kept aside once");
    fuzz::Require(fuzz::ReadAll(kept[0]) == text, "a damaged record is kept aside byte for byte");
    return 0;
}

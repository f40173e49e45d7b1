/*
 * Loads the catalogue and the ownership record, answers questions about them from memory and
 * writes the whole record after each change. Several queries load on demand, so they also work
 * before Awake has run. The skins offered as progress or reward are chosen by what Profile owns,
 * not by the shop's own record.
 */
#include "shop/shop_manager.h"

#include <algorithm>

#include "foundation/saved_record.h"
#include "platform/assets.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "shop/profile.h"

namespace {
constexpr const char* kShopDataFile = "data/ShopData.json";

// Whether the profile owns the skin; a profile that cannot be had owns none.
bool ProfileOwns(PlayerSkin skin) {
    Profile* profile = Profile::Instance();
    return profile && profile->OwnedSkin(skin);
}
}  // namespace

void ShopManager::Awake() {
    Init();
}

void ShopManager::Init() {
    // Dropped first, so that a failed read leaves no catalogue instead of the one from an earlier
    // Init.
    shopData.reset();
    std::string error;
    bool missing = false;
    if (auto text = Assets::ReadText(kShopDataFile, &error, &missing)) {
        shopData = JsonRecord::Read<ShopData>(*text, &error);
        if (!shopData)
            Log::Error(std::string("ShopManager: ") + kShopDataFile + ": " + error +
                       "; the shop has no skins");
    } else {
        Log::Error(std::string("ShopManager: the data asset \"ShopData\" (") + kShopDataFile +
                   ") " + (missing ? "is missing" : "cannot be read: " + error) +
                   "; the shop has no skins");
    }

    SavedRecord<ShopSave> rec = LoadSavedRecord<ShopSave>(SAVE_NAME, "ShopManager");
    if (!rec.found) Log::Warning("Init shop data!");
    data = std::move(rec.value);

    // An empty owned list is treated as a first start. Unlock also selects the skin and saves, so
    // a damaged record is replaced on this path too. Without a catalogue nothing is unlocked, and
    // a later start can still do it.
    if (data.owned.empty() && shopData && !shopData->skinList.empty())
        Unlock(shopData->skinList.front());
    else if (rec.damaged)
        SaveData();  // the mended record replaces the damaged one
    Initialized = true;
}

const ShopData* ShopManager::Data() {
    if (!Initialized) Init();
    return shopData ? &*shopData : nullptr;
}

const std::string& ShopManager::CurrentSkin() {
    if (!Initialized) Init();
    return data.currentSkin;
}

void ShopManager::SetCurrentSkin(const std::string& value) {
    if (!Initialized) Init();
    data.currentSkin = value;
    SaveData();
}

// Needs the record loaded already. It does not load on demand as the other members do, because
// Init calls it before Initialized is set and the two would call each other without end.
void ShopManager::Unlock(const std::string& id) {
    data.owned.push_back(id);
    data.currentSkin = id;
    SaveData();
}

bool ShopManager::Owned(const std::string& id) {
    if (!Initialized) Init();
    return std::find(data.owned.begin(), data.owned.end(), id) != data.owned.end();
}

Sprite ShopManager::LoadIcon(const std::string& id) {
    return Sprite::Load("Sprites/" + id);
}

void ShopManager::SaveData() {
    PrefsStore::SetString(SAVE_NAME, JsonRecord::Write(data));
}

PlayerSkin ShopManager::SkinInProgress(int index) {
    // A negative index counts from the end of the list instead of reading outside it.
    const int n = static_cast<int>(UNLOCK_SKIN_LIST.size());
    // The remainder of a negative number is negative or zero in C++, hence the added n and the
    // second remainder. With n = 8, -1 becomes 7 (Worker) and 8 becomes 0 (DJ).
    const PlayerSkin s = UNLOCK_SKIN_LIST[static_cast<std::size_t>(((index % n) + n) % n)];
    if (!ProfileOwns(s)) return s;
    // The search restarts at the head of the list, not after index: if FireFighter at 3 is owned
    // and DJ is not, DJ is offered.
    for (PlayerSkin skin : UNLOCK_SKIN_LIST)
        if (!ProfileOwns(skin)) return skin;
    return PlayerSkin::Default;
}

PlayerSkin ShopManager::RandomRewardSkin() {
    std::vector<PlayerSkin> open;
    for (PlayerSkin skin : UNLOCK_SKIN_LIST)
        if (!ProfileOwns(skin)) open.push_back(skin);
    // Tested before the draw, since an empty list has no valid index.
    if (open.empty()) return PlayerSkin::Default;
    return open[static_cast<std::size_t>(Random::Range(0, static_cast<int>(open.size())))];
}

GameObject* ShopManager::GetSkinModel(PlayerSkin playerSkin) {
    return GetSkinModel(std::string(PlayerSkinName(playerSkin)));
}

GameObject* ShopManager::GetSkinModel(const std::string& skinName) {
    return GetWorld().LoadTemplate("Players/" + skinName);
}

static Registered<ShopManager> kRegShopManager("ShopManager");

// ShopManager: the skin shop's catalogue and ownership. It reads the skin ids
// from the data asset "ShopData" (assets/data/ShopData.json) and keeps which
// skins are owned and which one is selected in ShopSave, saved as JSON text
// under "shop_save". The first skin of the list is owned from the start. The
// record is read once, when the manager is made, and written after every
// unlock and every change of the selected skin.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/sprites.h"
#include "shop/player_skin.h"

// The catalogue asset: {"skinList": ["Default", "DJ", ...]}.
struct ShopData {
    std::vector<std::string> skinList;  // skin ids; the first is owned from the start

    template <class V>
    static void Fields(V& v) {
        v("skinList", &ShopData::skinList);
    }
};

class ShopManager : public Singleton<ShopManager> {
public:
    // The ownership record, saved under "shop_save".
    struct ShopSave {
        std::vector<std::string> owned;  // in the order they were unlocked
        std::string currentSkin;         // the selected skin; empty for none

        template <class V>
        static void Fields(V& v) {
            v("owned", &ShopSave::owned);
            v("currentSkin", &ShopSave::currentSkin);
        }
    };

    static inline const std::string SAVE_NAME = "shop_save";
    static constexpr std::int32_t UNLOCK_RANDOM_PRICE = 1500;
    // Every skin but Default, in enum order: what skin progression and rewards draw from.
    static constexpr std::array<PlayerSkin, 8> UNLOCK_SKIN_LIST{PlayerSkin::DJ,
                                                                PlayerSkin::Lee,
                                                                PlayerSkin::Police,
                                                                PlayerSkin::FireFighter,
                                                                PlayerSkin::FootballPlayer,
                                                                PlayerSkin::Gardener,
                                                                PlayerSkin::Nurse,
                                                                PlayerSkin::Worker};

    std::optional<ShopData> shopData;  // none when the asset is missing or unreadable
    bool Initialized = false;
    ShopSave data;

    // Loads the asset and the record, and owns the first skin on a first start.
    void Init();
    // The loaded catalogue; none when it is missing.
    [[nodiscard]] const ShopData* Data();
    [[nodiscard]] const std::string& CurrentSkin();
    // Selects the skin and saves the record.
    void SetCurrentSkin(const std::string& value);
    // Owns the skin (appended, no duplicate test), selects it and saves.
    void Unlock(const std::string& id);
    [[nodiscard]] bool Owned(const std::string& id);
    // The sprite "Sprites/ID"; an empty sprite when there is none.
    [[nodiscard]] static Sprite LoadIcon(const std::string& id);
    // Writes the record under "shop_save".
    void SaveData();
    // The skin a progression feature offers next: the skin at index mod 8 of
    // UNLOCK_SKIN_LIST, else the first one the profile does not own, else Default.
    [[nodiscard]] static PlayerSkin SkinInProgress(int index);
    // A skin of UNLOCK_SKIN_LIST the profile does not own, drawn at random; Default when it owns
    // all.
    [[nodiscard]] static PlayerSkin RandomRewardSkin();
    // The preview model template "Players/NAME"; none (with an error line) when absent.
    [[nodiscard]] GameObject* GetSkinModel(PlayerSkin playerSkin);
    [[nodiscard]] GameObject* GetSkinModel(const std::string& skinName);

    void Awake() override;
};

// The skin catalogue: the first start with its first unlock, a stored record
// used as it is, a damaged one mended and kept aside, a catalogue that is
// missing or empty; the skins offered to progression and rewards by the
// profile's ownership; the icons and preview models of the shipped skins.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/game_fixture.h"
#include "platform/assets.h"
#include "platform/json.h"
#include "platform/random.h"
#include "shop/profile.h"
#include "shop/shop_manager.h"

namespace fs = std::filesystem;

namespace shop_manager_test {

// Runs against the shipped assets until a test calls UseCatalogue, which points the asset root at
// a folder of its own. An empty realRoot_ means the root was never moved and an empty assets_
// means no folder was made, so TearDown undoes only what a test did.
class ShopManagerTest : public testsupport::GameFixture {
protected:
    // The root goes back before the folder it pointed at is deleted. Removal takes an error_code,
    // so a folder that cannot be deleted does not throw out of the teardown.
    void TearDown() override {
        if (!realRoot_.empty()) Assets::SetRoot(realRoot_);
        std::error_code ec;
        if (!assets_.empty()) fs::remove_all(assets_, ec);
        GameFixture::TearDown();
    }
    // An asset root whose only asset is data/ShopData.json with `text` (none: no file).
    void UseCatalogue(const std::optional<std::string>& text) {
        // Only the first call remembers the root. A test may call this once per case, and a later
        // call would otherwise record the temporary folder as the real one.
        if (realRoot_.empty()) realRoot_ = Assets::Root();
        // A sibling of dataDir, not a folder inside it: a dataDir named "run" gets "run-assets"
        // next to it. That is why TearDown removes it separately.
        assets_ = dataDir.parent_path() / (dataDir.filename().string() + "-assets");
        fs::create_directories(assets_ / "data");
        // Clears whatever an earlier case left here, be it a file, folder, FIFO or link; of a link
        // only the link itself goes. With no text given, the asset is then really absent.
        fs::remove_all(CataloguePath());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the root is switched to the new folder.
        if (text) std::ofstream(CataloguePath()) << *text;
        Assets::SetRoot(assets_.string());
    }
    fs::path CataloguePath() const { return assets_ / "data" / "ShopData.json"; }
    // Empty both when there is no record and when the record does not read; the first test prints
    // the raw text on failure to tell the two apart.
    static std::optional<ShopManager::ShopSave> Saved() {
        if (!PrefsStore::HasKey("shop_save")) return std::nullopt;
        return JsonRecord::Read<ShopManager::ShopSave>(PrefsStore::GetString("shop_save"));
    }

private:
    std::string realRoot_;
    fs::path assets_;
};

// A record that is damaged keeps every field that reads: one warning names
// the others, the damaged text is kept beside the store, and the mended
// record is saved in its place. One that does not read at all starts fresh,
// with a warning, and is kept the same way.
TEST_F(ShopManagerTest, TheStoredRecordDecidesTheFirstStart) {
    // One start of the game: what the store holds before it, and what memory, store and log must
    // hold after it. The damage text is only a part of the expected warning.
    struct Case {
        const char* what;
        std::optional<std::string> stored;  // "shop_save" before the start; none: no record
        std::vector<std::string> owned;     // afterwards, in memory and saved
        std::string current;
        bool warned;         // "Init shop data!"
        std::string damage;  // the warning about the record; "": none
    };
    // An owned list that ends up empty brings the first unlock, which also replaces the selection:
    // with "owned" of the wrong type, the readable "Nurse" still gives way to "Default". With
    // owned skins left, nothing is unlocked, so a selection that does not read stays "". "Init
    // shop data!" belongs to the absent record alone.
    const std::vector<Case> cases = {
        {"no record", std::nullopt, {"Default"}, "Default", true, ""},
        {"a record with owned skins",
         R"({"owned":["Default","Nurse"],"currentSkin":"Nurse"})",
         {"Default", "Nurse"},
         "Nurse",
         false,
         ""},
        {"a record without skins",
         R"({"owned":[],"currentSkin":""})",
         {"Default"},
         "Default",
         false,
         ""},
        {"an unreadable record",
         "{not json",
         {"Default"},
         "Default",
         false,
         R"(ShopManager: "shop_save" is unreadable (not valid JSON: parse error at line 1, column 3)"},
        {"not an object",
         "[1]",
         {"Default"},
         "Default",
         false,
         "is unreadable (expected a JSON object, got array)"},
        {"the selected skin of the wrong type",
         R"({"owned":["Default","Nurse"],"currentSkin":7})",
         {"Default", "Nurse"},
         "",
         false,
         R"(ShopManager: "shop_save": currentSkin does not read and starts from its default; )"
         "every other field is kept"},
        {"one owned skin of the wrong type",
         R"({"owned":["Default",3,"Nurse",null],"currentSkin":"Nurse"})",
         {"Default", "Nurse"},
         "Nurse",
         false,
         "owned[1], owned[3] do not read and start from their defaults"},
        {"the owned list of the wrong type",
         R"({"owned":"Default","currentSkin":"Nurse"})",
         {"Default"},
         "Default",
         false,
         "owned does not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Store and log are emptied before the new World, since Instance() reads the record when
        // it makes the manager, and the counts below must cover this start only.
        PrefsStore::DeleteAll();
        if (c.stored) PrefsStore::SetString("shop_save", *c.stored);
        log.Clear();
        World run;  // a new start of the game
        ShopManager* shop = ShopManager::Instance();
        ASSERT_NE(shop, nullptr);
        EXPECT_TRUE(shop->Initialized);
        EXPECT_EQ(shop->data.owned, c.owned);
        EXPECT_EQ(shop->CurrentSkin(), c.current);
        EXPECT_EQ(log.Contains("Init shop data!", LogLevel::Warning), c.warned);
        // Taken in every case, so that the count of one below never includes a text kept for an
        // earlier case.
        const std::vector<std::string> kept = testsupport::TakeKeptAside(dataDir, "shop_save");
        if (c.damage.empty()) {
            EXPECT_EQ(log.Count("shop_save"), 0) << "nothing is said about a sound record";
            EXPECT_TRUE(kept.empty());
        } else {
            EXPECT_EQ(log.Count("shop_save"), 1) << "one warning";
            EXPECT_TRUE(log.Contains(c.damage, LogLevel::Warning)) << c.damage;
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0], *c.stored) << "the damaged text, as it was";
        }
        auto saved = Saved();
        ASSERT_TRUE(saved) << PrefsStore::GetString("shop_save");
        EXPECT_EQ(saved->owned, c.owned);
        EXPECT_EQ(saved->currentSkin, c.current);
        // The record with "owned":[] is sound, so it brings no warning, but it is rewritten once
        // "Default" is unlocked. The search for "[]" leaves it out of the exact comparison.
        if (c.stored && c.damage.empty() && c.stored->find("[]") == std::string::npos) {
            EXPECT_EQ(PrefsStore::GetString("shop_save"), *c.stored)
                << "a sound record is not rewritten";
        }
    }
}

// A catalogue that is missing, empty or not a readable file owns nothing,
// and the error says what is there in its place.
TEST_F(ShopManagerTest, AMissingOrEmptyCatalogueOwnsNothing) {
    // Each case puts something different at the catalogue's path. Only a file that parses makes
    // Data() non-null, even if its list is empty, and that one logs no error.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // puts something at data/ShopData.json
        bool readable;                              // the catalogue is there, with no skins
        std::string error;                          // "": no error line
    };
    // The returned lambda holds its own copy of the text, because the parameter is gone by the
    // time a case calls it.
    auto text = [](std::string t) { return [t](const fs::path& f) { std::ofstream(f) << t; }; };
    const std::string head = R"(ShopManager: the data asset "ShopData" (data/ShopData.json) )";
    // The FIFO has no writer, so a plain blocking open for reading would hang the test; the kind
    // of file has to be checked first. The link's target is never created, so it counts as
    // missing, not as unreadable.
    const std::vector<Case> cases = {
        {"no asset", [](const fs::path&) {}, false, head + "is missing; the shop has no skins"},
        {"an empty list", text(R"({"skinList":[]})"), true, ""},
        {"an unreadable asset", text("[1, 2"), false,
         "ShopManager: data/ShopData.json: not valid JSON: parse error at line 1"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, false,
         head + "cannot be read: not a regular file (a folder); the shop has no skins"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false,
         head + "cannot be read: not a regular file (a FIFO); the shop has no skins"},
        {"17 MB",
         [](const fs::path& f) {
             std::ofstream out(f);
             // 17 << 20 is 17825792 filler bytes, above the limit of 16777216 in the expected
             // error. The text is otherwise valid JSON with one skin, so size alone can be the
             // reason for refusing it.
             out << R"({"skinList":["Default"],"pad":")" << std::string(17u << 20, 'x') << "\"}";
         },
         false, head + "cannot be read: file is larger than 16777216 bytes; the shop has no skins"},
        {"a dangling link",
         [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone.json", f); }, false,
         head + "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Switches the root and clears the path first, so that make() finds the data folder
        // present and nothing in its way.
        UseCatalogue(std::nullopt);
        c.make(CataloguePath());
        PrefsStore::DeleteAll();
        log.Clear();
        World run;
        ShopManager* shop = ShopManager::Instance();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->Data() != nullptr, c.readable);
        EXPECT_TRUE(shop->data.owned.empty());
        EXPECT_EQ(shop->CurrentSkin(), "");
        EXPECT_FALSE(PrefsStore::HasKey("shop_save")) << "nothing to save";
        int errors = 0;
        for (const auto& l : log.Lines())
            if (l.level == LogLevel::Error && l.text.find("ShopData") != std::string::npos)
                ++errors;
        // Counting the lines, besides matching the text below, also catches a failure that is
        // reported twice.
        EXPECT_EQ(errors, c.error.empty() ? 0 : 1);
        EXPECT_TRUE(c.error.empty() || log.Contains(c.error, LogLevel::Error)) << c.error;
        fs::remove_all(CataloguePath());
    }
}

TEST_F(ShopManagerTest, UnlockAndSelectionAreSavedAtOnce) {
    ShopManager* shop = ShopManager::Instance();
    EXPECT_EQ(shop->Data()->skinList.front(), "Default");
    EXPECT_EQ(shop->Data()->skinList.size(), 9u);
    shop->Unlock("Police");
    shop->Unlock("Police");  // no duplicate test
    EXPECT_TRUE(shop->Owned("Police"));
    EXPECT_FALSE(shop->Owned("Nurse"));
    // Unlock selects the skin as well: "Police" is current without a SetCurrentSkin call. No frame
    // has run since, so the record was written inside the call itself.
    EXPECT_EQ(PrefsStore::GetString("shop_save"),
              R"({"owned":["Default","Police","Police"],"currentSkin":"Police"})");
    shop->SetCurrentSkin("Default");
    EXPECT_EQ(Saved()->currentSkin, "Default");
}

// Progression and rewards look at the profile's skins, not the shop's.
TEST_F(ShopManagerTest, SkinsOfferedByTheProfilesOwnership) {
    struct Case {
        const char* what;
        std::vector<PlayerSkin> profileOwns;
        int index;
        PlayerSkin expected;
    };
    using enum PlayerSkin;
    // The index is wrapped to the eight unlockable skins, DJ at 0 to Worker at 7: 9 becomes 1,
    // Lee, and -1 becomes 7. If that skin is owned, the search restarts at DJ rather than going on
    // from the index, so 9 with Lee owned gives DJ. Default means nothing is left to offer.
    const std::vector<Case> cases = {
        {"9 mod 8 is Lee", {}, 9, Lee},
        {"Lee owned: the first unowned from DJ on", {Lee}, 9, DJ},
        {"Lee and DJ owned", {DJ, Lee}, 9, Police},
        {"index 0", {}, 0, DJ},
        {"index 7", {}, 7, Worker},
        {"a negative index counts from the end", {}, -1, Worker},
        {"all owned",
         {DJ, Lee, Police, FireFighter, FootballPlayer, Gardener, Nurse, Worker},
         3,
         Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run gives each case a profile without the skins unlocked for the one before.
        World run;
        Profile* profile = Profile::Instance();
        for (PlayerSkin s : c.profileOwns) profile->UnlockSkin(s);
        ShopManager::Instance()->Unlock("Worker");  // the shop's own list plays no part
        EXPECT_EQ(ShopManager::SkinInProgress(c.index), c.expected);
        // True only for the case that owns all eight, where the random draw has nothing to choose
        // from either.
        if (c.profileOwns.size() == ShopManager::UNLOCK_SKIN_LIST.size()) {
            EXPECT_EQ(ShopManager::RandomRewardSkin(), Default);
        }
    }
}

TEST_F(ShopManagerTest, RandomRewardSkinDrawsAmongTheUnownedOnes) {
    Profile* profile = Profile::Instance();
    // Leaves exactly two skins unowned, so the draw has a real choice and any other result is
    // wrong.
    for (PlayerSkin s : ShopManager::UNLOCK_SKIN_LIST)
        if (s != PlayerSkin::Nurse && s != PlayerSkin::DJ) profile->UnlockSkin(s);
    std::vector<PlayerSkin> seen;
    // Fixed seeds make the draws repeatable. Forty of them give both skins room to turn up, which
    // the final count of two requires; a draw stuck on one skin would fail there.
    for (int seed = 0; seed < 40; ++seed) {
        Random::InitState(static_cast<std::uint64_t>(seed));
        PlayerSkin s = ShopManager::RandomRewardSkin();
        ASSERT_TRUE(s == PlayerSkin::Nurse || s == PlayerSkin::DJ) << static_cast<int>(s);
        if (std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ShopManagerTest, EverySkinHasItsIconAndModel) {
    ShopManager* shop = ShopManager::Instance();
    for (const std::string& id : shop->Data()->skinList) {
        SCOPED_TRACE(id);
        // Has to stop the test on failure, because the parsed value is dereferenced below without
        // another check.
        ASSERT_TRUE(ParsePlayerSkin(id)) << "the shipped skins are PlayerSkin names";
        EXPECT_TRUE(ShopManager::LoadIcon(id));
        GameObject* byName = shop->GetSkinModel(id);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->name, id);
        // Lookup by enum value and by name must return the same object, not two equal ones.
        EXPECT_EQ(shop->GetSkinModel(*ParsePlayerSkin(id)), byName);
    }
    // An id outside the catalogue yields an empty icon and a null model, so callers have to test
    // both.
    EXPECT_FALSE(ShopManager::LoadIcon("Robot"));
    EXPECT_EQ(shop->GetSkinModel("Robot"), nullptr);
}

}  // namespace shop_manager_test

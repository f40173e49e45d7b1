/*
 * Runs the preferences store through its static functions against real folders, and checks what it
 * returns, what it logs and what it leaves on disk. The store's state is shared by the whole
 * process and belongs to the folder opened last, so a check made before reopening sees the values
 * in memory, while the same check after reopening shows what reached prefs.json. Many tests
 * therefore check twice. Log captures begin after the set-up writes whose messages don't matter.
 * The last tests repeatedly kill a child process that is writing, then work out from the surviving
 * values how many changes it completed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/identity.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/game_fixture.h"
#include "support/kill_trials.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

// Binary mode and truncation put exactly `bytes` in the file. The stream closes on return, so the
// content is complete before a test opens the store on it.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Looks only at the folder's direct entries, files and directories alike. The order of a directory
// listing is unspecified, so callers must not rely on which match comes first.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    return found;
}

// Each test gets its own data folder with the store opened on it.
class PrefsStoreTest : public ::testing::Test {
protected:
    void Reopen() { data_.Reopen(); }

    // `dir_` is initialised from `data_`, so `data_` has to stay declared before it.
    testsupport::DataDirScope data_;
    const fs::path& dir_ = data_.Path();
};

TEST_F(PrefsStoreTest, ValuesWrittenAreReadBackInTheSameRunAndAfterReopening) {
    const std::string record = R"({"owned":["Default"],"currentSkin":"Default"})";
    const std::string notUtf8 = "bytes \xff\xfe\x00 end";
    const std::string notUtf8WithNul(notUtf8.data(), 13);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The values sit at the edges of what a JSON file can carry: both int32 limits, 0.1f which has
    // no exact binary form, -1e-38f which is below the smallest normal float, and NaN and
    // infinity, for which JSON has no number.
    auto writeAll = [&] {
        PrefsStore::SetInt("stars", 10);
        PrefsStore::SetInt("min", std::numeric_limits<std::int32_t>::min());
        PrefsStore::SetInt("max", std::numeric_limits<std::int32_t>::max());
        PrefsStore::SetFloat("levelSlider", 0.1f);
        PrefsStore::SetFloat("tiny", -1e-38f);
        PrefsStore::SetFloat("nan", nan);
        PrefsStore::SetFloat("inf", -inf);
        PrefsStore::SetString("shop_save", record);
        PrefsStore::SetString("empty", "");
        PrefsStore::SetString("分数", "你赢了");
        PrefsStore::SetString("bytes", notUtf8WithNul);
    };
    // Floats are compared exactly, so the text form must restore the same value. NaN is unequal
    // even to itself and needs `isnan`. The fallback "x" tells a stored empty string from an
    // absent key.
    auto checkAll = [&] {
        EXPECT_EQ(PrefsStore::GetInt("stars"), 10);
        EXPECT_EQ(PrefsStore::GetInt("min"), std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(PrefsStore::GetInt("max"), std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(PrefsStore::GetFloat("levelSlider"), 0.1f);
        EXPECT_EQ(PrefsStore::GetFloat("tiny"), -1e-38f);
        EXPECT_TRUE(std::isnan(PrefsStore::GetFloat("nan")));
        EXPECT_EQ(PrefsStore::GetFloat("inf"), -inf);
        EXPECT_EQ(PrefsStore::GetString("shop_save"), record);
        EXPECT_TRUE(PrefsStore::HasKey("empty"));
        EXPECT_EQ(PrefsStore::GetString("empty", "x"), "");
        EXPECT_EQ(PrefsStore::GetString("分数"), "你赢了");
        EXPECT_EQ(PrefsStore::GetString("bytes"), notUtf8WithNul);
    };
    LogCapture cap;
    writeAll();
    checkAll();
    Reopen();
    checkAll();
    // No write, read or reopening above may log anything; each stray line becomes a failure of its
    // own that shows its text.
    for (const auto& line : cap.Lines()) ADD_FAILURE() << "unexpected log line: " << line.text;

    // A later write replaces the value, also after a restart.
    PrefsStore::SetInt("stars", 11);
    Reopen();
    EXPECT_EQ(PrefsStore::GetInt("stars"), 11);
}

// The fallbacks differ from call to call, which shows that the caller's own value comes back.
// Without one, an int reads as 0 and a string as empty.
TEST_F(PrefsStoreTest, AbsentKeysGiveTheCallersDefaultSilently) {
    LogCapture cap;
    EXPECT_FALSE(PrefsStore::HasKey("stars"));
    EXPECT_EQ(PrefsStore::GetInt("stars"), 0);
    EXPECT_EQ(PrefsStore::GetInt("level", 1), 1);
    EXPECT_EQ(PrefsStore::GetInt("firstOpen", -1), -1);
    EXPECT_EQ(PrefsStore::GetFloat("levelSlider", 0.25f), 0.25f);
    EXPECT_EQ(PrefsStore::GetString("user.dat"), "");
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(PrefsStoreTest, DeleteAllRemovesEveryKeyAndSurvivesReopening) {
    PrefsStore::SetInt("stars", 5);
    PrefsStore::SetInt("level", 3);
    PrefsStore::SetFloat("levelSlider", 0.75f);
    PrefsStore::SetString("shop_save", R"({"owned":[]})");
    PrefsStore::SetString("user.dat", R"({"coins":3})");
    PrefsStore::DeleteAll();
    auto checkCleared = [] {
        for (const char* key : {"stars", "level", "levelSlider", "shop_save", "user.dat"})
            EXPECT_FALSE(PrefsStore::HasKey(key)) << key;
        EXPECT_EQ(PrefsStore::GetInt("stars"), 0);
        EXPECT_EQ(PrefsStore::GetInt("level", 1), 1);
        EXPECT_EQ(PrefsStore::GetFloat("levelSlider", 0.0f), 0.0f);
        EXPECT_EQ(PrefsStore::GetString("user.dat"), "");
        // Catches a key left behind that is not among the five listed above.
        EXPECT_TRUE(PrefsStore::Dump().empty());
    };
    checkCleared();
    Reopen();
    checkCleared();
    // Clearing must leave a store that still saves, so one more value makes the trip through the
    // file.
    PrefsStore::SetInt("stars", 2);
    Reopen();
    EXPECT_EQ(PrefsStore::GetInt("stars"), 2);
}

// Callers may test HasKey first or pass a fallback, and both ways must give the same answer for
// stored and absent keys. For "damage" both give the stored -3 and not the fallback 0; for
// "firstOpen", never set, both give -1.
TEST_F(PrefsStoreTest, HasKeyThenGetAndGetWithDefaultAgree) {
    PrefsStore::SetInt("stars", 0);
    PrefsStore::SetInt("level", 4);
    PrefsStore::SetInt("damage", -3);
    Reopen();
    struct Case {
        const char* key;
        std::int32_t fallback;
    };
    for (const Case& c : {Case{"stars", 9}, Case{"level", 1}, Case{"damage", 0}, Case{"hp", 0},
                          Case{"firstOpen", -1}}) {
        SCOPED_TRACE(c.key);
        std::int32_t viaHasKey = PrefsStore::HasKey(c.key) ? PrefsStore::GetInt(c.key) : c.fallback;
        EXPECT_EQ(viaHasKey, PrefsStore::GetInt(c.key, c.fallback));
    }
    EXPECT_EQ(PrefsStore::GetInt("stars", 9), 0);  // a stored 0 is not "absent"
}

// A value is not converted between types: 0.5 read as an int gives the fallback 7, not 0. Unlike a
// read of an absent key, this one leaves a warning naming the key.
TEST_F(PrefsStoreTest, ReadingWithAnotherTypesGetterGivesTheDefault) {
    PrefsStore::SetFloat("levelSlider", 0.5f);
    PrefsStore::SetString("user.dat", "{}");
    LogCapture cap;
    EXPECT_EQ(PrefsStore::GetInt("levelSlider", 7), 7);
    EXPECT_EQ(PrefsStore::GetString("levelSlider"), "");
    EXPECT_EQ(PrefsStore::GetFloat("user.dat", 1.5f), 1.5f);
    EXPECT_TRUE(cap.Contains("levelSlider", LogLevel::Warning));
    // A set of another type replaces the key's type.
    PrefsStore::SetInt("levelSlider", 2);
    Reopen();
    EXPECT_EQ(PrefsStore::GetInt("levelSlider"), 2);
    EXPECT_EQ(PrefsStore::GetFloat("levelSlider", -1.0f), -1.0f);
}

// `ordered_json` compares objects with their key order. The keys are set as stars, levelSlider,
// shop_save but expected in alphabetical order, so this also pins the sorting of both the file and
// the dump.
TEST_F(PrefsStoreTest, FileIsReadableJsonMatchingDump) {
    PrefsStore::SetInt("stars", 10);
    PrefsStore::SetFloat("levelSlider", 0.5f);
    PrefsStore::SetString("shop_save", "{}");
    EXPECT_EQ(PrefsStore::FilePath(), (dir_ / "prefs.json").string());
    auto file = nlohmann::ordered_json::parse(ReadFile(dir_ / "prefs.json"));
    EXPECT_EQ(file["version"], 1);
    auto expected = nlohmann::ordered_json::parse(R"({
        "levelSlider": {"type": "float", "value": 0.5},
        "shop_save": {"type": "string", "value": "{}"},
        "stars": {"type": "int", "value": 10}})");
    EXPECT_EQ(file["keys"], expected);
    EXPECT_EQ(PrefsStore::Dump(), expected);
    // Without a trailing dash the prefix covers both the plain temporary name and the ones with a
    // suffix.
    EXPECT_TRUE(FilesStartingWith(dir_, "prefs.json.tmp").empty());
}

// Neither "a" nor "b" exists yet, so Open has to create more than one level.
TEST_F(PrefsStoreTest, OpenCreatesTheFolder) {
    fs::path nested = dir_ / "a" / "b";
    PrefsStore::Open(nested.string());
    PrefsStore::SetInt("stars", 1);
    EXPECT_TRUE(fs::is_regular_file(nested / "prefs.json"));
    EXPECT_EQ(PrefsStore::FilePath(), (nested / "prefs.json").string());
}

TEST_F(PrefsStoreTest, CorruptFilesStartEmptyAndAreKeptAside) {
    std::string deep(200, '[');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // One bad entry condemns the whole file. 4294967296 is 2^32, which would turn into 0 if cut to
    // 32 bits, and 1e300 is far above the largest float, about 3.4e38. The oversized text is valid
    // JSON followed by spaces, 26 bytes over the limit, so only its size can be the reason to
    // reject it.
    const std::vector<Case> cases = {
        {"garbage", "\x01\x02 not json at all \xff"},
        {"empty file", ""},
        {"truncated", R"({"version": 1, "keys": {"stars": {"type": "int", "val)"},
        {"JSON array", R"([{"type": "int", "value": 1}])"},
        {"no keys object", R"({"version": 1})"},
        {"unknown version", R"({"version": 2, "keys": {}})"},
        {"wrong value type",
         R"({"version": 1, "keys": {"stars": {"type": "int", "value": "ten"}}})"},
        {"int out of range",
         R"({"version": 1, "keys": {"stars": {"type": "int", "value": 4294967296}}})"},
        {"float out of range",
         R"({"version": 1, "keys": {"f": {"type": "float", "value": 1e300}}})"},
        {"unknown type tag", R"({"version": 1, "keys": {"stars": {"type": "long", "value": 1}}})"},
        {"entry not an object", R"({"version": 1, "keys": {"stars": 10}})"},
        {"too deep", deep},
        {"oversized",
         R"({"version": 1, "keys": {}})" + std::string(PrefsStore::kMaxFileBytes, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so the count of files kept aside is not raised by
        // earlier cases.
        fs::path dir = dir_ / c.name;
        fs::create_directories(dir);
        const fs::path file = dir / "prefs.json";
        WriteFile(file, c.bytes);

        LogCapture cap;
        PrefsStore::Open(dir.string());
        EXPECT_TRUE(PrefsStore::Dump().empty());
        EXPECT_FALSE(PrefsStore::HasKey("stars"));
        EXPECT_TRUE(cap.Contains(file.string(), LogLevel::Warning));
        EXPECT_FALSE(fs::exists(file));
        auto aside = FilesStartingWith(dir, "prefs.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps a failure message short; EXPECT_EQ would print both
        // texts, and one case is larger than `kMaxFileBytes`.
        EXPECT_TRUE(ReadFile(aside[0]) == c.bytes) << "bytes kept aside differ";

        PrefsStore::SetInt("stars", 3);
        // The warning about the damaged file is dropped here, so the check below proves that
        // opening the newly written file is silent.
        cap.Clear();
        PrefsStore::Open(dir.string());
        EXPECT_EQ(PrefsStore::GetInt("stars"), 3);
        EXPECT_TRUE(cap.Lines().empty());
    }
}

TEST_F(PrefsStoreTest, SecondCorruptFileDoesNotReplaceTheFirst) {
    const fs::path file = dir_ / "prefs.json";
    WriteFile(file, "first");
    Reopen();
    WriteFile(file, "second");
    Reopen();
    auto aside = FilesStartingWith(dir_, "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadFile(aside[0]), ReadFile(aside[1])};
    // The listing may give the two files in either order, so the contents are sorted before they
    // are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PrefsStoreTest, FolderInPlaceOfTheFileIsMovedAside) {
    // The inner folder makes prefs.json a non-empty directory, which a plain remove cannot delete
    // and a file cannot be renamed over.
    fs::create_directories(dir_ / "prefs.json" / "inner");
    LogCapture cap;
    Reopen();
    EXPECT_TRUE(cap.Contains("prefs.json", LogLevel::Warning));
    EXPECT_EQ(FilesStartingWith(dir_, "prefs.json.corrupt-").size(), 1u);
    PrefsStore::SetInt("stars", 4);
    Reopen();
    EXPECT_EQ(PrefsStore::GetInt("stars"), 4);
}

TEST_F(PrefsStoreTest, FailingWriteLogsAnErrorAndKeepsTheValueInMemory) {
    // A subfolder is used so that the fixture's own folder stays intact while this one is
    // destroyed.
    const fs::path gone = dir_ / "gone";
    PrefsStore::Open(gone.string());
    PrefsStore::SetInt("stars", 1);
    // The folder turns into a plain file: nothing can be written in it any more.
    fs::remove_all(gone);
    // Just removing the folder would leave room for a save to create it again; a plain file under
    // the same name rules that out.
    WriteFile(gone, "not a folder");
    LogCapture cap;
    PrefsStore::SetInt("stars", 2);
    PrefsStore::SetString("shop_save", "{}");
    PrefsStore::DeleteAll();
    PrefsStore::SetInt("level", 5);
    EXPECT_TRUE(cap.Contains("could not save", LogLevel::Error));
    // A failed save does not undo the change in memory, unlike a set refused for its size, where
    // the old value comes back.
    EXPECT_EQ(PrefsStore::GetInt("level"), 5);
    EXPECT_EQ(ReadFile(gone), "not a folder");
}

TEST_F(PrefsStoreTest, SetThatWouldOverflowTheFileIsRefused) {
    PrefsStore::SetString("user.dat", "old");
    LogCapture cap;
    // The value alone is as long as the whole file may be, so its key, quotes and braces push the
    // file over the limit. One set hits an existing key, which must keep "old", and the other a
    // new key, which must stay absent and not become empty.
    PrefsStore::SetString("user.dat", std::string(PrefsStore::kMaxFileBytes, 'x'));
    PrefsStore::SetString("shop_save", std::string(PrefsStore::kMaxFileBytes, 'x'));
    EXPECT_TRUE(cap.Contains("user.dat", LogLevel::Error));
    EXPECT_EQ(PrefsStore::GetString("user.dat"), "old");
    EXPECT_FALSE(PrefsStore::HasKey("shop_save"));
    Reopen();
    EXPECT_EQ(PrefsStore::GetString("user.dat"), "old");
}

// The keys of the file on disk, as it stands.
nlohmann::ordered_json KeysOnDisk(const fs::path& dir) {
    return nlohmann::ordered_json::parse(ReadFile(dir / "prefs.json"))["keys"];
}

// Sets inside a batch are read back at once but reach the file together,
// when the outermost batch ends; a batch may also clear the store.
TEST_F(PrefsStoreTest, ABatchReachesTheFileWholeWhenItEnds) {
    PrefsStore::SetInt("stars", 100);
    // At this point the file holds only stars = 100; the snapshot is compared again while the
    // batch is still open.
    const auto before = KeysOnDisk(dir_);
    {
        PrefsStore::Batch purchase;
        PrefsStore::SetInt("damage", 1);
        PrefsStore::SetInt("stars", 70);
        {
            PrefsStore::Batch inner;
            PrefsStore::SetString("shop_save", "{}");
        }
        // The inner batch has ended by now, but the outer one is open, so the getters show the new
        // values while the file still shows the old ones.
        EXPECT_EQ(PrefsStore::GetInt("stars"), 70);
        EXPECT_EQ(PrefsStore::GetString("shop_save"), "{}");
        EXPECT_EQ(KeysOnDisk(dir_), before) << "nothing is written before the batch ends";
    }
    Reopen();
    EXPECT_EQ(PrefsStore::GetInt("damage"), 1);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 70);
    EXPECT_EQ(PrefsStore::GetString("shop_save"), "{}");
    {
        PrefsStore::Batch reset;
        PrefsStore::DeleteAll();
        PrefsStore::SetInt("stars", 5);
        // Still the three keys of the first batch: damage, shop_save and stars. Had DeleteAll
        // written at once, a crash before the next set would have lost everything.
        EXPECT_EQ(KeysOnDisk(dir_).size(), 3u);
    }
    Reopen();
    EXPECT_EQ(PrefsStore::Dump(),
              nlohmann::ordered_json::parse(R"({"stars":{"type":"int","value":5}})"));
    EXPECT_TRUE(FilesStartingWith(dir_, "prefs.json.tmp").empty());
}

// A batch that would make the file too large changes nothing at all: every
// key it set or cleared is back as it was, and the error names them.
TEST_F(PrefsStoreTest, ABatchThatWouldOverflowTheFileIsRefusedWhole) {
    PrefsStore::SetInt("stars", 100);
    PrefsStore::SetString("user.dat", "old");
    LogCapture cap;
    {
        PrefsStore::Batch batch;
        PrefsStore::SetInt("stars", 70);
        PrefsStore::SetInt("damage", 1);
        // Clearing in mid-batch makes the undo harder: stars must return to 100, not to the 70 set
        // in the batch, and damage, set and then cleared, must end up absent.
        PrefsStore::DeleteAll();
        PrefsStore::SetString("user.dat", std::string(PrefsStore::kMaxFileBytes, 'x'));
    }
    // The message names each touched key once, in alphabetical order and not in the order of the
    // calls.
    EXPECT_TRUE(cap.Contains(R"(refused to set "damage", "stars", "user.dat")", LogLevel::Error));
    auto check = [] {
        EXPECT_EQ(PrefsStore::GetInt("stars"), 100);
        EXPECT_FALSE(PrefsStore::HasKey("damage"));
        EXPECT_EQ(PrefsStore::GetString("user.dat"), "old");
    };
    // Checked first in memory and then after reopening, so neither the getters nor the file may
    // show any part of the refused batch.
    check();
    Reopen();
    check();
}

// A damaged record's text is kept in a file of its own beside the store.
TEST_F(PrefsStoreTest, KeepAsideWritesTheTextBesideTheStore) {
    LogCapture cap;
    // The final byte 0xff is not valid UTF-8, so the text must be written as raw bytes to come
    // back unchanged.
    const std::string text = "{\"coins\":2500,\"level\":\"seven\"}\xff";
    const std::string first = PrefsStore::KeepAside("user.dat", text);
    const std::string second = PrefsStore::KeepAside("user.dat", "second");
    // Slashes and spaces become underscores, giving ".._a_b_c". With no slash left, the leading
    // dots are just part of a file name and the result stays in the store's folder.
    const std::string odd = PrefsStore::KeepAside("../a b/c", "odd");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second) << "a second copy does not replace the first";
    EXPECT_EQ(fs::path(first).parent_path(), dir_);
    EXPECT_EQ(fs::path(odd).parent_path(), dir_) << "the key cannot lead out of the folder";
    EXPECT_TRUE(fs::path(first).filename().string().starts_with("user.dat.corrupt-"));
    EXPECT_TRUE(fs::path(odd).filename().string().starts_with(".._a_b_c.corrupt-"));
    EXPECT_EQ(ReadFile(first), text);
    EXPECT_EQ(ReadFile(second), "second");
    EXPECT_TRUE(cap.Lines().empty()) << "the caller's warning says where";

    // A folder that cannot take the file: an error, and no path.
    const fs::path gone = dir_ / "gone";
    PrefsStore::Open(gone.string());
    // The folder is removed after Open created it. KeepAside must then report failure with an
    // empty path, so that the caller does not name a copy that doesn't exist.
    fs::remove_all(gone);
    EXPECT_EQ(PrefsStore::KeepAside("user.dat", text), "");
    EXPECT_TRUE(cap.Contains("could not keep the damaged \"user.dat\"", LogLevel::Error));
}

TEST(PrefsStoreDefaults, DefaultDataDirFollowsXdgThenHome) {
    // The value is copied because a later `setenv` may invalidate the pointer from `getenv`. An
    // empty optional means the variable was not set, which `restore` answers by unsetting it
    // again.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) {
            ::setenv(name, v->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    Identity::Apply();  // the data folder's name
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(PrefsStore::DefaultDataDir(), "/data/xdg/skyguard");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME counts as if it were not set, so the folder under HOME is used,
    // just as in the unset case below.
    EXPECT_EQ(PrefsStore::DefaultDataDir(), "/home/player/.local/share/skyguard");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PrefsStore::DefaultDataDir(), "/home/player/.local/share/skyguard");
    // The environment belongs to the whole process, so both variables are put back for the tests
    // that follow.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

// ----------------------------------------------------------- the kill test
//
// A writer child sets four keys in turn ("a", "b" int, "f" float, "s" string)
// to increasing values: set number n (from 1) writes key (n - 1) % 4 with the
// value (n - 1) / 4 + 1. After k completed sets, the first k % 4 keys hold
// k / 4 + 1 and the others k / 4 (never-written keys are absent). The values of
// such a state add up to k, which identifies it.

constexpr const char* kKillKeys[] = {"a", "b", "f", "s"};

// `n` must be at least 1, as n - 1 is unsigned. Set number 6 gives 5 / 4 + 1 = 2 and 5 % 4 = 1, so
// it writes b = 2.
void SetNumber(std::uint32_t n) {
    std::int32_t value = static_cast<std::int32_t>((n - 1) / 4 + 1);
    switch ((n - 1) % 4) {
        case 0:
            PrefsStore::SetInt("a", value);
            break;
        case 1:
            PrefsStore::SetInt("b", value);
            break;
        case 2:
            PrefsStore::SetFloat("f", static_cast<float>(value));
            break;
        default:
            PrefsStore::SetString("s", "value-" + std::to_string(value));
            break;
    }
}

// The number of completed sets the store shows, or none if its state is not
// one the writer ever produced.
std::optional<std::uint32_t> CompletedSets() {
    // An absent key counts as 0, which is right for a key the writer has not reached yet.
    std::int64_t values[4] = {0, 0, 0, 0};
    if (PrefsStore::Dump().size() > 4) return std::nullopt;
    for (int j = 0; j < 4; ++j) {
        if (!PrefsStore::HasKey(kKillKeys[j])) continue;
        if (j < 2) {
            // A key stored with another type reads as the fallback -1 and is rejected below, so a
            // mixed-up type cannot pass as a valid state.
            values[j] = PrefsStore::GetInt(kKillKeys[j], -1);
        } else if (j == 2) {
            float f = PrefsStore::GetFloat("f", -1.0f);
            if (f != std::floor(f)) return std::nullopt;
            values[j] = static_cast<std::int64_t>(f);
        } else {
            std::string s = PrefsStore::GetString("s");
            // "value-" is six characters long, so a size of 6 means that no number follows. Only
            // digits may come after it, which keeps `stoll` from meeting text it can't parse.
            if (s.rfind("value-", 0) != 0 || s.size() == 6 ||
                s.find_first_not_of("0123456789", 6) != std::string::npos)
                return std::nullopt;
            values[j] = std::stoll(s.substr(6));
        }
        if (values[j] <= 0) return std::nullopt;  // the writer never writes 0 or less
    }
    // With a = 2, b = 2, f = 1, s = 1 the sum is 6; 6 / 4 = 1 and 6 % 4 = 2, so the first two keys
    // must hold 2 and the others 1, and the state is accepted. With b and f exchanged the sum is
    // still 6, but b would hold 1 where 2 is due, and the result is none.
    std::int64_t k = values[0] + values[1] + values[2] + values[3];
    for (int j = 0; j < 4; ++j)
        if (values[j] != k / 4 + (j < k % 4 ? 1 : 0)) return std::nullopt;
    return static_cast<std::uint32_t>(k);
}

// Kills a writer child again and again. Each child opens the store, takes
// up from the state it finds (`state()`: the number of changes it shows,
// none for a state the writer never makes) and makes change after change
// (`change(n)` makes number n). After each kill the state must be one the
// writer made, hold every change the child reported and at most one more.
void KillTheWriterAgainAndAgain(const fs::path& dir, std::uint32_t seed,
                                const std::function<std::optional<std::uint32_t>()>& state,
                                const std::function<void(std::uint32_t)>& change) {
    testsupport::KillTrials trials(100, seed);
    std::uint32_t known = 0;  // changes seen after the last trial
    trials.Run(
        nullptr,
        [&](const testsupport::KillTrials::Report& done) {
            PrefsStore::Open(dir.string());
            std::optional<std::uint32_t> start = state();
            // `_exit` ends the child at once, without running the exit handlers and static
            // destructors that a normal exit would.
            if (!start) ::_exit(3);
            // The loop has no end of its own; the child writes until it is killed.
            for (std::uint32_t n = *start + 1;; ++n) {
                change(n);
                // A change is reported only after it has returned. A kill between these two calls
                // leaves one change on disk that was never reported, which is why the check allows
                // one more than `acked`.
                done(n);
            }
        },
        [&](std::uint32_t acked) {
            // A child may be killed before its first report, though the file still holds the
            // changes of earlier trials. With known = 40 and acked = 0 the bound becomes 40, and
            // the state must show 40 or 41.
            acked = std::max(acked, known);
            PrefsStore::Open(dir.string());
            std::optional<std::uint32_t> now = state();
            ASSERT_TRUE(now.has_value()) << "torn state: " << PrefsStore::Dump().dump();
            EXPECT_GE(*now, acked);
            EXPECT_LE(*now, acked + 1);
            known = *now;
        });
    // If no child ever completed a change, every trial would pass with 0 changes; this makes such
    // an empty run fail.
    EXPECT_GT(known, 0u) << "the writer never completed a change";
}

TEST_F(PrefsStoreTest, KilledWriterLeavesEveryKeyAtAnOldOrNewValue) {
    // Each change here is a single set, so a kill may leave the four keys at different values, but
    // only in a combination that the order of the sets can produce.
    KillTheWriterAgainAndAgain(dir_, 20240611, CompletedSets, SetNumber);
}

// A batch of three sets reaches the file whole: a kill leaves all three keys
// at the batch's values or all at the ones before it.
TEST_F(PrefsStoreTest, KilledBatchLeavesAllItsKeysOldOrAllNew) {
    auto state = []() -> std::optional<std::uint32_t> {
        // The batch writes all three keys together, so without "a" the store has to be completely
        // empty; a lone "f" or "s" would be half a batch.
        if (!PrefsStore::HasKey("a"))
            return PrefsStore::Dump().empty() ? std::optional<std::uint32_t>(0) : std::nullopt;
        const std::int32_t a = PrefsStore::GetInt("a", -1);
        const float f = PrefsStore::GetFloat("f", -1);
        const std::string s = PrefsStore::GetString("s");
        // All three keys must carry the same number. The fallbacks -1 and the empty string never
        // match a positive `a`, so a missing or wrongly typed key is rejected as well.
        if (a <= 0 || f != static_cast<float>(a) || s != "value-" + std::to_string(a))
            return std::nullopt;
        return static_cast<std::uint32_t>(a);
    };
    // The number of the change is also the value written, so `state` can return `a` directly. The
    // batch ends as this lambda returns, so its save comes before the change is reported.
    KillTheWriterAgainAndAgain(dir_, 20240612, state, [](std::uint32_t n) {
        PrefsStore::Batch batch;
        PrefsStore::SetInt("a", static_cast<std::int32_t>(n));
        PrefsStore::SetFloat("f", static_cast<float>(n));
        PrefsStore::SetString("s", "value-" + std::to_string(n));
    });
}

}  // namespace

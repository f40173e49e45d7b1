// The game's persistent key-value store: 32-bit ints, floats and strings by
// string key, kept in one file in the player's data folder.
//
// Every set is saved at once, atomically and durably (a temporary file in the
// same folder is written, flushed and fsynced, renamed over the old file, and
// the folder is fsynced), so a process killed at any moment leaves each key at
// its old or its new value. A failing save logs an error and keeps the value
// in memory. A file that cannot be read or does not have the shape below is
// moved aside as "prefs.json.corrupt-<unix time>" (never deleted) and the
// store starts empty with a warning naming the file.
//
// File format (dataDir/prefs.json), keys in sorted order:
//   {
//     "version": 1,
//     "keys": {
//       "level":       {"type": "int",    "value": 3},
//       "levelSlider": {"type": "float",  "value": 0.5},
//       "shop_save":   {"type": "string", "value": "{\"owned\":[]}"}
//     }
//   }
// A float that is not finite is saved as the text "nan", "inf" or "-inf"; a
// string that is not valid UTF-8 is saved as {"type": "string", "hex": "..."}
// with its bytes in hexadecimal. The file may be at most kMaxFileBytes long;
// a set that would make it longer is refused with an error.
//
// Each key has one type: a set replaces the key's value and type, and a read
// with another type's getter gives the caller's default (with a warning).
//
// Several sets that belong together (a purchase: the line's level and the
// stars) are made inside one PrefsStore::Batch: they change the store in
// memory at once and reach the file together, in one atomic replace, when
// the batch ends, so a kill leaves all of them old or all of them new.
//
// Single-threaded: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

class PrefsStore {
public:
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    // Makes the store at dataDir/prefs.json current (creating the folder if
    // needed) and loads it. Opening the current folder again reloads it.
    static void Open(const std::string& dataDir);
    // The name of the app's folder under the per-user data folder: a setting
    // of the program ("game" until it is set).
    static void SetAppFolder(std::string name);
    // $XDG_DATA_HOME/<app folder>, else $HOME/.local/share/<app folder>.
    [[nodiscard]] static std::string DefaultDataDir();
    // The file of the current store (opens the default folder if none is open).
    [[nodiscard]] static std::string FilePath();

    [[nodiscard]] static bool HasKey(std::string_view key);
    [[nodiscard]] static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // Empty (or the given default) when absent.
    [[nodiscard]] static std::string GetString(std::string_view key,
                                               std::string_view defaultValue = {});
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // Removes every key and saves the empty store.
    static void DeleteAll();

    // Every key with its type and value, as the file's "keys" object:
    // key -> {"type": "int"|"float"|"string", "value": ...}.
    [[nodiscard]] static nlohmann::ordered_json Dump();

    // Keeps `text`, a damaged record read from `key`, in a new file beside
    // the store, "<key>.corrupt-<unix time>" (characters of the key other
    // than letters, digits, '.', '-' and '_' become '_'), before the record
    // is written again. The path kept (the caller says why in its warning);
    // empty, after an error line, when it cannot be written.
    static std::string KeepAside(std::string_view key, std::string_view text);

    // The sets, float and string included, and DeleteAll made while a batch
    // lives are saved together when it ends: one write of the file for all
    // of them. Batches nest; only the outermost one saves. A batch whose
    // changes would make the file too large is refused whole, and every key
    // it changed goes back to its value from before the batch.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

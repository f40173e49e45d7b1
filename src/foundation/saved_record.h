// A JSON record saved as text under a key of the preferences store ("user.dat",
// "shop_save"), read as far as it reads. What a player has earned is not
// thrown away for one bad field: every field that reads is kept, each one
// that does not starts from the record's default, and one warning names
// them. A record that does not read at all starts fresh with a warning. In
// both cases the damaged text is kept first in a file beside the store
// (PrefsStore::KeepAside), before the record is written again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"

template <class T>
struct SavedRecord {
    T value{};             // as read and mended; the fresh record when absent or unreadable
    bool found = false;    // the key is in the store
    bool damaged = false;  // some or all of it did not read: the caller saves the mended record
};

// Reads the record under `key`. `mend(record, bad)` may bring values that
// read but are out of their range back into it, naming them in `bad`.
// `who` begins the warning line ("Profile").
template <JsonRecord::Record T, class Mend>
[[nodiscard]] SavedRecord<T> LoadSavedRecord(std::string_view key, std::string_view who,
                                             Mend mend) {
    SavedRecord<T> out;
    if (!PrefsStore::HasKey(key)) return out;
    out.found = true;
    const std::string text = PrefsStore::GetString(key);
    std::vector<std::string> bad;
    std::string error;
    std::optional<T> rec = JsonRecord::ReadKeepingWhatReads<T>(text, &bad, &error);
    if (rec) mend(*rec, bad);
    if (rec && bad.empty()) {
        out.value = std::move(*rec);
        return out;
    }
    out.damaged = true;
    const std::string kept = PrefsStore::KeepAside(key, text);
    const std::string where = kept.empty() ? " (the damaged text could not be kept)"
                                           : " (the damaged text is kept as " + kept + ")";
    const std::string name = std::string(who) + ": \"" + std::string(key) + "\"";
    if (!rec) {
        Log::Warning(name + " is unreadable (" + error + "); starting from a fresh record" + where);
        return out;
    }
    std::string fields;
    for (const std::string& f : bad) fields += (fields.empty() ? "" : ", ") + f;
    Log::Warning(name + ": " + fields +
                 (bad.size() == 1 ? " does not read and starts from its default"
                                  : " do not read and start from their defaults") +
                 "; every other field is kept" + where);
    out.value = std::move(*rec);
    return out;
}

template <JsonRecord::Record T>
[[nodiscard]] SavedRecord<T> LoadSavedRecord(std::string_view key, std::string_view who) {
    return LoadSavedRecord<T>(key, who, [](T&, std::vector<std::string>&) {});
}

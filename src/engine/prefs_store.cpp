// The preferences store: an in-memory map mirrored to one JSON file that is
// rewritten atomically after every change.
#include "platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/regular_file.h"
#include "platform/json.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace {

using OrderedJson = nlohmann::ordered_json;
using Value = std::variant<std::int32_t, float, std::string>;

constexpr int kFormatVersion = 1;
constexpr const char* kFileName = "prefs.json";

// The pattern of a save's own temporary name, after the store's file name.
constexpr const char* kTempSuffix = ".tmp-XXXXXX";

struct Store {
    bool opened = false;
    bool warnedTempBlocked = false;  // said once per opening that "prefs.json.tmp" is in the way
    std::string dataDir;
    std::string filePath;
    std::map<std::string, Value, std::less<>> values;
    // The batch being made: how deep batches are nested, whether it changed
    // anything, and each changed key's value from before it (none: absent).
    int batchDepth = 0;
    bool batchChanged = false;
    std::map<std::string, std::optional<Value>, std::less<>> batchUndo;
};

Store& Current() {
    static Store store;
    return store;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// nlohmann refuses to write strings that are not valid UTF-8; such strings are
// saved as hex instead, and keys must be valid.
bool IsValidUtf8(std::string_view s) {
    try {
        (void)OrderedJson(s).dump();
        return true;
    } catch (const OrderedJson::exception&) {
        return false;
    }
}

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

OrderedJson EntryJson(const Value& value) {
    OrderedJson e = OrderedJson::object();
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        e["type"] = "int";
        e["value"] = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
        e["type"] = "float";
        if (std::isnan(*f)) {
            e["value"] = "nan";
        } else if (std::isinf(*f)) {
            e["value"] = *f > 0 ? "inf" : "-inf";
        } else {
            e["value"] = static_cast<double>(*f);
        }
    } else {
        const auto& s = std::get<std::string>(value);
        e["type"] = "string";
        if (IsValidUtf8(s)) {
            e["value"] = s;
        } else {
            e["hex"] = ToHex(s);
        }
    }
    return e;
}

OrderedJson KeysJson(const Store& store) {
    OrderedJson keys = OrderedJson::object();
    for (const auto& [key, value] : store.values) keys[key] = EntryJson(value);
    return keys;
}

// One entry of the file; none (with the reason) when it has the wrong shape.
std::optional<Value> EntryFromJson(const OrderedJson& e, std::string* why) {
    if (!e.is_object() || !e.contains("type") || !e["type"].is_string()) {
        *why = "entry is not an object with a \"type\"";
        return std::nullopt;
    }
    const std::string& type = e["type"].get_ref<const std::string&>();
    if (type == "int") {
        const OrderedJson* v = e.contains("value") ? &e["value"] : nullptr;
        if (v && v->is_number_integer()) {
            if (v->is_number_unsigned()) {
                auto u = v->get<std::uint64_t>();
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                    return Value(static_cast<std::int32_t>(u));
            } else {
                auto i = v->get<std::int64_t>();
                if (i >= std::numeric_limits<std::int32_t>::min() &&
                    i <= std::numeric_limits<std::int32_t>::max())
                    return Value(static_cast<std::int32_t>(i));
            }
        }
        *why = "int entry without an int32 \"value\"";
        return std::nullopt;
    }
    if (type == "float") {
        const OrderedJson* v = e.contains("value") ? &e["value"] : nullptr;
        if (v && v->is_number()) {
            double d = v->get<double>();
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                return Value(static_cast<float>(d));
        } else if (v && v->is_string()) {
            const std::string& s = v->get_ref<const std::string&>();
            if (s == "nan") return Value(std::numeric_limits<float>::quiet_NaN());
            if (s == "inf") return Value(std::numeric_limits<float>::infinity());
            if (s == "-inf") return Value(-std::numeric_limits<float>::infinity());
        }
        *why = "float entry without a float \"value\"";
        return std::nullopt;
    }
    if (type == "string") {
        if (e.contains("value") && e["value"].is_string())
            return Value(e["value"].get<std::string>());
        if (e.contains("hex") && e["hex"].is_string()) {
            if (auto bytes = FromHex(e["hex"].get_ref<const std::string&>())) return Value(*bytes);
        }
        *why = "string entry without a string \"value\"";
        return std::nullopt;
    }
    *why = "unknown type \"" + type + "\"";
    return std::nullopt;
}

// Parses the whole file; none (with the reason) when any part is malformed.
std::optional<std::map<std::string, Value, std::less<>>> ParseFile(const std::string& text,
                                                                   std::string* why) {
    std::optional<OrderedJson> doc = JsonRecord::Parse(text, PrefsStore::kMaxFileBytes, why);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        *why = "not a JSON object";
        return std::nullopt;
    }
    if (!doc->contains("version") || (*doc)["version"] != kFormatVersion) {
        *why = "missing or unsupported \"version\"";
        return std::nullopt;
    }
    if (!doc->contains("keys") || !(*doc)["keys"].is_object()) {
        *why = "missing \"keys\" object";
        return std::nullopt;
    }
    std::map<std::string, Value, std::less<>> values;
    for (const auto& [key, entry] : (*doc)["keys"].items()) {
        std::string entryWhy;
        std::optional<Value> v = EntryFromJson(entry, &entryWhy);
        if (!v) {
            *why = "key \"" + key + "\": " + entryWhy;
            return std::nullopt;
        }
        values[key] = std::move(*v);
    }
    return values;
}

// "<path>.corrupt-<unix time>", or with "-N" after it, a name not taken yet.
std::string CorruptName(const std::string& path) {
    std::string base =
        path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    return target;
}

// Moves an unreadable file aside under a name that does not exist yet.
void MoveAside(const std::string& path) {
    const std::string target = CorruptName(path);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        Log::Error("PrefsStore: could not move unreadable " + path + " aside: " + ErrnoText(errno));
        return;
    }
    Log::Warning("PrefsStore: kept the unreadable file as " + target);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new, empty temporary file beside the store for one save: "prefs.json.tmp",
// or, when something is in the way of that name (a folder, a FIFO, a link, a
// file another writer made), a unique "prefs.json.tmp-XXXXXX" in the same
// folder, so that the rename over the store stays atomic. -1 with errno set
// when neither can be made.
int OpenTemporary(Store& store, std::string& tmp) {
    tmp = store.filePath + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
    const std::string blocked = tmp;
    tmp = store.filePath + kTempSuffix;
    fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd >= 0 && !store.warnedTempBlocked) {
        store.warnedTempBlocked = true;
        Log::Warning("PrefsStore: " + blocked + " is in the way; saving through " + tmp + " instead");
    }
    return fd;
}

// Replaces the file with text: temp file, fsync, rename, fsync of the folder.
bool WriteAtomically(Store& store, const std::string& text) {
    std::string tmp;
    auto fail = [&](const std::string& step) {
        Log::Error("PrefsStore: could not save " + store.filePath + " (" + step +
                   "): " + ErrnoText(errno));
        return false;
    };
    int fd = OpenTemporary(store, tmp);
    if (fd < 0) return fail("create " + tmp);
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = err;
        return fail("write " + tmp);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        errno = err;
        return fail("close " + tmp);
    }
    if (::rename(tmp.c_str(), store.filePath.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        errno = err;
        return fail("rename");
    }
    int dirFd = ::open(store.dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail("open folder");
    // Some file systems cannot sync a folder; the rename has happened anyway.
    if (::fsync(dirFd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        int err = errno;
        ::close(dirFd);
        errno = err;
        return fail("sync folder");
    }
    ::close(dirFd);
    return true;
}

void Load(Store& store) {
    store.values.clear();
    FileText file = ReadRegularFile(store.filePath, PrefsStore::kMaxFileBytes);
    if (file.notFound) return;
    std::string why = file.error;
    if (file.text) {
        if (auto values = ParseFile(*file.text, &why)) {
            store.values = std::move(*values);
            return;
        }
    }
    Log::Warning("PrefsStore: " + store.filePath + " is unreadable (" + why +
                 "); starting with empty preferences");
    MoveAside(store.filePath);
}

// Removes the regular temporary files of earlier saves; anything else under
// those names is left alone (a save then takes another name).
void RemoveTemporaries(const Store& store) {
    const fs::path file(store.filePath);
    const std::string name = file.filename().string();
    const std::string unique = name + kTempSuffix;  // "prefs.json.tmp-XXXXXX"
    const std::string uniquePrefix = unique.substr(0, unique.size() - 6);
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        const bool ours = entry == name + ".tmp" ||
                          (entry.size() == unique.size() && entry.starts_with(uniquePrefix));
        std::error_code sec;
        if (ours && it->symlink_status(sec).type() == fs::file_type::regular) ::unlink(it->path().c_str());
    }
}

void OpenDir(const std::string& dataDir) {
    Store& store = Current();
    store.opened = true;
    store.warnedTempBlocked = false;
    // What a batch changed in the store that was open is not carried over.
    store.batchChanged = false;
    store.batchUndo.clear();
    store.dataDir = dataDir.empty() ? std::string(".") : dataDir;
    store.filePath = (fs::path(store.dataDir) / kFileName).string();
    std::error_code ec;
    fs::create_directories(store.dataDir, ec);
    if (ec) Log::Error("PrefsStore: could not create " + store.dataDir + ": " + ec.message());
    // Temporary files left by saves that were cut short hold nothing we need.
    RemoveTemporaries(store);
    Load(store);
}

Store& Use() {
    Store& store = Current();
    if (!store.opened) OpenDir(PrefsStore::DefaultDataDir());
    return store;
}

const char* TypeName(const Value& v) {
    switch (v.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

template <class T>
const T* Find(std::string_view key, const char* wanted) {
    Store& store = Use();
    auto it = store.values.find(key);
    if (it == store.values.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second)) return v;
    Log::Warning("PrefsStore: key \"" + std::string(key) + "\" holds a " + TypeName(it->second) +
                 ", not a " + wanted + "; using the default");
    return nullptr;
}

// Notes the key's value from before the batch, the first time the batch changes it.
void RememberOld(Store& store, std::string_view key) {
    if (store.batchUndo.find(key) != store.batchUndo.end()) return;
    auto it = store.values.find(key);
    store.batchUndo.emplace(std::string(key), it == store.values.end()
                                                  ? std::nullopt
                                                  : std::optional<Value>(it->second));
}

std::string StoreText(const Store& store) {
    OrderedJson doc = OrderedJson::object();
    doc["version"] = kFormatVersion;
    doc["keys"] = KeysJson(store);
    return doc.dump(1, '\t');
}

// Saves what the batch changed in one write, or, when the file would grow
// beyond its limit, puts every key it changed back.
void CommitBatch(Store& store) {
    const bool changed = store.batchChanged;
    store.batchChanged = false;
    auto undo = std::move(store.batchUndo);
    store.batchUndo.clear();
    if (!changed) return;
    std::string text = StoreText(store);
    if (text.size() <= PrefsStore::kMaxFileBytes) {
        (void)WriteAtomically(store, text);
        return;
    }
    // A file this large would not load again: keep the old values instead.
    std::string keys;
    for (auto& [key, old] : undo) {
        if (old) {
            store.values[key] = std::move(*old);
        } else {
            store.values.erase(key);
        }
        keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
    }
    Log::Error("PrefsStore: refused to set " + keys + ": the preferences would exceed " +
               std::to_string(PrefsStore::kMaxFileBytes) + " bytes");
}

void Set(std::string_view key, Value value) {
    Store& store = Use();
    if (!IsValidUtf8(key)) {
        Log::Error("PrefsStore: refused a key that is not valid UTF-8");
        return;
    }
    PrefsStore::Batch one;  // a set on its own is a batch of one
    RememberOld(store, key);
    auto it = store.values.find(key);
    if (it != store.values.end()) {
        it->second = std::move(value);
    } else {
        store.values.emplace(std::string(key), std::move(value));
    }
    store.batchChanged = true;
}

// Characters a file name beside the store may hold.
std::string FileNamePart(std::string_view key) {
    constexpr std::size_t kMaxChars = 100;
    std::string out;
    for (char c : key.substr(0, kMaxChars)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        out.push_back(plain ? c : '_');
    }
    return out;
}

}  // namespace

void PrefsStore::Open(const std::string& dataDir) {
    OpenDir(dataDir);
}

namespace {
std::string& AppFolder() {
    static std::string name = "game";
    return name;
}
}  // namespace

void PrefsStore::SetAppFolder(std::string name) { AppFolder() = std::move(name); }

std::string PrefsStore::DefaultDataDir() {
    const std::string& appFolder = AppFolder();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as the XDG rules say.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / appFolder).string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return (fs::path(home) / ".local/share" / appFolder).string();
    return appFolder + "-data";
}

std::string PrefsStore::FilePath() {
    return Use().filePath;
}

bool PrefsStore::HasKey(std::string_view key) {
    Store& store = Use();
    return store.values.find(key) != store.values.end();
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    const auto* v = Find<std::int32_t>(key, "int");
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
    const auto* v = Find<float>(key, "float");
    return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    const auto* v = Find<std::string>(key, "string");
    return v ? *v : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, Value(value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, Value(value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}

void PrefsStore::DeleteAll() {
    Store& store = Use();
    Batch all;
    for (const auto& entry : store.values) RememberOld(store, entry.first);
    store.values.clear();
    store.batchChanged = true;
}

PrefsStore::Batch::Batch() {
    ++Use().batchDepth;
}

PrefsStore::Batch::~Batch() {
    Store& store = Current();
    if (--store.batchDepth == 0) CommitBatch(store);
}

std::string PrefsStore::KeepAside(std::string_view key, std::string_view text) {
    Store& store = Use();
    const std::string path = CorruptName((fs::path(store.dataDir) / FileNamePart(key)).string());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        if (fd >= 0) ::unlink(path.c_str());
        Log::Error("PrefsStore: could not keep the damaged \"" + std::string(key) + "\" as " +
                   path + ": " + ErrnoText(err));
        return {};
    }
    return path;
}

nlohmann::ordered_json PrefsStore::Dump() {
    return KeysJson(Use());
}

// Reading and writing records with public fields as JSON objects.
//
// A record declares its fields once, in order:
//   struct CallBackJson {
//       std::string type, param, msg;
//       template <class V> static void Fields(V& v) {
//           v("type", &CallBackJson::type);
//           v("param", &CallBackJson::param);
//           v("msg", &CallBackJson::msg);
//       }
//   };
//   std::string text = JsonRecord::Write(rec);   // keys in declared order
//   std::string error;
//   std::optional<CallBackJson> r = JsonRecord::Read<CallBackJson>(text, &error);
//
// Field types: bool, int32, float, std::string, enums of at most 32 bits
// (as their integer value), std::vector of those, nested records and vectors
// of records. Reading takes fields by name: a missing field keeps the
// record's default, a key the record does not declare is ignored. Text that
// is not JSON, is not an object, is longer than kMaxTextBytes or nested deeper
// than kMaxDepth, or has a field of the wrong type (an integer outside the
// field's range included) gives none and an error naming the field. Nothing
// throws.
//
// Saved records that hold what a player has earned are read with
// ReadKeepingWhatReads instead: a field that does not read keeps its default
// and is named, the rest of the record is kept:
//   std::vector<std::string> bad;
//   std::optional<UserData> r = JsonRecord::ReadKeepingWhatReads<UserData>(text, &bad, &error);
//   // {"coins":2500,"level":"seven"} -> coins 2500, level 1, bad {"level"} Non-finite floats are
//   written as the texts "NaN", "Infinity" and
// "-Infinity", which read back; strings that are not valid UTF-8 are written
// with U+FFFD in place of the bad bytes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace JsonRecord {

inline constexpr std::size_t kMaxTextBytes = 1u << 20;
inline constexpr int kMaxDepth = 64;
// Scene, template and animation files: far beyond what a real file nests
// (a level's deepest object is a few levels down), and shallow enough for the
// loaders that walk the object tree by recursion.
inline constexpr int kMaxAssetDepth = 256;

// Where text first nests arrays and objects deeper than maxDepth (brackets
// inside strings do not count): the 1-based line, or 0 when it never does.
// A cheap scan, so that deep text is refused before a value is built: the
// JSON library copies and prints values by recursion.
[[nodiscard]] int LineDeeperThan(std::string_view text, int maxDepth);

// The library's message for a JSON error without its "[json.exception...]"
// prefix, cut to a few hundred characters: "parse error at line 2, column 5:
// syntax error ...".
[[nodiscard]] std::string ErrorText(const std::exception& e);

// Parses JSON text nested at most maxDepth deep into J (nlohmann::json or
// ordered_json). None, with the reason and line in *error (when given), for
// anything else: "not valid JSON: parse error at line 2, column 5: ..." or
// "nested deeper than 64 levels at line 3". Never throws.
template <class J>
[[nodiscard]] std::optional<J> ParseText(std::string_view text, int maxDepth,
                                         std::string* error = nullptr);

// Parses JSON text of at most maxBytes, nested at most kMaxDepth deep. None,
// with the reason in *error (when given), for anything else. Never throws.
[[nodiscard]] std::optional<nlohmann::ordered_json> Parse(std::string_view text,
                                                          std::size_t maxBytes,
                                                          std::string* error = nullptr);

namespace detail {
struct FieldProbe {
    template <class... A>
    void operator()(A&&...) {}
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class>
inline constexpr bool kUnsupported = false;
}  // namespace detail

// A type that declares its fields with a static Fields(visitor).
template <class T>
concept Record = std::is_class_v<T> && requires(detail::FieldProbe& p) {
    T::Fields(p);
};

template <Record T>
[[nodiscard]] nlohmann::ordered_json ToJson(const T& rec);
template <Record T>
[[nodiscard]] std::optional<T> FromJson(const nlohmann::ordered_json& j,
                                        std::string* error = nullptr);

namespace detail {

using Json = nlohmann::ordered_json;

inline void SetError(std::string* error, std::string msg) {
    if (error) *error = std::move(msg);
}

inline std::string FieldError(const std::string& path, std::string_view expected, const Json& j) {
    std::string got = j.type_name();
    if (j.is_number()) got = "number " + j.dump();
    return "field \"" + path + "\": expected " + std::string(expected) + ", got " + got;
}

template <class V>
Json ValueToJson(const V& v) {
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::int32_t> ||
                  std::is_same_v<V, std::string>) {
        return Json(v);
    } else if constexpr (std::is_same_v<V, float>) {
        if (std::isnan(v)) return Json("NaN");
        if (std::isinf(v)) return Json(v > 0 ? "Infinity" : "-Infinity");
        return Json(static_cast<double>(v));
    } else if constexpr (std::is_enum_v<V>) {
        using U = std::underlying_type_t<V>;
        static_assert(sizeof(U) <= 4, "enum fields hold at most 32 bits");
        return Json(static_cast<std::int64_t>(static_cast<U>(v)));
    } else if constexpr (IsVector<V>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(ValueToJson<typename V::value_type>(e));
        return a;
    } else if constexpr (Record<V>) {
        return ToJson(v);
    } else {
        static_assert(kUnsupported<V>, "unsupported record field type");
    }
}

template <class T>
bool ReadFields(const Json& j, T& rec, const std::string& prefix, std::string* error);

// Reads an integer into the range of I.
template <class I>
bool IntFromJson(const Json& j, I& out) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
        out = static_cast<I>(u);
        return true;
    }
    auto i = j.get<std::int64_t>();
    if (i < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        i > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
        return false;
    out = static_cast<I>(i);
    return true;
}

template <class V>
bool ValueFromJson(const Json& j, V& out, const std::string& path, std::string* error) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return SetError(error, FieldError(path, "bool", j)), false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<V, std::int32_t>) {
        if (!IntFromJson(j, out)) return SetError(error, FieldError(path, "int32", j)), false;
        return true;
    } else if constexpr (std::is_same_v<V, float>) {
        if (j.is_number()) {
            double d = j.get<double>();
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
                out = static_cast<float>(d);
                return true;
            }
        } else if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s == "NaN") return out = std::numeric_limits<float>::quiet_NaN(), true;
            if (s == "Infinity") return out = std::numeric_limits<float>::infinity(), true;
            if (s == "-Infinity") return out = -std::numeric_limits<float>::infinity(), true;
        }
        return SetError(error, FieldError(path, "float", j)), false;
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) return SetError(error, FieldError(path, "string", j)), false;
        out = j.get<std::string>();
        return true;
    } else if constexpr (std::is_enum_v<V>) {
        using U = std::underlying_type_t<V>;
        static_assert(sizeof(U) <= 4, "enum fields hold at most 32 bits");
        U u{};
        if (!IntFromJson(j, u)) return SetError(error, FieldError(path, "enum integer", j)), false;
        out = static_cast<V>(u);
        return true;
    } else if constexpr (IsVector<V>::value) {
        if (!j.is_array()) return SetError(error, FieldError(path, "array", j)), false;
        V items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename V::value_type e{};
            if (!ValueFromJson(j[i], e, path + "[" + std::to_string(i) + "]", error)) return false;
            items.push_back(std::move(e));
        }
        out = std::move(items);
        return true;
    } else if constexpr (Record<V>) {
        if (!j.is_object()) return SetError(error, FieldError(path, "object", j)), false;
        return ReadFields(j, out, path + ".", error);
    } else {
        static_assert(kUnsupported<V>, "unsupported record field type");
    }
}

template <class T>
struct FieldWriter {
    const T& rec;
    Json& out;
    template <class C, class M>
    void operator()(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another record");
        out[std::string(name)] = ValueToJson<M>(rec.*member);
    }
};

template <class T>
struct FieldReader {
    const Json& in;
    T& rec;
    const std::string& prefix;
    std::string* error;
    bool ok = true;
    template <class C, class M>
    void operator()(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another record");
        if (!ok) return;
        auto it = in.find(std::string(name));
        if (it == in.end()) return;  // missing: keep the default
        ok = ValueFromJson<M>(*it, rec.*member, prefix + std::string(name), error);
    }
};

template <class T>
bool ReadFields(const Json& j, T& rec, const std::string& prefix, std::string* error) {
    FieldReader<T> reader{j, rec, prefix, error};
    T::Fields(reader);
    return reader.ok;
}

template <class T>
void KeepFieldsThatRead(const Json& j, T& rec, const std::string& prefix,
                        std::vector<std::string>& bad);

// One value read as far as it reads: a list keeps the entries that read, a
// record the fields that read; anything else that does not read keeps `out`.
template <class V>
void KeepWhatReads(const Json& j, V& out, const std::string& path, std::vector<std::string>& bad) {
    V v = out;
    if (ValueFromJson(j, v, path, nullptr)) {
        out = std::move(v);
        return;
    }
    if constexpr (IsVector<V>::value) {
        if (j.is_array()) {
            V items;
            for (std::size_t i = 0; i < j.size(); ++i) {
                typename V::value_type e{};
                const std::string at = path + "[" + std::to_string(i) + "]";
                if (ValueFromJson(j[i], e, at, nullptr))
                    items.push_back(std::move(e));
                else
                    bad.push_back(at);
            }
            out = std::move(items);
            return;
        }
    } else if constexpr (Record<V>) {
        if (j.is_object()) {
            KeepFieldsThatRead(j, out, path + ".", bad);
            return;
        }
    }
    bad.push_back(path);
}

template <class T>
struct FieldKeeper {
    const Json& in;
    T& rec;
    const std::string& prefix;
    std::vector<std::string>& bad;
    template <class C, class M>
    void operator()(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another record");
        auto it = in.find(std::string(name));
        if (it == in.end()) return;  // missing: keep the default
        KeepWhatReads<M>(*it, rec.*member, prefix + std::string(name), bad);
    }
};

template <class T>
void KeepFieldsThatRead(const Json& j, T& rec, const std::string& prefix,
                        std::vector<std::string>& bad) {
    FieldKeeper<T> keeper{j, rec, prefix, bad};
    T::Fields(keeper);
}

}  // namespace detail

template <class J>
std::optional<J> ParseText(std::string_view text, int maxDepth, std::string* error) {
    if (int line = LineDeeperThan(text, maxDepth)) {
        detail::SetError(error, "nested deeper than " + std::to_string(maxDepth) + " levels at line " +
                                    std::to_string(line));
        return std::nullopt;
    }
    try {
        return J::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        detail::SetError(error, "not valid JSON: " + ErrorText(e));
    }
    return std::nullopt;
}

// The record as a JSON object, keys in declared order.
template <Record T>
nlohmann::ordered_json ToJson(const T& rec) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    detail::FieldWriter<T> writer{rec, j};
    T::Fields(writer);
    return j;
}

// The record read from a JSON object, starting from a default-made record.
template <Record T>
std::optional<T> FromJson(const nlohmann::ordered_json& j, std::string* error) {
    if (!j.is_object()) {
        detail::SetError(error, std::string("expected a JSON object, got ") + j.type_name());
        return std::nullopt;
    }
    T rec{};
    if (!detail::ReadFields(j, rec, "", error)) return std::nullopt;
    return rec;
}

// Compact JSON text of the record.
template <Record T>
[[nodiscard]] std::string Write(const T& rec) {
    return ToJson(rec).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The record read from JSON text; none with the reason in *error on failure.
template <Record T>
[[nodiscard]] std::optional<T> Read(std::string_view text, std::string* error = nullptr) {
    std::optional<nlohmann::ordered_json> j = Parse(text, kMaxTextBytes, error);
    if (!j) return std::nullopt;
    return FromJson<T>(*j, error);
}

// The record read from JSON text as far as it reads: each field of the wrong
// type keeps the record's default, each list entry of the wrong type is left
// out, and each is named in *bad ("level", "ownedSkins[1]", "a.b"), in field
// order. None, with the reason in *error, only when the text is no JSON
// object at all (not JSON, not an object, too long, too deep).
template <Record T>
[[nodiscard]] std::optional<T> ReadKeepingWhatReads(std::string_view text,
                                                    std::vector<std::string>* bad,
                                                    std::string* error = nullptr) {
    std::optional<nlohmann::ordered_json> j = Parse(text, kMaxTextBytes, error);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        detail::SetError(error, std::string("expected a JSON object, got ") + j->type_name());
        return std::nullopt;
    }
    T rec{};
    std::vector<std::string> named;
    detail::KeepFieldsThatRead(*j, rec, "", named);
    if (bad) *bad = std::move(named);
    return rec;
}

}  // namespace JsonRecord

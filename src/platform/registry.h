// The component registry: each component type declares its fields once, and
// that one declaration serves scene loading, template copies, the automation
// protocol and error messages.
//
//   // in the header, which needs no more than a declaration of Fields:
//   template <class T> class Fields;
//   class Spinner : public Component {
//   public:
//       float speed = 90;
//       Ref<Image> face;
//       static void Describe(Fields<Spinner>& f);
//   };
//   // in the .cpp file, which includes this header:
//   void Spinner::Describe(Fields<Spinner>& f) {
//       f("speed", &Spinner::speed);
//       f("face", &Spinner::face);
//   }
//   static Registered<Spinner> reg("Spinner");
//
// Field values in scene and template files:
//   bool, int, float, string      JSON values; enums as their number
//   Vec2, Vec3, Color             [x, y], [x, y, z], [r, g, b, a] (0..1) or "#rrggbb[aa]"
//   Quat                          a z angle in degrees, or [x, y, z, w]
//   Ref<GameObject>               "Path/In/File", or "template:NAME" for a template asset, or null
//   Ref<SomeComponent>            "Path/In/File" (first component of that type there), or null
//   asset types (sprites, clips)  their asset path
//   records with Describe()       a JSON object of their fields
//   std::vector<T>                a JSON array
//
// This header speaks of JSON values only by reference (nlohmann/json_fwd.hpp),
// so registering components compiles without the JSON library; the value
// conversions live in the engine. Reading and writing fields of live
// components by name is in platform/field_json.h.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"

using Json = nlohmann::json;

// Resolves references while a file is loaded or a field is written.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // An object by path within the file being loaded; none if absent.
    [[nodiscard]] virtual GameObject* ResolvePath(const std::string& path) = 0;
    // A template asset; none if absent or broken.
    [[nodiscard]] virtual GameObject* ResolveTemplate(const std::string& name) = 0;
};

// Maps originals to their copies while a subtree is copied: every object,
// transform and component of the tree beside its copy, in one list sorted
// by the original once the tree is made (a few dozen entries, searched by
// halves: no allocation per entry, as a hash map would make).
class CopyContext {
public:
    using Entry = std::pair<const Object*, Object*>;
    std::vector<Entry> map;
    // The components alone, original and copy, in the order they were made.
    std::vector<std::pair<const Component*, Component*>> components;
    void Add(const Object* original, Object* copy) { map.emplace_back(original, copy); }
    void Seal() {
        std::sort(map.begin(), map.end(),
                  [](const Entry& a, const Entry& b) { return a.first < b.first; });
    }
    template <class T>
    [[nodiscard]] T* Remap(T* original) const {
        if (!original) return nullptr;
        const Object* key = original;
        auto it = std::lower_bound(map.begin(), map.end(), key,
                                   [](const Entry& e, const Object* k) { return e.first < k; });
        return it == map.end() || it->first != key ? original : static_cast<T*>(it->second);
    }
};

template <class T>
struct FieldTraits;

// An asset type the registry can store as a path: `static T Load(const std::string&)`
// (an empty value when missing), `const std::string& Path() const` and
// `explicit operator bool`.
template <class T>
concept AssetType = requires(const T& t, const std::string& s) {
    { T::Load(s) } -> std::same_as<T>;
    { t.Path() } -> std::convertible_to<std::string>;
    static_cast<bool>(t);
};

class Sprite;

struct FieldInfo {
    std::string name;
    // Reads the JSON value into the field; false with `error` set on bad data.
    std::function<bool(void* self, const Json& value, LoadContext& ctx, std::string& error)> read;
    // Writes the field's value into `out`.
    std::function<void(const void* self, Json& out)> write;
    std::function<void(void* self, const void* original, const CopyContext& ctx)> copy;
    // Hands every sprite the field holds (a Sprite, or a list of them) to
    // `each`; unset for fields of other types. A renderer gets the art a
    // component may put on screen ready with its scene.
    std::function<void(const void* self, const std::function<void(const Sprite&)>& each)> sprites;
};

namespace detail {
// An integer within [lo, hi]; false with `err` set otherwise.
bool ReadInteger(const Json& v, long long& out, long long lo, long long hi, std::string& err);
}  // namespace detail

template <class T>
class Fields {
public:
    template <class F>
    Fields& operator()(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* self, const Json& v, LoadContext& ctx, std::string& err) {
            return FieldTraits<F>::Read(v, static_cast<T*>(self)->*member, ctx, err);
        };
        f.write = [member](const void* self, Json& out) {
            FieldTraits<F>::Write(static_cast<const T*>(self)->*member, out);
        };
        f.copy = [member](void* self, const void* orig, const CopyContext& ctx) {
            FieldTraits<F>::Copy(static_cast<T*>(self)->*member, static_cast<const T*>(orig)->*member, ctx);
        };
        if constexpr (std::is_same_v<F, Sprite>) {
            f.sprites = [member](const void* self, const std::function<void(const Sprite&)>& each) {
                each(static_cast<const T*>(self)->*member);
            };
        } else if constexpr (std::is_same_v<F, std::vector<Sprite>>) {
            f.sprites = [member](const void* self, const std::function<void(const Sprite&)>& each) {
                for (const Sprite& s : static_cast<const T*>(self)->*member) each(s);
            };
        }
        list.push_back(std::move(f));
        return *this;
    }
    // An integer field that scene data and the automation may set only within
    // [lo, hi]; anything else is refused as the field's error.
    template <class F>
        requires(std::is_integral_v<F> && !std::is_same_v<F, bool>)
    Fields& operator()(const char* name, F T::*member, F lo, F hi) {
        (*this)(name, member);
        list.back().read = [member, lo, hi](void* self, const Json& v, LoadContext&,
                                            std::string& err) {
            long long n = 0;
            if (!detail::ReadInteger(v, n, lo, hi, err)) return false;
            static_cast<T*>(self)->*member = static_cast<F>(n);
            return true;
        };
        return *this;
    }
    // Takes the fields another declaration made (a base class's, say).
    template <class B>
    Fields& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        Fields<B> base;
        B::Describe(base);
        for (auto& bf : base.list) {
            FieldInfo f;
            f.name = bf.name;
            f.read = [r = bf.read](void* self, const Json& v, LoadContext& ctx, std::string& err) {
                return r(static_cast<B*>(static_cast<T*>(self)), v, ctx, err);
            };
            f.write = [w = bf.write](const void* self, Json& out) {
                w(static_cast<const B*>(static_cast<const T*>(self)), out);
            };
            f.copy = [c = bf.copy](void* self, const void* orig, const CopyContext& ctx) {
                c(static_cast<B*>(static_cast<T*>(self)), static_cast<const B*>(static_cast<const T*>(orig)),
                  ctx);
            };
            if (bf.sprites)
                f.sprites = [v = bf.sprites](const void* self,
                                             const std::function<void(const Sprite&)>& each) {
                    v(static_cast<const B*>(static_cast<const T*>(self)), each);
                };
            list.push_back(std::move(f));
        }
        return *this;
    }
    std::vector<FieldInfo> list;
};

struct ComponentInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // From the component to the declaring class, for the field functions.
    std::function<void*(Component*)> self;
    std::vector<FieldInfo> fields;
    // Whether the type has a Start, FixedUpdate or Update of its own; the
    // frame passes the others by (their hooks would do nothing).
    bool ticks = true;
    // Whether it has a FixedUpdate of its own: the fixed steps visit only those.
    bool fixedTicks = true;
    [[nodiscard]] const FieldInfo* Field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Add(std::unique_ptr<ComponentInfo> info);
    [[nodiscard]] const ComponentInfo* Find(std::string_view name) const;
    [[nodiscard]] const ComponentInfo* Find(std::type_index type) const;
    [[nodiscard]] std::vector<const ComponentInfo*> All() const;

private:
    std::vector<std::unique_ptr<ComponentInfo>> infos_;
    std::unordered_map<std::type_index, const ComponentInfo*> byType_;
};

// Registers T under `name` with the fields of T::Describe (if it has one).
template <class T>
struct Registered {
    explicit Registered(const char* name) {
        auto info = std::make_unique<ComponentInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::make_unique<T>(); };
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        using Hook = void (Component::*)();
        info->ticks = !std::is_same_v<decltype(&T::Start), Hook> ||
                      !std::is_same_v<decltype(&T::FixedUpdate), Hook> ||
                      !std::is_same_v<decltype(&T::Update), Hook>;
        info->fixedTicks = !std::is_same_v<decltype(&T::FixedUpdate), Hook>;
        if constexpr (requires(Fields<T>& f) { T::Describe(f); }) {
            Fields<T> f;
            T::Describe(f);
            info->fields = std::move(f.list);
        }
        ComponentRegistry::Get().Add(std::move(info));
    }
};

// ------------------------------------------------------------ field traits
//
// Each trait reads a JSON value into a field (false with the reason in `err`),
// writes the field into a JSON value and copies it between objects. The
// conversions of the value types are defined in the engine.

namespace detail {
// Numbers from scene data and the automation are refused beyond this size: no
// real tuning value comes near it, and larger ones (or ones a float cannot
// hold) would reach the physics as absurd positions, sizes or forces.
inline constexpr double kMaxNumber = 1e9;
// One number into a float; false with `err` set when it is not a number or
// out of range.
bool ReadFloat(const Json& v, float& out, std::string& err);
// A list of n to m numbers into out[0..]; `shape` names it in errors ("[x, y]").
bool ReadFloats(const Json& v, float* out, std::size_t n, std::size_t m, const char* shape, std::string& err);
// An enum's value: an integer within [lo, hi] ("expected an enum value" otherwise).
bool ReadEnumValue(const Json& v, long long& out, long long lo, long long hi, std::string& err);
void WriteInteger(long long v, Json& out);
void WriteUnsigned(unsigned long long v, Json& out);
void WriteString(const std::string& v, Json& out);
void WriteNull(Json& out);
// null gives no object; a path names one in the file ("no object" otherwise).
bool ReadObjectPath(const Json& v, LoadContext& ctx, GameObject*& obj, std::string& path, std::string& err);
// The object's path, or null.
void WritePath(const Transform* t, Json& out);
// null gives no path; otherwise an asset path string.
bool ReadAssetPath(const Json& v, std::optional<std::string>& path, std::string& err);
// A JSON object of the record's fields, by name; unknown names are an error.
bool ReadRecord(const Json& v, const std::vector<FieldInfo>& fields, void* rec, LoadContext& ctx,
                std::string& err);
void WriteRecord(const std::vector<FieldInfo>& fields, const void* rec, Json& out);
// A JSON array: its length, its items; writing starts an empty one and appends.
bool ReadList(const Json& v, std::size_t& count, std::string& err);
[[nodiscard]] const Json& ListItem(const Json& v, std::size_t i);
void WriteList(Json& out);
[[nodiscard]] Json& AppendItem(Json& list);
}  // namespace detail

// A field whose value is copied as it is.
template <class T>
struct CopiedByValue {
    static void Copy(T& d, const T& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<bool> : CopiedByValue<bool> {
    static bool Read(const Json& v, bool& out, LoadContext&, std::string& err);
    static void Write(bool v, Json& out);
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct FieldTraits<T> : CopiedByValue<T> {
    static bool Read(const Json& v, T& out, LoadContext&, std::string& err) {
        static_assert(sizeof(T) <= sizeof(long long));
        long long n = 0;
        if (!detail::ReadInteger(v, n, static_cast<long long>(std::numeric_limits<T>::min()),
                                 static_cast<long long>(std::min<unsigned long long>(
                                     std::numeric_limits<T>::max(), std::numeric_limits<long long>::max())),
                                 err))
            return false;
        out = static_cast<T>(n);
        return true;
    }
    static void Write(T v, Json& out) {
        if constexpr (std::is_signed_v<T>)
            detail::WriteInteger(v, out);
        else
            detail::WriteUnsigned(v, out);
    }
};

template <class T>
    requires std::is_enum_v<T>
struct FieldTraits<T> : CopiedByValue<T> {
    static bool Read(const Json& v, T& out, LoadContext&, std::string& err) {
        using U = std::underlying_type_t<T>;
        static_assert(sizeof(U) < sizeof(long long));
        long long n = 0;
        if (!detail::ReadEnumValue(v, n, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), err))
            return false;
        out = static_cast<T>(static_cast<U>(n));
        return true;
    }
    static void Write(T v, Json& out) { detail::WriteInteger(static_cast<long long>(v), out); }
};

template <>
struct FieldTraits<float> : CopiedByValue<float> {
    static bool Read(const Json& v, float& out, LoadContext&, std::string& err);
    static void Write(float v, Json& out);
};

template <>
struct FieldTraits<std::string> : CopiedByValue<std::string> {
    static bool Read(const Json& v, std::string& out, LoadContext&, std::string& err);
    static void Write(const std::string& v, Json& out) { detail::WriteString(v, out); }
};

template <>
struct FieldTraits<Vec2> : CopiedByValue<Vec2> {
    static bool Read(const Json& v, Vec2& out, LoadContext&, std::string& err);
    static void Write(Vec2 v, Json& out);
};

template <>
struct FieldTraits<Vec3> : CopiedByValue<Vec3> {
    static bool Read(const Json& v, Vec3& out, LoadContext&, std::string& err);
    static void Write(Vec3 v, Json& out);
};

template <>
struct FieldTraits<Quat> : CopiedByValue<Quat> {
    static bool Read(const Json& v, Quat& out, LoadContext&, std::string& err);
    static void Write(Quat q, Json& out);
};

template <>
struct FieldTraits<Color> : CopiedByValue<Color> {
    static bool Read(const Json& v, Color& out, LoadContext&, std::string& err);
    static void Write(Color c, Json& out);
};

template <>
struct FieldTraits<Ref<GameObject>> {
    // An object path in the file, "template:NAME" for a template asset, or null.
    static bool Read(const Json& v, Ref<GameObject>& out, LoadContext& ctx, std::string& err);
    static void Write(const Ref<GameObject>& r, Json& out);
    static void Copy(Ref<GameObject>& d, const Ref<GameObject>& s, const CopyContext& ctx) {
        d = ctx.Remap(s.get());
    }
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
    static bool Read(const Json& v, Ref<T>& out, LoadContext& ctx, std::string& err) {
        GameObject* o = nullptr;
        std::string path;
        if (!detail::ReadObjectPath(v, ctx, o, path, err)) return false;
        if (!o) {
            out = nullptr;
            return true;
        }
        T* c = o->GetComponent<T>();
        if (!c) {
            err = "object \"" + path + "\" has no component of the field's type";
            return false;
        }
        out = c;
        return true;
    }
    static void Write(const Ref<T>& r, Json& out) { detail::WritePath(r ? r->transform : nullptr, out); }
    static void Copy(Ref<T>& d, const Ref<T>& s, const CopyContext& ctx) { d = ctx.Remap(s.get()); }
};

template <AssetType T>
struct FieldTraits<T> : CopiedByValue<T> {
    static bool Read(const Json& v, T& out, LoadContext&, std::string& err) {
        std::optional<std::string> path;
        if (!detail::ReadAssetPath(v, path, err)) return false;
        if (!path) {
            out = T{};
            return true;
        }
        T a = T::Load(*path);
        if (!a) {
            err = "asset \"" + *path + "\" not found or unreadable";
            return false;
        }
        out = std::move(a);
        return true;
    }
    static void Write(const T& a, Json& out) {
        if (!a)
            detail::WriteNull(out);
        else
            detail::WriteString(std::string(a.Path()), out);
    }
};

// A plain record (a list entry, an asset record) that declares its fields with
// `static void Describe(Fields<R>&)`.
template <class R>
    requires(!std::is_base_of_v<Component, R> && requires(Fields<R>& f) { R::Describe(f); })
struct FieldTraits<R> {
    static const std::vector<FieldInfo>& List() {
        static const std::vector<FieldInfo> list = [] {
            Fields<R> f;
            R::Describe(f);
            return std::move(f.list);
        }();
        return list;
    }
    static bool Read(const Json& v, R& out, LoadContext& ctx, std::string& err) {
        return detail::ReadRecord(v, List(), &out, ctx, err);
    }
    static void Write(const R& r, Json& out) { detail::WriteRecord(List(), &r, out); }
    static void Copy(R& d, const R& s, const CopyContext& ctx) {
        for (auto& f : List()) f.copy(&d, &s, ctx);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(const Json& v, std::vector<T>& out, LoadContext& ctx, std::string& err) {
        std::size_t n = 0;
        if (!detail::ReadList(v, n, err)) return false;
        std::vector<T> tmp(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::string e;
            if (!FieldTraits<T>::Read(detail::ListItem(v, i), tmp[i], ctx, e)) {
                err = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
        }
        out = std::move(tmp);
        return true;
    }
    static void Write(const std::vector<T>& v, Json& out) {
        detail::WriteList(out);
        for (auto& e : v) FieldTraits<T>::Write(e, detail::AppendItem(out));
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, const CopyContext& ctx) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
    }
};

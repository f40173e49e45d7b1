// The component registry: each component type declares its fields once, and
// that one declaration serves scene loading, template copies, the automation
// protocol and error messages.
//
//   class GameController : public Component {
//   public:
//       float totalTime = 10;
//       Ref<Slider> slider;
//       static void Describe(Fields<GameController>& f) {
//           f("totalTime", &GameController::totalTime);
//           f("slider", &GameController::slider);
//       }
//   };
//   // in the .cpp file:
//   static Registered<GameController> reg("GameController");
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
#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <limits>
#include <optional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"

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

// Maps originals to their copies while a subtree is copied.
class CopyContext {
public:
    std::unordered_map<const Object*, Object*> map;
    template <class T>
    [[nodiscard]] T* Remap(T* original) const {
        if (!original) return nullptr;
        auto it = map.find(original);
        return it == map.end() ? original : static_cast<T*>(it->second);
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

struct FieldInfo {
    std::string name;
    // Reads the JSON value into the field; false with `error` set on bad data.
    std::function<bool(void* self, const Json& value, LoadContext& ctx, std::string& error)> read;
    std::function<Json(const void* self)> write;
    std::function<void(void* self, const void* original, const CopyContext& ctx)> copy;
};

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
        f.write = [member](const void* self) {
            return FieldTraits<F>::Write(static_cast<const T*>(self)->*member);
        };
        f.copy = [member](void* self, const void* orig, const CopyContext& ctx) {
            FieldTraits<F>::Copy(static_cast<T*>(self)->*member, static_cast<const T*>(orig)->*member, ctx);
        };
        list.push_back(std::move(f));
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
            f.write = [w = bf.write](const void* self) {
                return w(static_cast<const B*>(static_cast<const T*>(self)));
            };
            f.copy = [c = bf.copy](void* self, const void* orig, const CopyContext& ctx) {
                c(static_cast<B*>(static_cast<T*>(self)), static_cast<const B*>(static_cast<const T*>(orig)),
                  ctx);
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
        if constexpr (requires(Fields<T>& f) { T::Describe(f); }) {
            Fields<T> f;
            T::Describe(f);
            info->fields = std::move(f.list);
        }
        ComponentRegistry::Get().Add(std::move(info));
    }
};

// Reads and writes a field of a live component by name (the automation
// protocol, tests). Paths inside values resolve from the scene's roots.
bool ReadField(Component& c, const std::string& field, const Json& value, std::string& error);
[[nodiscard]] std::optional<Json> WriteField(const Component& c, const std::string& field);

// ------------------------------------------------------------ field traits

namespace detail {
inline bool Fail(std::string& err, const char* what) {
    err = what;
    return false;
}
// Numbers from scene data and the automation are refused beyond this size: no
// real tuning value comes near it, and larger ones (or ones a float cannot
// hold) would reach the physics as absurd positions, sizes or forces.
inline constexpr double kMaxNumber = 1e9;
// One number into a float; false with `err` set when it is not a number or
// out of range.
bool ReadFloat(const Json& v, float& out, std::string& err);
// A list of n to m numbers into out[0..]; `shape` names it in errors ("[x, y]").
bool ReadFloats(const Json& v, float* out, std::size_t n, std::size_t m, const char* shape, std::string& err);
// An integer within [lo, hi]; false with `err` set otherwise.
bool ReadInteger(const Json& v, long long& out, long long lo, long long hi, std::string& err);
bool ReadColor(const Json& v, Color& out, std::string& err);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static bool Read(const Json& v, bool& out, LoadContext&, std::string& err) {
        if (!v.is_boolean()) return detail::Fail(err, "expected true or false");
        out = v.get<bool>();
        return true;
    }
    static Json Write(bool v) { return v; }
    static void Copy(bool& d, const bool& s, const CopyContext&) { d = s; }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct FieldTraits<T> {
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
    static Json Write(T v) { return v; }
    static void Copy(T& d, const T& s, const CopyContext&) { d = s; }
};

template <class T>
    requires std::is_enum_v<T>
struct FieldTraits<T> {
    static bool Read(const Json& v, T& out, LoadContext&, std::string& err) {
        using U = std::underlying_type_t<T>;
        static_assert(sizeof(U) < sizeof(long long));
        if (!v.is_number_integer()) return detail::Fail(err, "expected an enum value (integer)");
        long long n = 0;
        if (!detail::ReadInteger(v, n, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), err))
            return false;
        out = static_cast<T>(static_cast<U>(n));
        return true;
    }
    static Json Write(T v) { return static_cast<long long>(v); }
    static void Copy(T& d, const T& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<float> {
    static bool Read(const Json& v, float& out, LoadContext&, std::string& err) {
        return detail::ReadFloat(v, out, err);
    }
    static Json Write(float v) { return v; }
    static void Copy(float& d, const float& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(const Json& v, std::string& out, LoadContext&, std::string& err) {
        if (!v.is_string()) return detail::Fail(err, "expected a string");
        out = v.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
    static void Copy(std::string& d, const std::string& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec2> {
    static bool Read(const Json& v, Vec2& out, LoadContext&, std::string& err) {
        float f[2];
        if (!detail::ReadFloats(v, f, 2, 2, "[x, y]", err)) return false;
        out = {f[0], f[1]};
        return true;
    }
    static Json Write(Vec2 v) { return Json::array({v.x, v.y}); }
    static void Copy(Vec2& d, const Vec2& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
    static bool Read(const Json& v, Vec3& out, LoadContext&, std::string& err) {
        float f[3] = {0, 0, 0};
        if (!detail::ReadFloats(v, f, 2, 3, "[x, y, z]", err)) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    static Json Write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(Vec3& d, const Vec3& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Quat> {
    static bool Read(const Json& v, Quat& out, LoadContext&, std::string& err) {
        if (v.is_number()) {
            float angle = 0;
            if (!detail::ReadFloat(v, angle, err)) return false;
            out = Quat::EulerZ(angle);
            return true;
        }
        float f[4];
        if (!detail::ReadFloats(v, f, 4, 4, "a z angle or [x, y, z, w]", err)) return false;
        out = Quat{f[0], f[1], f[2], f[3]}.Normalized();
        return true;
    }
    static Json Write(Quat q) { return Json::array({q.x, q.y, q.z, q.w}); }
    static void Copy(Quat& d, const Quat& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Color> {
    static bool Read(const Json& v, Color& out, LoadContext&, std::string& err) {
        return detail::ReadColor(v, out, err);
    }
    static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Copy(Color& d, const Color& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Ref<GameObject>> {
    static bool Read(const Json& v, Ref<GameObject>& out, LoadContext& ctx, std::string& err) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) return detail::Fail(err, "expected an object path or \"template:NAME\"");
        const std::string s = v.get<std::string>();
        GameObject* o = s.rfind("template:", 0) == 0 ? ctx.ResolveTemplate(s.substr(9)) : ctx.ResolvePath(s);
        if (!o) {
            err = "no object or template \"" + s + "\"";
            return false;
        }
        out = o;
        return true;
    }
    static Json Write(const Ref<GameObject>& r);
    static void Copy(Ref<GameObject>& d, const Ref<GameObject>& s, const CopyContext& ctx) {
        d = ctx.Remap(s.get());
    }
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
    static bool Read(const Json& v, Ref<T>& out, LoadContext& ctx, std::string& err) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) return detail::Fail(err, "expected an object path");
        const std::string s = v.get<std::string>();
        GameObject* o = ctx.ResolvePath(s);
        if (!o) {
            err = "no object \"" + s + "\"";
            return false;
        }
        T* c = o->GetComponent<T>();
        if (!c) {
            err = "object \"" + s + "\" has no component of the field's type";
            return false;
        }
        out = c;
        return true;
    }
    static Json Write(const Ref<T>& r) {
        if (!r) return nullptr;
        return r->transform->Path();
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, const CopyContext& ctx) { d = ctx.Remap(s.get()); }
};

template <AssetType T>
struct FieldTraits<T> {
    static bool Read(const Json& v, T& out, LoadContext&, std::string& err) {
        if (v.is_null()) {
            out = T{};
            return true;
        }
        if (!v.is_string()) return detail::Fail(err, "expected an asset path");
        const std::string path = v.get<std::string>();
        T a = T::Load(path);
        if (!a) {
            err = "asset \"" + path + "\" not found or unreadable";
            return false;
        }
        out = std::move(a);
        return true;
    }
    static Json Write(const T& a) {
        if (!a) return nullptr;
        return std::string(a.Path());
    }
    static void Copy(T& d, const T& s, const CopyContext&) { d = s; }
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
        if (!v.is_object()) return detail::Fail(err, "expected an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* fi = nullptr;
            for (auto& f : List())
                if (f.name == it.key()) fi = &f;
            if (!fi) {
                err = "unknown field \"" + it.key() + "\"";
                return false;
            }
            std::string e;
            if (!fi->read(&out, it.value(), ctx, e)) {
                err = it.key() + ": " + e;
                return false;
            }
        }
        return true;
    }
    static Json Write(const R& r) {
        Json o = Json::object();
        for (auto& f : List()) o[f.name] = f.write(&r);
        return o;
    }
    static void Copy(R& d, const R& s, const CopyContext& ctx) {
        for (auto& f : List()) f.copy(&d, &s, ctx);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(const Json& v, std::vector<T>& out, LoadContext& ctx, std::string& err) {
        if (!v.is_array()) return detail::Fail(err, "expected a list");
        std::vector<T> tmp(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string e;
            if (!FieldTraits<T>::Read(v[i], tmp[i], ctx, e)) {
                err = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
        }
        out = std::move(tmp);
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldTraits<T>::Write(e));
        return a;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, const CopyContext& ctx) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
    }
};

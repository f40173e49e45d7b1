// The component registry, the JSON conversions of field values, and the
// field reader/writer for live components.
#include "platform/registry.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/field_json.h"
#include "platform/log.h"
#include "platform/world.h"

// Keeps the table of component types and moves field values between JSON and live C++ objects. A
// component's ComponentInfo leads to its FieldInfo entries, which carry the read and write
// functions; ReadField and WriteField follow that path for one field of one component. The detail
// helpers hold shared checks, and the FieldTraits specialisations use them to convert single value
// types. Readers return false and leave a message in err, to which ReadFloats, ReadRecord and
// ReadField add where it happened.
ComponentRegistry& ComponentRegistry::Get() {
    // Built on the first call, so code running during static initialisation can already register,
    // whatever the order of the source files.
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::Add(std::unique_ptr<ComponentInfo> info) {
    // Names are unique and the first registration wins: a second info of the same name is logged
    // and destroyed on return.
    for (auto& i : infos_)
        if (i->name == info->name) {
            Log::Error("component type \"" + info->name + "\" registered twice");
            return;
        }
    // Must run before the move below, which empties info. The stored pointer stays good as infos_
    // grows, since only the owning pointers move. A type registered under a second name keeps its
    // first entry here.
    byType_.try_emplace(info->type, info.get());
    infos_.push_back(std::move(info));
}

const ComponentInfo* ComponentRegistry::Find(std::string_view name) const {
    for (auto& i : infos_)
        if (i->name == name) return i.get();
    return nullptr;
}

const ComponentInfo* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Lists the types in registration order; the registry still owns them.
std::vector<const ComponentInfo*> ComponentRegistry::All() const {
    std::vector<const ComponentInfo*> out;
    for (auto& i : infos_) out.push_back(i.get());
    return out;
}

namespace detail {
namespace {
bool Fail(std::string& err, const char* what) {
    err = what;
    return false;
}
}  // namespace

bool ReadFloat(const Json& v, float& out, std::string& err) {
    if (!v.is_number()) return Fail(err, "expected a number");
    const double d = v.get<double>();
    // Written as a negated comparison so that NaN, for which any comparison is false, is refused
    // too. The test is made on the double, before narrowing to float.
    if (!(std::fabs(d) <= kMaxNumber)) {
        err = "number " + v.dump() + " out of range (-1e9 to 1e9)";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Accepts n to m numbers, so out needs room for m. Elements the array doesn't supply keep the
// caller's values, and a failure midway leaves the earlier ones written; callers therefore read
// into a preset local array.
bool ReadFloats(const Json& v, float* out, std::size_t n, std::size_t m, const char* shape, std::string& err) {
    if (!v.is_array() || v.size() < n || v.size() > m) {
        err = std::string("expected ") + shape;
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            err = std::string("expected ") + shape;
            return false;
        }
        std::string e;
        if (!ReadFloat(v[i], out[i], e)) {
            err = "[" + std::to_string(i) + "]: " + e;
            return false;
        }
    }
    return true;
}

bool ReadInteger(const Json& v, long long& out, long long lo, long long hi, std::string& err) {
    if (!v.is_number_integer()) return Fail(err, "expected an integer");
    // An unsigned value above the signed range must not wrap around.
    const bool fits = !v.is_number_unsigned() ||
                      v.get<unsigned long long>() <= static_cast<unsigned long long>(LLONG_MAX);
    // The 0 is only a placeholder and may lie inside lo to hi, so fits is tested again below.
    // 9223372036854775808 gives fits = false and n = 0, and is refused even for a range of 0 to
    // 255.
    const long long n = fits ? v.get<long long>() : 0;
    if (!fits || n < lo || n > hi) {
        err = "integer " + v.dump() + " out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
        return false;
    }
    out = n;
    return true;
}

bool ReadEnumValue(const Json& v, long long& out, long long lo, long long hi, std::string& err) {
    // Checked here only for the enum wording. ReadInteger then tests the range alone, so a number
    // between lo and hi passes even if no enumerator has it.
    if (!v.is_number_integer()) return Fail(err, "expected an enum value (integer)");
    return ReadInteger(v, out, lo, hi, err);
}

void WriteInteger(long long v, Json& out) { out = v; }
void WriteUnsigned(unsigned long long v, Json& out) { out = v; }
void WriteString(const std::string& v, Json& out) { out = v; }
void WriteNull(Json& out) { out = nullptr; }

// Success with a null obj means the value was null, an empty reference; a path that finds nothing
// is a failure. For null, path is left untouched.
bool ReadObjectPath(const Json& v, LoadContext& ctx, GameObject*& obj, std::string& path, std::string& err) {
    obj = nullptr;
    if (v.is_null()) return true;
    if (!v.is_string()) return Fail(err, "expected an object path");
    path = v.get<std::string>();
    obj = ctx.ResolvePath(path);
    if (!obj) {
        err = "no object \"" + path + "\"";
        return false;
    }
    return true;
}

void WritePath(const Transform* t, Json& out) {
    if (!t)
        out = nullptr;
    else
        out = t->Path();
}

// An empty optional with a true result stands for null, which keeps it distinct from an empty
// string.
bool ReadAssetPath(const Json& v, std::optional<std::string>& path, std::string& err) {
    path.reset();
    if (v.is_null()) return true;
    if (!v.is_string()) return Fail(err, "expected an asset path");
    path = v.get<std::string>();
    return true;
}

// Walks the keys of the input, not the field list: fields missing from the JSON keep their value
// in rec, and an unknown key is an error. Fields read before a failure stay changed. rec must
// point to the type the fields describe.
bool ReadRecord(const Json& v, const std::vector<FieldInfo>& fields, void* rec, LoadContext& ctx,
                std::string& err) {
    if (!v.is_object()) return Fail(err, "expected an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* fi = nullptr;
        for (auto& f : fields)
            if (f.name == it.key()) fi = &f;
        if (!fi) {
            err = "unknown field \"" + it.key() + "\"";
            return false;
        }
        std::string e;
        if (!fi->read(rec, it.value(), ctx, e)) {
            // Prefixes build up from the inside out: key "pos" read as a Vec2 from [0, 2000000000]
            // reports "pos: [1]: number 2000000000 out of range (-1e9 to 1e9)".
            err = it.key() + ": " + e;
            return false;
        }
    }
    return true;
}

void WriteRecord(const std::vector<FieldInfo>& fields, const void* rec, Json& out) {
    // Set first so that a record without fields is written as {} and not as null.
    out = Json::object();
    for (auto& f : fields) f.write(rec, out[f.name]);
}

bool ReadList(const Json& v, std::size_t& count, std::string& err) {
    if (!v.is_array()) return Fail(err, "expected a list");
    count = v.size();
    return true;
}

// i must be below the count from ReadList, as nothing is checked here; the reference lives only as
// long as v.
const Json& ListItem(const Json& v, std::size_t i) { return v[i]; }

void WriteList(Json& out) { out = Json::array(); }

Json& AppendItem(Json& list) {
    // Adds a null for the caller to fill in. The returned reference holds only until the next
    // append, which may move the items.
    list.push_back(nullptr);
    return list.back();
}
}  // namespace detail

bool FieldTraits<bool>::Read(const Json& v, bool& out, LoadContext&, std::string& err) {
    if (!v.is_boolean()) {
        err = "expected true or false";
        return false;
    }
    out = v.get<bool>();
    return true;
}
void FieldTraits<bool>::Write(bool v, Json& out) { out = v; }

bool FieldTraits<float>::Read(const Json& v, float& out, LoadContext&, std::string& err) {
    return detail::ReadFloat(v, out, err);
}
void FieldTraits<float>::Write(float v, Json& out) { out = v; }

bool FieldTraits<std::string>::Read(const Json& v, std::string& out, LoadContext&, std::string& err) {
    if (!v.is_string()) {
        err = "expected a string";
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool FieldTraits<Vec2>::Read(const Json& v, Vec2& out, LoadContext&, std::string& err) {
    float f[2];
    if (!detail::ReadFloats(v, f, 2, 2, "[x, y]", err)) return false;
    out = {f[0], f[1]};
    return true;
}
void FieldTraits<Vec2>::Write(Vec2 v, Json& out) { out = Json::array({v.x, v.y}); }

bool FieldTraits<Vec3>::Read(const Json& v, Vec3& out, LoadContext&, std::string& err) {
    // Two numbers are enough: [3, 4] reads as (3, 4, 0), the preset zero standing in for z.
    float f[3] = {0, 0, 0};
    if (!detail::ReadFloats(v, f, 2, 3, "[x, y, z]", err)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}
void FieldTraits<Vec3>::Write(Vec3 v, Json& out) { out = Json::array({v.x, v.y, v.z}); }

bool FieldTraits<Quat>::Read(const Json& v, Quat& out, LoadContext&, std::string& err) {
    // A bare number is a rotation about z; four numbers are a quaternion, normalised so the input
    // needn't have unit length. Write uses the four-number form.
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
void FieldTraits<Quat>::Write(Quat q, Json& out) { out = Json::array({q.x, q.y, q.z, q.w}); }

bool FieldTraits<Color>::Read(const Json& v, Color& out, LoadContext&, std::string& err) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Takes the two digits of channel i: in "#ff8000", byte(1) reads "80", which is 128 /
            // 255, about 0.502. The digit check above ensures std::stoi cannot throw.
            auto byte = [&](int i) { return std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
            out = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
            return true;
        }
        err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
        return false;
    }
    // Alpha defaults to 1, so three numbers give an opaque colour. Channels aren't limited to 0 to
    // 1 here.
    float f[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(v, f, 3, 4, "[r, g, b, a]", err)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
void FieldTraits<Color>::Write(Color c, Json& out) { out = Json::array({c.r, c.g, c.b, c.a}); }

bool FieldTraits<Ref<GameObject>>::Read(const Json& v, Ref<GameObject>& out, LoadContext& ctx, std::string& err) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) {
        err = "expected an object path or \"template:NAME\"";
        return false;
    }
    const std::string s = v.get<std::string>();
    // The prefix is nine characters long and counts only at the start: "template:Door" asks for
    // the template "Door", anything else is a scene path.
    GameObject* o = s.rfind("template:", 0) == 0 ? ctx.ResolveTemplate(s.substr(9)) : ctx.ResolvePath(s);
    if (!o) {
        err = "no object or template \"" + s + "\"";
        return false;
    }
    out = o;
    return true;
}

void FieldTraits<Ref<GameObject>>::Write(const Ref<GameObject>& r, Json& out) {
    if (!r) {
        out = nullptr;
    } else if (r->IsTemplate()) {
        Transform* root = r->transform->Root();
        out = "template:" + root->gameObject->TemplateName();
    } else {
        out = r->transform->Path();
    }
}

namespace {
// Paths in written values resolve from the live scene's roots.
class LiveContext final : public LoadContext {
public:
    explicit LiveContext(World& w) : w_(w) {}
    GameObject* ResolvePath(const std::string& path) override { return w_.FindByPath(path); }
    GameObject* ResolveTemplate(const std::string& name) override { return w_.LoadTemplate(name); }

private:
    World& w_;
};
}  // namespace

bool ReadField(Component& c, const std::string& field, const Json& value, std::string& error) {
    const ComponentInfo* info = c.Info();
    const FieldInfo* f = info ? info->Field(field) : nullptr;
    if (!f) {
        error = std::string("component ") + c.TypeName() + " has no field \"" + field + "\"";
        return false;
    }
    LiveContext ctx(c.GetWorld());
    std::string e;
    if (!f->read(info->self(&c), value, ctx, e)) {
        error = std::string(c.TypeName()) + "." + field + ": " + e;
        return false;
    }
    return true;
}

std::optional<Json> WriteField(const Component& c, const std::string& field) {
    const ComponentInfo* info = c.Info();
    const FieldInfo* f = info ? info->Field(field) : nullptr;
    // No value means an unknown field; an empty reference comes back as a JSON null instead.
    if (!f) return std::nullopt;
    Json out;
    // The cast is there for self, which takes a non-const pointer; write gets the record as const.
    f->write(info->self(const_cast<Component*>(&c)), out);
    return out;
}

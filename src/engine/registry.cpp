// The component registry and the field reader/writer for live components.
#include "platform/registry.h"

#include <climits>
#include <cmath>

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::Add(std::unique_ptr<ComponentInfo> info) {
    for (auto& i : infos_)
        if (i->name == info->name) {
            Log::Error("component type \"" + info->name + "\" registered twice");
            return;
        }
    infos_.push_back(std::move(info));
}

const ComponentInfo* ComponentRegistry::Find(std::string_view name) const {
    for (auto& i : infos_)
        if (i->name == name) return i.get();
    return nullptr;
}

const ComponentInfo* ComponentRegistry::Find(std::type_index type) const {
    for (auto& i : infos_)
        if (i->type == type) return i.get();
    return nullptr;
}

std::vector<const ComponentInfo*> ComponentRegistry::All() const {
    std::vector<const ComponentInfo*> out;
    for (auto& i : infos_) out.push_back(i.get());
    return out;
}

namespace detail {
bool ReadFloat(const Json& v, float& out, std::string& err) {
    if (!v.is_number()) return Fail(err, "expected a number");
    const double d = v.get<double>();
    if (!(std::fabs(d) <= kMaxNumber)) {
        err = "number " + v.dump() + " out of range (-1e9 to 1e9)";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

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
    const long long n = fits ? v.get<long long>() : 0;
    if (!fits || n < lo || n > hi) {
        err = "integer " + v.dump() + " out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
        return false;
    }
    out = n;
    return true;
}

bool ReadColor(const Json& v, Color& out, std::string& err) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](int i) { return std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
            out = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
            return true;
        }
        return Fail(err, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    float f[4] = {0, 0, 0, 1};
    if (!ReadFloats(v, f, 3, 4, "[r, g, b, a]", err)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
}  // namespace detail

Json FieldTraits<Ref<GameObject>>::Write(const Ref<GameObject>& r) {
    if (!r) return nullptr;
    if (r->IsTemplate()) {
        Transform* root = r->transform->Root();
        return "template:" + root->gameObject->TemplateName();
    }
    return r->transform->Path();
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
    if (!f) return std::nullopt;
    return f->write(info->self(const_cast<Component*>(&c)));
}

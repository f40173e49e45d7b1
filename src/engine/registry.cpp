// The component registry and the field reader/writer for live components.
#include "platform/registry.h"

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
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return Fail(err, "expected [r, g, b, a]");
    for (auto& e : v)
        if (!e.is_number()) return Fail(err, "expected [r, g, b, a]");
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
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

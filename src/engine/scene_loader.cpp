// Scene and template files, and copies of objects.
//
// A scene file (assets/scenes/NAME.json):
//   { "base": "OTHER",                  optional: start from another scene's description
//     "objects": [ OBJECT, ... ],        appended to the base's objects
//     "overrides": { "Path/In/File": { "active": false, "position": [...],
//                    "SomeComponent": { "field": value, ... } } } }
// A template file (assets/templates/NAME.json) is one OBJECT, or a variant of
// another template:
//   { "base": "OTHER", "overrides": { "Root/Path": { ... } } }   paths start
//   with the base's root name; the same overrides as a scene's.
// OBJECT:
//   { "name": "Player", "tag": "Player", "layer": 0, "active": true,
//     "position": [x, y, z], "rotation": degrees about z, "scale": [x, y, z],
//     "components": [ { "type": "Rigidbody2D", "enabled": true, "field": value, ... } ],
//     "children": [ OBJECT, ... ] }
// Paths inside a file start with one of its top-level object names; "layer"
// is the physics layer, 0..31. docs/scenes.md describes the format in full.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/assets.h"
#include "platform/field_json.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
// Turns scene and template files into live or staged objects, and copies object trees. Text is
// parsed to JSON, its chain of bases is merged into one plain list of objects, and only then does
// SceneLoader make objects from it: the whole tree first, component fields second, so that a field
// can refer to an object anywhere in the file. World swaps scenes only after the new one has been
// built without error, and keeps each template's tree for later lookups by name. Copies follow the
// same two passes, tree then fields, with a CopyContext pairing originals and copies in between.
constexpr int kMaxBaseDepth = 8;

// Accepts 1 to 128 characters of letters, digits, '_', '-', '.' and '/', and then leaves the path
// itself to Assets::IsSafeRelativePath. A '/' passes here because templates and bases may sit in
// subfolders; LoadSceneNow refuses it separately.
bool IsValidAssetName(const std::string& n) {
    if (n.empty() || n.size() > 128) return false;
    // The cast matters: std::isalnum is undefined for a negative char, which a byte of non-ASCII
    // text can be.
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/'))
            return false;
    return Assets::IsSafeRelativePath(n);
}

struct LoadError {
    std::string text;
};

// Scene and template text as JSON, refused with the file's name and the line
// when it is not JSON or nests too deep.
std::optional<Json> ParseText(std::string_view text, const std::string& origin, std::string& error) {
    std::string why;
    std::optional<Json> j = JsonRecord::ParseText<Json>(text, JsonRecord::kMaxAssetDepth, &why);
    if (!j) error = origin + ": " + why;
    return j;
}

// An unreadable file and malformed JSON both come back as nullopt with `error` set, so callers
// only pass the message on.
std::optional<Json> ParseFile(const std::string& rel, std::string& error) {
    auto text = Assets::ReadText(rel);
    if (!text) {
        error = rel + ": not found or unreadable";
        return std::nullopt;
    }
    return ParseText(*text, rel, error);
}

// Object descriptions by name, one map per list (the first of a name wins),
// made when a list is first searched: many overrides into a wide file stay
// linear in its size.
class DescIndex {
public:
    // Walks the path one name at a time. For "Player/Gun" it finds "Player" in `objects`, moves to
    // that object's children and finds "Gun"; `start` is then 11, past the size of 10, and the
    // loop ends. An empty segment, as in "Player/", is looked up as an empty name. Null means that
    // some step had no match or that a list on the way was not an array.
    Json* Find(Json& objects, std::string_view path) {
        Json* list = &objects;
        Json* found = nullptr;
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string_view::npos) end = path.size();
            if (!list->is_array()) return nullptr;
            const auto& names = Names(*list);
            auto it = names.find(path.substr(start, end - start));
            if (it == names.end()) return nullptr;
            found = it->second;
            // Gives the object an empty list when it has none, so that `list` has something to
            // point at. This also happens to the last object on the path, which is harmless:
            // FillObject takes an empty "children" as no children.
            if (!found->contains("children")) (*found)["children"] = Json::array();
            list = &(*found)["children"];
            start = end + 1;
        }
        return found;
    }

    // After an override renames an object: the maps are made anew.
    void Forget() { lists_.clear(); }

private:
    // The map for one list, keyed by the list's address and filled on the first request. Its keys
    // are views into the "name" strings of the descriptions and its values point at the entries,
    // so a renamed object makes it stale. Entries without a string name are passed over here;
    // BuildObject refuses them later.
    const std::unordered_map<std::string_view, Json*>& Names(Json& list) {
        auto [it, fresh] = lists_.try_emplace(&list);
        if (fresh)
            for (auto& o : list)
                if (o.is_object() && o.contains("name") && o["name"].is_string())
                    it->second.try_emplace(o["name"].get_ref<const std::string&>(), &o);
        return it->second;
    }
    std::unordered_map<const Json*, std::unordered_map<std::string_view, Json*>> lists_;
};

// Edits the descriptions in place. On failure the overrides before the bad one have already been
// applied, so the caller must throw `objects` away, as both callers do. No entry is added to or
// removed from an object list here, which the pointers held by DescIndex depend on.
bool ApplyOverrides(Json& objects, const Json& overrides, const std::string& origin, std::string& error) {
    if (!overrides.is_object()) {
        error = origin + ": \"overrides\" must be an object";
        return false;
    }
    // The keys an override sets on the object itself; any other key is taken as a component type.
    // "children" and "components" are not among them, so an override cannot replace those lists.
    static const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};
    DescIndex index;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        Json* obj = index.Find(objects, it.key());
        if (!obj) {
            error = origin + ": overrides: no object \"" + it.key() + "\"";
            return false;
        }
        if (!it.value().is_object()) {
            error = origin + ": overrides: " + it.key() + ": expected an object";
            return false;
        }
        for (auto f = it.value().begin(); f != it.value().end(); ++f) {
            // The new value replaces the old one whole: a "position" must give the full vector,
            // not one axis. Its type is not checked here but in BuildObject and FillObject, once
            // the merged description is built. After a rename, paths handled later must use the
            // new name.
            if (std::find_if(std::begin(kObjectKeys), std::end(kObjectKeys),
                             [&](const char* k) { return f.key() == k; }) != std::end(kObjectKeys)) {
                if (f.key() == "name") index.Forget();  // its map holds a view of the old name
                (*obj)[f.key()] = f.value();
                continue;
            }
            // The first component of the type is the one changed; a second one of the same type on
            // the object cannot be reached by an override.
            Json* comp = nullptr;
            if (obj->contains("components") && (*obj)["components"].is_array())
                for (auto& c : (*obj)["components"]) {
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        error = origin + ": " + it.key() + ": a component entry needs a \"type\" (a string)";
                        return false;
                    }
                    if (c["type"].get_ref<const std::string&>() == f.key()) {
                        comp = &c;
                        break;
                    }
                }
            // An override changes components that the description already has; it does not add
            // one.
            if (!comp) {
                error = origin + ": overrides: " + it.key() + ": no component \"" + f.key() + "\"";
                return false;
            }
            if (!f.value().is_object()) {
                error = origin + ": overrides: " + it.key() + ": " + f.key() + ": expected an object of fields";
                return false;
            }
            // Merged field by field, so fields the override leaves out keep the base's values.
            // "enabled" can be set this way too. Unknown field names are caught by
            // AddComponentDesc.
            for (auto v = f.value().begin(); v != f.value().end(); ++v) (*comp)[v.key()] = v.value();
        }
    }
    return true;
}

// The file a "base" names in `folder` ("scenes" or "templates"), parsed; the
// kind ("scene", "template") says what it must name.
std::optional<Json> BaseFile(const Json& j, const char* folder, const char* kind,
                             const std::string& origin, int depth, std::string& rel,
                             std::string& error) {
    // Callers must have checked that "base" is present: `j` is const, and indexing it by a missing
    // key is not allowed.
    if (!j["base"].is_string() || !IsValidAssetName(j["base"].get<std::string>())) {
        error = origin + ": \"base\" must name a " + kind;
        return std::nullopt;
    }
    // `depth` is the number of bases already followed. The file being loaded has depth 0, so a
    // chain of eight bases loads and a ninth is refused. Two files that name each other end here
    // as well, instead of recursing without end.
    if (depth >= kMaxBaseDepth) {
        error = origin + ": " + kind + " bases nest too deep (a cycle?)";
        return std::nullopt;
    }
    // `rel` goes back to the caller so that errors inside the base are reported under the base's
    // own file name.
    rel = std::string(folder) + "/" + j["base"].get<std::string>() + ".json";
    return ParseFile(rel, error);
}

// The merged description of a scene: its base's objects, its own, its overrides.
std::optional<Json> SceneDescription(const Json& j, const std::string& origin, int depth, std::string& error) {
    if (!j.is_object()) {
        error = origin + ": a scene file must be a JSON object";
        return std::nullopt;
    }
    // Unknown keys are an error, so a misspelt "overrides" cannot pass unnoticed.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "base" && it.key() != "objects" && it.key() != "overrides") {
            error = origin + ": unknown key \"" + it.key() + "\"";
            return std::nullopt;
        }
    Json objects = Json::array();
    if (j.contains("base")) {
        std::string rel;
        auto bj = BaseFile(j, "scenes", "scene", origin, depth, rel, error);
        if (!bj) return std::nullopt;
        auto base = SceneDescription(*bj, rel, depth + 1, error);
        if (!base) return std::nullopt;
        objects = std::move(*base);
    }
    if (j.contains("objects")) {
        if (!j["objects"].is_array()) {
            error = origin + ": \"objects\" must be a list";
            return std::nullopt;
        }
        // Own objects go after the base's. With a base of Player and Crate and an own Lamp, the
        // list is Player, Crate, Lamp. If an own object shares a base object's name, an override
        // path finds the base's, as the first of a name wins.
        for (auto& o : j["objects"]) objects.push_back(o);
    }
    // Applied last, so overrides can reach the base's objects and the scene's own alike. A scene
    // with none of the three keys gives an empty list, which is a valid empty scene.
    if (j.contains("overrides") && !ApplyOverrides(objects, j["overrides"], origin, error)) return std::nullopt;
    return objects;
}

// A template's object: its own, or its base's with the overrides applied.
std::optional<Json> TemplateDescription(Json j, const std::string& origin, int depth,
                                        std::string& error) {
    if (!j.is_object()) {  // blamed on the file that holds it, a variant's base as well
        error = origin + ": a template file must be one object (a JSON object)";
        return std::nullopt;
    }
    // A template without a base is handed back unchanged; its keys are checked when FillObject
    // reads them.
    if (!j.contains("base")) return j;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "base" && it.key() != "overrides") {
            error = origin + ": a template variant holds only \"base\" and \"overrides\", not \"" +
                    it.key() + "\"";
            return std::nullopt;
        }
    std::string rel;
    auto bj = BaseFile(j, "templates", "template", origin, depth, rel, error);
    if (!bj) return std::nullopt;
    auto base = TemplateDescription(std::move(*bj), rel, depth + 1, error);
    if (!base) return std::nullopt;
    // ApplyOverrides searches a list by name, so the single object is wrapped in one. That is why
    // a variant's paths start with the root's name. It is taken out again below.
    Json objects = Json::array({std::move(*base)});
    if (j.contains("overrides") && !ApplyOverrides(objects, j["overrides"], origin, error))
        return std::nullopt;
    return std::move(objects[0]);
}
}  // namespace

// Builds staged objects from descriptions, then resolves their fields.
class SceneLoader final : public LoadContext {
public:
    // `origin` is the file name put in front of each error message. A loader serves one file: its
    // lookup maps are filled once and not renewed.
    SceneLoader(World& w, std::string origin) : w_(w), origin_(std::move(origin)) {}

    // Each root of that name in turn, then the first child of each name down
    // the path, as World::FindByPath does; through maps made once per list,
    // so that many references into a wide file stay linear in its size.
    GameObject* ResolvePath(const std::string& path) override {
        // "Gate/Lamp" splits into "Gate" and "Lamp". If two roots are called "Gate" and only the
        // second has a "Lamp", the second one's is found, because a root without the rest of the
        // path is skipped. Below the root there is no such retry: the first child of a name is the
        // only one tried.
        std::string_view p = path;
        std::string_view first = p.substr(0, p.find('/'));
        std::string_view rest = first.size() < p.size() ? p.substr(first.size() + 1) : std::string_view{};
        // Filled on the first lookup, which comes from ResolveFields when `roots_` is complete. A
        // lookup during building would freeze a partial map. The keys are views of the objects'
        // names, so those must not change while the loader is in use.
        if (rootsByName_.empty())
            for (GameObject* r : roots_) rootsByName_[r->name].push_back(r);
        auto it = rootsByName_.find(first);
        if (it == rootsByName_.end()) return nullptr;
        for (GameObject* r : it->second) {
            if (rest.empty()) return r;
            if (Transform* t = FindChild(r->transform, rest)) return t->gameObject;
        }
        return nullptr;
    }
    // May load another template file in the middle of this one's ResolveFields. That load has a
    // SceneLoader of its own, so this one's pending list is not disturbed.
    GameObject* ResolveTemplate(const std::string& name) override { return w_.LoadTemplate(name); }

    // On false, the caller must call Discard. A root that failed while being built has already
    // deleted itself, and those finished before it are in `roots_`; if a field fails, all of them
    // are there.
    bool Build(const Json& objects) {
        if (!objects.is_array()) return Fail("", "expected a list of objects");
        for (auto& d : objects) {
            GameObject* o = BuildObject(d, nullptr, "");
            if (!o) return false;
            roots_.push_back(o);
        }
        return ResolveFields();
    }
    bool BuildOne(const Json& d) {
        GameObject* o = BuildObject(d, nullptr, "");
        if (!o) return false;
        roots_.push_back(o);
        return ResolveFields();
    }
    void Discard() {
        for (GameObject* r : roots_) w_.DeleteStaged(r);
        roots_.clear();
    }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    const std::string& Error() const { return error_; }

private:
    // A component whose fields are still to be read. They wait until the whole file is built,
    // since a field may name an object that comes later. `objPath` is kept for error messages
    // only.
    struct Pending {
        Component* comp;
        const ComponentInfo* info;
        Json fields;
        std::string objPath;
    };

    // Returns false so that a check can report and leave in one statement.
    bool Fail(const std::string& objPath, const std::string& msg) {
        error_ = origin_ + ": " + (objPath.empty() ? "" : objPath + ": ") + msg;
        return false;
    }

    GameObject* BuildObject(const Json& d, Transform* parent, const std::string& parentPath) {
        if (!d.is_object()) {
            // Blamed on the parent's path, as an entry that is not an object has no name to
            // report.
            Fail(parentPath, "an object entry must be a JSON object");
            return nullptr;
        }
        // A '/' in a name would make the object unreachable, since paths are split at that
        // character.
        if (!d.contains("name") || !d["name"].is_string() || d["name"].get<std::string>().empty() ||
            d["name"].get<std::string>().find('/') != std::string::npos) {
            Fail(parentPath, "an object needs a \"name\" (a non-empty string without '/')");
            return nullptr;
        }
        const std::string name = d["name"].get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        GameObject* o = w_.NewObject(name);
        // Attached before it is filled, so a half-built child already belongs to its parent's
        // tree.
        if (parent) {
            o->transform->parent_ = parent;
            parent->children_.push_back(o->transform);
        }
        if (!FillObject(o, d, path)) {
            // Only a root deletes itself. A failed child stays attached, and the failure passes up
            // to the root, whose deletion takes the tree with it; deleting the child here would
            // leave its parent pointing at freed memory.
            if (!parent) w_.DeleteStaged(o);
            return nullptr;
        }
        return o;
    }

    // Reads the keys in the order the Json yields them and stops at the first error. Component
    // fields are only queued here, while the transform's values are read straight into place. The
    // recursion through "children" is bounded by the nesting limit that ParseText puts on the
    // file.
    bool FillObject(GameObject* o, const Json& d, const std::string& path) {
        std::string e;
        for (auto it = d.begin(); it != d.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "name") continue;
            if (k == "tag") {
                if (!v.is_string()) return Fail(path, "\"tag\" must be a string");
                o->tag = v.get<std::string>();
            } else if (k == "layer") {
                long long layer = 0;
                // Out-of-range layers are refused rather than clamped, so the narrowing to int
                // below loses nothing.
                if (!detail::ReadInteger(v, layer, 0, Physics2D::kLayerCount - 1, e))
                    return Fail(path, "layer: " + e);
                o->layer = static_cast<int>(layer);
            } else if (k == "active") {
                if (!v.is_boolean()) return Fail(path, "\"active\" must be true or false");
                o->activeSelf_ = v.get<bool>();
            } else if (k == "position") {
                if (!FieldTraits<Vec3>::Read(v, o->transform->localPosition, *this, e))
                    return Fail(path, "position: " + e);
            } else if (k == "rotation") {
                if (!FieldTraits<Quat>::Read(v, o->transform->localRotation, *this, e))
                    return Fail(path, "rotation: " + e);
            } else if (k == "scale") {
                if (!FieldTraits<Vec3>::Read(v, o->transform->localScale, *this, e)) return Fail(path, "scale: " + e);
            } else if (k == "components") {
                if (!v.is_array()) return Fail(path, "\"components\" must be a list");
                for (auto& c : v)
                    if (!AddComponentDesc(o, c, path)) return false;
            } else if (k == "children") {
                if (!v.is_array()) return Fail(path, "\"children\" must be a list");
                for (auto& c : v)
                    if (!BuildObject(c, o->transform, path)) return false;
            } else {
                return Fail(path, "unknown key \"" + k + "\"");
            }
        }
        return true;
    }

    bool AddComponentDesc(GameObject* o, const Json& c, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return Fail(path, "a component entry needs a \"type\"");
        const std::string type = c["type"].get<std::string>();
        const ComponentInfo* info = ComponentRegistry::Get().Find(type);
        // "Transform" is refused because NewObject has already given the object one; its values
        // come from "position", "rotation" and "scale".
        if (!info || type == "Transform") return Fail(path, "unknown component \"" + type + "\"");
        // Added before its fields are checked. If a check fails, the component goes away with the
        // object that holds it.
        Component* comp = o->AddComponentObject(info->create(), info);
        Json fields = Json::object();
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled") {
                if (!it.value().is_boolean()) return Fail(path, type + ".enabled: expected true or false");
                comp->enabled_ = it.value().get<bool>();
                continue;
            }
            // Field names are checked here, which is what lets ResolveFields use the result of
            // Field() without a null check.
            if (!info->Field(it.key())) return Fail(path, type + "." + it.key() + ": unknown field");
            fields[it.key()] = it.value();
        }
        pending_.push_back({comp, info, std::move(fields), path});
        return true;
    }

    // Runs once all objects of the file exist, in the order the components were added. Reading a
    // field can come back into ResolvePath or ResolveTemplate through `*this`. The first bad field
    // ends the load, with the object, component and field in the message.
    bool ResolveFields() {
        for (auto& p : pending_) {
            for (auto it = p.fields.begin(); it != p.fields.end(); ++it) {
                const FieldInfo* f = p.info->Field(it.key());
                std::string e;
                if (!f->read(p.info->self(p.comp), it.value(), *this, e))
                    return Fail(p.objPath, p.info->name + "." + it.key() + ": " + e);
            }
        }
        pending_.clear();
        return true;
    }

    // The same walk as DescIndex::Find, but over built objects: each transform's children are
    // indexed by name when first searched, and try_emplace keeps the first of a name.
    Transform* FindChild(Transform* from, std::string_view path) {
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string_view::npos) end = path.size();
            auto [idx, fresh] = children_.try_emplace(from);
            if (fresh)
                for (Transform* c : from->children_) idx->second.try_emplace(c->gameObject->name, c);
            auto it = idx->second.find(path.substr(start, end - start));
            if (it == idx->second.end()) return nullptr;
            from = it->second;
            start = end + 1;
        }
        return from;
    }

    World& w_;
    std::string origin_;
    std::string error_;
    std::vector<GameObject*> roots_;
    std::vector<Pending> pending_;
    // Name lookups of ResolvePath, made once the file's objects are all built.
    std::unordered_map<std::string_view, std::vector<GameObject*>> rootsByName_;
    std::unordered_map<const Transform*, std::unordered_map<std::string_view, Transform*>> children_;
};

// ------------------------------------------------------------------ scenes

void World::LoadScene(const std::string& name) { pendingScene_ = name; }

// During a frame this only queues the name, replacing any scene already waiting; true then means
// accepted, not loaded, and a bad name or file is not reported by this call.
bool World::LoadSceneNow(const std::string& name) {
    if (inFrame_) {  // never tear the scene down under a running stage
        pendingScene_ = name;
        return true;
    }
    // "levels/one" can serve as a scene's base but cannot be loaded by name, as the '/' is refused
    // here.
    if (!IsValidAssetName(name) || name.find('/') != std::string::npos) {
        lastSceneError_ = "scene \"" + name + "\": not a valid scene name";
        Log::Error(lastSceneError_);
        return false;
    }
    const std::string rel = "scenes/" + name + ".json";
    auto text = Assets::ReadText(rel);
    if (!text) {
        lastSceneError_ = rel + ": not found or unreadable";
        Log::Error(lastSceneError_);
        return false;
    }
    return LoadSceneFromText(name, *text, rel);
}

bool World::LoadSceneFromText(const std::string& name, const std::string& text, const std::string& origin) {
    if (inFrame_) {  // the stages of the frame walk the scene that would be torn down
        lastSceneError_ = "scene \"" + name + "\" not loaded: LoadSceneFromText during a frame (use LoadScene)";
        Log::Error(lastSceneError_);
        return false;
    }
    // The new scene is parsed and fully built before anything of the old one is touched, so a
    // failure at any step leaves the current scene running.
    std::string error;
    std::optional<Json> objects;
    if (std::optional<Json> j = ParseText(text, origin, error)) objects = SceneDescription(*j, origin, 0, error);
    SceneLoader loader(*this, origin);
    if (objects && !loader.Build(*objects)) {
        error = loader.Error();
        loader.Discard();
        objects.reset();
    }
    if (!objects) {
        lastSceneError_ = error;
        Log::Error("scene \"" + name + "\" not loaded: " + error);
        FreeGraveyard();
        return false;
    }
    // The point of no return: nothing below reports failure.
    UnloadScene();
    previousSceneName_ = std::exchange(sceneName_, name);
    // Two loops, not one: every root is live before the first is activated, so code run by an
    // activation can find the other roots of the scene.
    for (GameObject* r : loader.Roots()) MakeLive(r);
    for (GameObject* r : loader.Roots()) ActivateTree(r);
    lastSceneError_.clear();
    Log::Info("scene \"" + name + "\" loaded");
    // Systems hear of the scene before listeners do, with the new roots already in place. The
    // renderer's DrawLayerOrder relies on this: it collects the art of the world's roots and
    // templates at this moment.
    for (auto& s : systems_) s->SceneLoaded(*this);
    // A copy, because a listener may add or remove listeners while the loop runs. One added now is
    // first called at the next load; one removed now may still be called this time.
    auto listeners = sceneLoadedListeners_;
    for (auto& [id, fn] : listeners) fn(name);
    return true;
}

// Roots marked `surviveLoads_` are kept, and so are the loaded templates, which are not touched
// here. FreeGraveyard comes last, after the systems have been told, so that they can drop what
// they hold of the old scene first.
void World::UnloadScene() {
    for (GameObject* r : Roots())
        if (!r->surviveLoads_) DestroyNow(r, false);
    CompactRoots();
    for (auto& s : systems_) s->SceneUnloaded(*this);
    CompactBehaviours();
    FreeGraveyard();
}

// Returns the id to give to RemoveSceneLoadedListener. Ids count upwards and are not reused after
// a removal.
int World::AddSceneLoadedListener(std::function<void(const std::string&)> fn) {
    sceneLoadedListeners_.emplace_back(nextListenerId_, std::move(fn));
    return nextListenerId_++;
}

// An id that is not registered is ignored.
void World::RemoveSceneLoadedListener(int id) {
    std::erase_if(sceneLoadedListeners_, [id](auto& p) { return p.first == id; });
}

// --------------------------------------------------------------- templates

GameObject* World::LoadTemplate(const std::string& assetPath) {
    // A template is built once; later calls get the same root. Failures are not remembered, so the
    // next call reads the file again.
    for (auto& [n, t] : templates_)
        if (n == assetPath) return t;
    if (!IsValidAssetName(assetPath)) {
        Log::Error("template \"" + assetPath + "\": not a valid asset path");
        return nullptr;
    }
    // A template enters `templates_` only when finished, so the search above cannot see one still
    // being loaded. Without this check, a template with a field naming itself, directly or through
    // others, would load itself again and again.
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), assetPath) != loadingTemplates_.end()) {
        Log::Error("template \"" + assetPath + "\" refers to itself");
        return nullptr;
    }
    // Each template a field names is loaded inside the one naming it: bound
    // the chain, so that no file set can run the stack out.
    if (loadingTemplates_.size() >= kMaxTemplateNesting) {
        std::string chain;
        for (const std::string& n : loadingTemplates_) chain += n + " -> ";
        Log::Error("template \"" + assetPath + "\" not loaded: templates name templates more than " +
                   std::to_string(kMaxTemplateNesting) + " deep: " + chain + assetPath);
        return nullptr;
    }
    const std::string rel = "templates/" + assetPath + ".json";
    std::string error;
    std::optional<Json> j = ParseFile(rel, error);
    if (j) j = TemplateDescription(std::move(*j), rel, 0, error);
    if (!j) {
        Log::Error("template \"" + assetPath + "\" not loaded: " + error);
        return nullptr;
    }
    // Listed only while BuildOne runs, since that is when fields can ask for further templates.
    // The name is taken off before the result is looked at, so success and failure both leave the
    // list as it was.
    loadingTemplates_.push_back(assetPath);
    SceneLoader loader(*this, rel);
    bool ok = loader.BuildOne(*j);
    loadingTemplates_.pop_back();
    if (!ok) {
        Log::Error("template \"" + assetPath + "\" not loaded: " + loader.Error());
        loader.Discard();
        FreeGraveyard();
        return nullptr;
    }
    GameObject* root = loader.Roots().front();
    // Marks every object of the tree, not just the root, using a stack of its own instead of
    // recursion. The tree is not made live: it stays apart from the scene's roots and serves as an
    // original to copy.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->isTemplate_ = true;
        for (Transform* c : o->transform->children_) stack.push_back(c->gameObject);
    }
    root->templateName_ = assetPath;
    templates_.emplace_back(assetPath, root);
    return root;
}

// ------------------------------------------------------------------ copies

GameObject* World::CopyTree(GameObject* original, Transform* parent, CopyContext& ctx) {
    // Makes the tree and its components but leaves the components' fields at their defaults;
    // CopyFields fills them once every object has its counterpart. `isTemplate_`, `templateName_`
    // and `surviveLoads_` are not carried over, so a copy of a template does not take on its
    // marks. The count goes up by one for each object, children included.
    ++copiedObjects_;
    GameObject* c = NewObject(original->name);
    c->tag = original->tag;
    c->layer = original->layer;
    c->activeSelf_ = original->activeSelf_;
    c->transform->localPosition = original->transform->localPosition;
    c->transform->localRotation = original->transform->localRotation;
    c->transform->localScale = original->transform->localScale;
    if (parent) {
        c->transform->parent_ = parent;
        parent->children_.push_back(c->transform);
    }
    c->components_.reserve(original->components_.size());
    c->transform->children_.reserve(original->transform->children_.size());
    // Objects and transforms are paired as well as components, since a field may refer to any of
    // them.
    ctx.Add(original, c);
    ctx.Add(original->transform, c->transform);
    // Starts at 1 because slot 0 is the transform, which NewObject made and the lines above
    // filled.
    for (std::size_t i = 1; i < original->components_.size(); ++i) {
        Component* oc = original->components_[i].get();
        if (!oc->info_) {
            Log::Warning(std::string("a component on \"") + original->transform->Path() +
                         "\" is not registered and is not copied");
            continue;
        }
        Component* nc = c->AddComponentObject(oc->info_->create(), oc->info_);
        nc->enabled_ = oc->enabled_;
        // Recorded twice for two uses: the map redirects references, and the list tells CopyFields
        // which pairs to go through.
        ctx.Add(oc, nc);
        ctx.components.emplace_back(oc, nc);
    }
    for (Transform* t : original->transform->children_) CopyTree(t->gameObject, c->transform, ctx);
    return c;
}

// Copies run one at a time (nothing a copy does before its commit spawns),
// so one set of lists serves them all.
CopyContext& World::CopyScratch() {
    if (!copyScratch_) copyScratch_ = std::make_unique<CopyContext>();
    // Emptied at the start of each copy rather than at its end, so the last copy's pairs linger
    // until the next one. A CopyContext from here must not be used once another copy has begun.
    copyScratch_->map.clear();
    copyScratch_->components.clear();
    return *copyScratch_;
}

namespace {
// Every copied component takes its original's field values, references into
// the copied tree moved onto the copy.
void CopyFields(CopyContext& ctx) {
    // Comes after the whole tree has been added and before the first field is copied. A component
    // on the root that refers to a child thus finds the child's copy, although the child was made
    // later.
    ctx.Seal();
    for (auto [oc, nc] : ctx.components) {
        const ComponentInfo* info = oc->Info();
        void* dst = info->self(nc);
        // `self` takes a non-const component, hence the cast; the original is only read through
        // `src`.
        const void* src = info->self(const_cast<Component*>(oc));
        for (auto& f : info->fields) f.copy(dst, src, ctx);
    }
}

// Adds the time from its making to its end to a world's spawn time; a
// spawn made by a copy's own hooks is inside its spawner's and counts once.
class SpawnClock {
public:
    // Holds references to the world's counters, so it must not outlive the world. It has to be a
    // named local: a temporary would stop at the end of its own statement.
    SpawnClock(std::uint64_t& total, int& depth) : total_(total), depth_(depth) { ++depth_; }
    SpawnClock(const SpawnClock&) = delete;
    SpawnClock& operator=(const SpawnClock&) = delete;
    ~SpawnClock() {
        // Only the outermost clock adds its time. If a spawn takes 5 ms, 2 of them in a spawn made
        // by its hooks, the total grows by 5 and not by 7.
        if (--depth_ > 0) return;
        total_ += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now() - start_)
                .count());
    }

private:
    std::uint64_t& total_;
    int& depth_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
}  // namespace

// The copy becomes a root at the original's world position and rotation, even when the original
// has a parent. Scale is copied as the local value: a child of local scale 1 under a parent of
// scale 2 yields a copy of scale 1.
GameObject* World::Instantiate(GameObject* original) {
    if (!original || !original->life_) {
        Log::Error("Instantiate: the original does not exist");
        return nullptr;
    }
    Vec3 pos = original->transform->Position();
    Quat rot = original->transform->Rotation();
    return Instantiate(original, pos, rot, nullptr);
}

// `position` and `rotation` are in world space, also when `parent` is given.
GameObject* World::Instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
    if (!original || !original->life_) {
        Log::Error("Instantiate: the original does not exist");
        return nullptr;
    }
    const SpawnClock clock(spawnNanoseconds_, spawnDepth_);
    CopyContext& ctx = CopyScratch();
    GameObject* c = CopyTree(original, parent, ctx);
    CopyFields(ctx);
    // Set after CopyTree has attached the parent, since a world position depends on it, and before
    // Commit, so that hooks run by it see the copy where it belongs.
    c->transform->SetPosition(position);
    c->transform->SetRotation(rotation);
    // Must stay last: hooks run from here may spawn in turn, which clears the shared `ctx`.
    Commit(c);
    return c;
}

// With `worldPositionStays` the copy keeps the original's world position and rotation; without it,
// the local values are kept and read relative to the new parent. For an original root at x = 5 and
// a plain parent at x = 10, the copy lands at 5 or at 15. Scale is the local value in both cases.
GameObject* World::Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->life_) {
        Log::Error("Instantiate: the original does not exist");
        return nullptr;
    }
    const SpawnClock clock(spawnNanoseconds_, spawnDepth_);
    CopyContext& ctx = CopyScratch();
    Vec3 pos = original->transform->Position();
    Quat rot = original->transform->Rotation();
    GameObject* c = CopyTree(original, parent, ctx);
    CopyFields(ctx);
    if (worldPositionStays) {
        c->transform->SetPosition(pos);
        c->transform->SetRotation(rot);
    }
    Commit(c);
    return c;
}

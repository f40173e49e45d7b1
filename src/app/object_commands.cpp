// Automation commands for setting up a fight from outside: copy a template
// into the scene, and list the live objects by tag or name.
#include "app/automation.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// Either sign is allowed, so "x" may run from -10000 to 10000.
constexpr float kMaxCoordinate = 1e4f;  // world units; far beyond any view
constexpr float kMaxAngle = 1e6f;       // degrees

// Both commands answer through this, so a position has the same [x, y, z] form in each.
Json Position(const Transform* t) {
    const Vec3 p = t->Position();
    return Json::array({p.x, p.y, p.z});
}

// {"cmd":"spawn","template":"Target","x":2,"y":3}   optional: "z", "rotation" (degrees), "name"
// A copy of the template, alive at once; its Start runs in the next frame.
const AutomationCommand kSpawn("spawn", [](World& w, const Json& req, Json& ans, std::string& err) {
    std::string name;
    if (!Automation::GetString(req, "template", name, err)) return false;
    Vec3 at;
    float rotation = 0;
    if (!Automation::GetNumber(req, "x", at.x, err, -kMaxCoordinate, kMaxCoordinate) ||
        !Automation::GetNumber(req, "y", at.y, err, -kMaxCoordinate, kMaxCoordinate))
        return false;
    // An optional field is looked up only when present: a missing one leaves its default, while
    // one that GetNumber refuses fails the whole command.
    if (req.contains("z") &&
        !Automation::GetNumber(req, "z", at.z, err, -kMaxCoordinate, kMaxCoordinate))
        return false;
    if (req.contains("rotation") &&
        !Automation::GetNumber(req, "rotation", rotation, err, -kMaxAngle, kMaxAngle))
        return false;
    std::string rename;
    if (req.contains("name") && !Automation::GetString(req, "name", rename, err)) return false;
    // The rename further down takes an empty string to mean that no name was given, so an explicit
    // "" is refused here.
    if (req.contains("name") && (rename.empty() || rename.find('/') != std::string::npos)) {
        err = "\"name\" must be a non-empty name without \"/\"";
        return false;
    }
    // Has to exist before LoadTemplate runs, so that the lines logged by a failing load can serve
    // as the error text.
    LogCapture log;
    GameObject* tmpl = w.LoadTemplate(name);
    if (!tmpl) {
        err = log.Lines().empty() ? "no template \"" + name + "\"" : log.Lines().back().text;
        return false;
    }
    // Every field has been checked by now, so a refused request leaves no copy behind in the
    // scene.
    GameObject* copy = w.Instantiate(tmpl, at, Quat::EulerZ(rotation));
    if (!copy) {
        err = "template \"" + name + "\" could not be copied";
        return false;
    }
    // Done before the path is read, so that the answer describes the copy under its final name.
    if (!rename.empty()) copy->name = rename;
    ans["path"] = copy->transform->Path();
    ans["position"] = Position(copy->transform);
    return true;
});

// Walks depth first and appends a parent before its children. A null filter matches everything;
// with both given, an object must match both.
void Collect(Transform* t, const std::string* tag, const std::string* name, Json& out) {
    GameObject* o = t->gameObject;
    // Returning here also skips the children, so nothing below an inactive or destroyed object is
    // listed.
    if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
    if ((!tag || o->tag == *tag) && (!name || o->name == *name)) {
        Json e;
        e["path"] = t->Path();
        e["name"] = o->name;
        e["tag"] = o->tag;
        e["position"] = Position(t);
        e["rotation"] = t->Rotation().ZAngle();
        out.push_back(std::move(e));
    }
    for (Transform* c : t->Children()) Collect(c, tag, name, out);
}

// {"cmd":"objects","tag":"Enemy"}  or  {"cmd":"objects","name":"Star"}  (or both)
const AutomationCommand kObjects("objects", [](World& w, const Json& req, Json& ans,
                                               std::string& err) {
    std::string tag, name;
    // Presence decides whether a filter applies, not the text.
    const bool byTag = req.contains("tag"), byName = req.contains("name");
    if (!byTag && !byName) {
        err = "missing string \"tag\" or \"name\"";
        return false;
    }
    if ((byTag && !Automation::GetString(req, "tag", tag, err)) ||
        (byName && !Automation::GetString(req, "name", name, err)))
        return false;
    // Starts as an empty array, so a search without matches answers count 0 and [].
    Json list = Json::array();
    for (GameObject* root : w.Roots())
        Collect(root->transform, byTag ? &tag : nullptr, byName ? &name : nullptr, list);
    // The size is read before the list is moved away on the next line.
    ans["count"] = list.size();
    ans["objects"] = std::move(list);
    return true;
});
}  // namespace

// Transform hierarchy: world pose from the parent chain, reparenting, paths.
#include <algorithm>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
// Keeps the transform tree and derives world poses from it. A transform stores just its local
// pose, and each world read walks up the parent chain, so nothing cached can go stale, but deep
// chains cost more. SetParent keeps the parent link, the child lists, the world's root list and
// the active state in step with each other.
Vec3 SafeInverse(Vec3 s) {
    // An axis scaled to almost nothing has no usable inverse; 0 keeps the results finite where a
    // division would give infinity.
    auto inv = [](float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object, which includes parent == this, would
    // close a loop and make the chain walks endless.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("cannot make \"" + Path() + "\" a child of its own descendant");
            return;
        }
    }
    if (parent && parent->gameObject->IsTemplate() != gameObject->IsTemplate()) {
        Log::Error("cannot mix template and scene objects in one hierarchy (\"" + Path() + "\")");
        return;
    }
    // The world pose must be read before the links change, as it depends on the old parent.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    World& w = gameObject->GetWorld();
    bool live = gameObject->IsLive();
    // A live object without a parent is listed in the world's roots, so it leaves one list here
    // and enters the other below.
    if (parent_) {
        std::erase(parent_->children_, this);
    } else if (live) {
        std::erase(w.roots_, gameObject);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (live) {
        w.roots_.push_back(gameObject);
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent of scale 4 gives a local scale of 0.5.
        localScale = Vec3::Scale(scale, SafeInverse(ps));
    }
    if (live) {
        // The old state is saved before the refresh, so the tree is activated or deactivated just
        // when the move really changes it. A root counts as having an active parent.
        bool was = gameObject->activeInHierarchy_;
        gameObject->RefreshActiveInHierarchy(parent_ ? parent_->gameObject->activeInHierarchy_ : true);
        if (was && !gameObject->activeInHierarchy_) w.DeactivateTree(gameObject);
        if (!was && gameObject->activeInHierarchy_) w.ActivateTree(gameObject);
    }
}

// Position among the parent's children; a root gives 0 without a search of the root list.
int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// Descends one child name per segment: "Arm/Hand" looks for Arm among the children, then Hand
// under it. The first child of a matching name is taken, with no return to a later namesake if the
// rest of the path fails below it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject->name == seg) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        start = end + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

std::string Transform::Path() const {
    std::string p = gameObject->name;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->gameObject->name + "/" + p;
    return p;
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vec3 p) { localPosition = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation : localRotation; }

// Cancels the parent's rotation from the left, the reverse of Rotation(). Normalizing keeps
// rounding errors from building up in the stored value.
void Transform::SetRotation(Quat q) {
    localRotation = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q;
}

// Multiplies the scales axis by axis and ignores rotations between the levels, so it is
// approximate under rotated, unevenly scaled parents.
Vec3 Transform::LossyScale() const {
    return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale) : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Position() + Rotation().Rotate(Vec3::Scale(LossyScale(), local));
}

// Undoes TransformPoint in reverse order: offset, rotation, then scale. On an axis of zero scale
// the result is 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3::Scale(SafeInverse(LossyScale()), Rotation().Inverse().Rotate(world - Position()));
}

namespace {
struct TransformFields {
    static void Describe(Fields<Transform>& f) {
        f("localPosition", &Transform::localPosition);
        f("localRotation", &Transform::localRotation);
        f("localScale", &Transform::localScale);
    }
};
// The constructor of the static object below registers the type during static initialization,
// before any lookup by name at run time.
struct RegisterTransform {
    RegisterTransform() {
        auto info = std::make_unique<ComponentInfo>();
        info->name = "Transform";
        info->type = typeid(Transform);
        info->create = [] { return std::make_unique<Transform>(); };
        info->self = [](Component* c) -> void* { return static_cast<Transform*>(c); };
        info->ticks = false;  // no per-frame hooks
        info->fixedTicks = false;
        Fields<Transform> f;
        TransformFields::Describe(f);
        info->fields = std::move(f.list);
        ComponentRegistry::Get().Add(std::move(info));
    }
} registerTransform;
}  // namespace

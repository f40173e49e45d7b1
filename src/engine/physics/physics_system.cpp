// The physics system: Box2D bodies for the physics components, transform sync
// around each fixed step, and trigger-enter dispatch once the step is over.
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/layers.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
// The comma expression runs the registration while the constant is initialised and leaves true as
// its value. The lambda hands the world a newly built system on each call.
const bool kRegistered =
    (World::RegisterSystem(100, [] { return std::make_unique<PhysicsSystem2D>(); }), true);

constexpr float kMinExtent = 0.001f;  // smallest collider size or radius, world units

// Kinematic and Static map to their Box2D counterparts; Dynamic and any value outside the enum end
// up as a dynamic body.
b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// A world position the simulation can hold (z is not simulated).
bool InWorld(Vec3 p) {
    return PhysicsSystem2D::InRange(p.XY(), PhysicsSystem2D::kMaxCoordinate);
}

std::string Text(Vec3 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The number of ancestors: 0 for a root object, 1 for its direct child. PostStep sorts by it so
// that parents are written before their children.
int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->Parent(); p; p = p->Parent()) ++d;
    return d;
}

// Whether the object or one of its ancestors is about to be removed.
bool Leaving(const Component& c) {
    // The component's own state is tested first. The walk then starts at its own object and goes
    // up to the root, looking at each object's own destroyed mark, so a marked ancestor is found
    // even while the child itself bears no mark.
    if (c.IsDestroyed() || !c.IsActiveAndEnabled()) return true;
    for (const Transform* t = c.transform; t; t = t->Parent())
        if (t->gameObject->IsDestroyed()) return true;
    return false;
}

// Convex hull (counter-clockwise) of the points, nearly coincident ones merged.
std::vector<b2Vec2> Hull(std::vector<b2Vec2> pts) {
    // This is the distance within which b2PolygonShape::Set merges points as well. Merging here
    // first means the corner count that BuildShape checks is the one Box2D will work with.
    const float weld = 0.5f * b2_linearSlop;
    std::vector<b2Vec2> unique;
    // The first point of a close group stays and later ones are dropped. Each point is compared
    // with all the kept ones, which is quadratic but fine for short outlines.
    for (const b2Vec2& p : pts) {
        bool dup = false;
        for (const b2Vec2& q : unique)
            if (b2DistanceSquared(p, q) < weld * weld) dup = true;
        if (!dup) unique.push_back(p);
    }
    // The two sweeps below need the points ordered by x, with ties broken by y.
    std::sort(unique.begin(), unique.end(), [](const b2Vec2& a, const b2Vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    if (unique.size() < 3) return unique;
    // Positive when the path o, a, b turns left, zero when the three lie on one line.
    auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); };
    std::vector<b2Vec2> h(2 * unique.size());
    std::size_t k = 0;
    // The lower chain, from left to right. A kept point is popped when the next one does not turn
    // left at it, so points along a straight edge go too: with (0,0), (1,0), (2,0) the cross
    // product is 0 and (1,0) is dropped.
    for (const b2Vec2& p : unique) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    // The upper chain, from right to left. The bound t keeps the pops from eating into the
    // finished lower chain. The rightmost point is skipped because it already ends that chain.
    for (std::size_t i = unique.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], unique[i - 1]) <= 0) --k;
        h[k++] = unique[i - 1];
    }
    // The second sweep ends on the starting point again, so the last entry is cut. Points that all
    // lie on one line come out as two corners, which the caller refuses for having fewer than
    // three.
    h.resize(k - 1);
    return h;
}

// The shoelace sum: positive for a counter-clockwise outline, 0 for fewer than three points. For
// the unit square from (0,0) the cross products are 0, 1, 1 and 0, and half their sum is 1.
float Area(const std::vector<b2Vec2>& h) {
    float a = 0;
    for (std::size_t i = 0; i < h.size(); ++i) a += b2Cross(h[i], h[(i + 1) % h.size()]);
    return 0.5f * a;
}

// The component as a collider, or none: the collider kinds are final, so
// their types tell them apart at far less than a cast's cost.
Collider2D* AsCollider(Component* c) {
    if (Collider2D* b = GameObject::As<BoxCollider2D>(c)) return b;
    if (Collider2D* r = GameObject::As<CircleCollider2D>(c)) return r;
    return GameObject::As<PolygonCollider2D>(c);
}

std::string Describe(const Collider2D& c) {
    return std::string(c.TypeName()) + " on \"" + c.transform->Path() + "\"";
}

// The fixture's filter carries the layer its collider collides as, in place of
// Box2D's category bits: this system is the contact filter, and reads the
// layers there without a look-up of the two colliders.
b2Filter LayerFilter(int layer) {
    // The mask and group stay at Box2D's defaults, as ShouldCollide does not read them. InRange
    // makes the stored number usable as an array index without a further check.
    b2Filter f;
    f.categoryBits = static_cast<std::uint16_t>(physics_layers::InRange(layer));
    return f;
}

// The result is a layer number and not a bit mask: layer 5 is stored as 5, not as 1 << 5.
int LayerOf(const b2Fixture* f) {
    return f->GetFilterData().categoryBits;
}
}  // namespace

// As listener and filter, this object gets BeginContact and ShouldCollide called from inside
// world_->Step. Reading the generation here means the first PreStep refilters only if the matrix
// has changed since then or rules have asked for it.
PhysicsSystem2D::PhysicsSystem2D() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    world_->SetContactListener(this);
    world_->SetContactFilter(this);
    layerGeneration_ = physics_layers::Generation();
    bodies_.reserve(256);
    contacts_.reserve(256);
    dispatching_.reserve(256);
    meeting_.reserve(256);
}

PhysicsSystem2D::~PhysicsSystem2D() {
    // Components still registered (a world torn down without their hooks) must
    // not reach a freed simulation.
    for (auto& r : bodies_)
        if (r.rb) r.rb->body_ = nullptr, r.rb->sys_ = nullptr;
    for (Collider2D* c : colliders_)
        c->fixture_ = nullptr, c->ownBody_ = nullptr, c->sys_ = nullptr;
    for (WheelJoint2D* j : joints_) j->joint_ = nullptr, j->sys_ = nullptr;
    for (LayerCollisionRules* r : rules_) r->sys_ = nullptr;
}

// ------------------------------------------------------------------ bodies

b2Body* PhysicsSystem2D::MakeBody(Transform* t, Rigidbody2D* rb, b2BodyType type) {
    Vec3 p = t->Position();
    Quat q = t->Rotation();
    // Only the position falls back to the origin; the rotation is still taken from the transform.
    if (!InWorld(p)) {
        Log::Error("the body of \"" + t->Path() + "\" is at " + Text(p) +
                   ", not finite or out of the physics world's range; it starts at the origin");
        p = {};
    }
    b2BodyDef def;
    def.type = type;
    def.position = {p.x, p.y};
    def.angle = q.ZAngle() * kDeg2Rad;
    // The body carries the index of its record in bodies_. The size before the push_back below is
    // that index, and DropBody updates it when a record moves.
    def.userData.pointer = bodies_.size();
    BodyRecord r;
    // Without a rigid body the record's rb stays null. PreStep then applies no settings to it and
    // PostStep does not write its transform; this is the case of a static body made for a lone
    // collider.
    if (rb) {
        def.gravityScale = rb->gravityScale;
        def.linearDamping = std::max(0.0f, rb->drag);
        def.angularDamping = std::max(0.0f, rb->angularDrag);
        def.fixedRotation = rb->fixedRotation;
        // Velocities asked for before the body existed start it off. AddBody clears them after
        // this call so they are not used twice.
        def.linearVelocity = {rb->pendingVelocity_.x, rb->pendingVelocity_.y};
        def.angularVelocity = rb->pendingAngularVelocity_ * kDeg2Rad;
        // The record keeps the values as given, not as clamped for Box2D, so that ApplySettings
        // compares like with like. A drag of -1 is remembered as -1 although the body got 0.
        r.type = rb->bodyType;
        r.mass = rb->mass;
        r.gravityScale = rb->gravityScale;
        r.drag = rb->drag;
        r.angularDrag = rb->angularDrag;
        r.fixedRotation = rb->fixedRotation;
    }
    b2Body* body = world_->CreateBody(&def);
    r.body = body;
    r.transform = t;
    r.rb = rb;
    // This is the transform's own position, even if the body was put at the origin instead.
    // PreStep compares against it, so the gap between the two is not mistaken for a move of the
    // object.
    r.lastPos = t->Position();
    r.lastRot = q;
    r.depth = Depth(t);
    bodies_.push_back(r);
    writeOrderDirty_ = true;
    return body;
}

// Removal swaps the last record into the gap, so it takes constant time but changes an index. With
// three bodies, dropping index 0 moves record 2 there and sets its body's user data to 0. The
// write order holds indices and must be rebuilt. Destroying the body also destroys its fixtures
// and joints, so callers must clear their own pointers to those.
void PhysicsSystem2D::DropBody(b2Body* body) {
    std::size_t i = body->GetUserData().pointer;
    if (i != bodies_.size() - 1) {
        bodies_[i] = bodies_.back();
        bodies_[i].body->GetUserData().pointer = i;
    }
    bodies_.pop_back();
    writeOrderDirty_ = true;
    world_->DestroyBody(body);
}

// Gives a dynamic body the mass set on its component while keeping the distribution that its
// fixtures produce. They have density 1, so a 2 by 1 box weighs 2; with a mass of 5, the inertia
// is multiplied by 2.5. A mass that is not positive and finite counts as 1. Call it after anything
// that makes Box2D recompute the mass.
void PhysicsSystem2D::UpdateMass(Rigidbody2D& rb) {
    b2Body* b = rb.body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    // Recomputes mass and inertia from the present fixtures. Without it the scaling below would
    // start from the values of an earlier SetMassData.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float m = rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f;
    if (md.mass > 0) {
        md.I *= m / md.mass;
    } else {
        // The fixtures give no mass to scale, so the centre goes to the body's origin and the
        // inertia is a made-up but usable one.
        md.center = {0, 0};
        md.I = m / 6.0f;  // a unit square's
    }
    md.mass = m;
    b->SetMassData(&md);
}

// Makes the body, moves the colliders it should own onto it, settles the mass, then hands over
// forces stored while there was no body. body_ has to be set before the colliders are moved,
// because Attach uses a rigid body only once it has one. A second call does nothing.
void PhysicsSystem2D::AddBody(Rigidbody2D& rb) {
    if (rb.body_) return;
    if (!(rb.mass > 0) || !std::isfinite(rb.mass))
        Log::Error("Rigidbody2D on \"" + rb.transform->Path() + "\": mass must be positive (got " +
                   std::to_string(rb.mass) + "); using 1");
    rb.body_ = MakeBody(rb.transform, &rb, ToBox2D(rb.bodyType));
    rb.pendingVelocity_ = {};
    rb.pendingAngularVelocity_ = 0;
    // Colliders below that waited for this body or stood static move onto it
    // (walked in place: a fresh copy makes its bodies before its colliders,
    // and finds none).
    auto rehome = [&](auto& self, const GameObject* o) -> void {
        if (!o->ActiveInHierarchy()) return;
        for (const auto& comp : o->Components()) {
            Collider2D* c = AsCollider(comp.get());
            // FindRigidbody gives the nearest enabled rigid body, so colliders under a nested one
            // are left to it. Colliders not registered with this system are skipped as well.
            if (!c || c->sys_ != this || FindRigidbody(*c) != &rb) continue;
            if (c->fixture_ && c->fixture_->GetBody() == rb.body_) continue;
            Detach(*c);
            Attach(*c);
        }
        for (const Transform* t : o->transform->Children()) self(self, t->gameObject);
    };
    rehome(rehome, rb.gameObject);
    // Needed even though Attach updates the mass, since a body without any colliders would
    // otherwise not get the component's value.
    UpdateMass(rb);
    if (rb.pendingForce_.x != 0 || rb.pendingForce_.y != 0)
        rb.body_->ApplyForceToCenter({rb.pendingForce_.x, rb.pendingForce_.y}, true);
    if (rb.pendingTorque_ != 0) rb.body_->ApplyTorque(rb.pendingTorque_, true);
    rb.pendingForce_ = {};
    rb.pendingTorque_ = 0;
    // Joints that were waiting for this body are tried again in the next PreStep.
    pendingJoints_ = true;
}

// Cuts every link into the body before it is destroyed, as Box2D takes its fixtures and joints
// along with it. Colliders are marked pending and joints flagged for another try, so both find a
// new home in the next PreStep if they are still registered.
void PhysicsSystem2D::RemoveBody(Rigidbody2D& rb) {
    b2Body* b = rb.body_;
    if (!b) return;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        if (Collider2D* c = Lookup(f->GetUserData().pointer)) {
            // Contacts already queued with this handle will now resolve to null in
            // DispatchTriggers.
            FreeHandle(c->handle_);
            c->fixture_ = nullptr;
            c->attached_.reset();
            c->pending_ = true;  // re-homed before the next step if it stays
            pendingColliders_ = true;
        }
    }
    for (b2JointEdge* e = b->GetJointList(); e; e = e->next) {
        std::size_t i = e->joint->GetUserData().pointer;
        // The index from the user data is trusted only if the joint found there still points at
        // this Box2D joint.
        if (i < joints_.size() && joints_[i]->joint_ == e->joint) {
            joints_[i]->joint_ = nullptr;
            pendingJoints_ = true;
        }
    }
    DropBody(b);
    rb.body_ = nullptr;
    // A move or turn requested for this body must not be replayed on one made later.
    rb.hasMove_ = rb.hasTurn_ = false;
}

// Finds edits to the component's fields by comparing them with the record's copies, so plain
// assignment to a field is enough to change the body. The record must have a rigid body. The
// nested assignments store the raw value and pass the clamped one to Box2D.
void PhysicsSystem2D::ApplySettings(BodyRecord& r) {
    Rigidbody2D& rb = *r.rb;
    b2Body* b = r.body;
    bool massDirty = false;
    if (rb.bodyType != r.type) {
        r.type = rb.bodyType;
        b->SetType(ToBox2D(rb.bodyType));
        writeOrderDirty_ = true;
        // SetType recomputes the mass from the fixtures, which discards the component's mass, so
        // UpdateMass has to follow. SetFixedRotation below does the same.
        massDirty = true;
    }
    if (rb.gravityScale != r.gravityScale) b->SetGravityScale(r.gravityScale = rb.gravityScale);
    if (rb.drag != r.drag) b->SetLinearDamping(std::max(0.0f, r.drag = rb.drag));
    if (rb.angularDrag != r.angularDrag)
        b->SetAngularDamping(std::max(0.0f, r.angularDrag = rb.angularDrag));
    if (rb.fixedRotation != r.fixedRotation) {
        b->SetFixedRotation(r.fixedRotation = rb.fixedRotation);
        massDirty = true;
    }
    if (rb.mass != r.mass) {
        if (!(rb.mass > 0) || !std::isfinite(rb.mass))
            Log::Error("Rigidbody2D on \"" + rb.transform->Path() +
                       "\": mass must be positive (got " + std::to_string(rb.mass) + "); using 1");
        r.mass = rb.mass;
        massDirty = true;
    }
    if (massDirty) UpdateMass(rb);
}

// --------------------------------------------------------------- colliders

Rigidbody2D* PhysicsSystem2D::FindRigidbody(const Collider2D& c) {
    // The search starts on the collider's own object and the nearest enabled rigid body wins,
    // whether or not its Box2D body has been made yet. With none, the collider gets a static body
    // of its own.
    for (Transform* t = c.transform; t; t = t->Parent())
        if (auto* rb = t->gameObject->GetComponent<Rigidbody2D>(); rb && rb->Enabled()) return rb;
    return nullptr;
}

// A handle holds the slot index in its low 32 bits and the slot's generation in the high 32: slot
// 5 at generation 2 gives 0x0000000200000005. Fixtures carry this instead of a pointer, so a
// contact that outlives its fixture can be recognised.
std::uint64_t PhysicsSystem2D::NewHandle(Collider2D& c) {
    std::uint32_t i;
    if (!freeSlots_.empty()) {
        i = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        i = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[i].collider = &c;
    return (static_cast<std::uint64_t>(slots_[i].generation) << 32) | i;
}

// Raising the generation makes all earlier handles to the slot stale before it is reused. A stale
// or out-of-range handle is ignored, so freeing the same one twice does not put the slot on the
// free list twice.
void PhysicsSystem2D::FreeHandle(std::uint64_t h) {
    const auto i = static_cast<std::uint32_t>(h & 0xffffffffu);
    const auto gen = static_cast<std::uint32_t>(h >> 32);
    if (i >= slots_.size() || slots_[i].generation != gen) return;
    slots_[i].collider = nullptr;
    ++slots_[i].generation;
    // When the counter wraps around it continues at 1 and skips 0.
    if (slots_[i].generation == 0) slots_[i].generation = 1;
    freeSlots_.push_back(i);
}

// Gives null once the slot has been freed, even if another collider has taken it since, because
// the generations then differ.
Collider2D* PhysicsSystem2D::Lookup(std::uint64_t h) const {
    const auto i = static_cast<std::uint32_t>(h & 0xffffffffu);
    const auto gen = static_cast<std::uint32_t>(h >> 32);
    if (i >= slots_.size() || slots_[i].generation != gen) return nullptr;
    return slots_[i].collider;
}

// Fills one of the caller's two shapes and points shape at it; that storage must live until the
// fixture is made. On false the reason has been logged for the checks that failed and nothing was
// added to the world. A null body means the collider will get its own.
bool PhysicsSystem2D::BuildShape(Collider2D& c, b2Body* body, b2PolygonShape& poly,
                                 b2CircleShape& circle, b2Shape*& shape) {
    // Collider-local points go through the object's transform (scale included)
    // into the body's frame.
    b2Transform xf;
    if (body) {
        xf = body->GetTransform();
    } else {
        // The frame has to match the one MakeBody will give the collider's own body, so it uses
        // the same position and z angle.
        Vec3 p = c.transform->Position();
        if (!InWorld(p)) {
            Log::Error(Describe(c) + ": position " + Text(p) +
                       " is not finite or out of the physics world's range; collider left out");
            return false;
        }
        xf.Set({p.x, p.y}, c.transform->Rotation().ZAngle() * kDeg2Rad);
    }
    // A point of the outline in the body's frame; false when it (after the
    // object's position and scale) is beyond what the simulation holds.
    auto toBody = [&](Vec2 local, b2Vec2& out) {
        // For an unrotated object at (10, 0) with scale 2, the local corner (0.5, 0.5) is at (11,
        // 1) in the world and at (1, 1) in the frame of a body standing at the object's position.
        Vec3 w = c.transform->TransformPoint({local.x, local.y, 0});
        out = b2MulT(xf, b2Vec2(w.x, w.y));
        // Both frames are checked, because a point within range of the world's origin can still be
        // farther than that from a body on the opposite side.
        return InWorld(w) && PhysicsSystem2D::InRange(Vec2{out.x, out.y}, PhysicsSystem2D::kMaxCoordinate);
    };
    // Shared by polygon colliders and by boxes that miss the short way; what names the offending
    // data in the messages.
    auto polygon = [&](const std::vector<Vec2>& local, const char* what) {
        std::vector<b2Vec2> pts;
        for (Vec2 p : local) {
            b2Vec2 q;
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                Log::Error(Describe(c) + ": " + what +
                           " are not finite; collider left out of the physics world");
                return false;
            }
            if (!toBody(p, q)) {
                Log::Error(Describe(c) + ": " + what +
                           " reach beyond the physics world's range after the object's position and scale;"
                           " collider left out");
                return false;
            }
            pts.push_back(q);
        }
        std::vector<b2Vec2> h = Hull(std::move(pts));
        // The area must be at least 0.001 squared, or 0.000001 square units, after scaling. Hull
        // returns its points counter-clockwise, so the area is not negative here.
        if (h.size() < 3 || Area(h) < kMinExtent * kMinExtent) {
            Log::Error(Describe(c) + ": " + what +
                       " enclose no area (after scaling); collider left out of the physics world");
            return false;
        }
        // The hull's corners are counted, not the given points: an outline of many points passes
        // if enough of them lie inside or along its edges. It also means that a concave outline
        // collides as its convex hull. The test comes before Set, which asserts on the count.
        if (h.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
            Log::Error(Describe(c) + ": the outline has " + std::to_string(h.size()) +
                       " corners, at most " + std::to_string(b2_maxPolygonVertices) +
                       " are supported; collider left out");
            return false;
        }
        poly.Set(h.data(), static_cast<int32>(h.size()));
        shape = &poly;
        return true;
    };
    switch (c.shape_) {
        case Collider2D::Shape::Box: {
            auto& box = static_cast<BoxCollider2D&>(c);
            Vec2 h = box.size * 0.5f, o = box.offset;
            const Vec2 corners[4] = {{o.x - h.x, o.y - h.y},
                                     {o.x + h.x, o.y - h.y},
                                     {o.x + h.x, o.y + h.y},
                                     {o.x - h.x, o.y + h.y}};
            // A box stays a parallelogram through any transform: with finite
            // corners in range and sides longer than Box2D welds, its four
            // corners are its outline, in turn (reversed when mirrored), and
            // need no hull of their own. Anything else takes the general road.
            b2Vec2 q[4];
            bool fits = std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(o.x) &&
                        std::isfinite(o.y);
            // Stops at the first corner that does not fit. Nothing is logged here, since polygon()
            // repeats the checks and reports the cause.
            for (int i = 0; fits && i < 4; ++i) fits = toBody(corners[i], q[i]);
            const float weld = 0.5f * b2_linearSlop;
            // Opposite sides are equally long, so two adjacent ones are enough to test. Each must
            // be longer than twice the weld distance, which is b2_linearSlop.
            if (fits && b2DistanceSquared(q[0], q[1]) > 4 * weld * weld &&
                b2DistanceSquared(q[1], q[2]) > 4 * weld * weld) {
                // The cross product of two adjacent sides is the signed area. A unit box mirrored
                // in x has sides (-1, 0) and (0, 1), which gives -1; swapping corners 1 and 3 then
                // makes the order counter-clockwise again.
                const float area = b2Cross(q[1] - q[0], q[2] - q[1]);
                if (std::fabs(area) >= kMinExtent * kMinExtent) {
                    if (area < 0) std::swap(q[1], q[3]);
                    poly.Set(q, 4);
                    shape = &poly;
                    return true;
                }
            }
            return polygon({corners[0], corners[1], corners[2], corners[3]}, "size and offset");
        }
        case Collider2D::Shape::Polygon: {
            auto& pc = static_cast<PolygonCollider2D&>(c);
            std::vector<Vec2> pts;
            // The offset is added in local space, so the object's rotation and scale act on it
            // too.
            for (Vec2 p : pc.points) pts.push_back(p + pc.offset);
            if (pts.size() < 3) {
                Log::Error(Describe(c) + ": needs at least 3 points (got " +
                           std::to_string(pts.size()) +
                           "); collider left out of the physics world");
                return false;
            }
            return polygon(pts, "points");
        }
        case Collider2D::Shape::Circle: {
            auto& cc = static_cast<CircleCollider2D&>(c);
            Vec3 s = c.transform->LossyScale();
            // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5
            // with scale (2, -3) becomes 1.5.
            float r = cc.radius * std::max(std::fabs(s.x), std::fabs(s.y));
            // Written as negated comparisons so that a NaN radius fails them as well.
            if (!(r >= kMinExtent) || !(r <= PhysicsSystem2D::kMaxCoordinate) || !std::isfinite(c.offset.x) ||
                !std::isfinite(c.offset.y)) {
                Log::Error(Describe(c) + ": radius must be positive and at most " +
                           std::to_string(PhysicsSystem2D::kMaxCoordinate) + " after scaling (got " +
                           std::to_string(r) + "); collider left out of the physics world");
                return false;
            }
            if (!toBody(c.offset, circle.m_p)) {
                Log::Error(Describe(c) + ": the centre lies beyond the physics world's range after the "
                           "object's position and scale; collider left out");
                return false;
            }
            circle.m_radius = r;
            shape = &circle;
            return true;
        }
    }
    return false;
}

// Attach calls this before the shape is built, so even a refused collider counts as tried with
// these values, and SyncCollider tries again when they differ. A new geometry field has to be
// added both here and in GeometryChanged.
void PhysicsSystem2D::RememberGeometry(Collider2D& c) {
    c.appliedOffset_ = c.offset;
    switch (c.shape_) {
        case Collider2D::Shape::Box:
            static_cast<BoxCollider2D&>(c).appliedSize_ = static_cast<BoxCollider2D&>(c).size;
            break;
        case Collider2D::Shape::Circle:
            static_cast<CircleCollider2D&>(c).appliedRadius_ =
                static_cast<CircleCollider2D&>(c).radius;
            break;
        case Collider2D::Shape::Polygon:
            static_cast<PolygonCollider2D&>(c).appliedPoints_ =
                static_cast<PolygonCollider2D&>(c).points;
            break;
    }
}

bool PhysicsSystem2D::GeometryChanged(const Collider2D& c) {
    if (!(c.offset == c.appliedOffset_)) return true;
    switch (c.shape_) {
        case Collider2D::Shape::Box: {
            auto& b = static_cast<const BoxCollider2D&>(c);
            return !(b.size == b.appliedSize_);
        }
        case Collider2D::Shape::Circle: {
            auto& cc = static_cast<const CircleCollider2D&>(c);
            return cc.radius != cc.appliedRadius_;
        }
        case Collider2D::Shape::Polygon: {
            auto& p = static_cast<const PolygonCollider2D&>(c);
            return p.points != p.appliedPoints_;
        }
    }
    return false;
}

// Puts the collider on its rigid body, or on a static body of its own if it has none. Three
// results leave it without a fixture or keep it as it is: it already has one, it waits as pending
// for a body not made yet, or its shape was refused.
void PhysicsSystem2D::Attach(Collider2D& c, bool mayWait) {
    if (c.fixture_) return;
    c.pending_ = false;
    Rigidbody2D* rb = FindRigidbody(c);
    if (rb && !rb->body_) {
        // Its rigid body is enabled but not made yet (later on the object): wait for it.
        if (mayWait && rb->gameObject->ActiveInHierarchy()) {
            c.pending_ = true;
            pendingColliders_ = true;
            return;
        }
        // No more waiting: the collider stands on a static body for now, and AddBody moves it over
        // if the rigid body is made later.
        rb = nullptr;
    }
    RememberGeometry(c);
    b2Body* body = rb ? rb->body_ : nullptr;
    b2PolygonShape poly;
    b2CircleShape circle;
    b2Shape* shape = nullptr;
    // The shape is built before the body, so a refused collider leaves no empty body behind in the
    // world.
    if (!BuildShape(c, body, poly, circle, shape)) return;
    if (!body) {
        body = MakeBody(c.transform, nullptr, b2_staticBody);
        c.ownBody_ = body;
    }
    if (c.gameObject->layer < 0 || c.gameObject->layer >= Physics2D::kLayerCount)
        Log::Error(Describe(c) + ": layer " + std::to_string(c.gameObject->layer) +
                   " is outside 0.." + std::to_string(Physics2D::kLayerCount - 1) +
                   "; it collides as layer 0");
    b2FixtureDef def;
    def.shape = shape;
    // With equal density everywhere, each fixture weighs in by its area; UpdateMass then scales
    // the total to the component's mass.
    def.density = 1;
    def.friction = std::max(0.0f, c.friction);
    def.restitution = std::max(0.0f, c.bounciness);
    def.isSensor = c.isTrigger;
    def.filter = LayerFilter(c.gameObject->layer);
    // The handle must exist before CreateFixture, because the definition takes it along as user
    // data.
    c.handle_ = NewHandle(c);
    def.userData.pointer = c.handle_;
    c.appliedLayer_ = c.gameObject->layer;
    c.appliedTrigger_ = c.isTrigger;
    c.appliedFriction_ = c.friction;
    c.appliedBounciness_ = c.bounciness;
    c.fixture_ = body->CreateFixture(&def);
    c.attached_ = rb;
    // Adding a fixture with density makes Box2D recompute the body's mass, so the component's
    // value is put back.
    if (rb) UpdateMass(*rb);
}

// Clearing pending first also stops a collider that was still waiting from being attached later.
// Freeing the handle drops its queued contacts. A body of its own goes as a whole, fixture
// included; on a shared body only the fixture goes, and the rigid body's mass is settled again for
// those that remain.
void PhysicsSystem2D::Detach(Collider2D& c) {
    c.pending_ = false;
    if (!c.fixture_) return;
    FreeHandle(c.handle_);
    if (c.ownBody_) {
        DropBody(c.ownBody_);
        c.ownBody_ = nullptr;
    } else {
        b2Body* body = c.fixture_->GetBody();
        body->DestroyFixture(c.fixture_);
        if (Rigidbody2D* rb = bodies_[body->GetUserData().pointer].rb) UpdateMass(*rb);
    }
    c.fixture_ = nullptr;
    c.attached_.reset();
}

// The collider is listed before it is attached, so PreStep can find it again even if it has to
// wait or its shape is refused. slot_ is its index in the list.
void PhysicsSystem2D::AddCollider(Collider2D& c) {
    c.slot_ = static_cast<std::uint32_t>(colliders_.size());
    colliders_.push_back(&c);
    Attach(c);
}

void PhysicsSystem2D::RemoveCollider(Collider2D& c) {
    Detach(c);
    // The last collider fills the gap and learns its new index. The identity test leaves the list
    // alone if this collider is not at its slot.
    std::uint32_t i = c.slot_;
    if (i < colliders_.size() && colliders_[i] == &c) {
        colliders_[i] = colliders_.back();
        colliders_[i]->slot_ = i;
        colliders_.pop_back();
    }
}

// Carries edits to the collider's fields over to its fixture. A change of geometry needs a new
// fixture, which takes up all the other fields too, so nothing more is left to compare after it.
// The rest is changed in place.
void PhysicsSystem2D::SyncCollider(Collider2D& c) {
    if (!c.fixture_) {
        // Left out for bad data: try again once the data changes.
        if (!c.pending_ && GeometryChanged(c)) Attach(c);
        return;
    }
    if (GeometryChanged(c)) {
        Detach(c);
        Attach(c);
        return;
    }
    if (c.isTrigger != c.appliedTrigger_) c.fixture_->SetSensor(c.appliedTrigger_ = c.isTrigger);
    if (c.friction != c.appliedFriction_)
        c.fixture_->SetFriction(std::max(0.0f, c.appliedFriction_ = c.friction));
    if (c.bounciness != c.appliedBounciness_)
        c.fixture_->SetRestitution(std::max(0.0f, c.appliedBounciness_ = c.bounciness));
    if (c.gameObject->layer != c.appliedLayer_) {
        c.appliedLayer_ = c.gameObject->layer;
        c.fixture_->SetFilterData(LayerFilter(c.appliedLayer_));  // refilters its contacts
    }
}

// ------------------------------------------------------------------ joints

void PhysicsSystem2D::AddJoint(WheelJoint2D& j) {
    // The slot has to be set before the joint is tried, since TryCreateJoint stores it in the
    // Box2D joint's user data.
    j.slot_ = static_cast<std::uint32_t>(joints_.size());
    joints_.push_back(&j);
    if (!TryCreateJoint(j)) pendingJoints_ = true;
}

void PhysicsSystem2D::RemoveJoint(WheelJoint2D& j) {
    DropJoint(j);
    std::uint32_t i = j.slot_;
    if (i < joints_.size() && joints_[i] == &j) {
        joints_[i] = joints_.back();
        joints_[i]->slot_ = i;
        // RemoveBody finds joints by this index, so the moved joint must be told its new place.
        if (joints_[i]->joint_) joints_[i]->joint_->GetUserData().pointer = i;
        joints_.pop_back();
    }
}

// The first bodies, the angle and the local axis are kept on purpose, so that a joint made again
// between the same bodies gets the frame it had before.
void PhysicsSystem2D::DropJoint(WheelJoint2D& j) {
    if (j.joint_) world_->DestroyJoint(j.joint_);
    j.joint_ = nullptr;
    j.bodyA_.reset();
    j.bodyB_.reset();
}

// Returns true if the joint exists afterwards. False means that it has to wait: a body is missing
// or not made yet, both ends are the same body, or an anchor is out of range. Callers set
// pendingJoints_ so that the next PreStep tries again.
bool PhysicsSystem2D::TryCreateJoint(WheelJoint2D& j) {
    if (j.joint_) return true;
    Rigidbody2D* a = j.AttachedRigidbody();
    Rigidbody2D* b = j.connectedBody.get();
    if (!a || !b || a == b || !a->body_ || !b->body_) return false;
    // Made again between the bodies it was first made between (its object was
    // deactivated and activated, or the car or wheel left and came back): the
    // joint's frame on each body is the one it was first given. Working it out
    // anew from where the bodies stand now would put the wheel's anchor off its
    // centre (the spring had sagged, the wheel had turned) and tilt the axle
    // with the car.
    const bool again = j.firstA_.get() == a && j.firstB_.get() == b;
    Vec3 wa = j.transform->TransformPoint({j.anchor.x, j.anchor.y, 0});
    Vec3 wb;
    // The first time, the connected anchor is worked out from the joint's own anchor and stored in
    // the component; later rebuilds read it from there. With an unrotated, unscaled wheel at (2,
    // -1) and the anchor at (2, -0.5), it becomes (0, 0.5).
    if (j.autoConfigureConnectedAnchor && !again) {
        Vec3 l = b->transform->InverseTransformPoint(wa);
        j.connectedAnchor = {l.x, l.y};
        wb = wa;
    } else {
        wb = b->transform->TransformPoint({j.connectedAnchor.x, j.connectedAnchor.y, 0});
    }
    if (!InWorld(wa) || !InWorld(wb)) {
        // A waiting joint is tried in each step, so the flag keeps the message from repeating
        // until its anchors have been accepted again.
        if (!j.refusedAnchors_)
            Log::Error("WheelJoint2D on \"" + j.transform->Path() + "\": anchors at " + Text(wa) + " and " +
                       Text(wb) + " are not finite or out of the physics world's range; the joint waits");
        j.refusedAnchors_ = true;
        return false;
    }
    j.refusedAnchors_ = false;
    if (!again || j.suspension.angle != j.firstAngle_) {
        j.firstA_ = a;
        j.firstB_ = b;
        j.firstAngle_ = j.suspension.angle;
        // The suspension angle is meant in world space at this moment and is stored relative to
        // the first body, in radians. An angle of 90 degrees on a car tilted by 10 gives an axis
        // at 80 degrees in the car's frame.
        j.localAxis_ = j.suspension.angle * kDeg2Rad - a->body_->GetAngle();
    }
    b2WheelJointDef def;
    def.bodyA = a->body_;
    def.bodyB = b->body_;
    def.collideConnected = j.enableCollision;
    def.localAnchorA = a->body_->GetLocalPoint({wa.x, wa.y});
    def.localAnchorB = b->body_->GetLocalPoint({wb.x, wb.y});
    def.localAxisA = {std::cos(j.localAxis_), std::sin(j.localAxis_)};
    if (j.suspension.frequency > 0) {
        // Turns frequency and damping ratio into a spring for the masses the two bodies have now.
        b2LinearStiffness(def.stiffness, def.damping, j.suspension.frequency,
                          std::max(0.0f, j.suspension.dampingRatio), def.bodyA, def.bodyB);
    } else {
        def.enableLimit = true;  // no spring: the axle is rigid
        def.lowerTranslation = def.upperTranslation = 0;
    }
    def.enableMotor = j.useMotor;
    def.motorSpeed = j.motor.motorSpeed * kDeg2Rad;
    def.maxMotorTorque = std::max(0.0f, j.motor.maxMotorTorque);
    def.userData.pointer = j.slot_;
    j.joint_ = world_->CreateJoint(&def);
    j.bodyA_ = a;
    j.bodyB_ = b;
    j.appliedUseMotor_ = j.useMotor;
    j.appliedMotor_ = j.motor;
    return true;
}

// If either end has changed, the joint is dropped and made anew, as Box2D cannot move a joint to
// other bodies. Otherwise motor edits are applied in place, and both bodies are woken so that they
// act on the new values.
void PhysicsSystem2D::SyncJoint(WheelJoint2D& j) {
    if (!j.joint_) return;
    if (j.connectedBody.get() != j.bodyB_.get() || j.AttachedRigidbody() != j.bodyA_.get()) {
        DropJoint(j);
        if (!TryCreateJoint(j)) pendingJoints_ = true;
        return;
    }
    auto* wj = static_cast<b2WheelJoint*>(j.joint_);
    if (j.useMotor != j.appliedUseMotor_) wj->EnableMotor(j.appliedUseMotor_ = j.useMotor);
    if (!(j.motor == j.appliedMotor_)) {
        j.appliedMotor_ = j.motor;
        wj->SetMotorSpeed(j.motor.motorSpeed * kDeg2Rad);
        wj->SetMaxMotorTorque(std::max(0.0f, j.motor.maxMotorTorque));
        wj->GetBodyA()->SetAwake(true);
        wj->GetBodyB()->SetAwake(true);
    }
}

// ------------------------------------------------------------- layer rules

void PhysicsSystem2D::ReadRules(LayerCollisionRules& r) {
    // The list is remembered as given, invalid pairs included, so that SyncRules compares it with
    // the same thing and does not read it again without a change. applied_ holds the valid pairs,
    // which lets CountRules use them as indices.
    r.given_ = r.ignore;
    r.applied_.clear();
    for (std::size_t i = 0; i < r.ignore.size(); ++i) {
        const LayerPair& p = r.ignore[i];
        if (physics_layers::Valid(p.layerA) && physics_layers::Valid(p.layerB)) {
            r.applied_.push_back(p);
            continue;
        }
        Log::Error(
            "LayerCollisionRules on \"" + r.transform->Path() + "\": ignore[" + std::to_string(i) +
            "]: layers must be in 0.." + std::to_string(Physics2D::kLayerCount - 1) + " (got " +
            std::to_string(p.layerA) + ", " + std::to_string(p.layerB) + "); the pair is left out");
    }
}

// Counts how many rules name each pair, because several components may name the same one. With two
// of them the count is 2, and removing one leaves 1, so the layers stay apart; the bit is cleared
// at 0. The call with -1 must see the same applied_ list as the call with +1 did.
void PhysicsSystem2D::CountRules(const LayerCollisionRules& r, int delta) {
    auto count = [&](int a, int b) {
        std::uint32_t& n = ruleCount_[a][b];
        n = static_cast<std::uint32_t>(static_cast<int>(n) + delta);
        if (n)
            apart_[a] |= 1u << b;
        else
            apart_[a] &= ~(1u << b);
    };
    for (const LayerPair& p : r.applied_) {
        // The table is kept symmetric: the pair (3, 7) sets bit 7 for layer 3 and bit 3 for layer
        // 7. A layer paired with itself is counted once.
        count(p.layerA, p.layerB);
        if (p.layerA != p.layerB) count(p.layerB, p.layerA);
    }
    if (!r.applied_.empty()) refilter_ = true;
}

void PhysicsSystem2D::AddRules(LayerCollisionRules& r) {
    r.slot_ = static_cast<std::uint32_t>(rules_.size());
    rules_.push_back(&r);
    ReadRules(r);
    CountRules(r, +1);
}

void PhysicsSystem2D::RemoveRules(LayerCollisionRules& r) {
    std::uint32_t i = r.slot_;
    if (i >= rules_.size() || rules_[i] != &r) return;
    // The counts are taken back before the list is cleared, as CountRules works from applied_.
    CountRules(r, -1);
    r.applied_.clear();
    rules_[i] = rules_.back();
    rules_[i]->slot_ = i;
    rules_.pop_back();
}

void PhysicsSystem2D::SyncRules() {
    for (LayerCollisionRules* r : rules_) {
        if (r->ignore == r->given_) continue;
        // The old pairs are taken out before ReadRules overwrites applied_, then the new ones are
        // counted in.
        CountRules(*r, -1);
        ReadRules(*r);
        CountRules(*r, +1);
    }
}

bool PhysicsSystem2D::RuledApart(int a, int b) const {
    // The layers come from the caller here, so both are checked before they serve as an index and
    // a shift.
    return physics_layers::Valid(a) && physics_layers::Valid(b) && ((apart_[a] >> b) & 1u);
}

// -------------------------------------------------------------------- step

void PhysicsSystem2D::PreStep() {
    // The order of this method matters. Rules come first because they may ask for a refilter,
    // colliders are attached before joints are tried, and poses are applied last, right before the
    // simulation runs.
    SyncRules();
    if (layerGeneration_ != physics_layers::Generation() || refilter_) {
        // Contacts that exist already keep their old verdict until their fixtures are refiltered,
        // so a change of the matrix or the rules goes to all fixtures.
        layerGeneration_ = physics_layers::Generation();
        refilter_ = false;
        for (Collider2D* c : colliders_)
            if (c->fixture_) c->fixture_->Refilter();
    }
    if (pendingColliders_) {
        pendingColliders_ = false;
        // Passing false ends the wait. This runs before SyncCollider, which leaves pending
        // colliders alone.
        for (std::size_t i = 0; i < colliders_.size(); ++i)
            if (!colliders_[i]->fixture_ && colliders_[i]->pending_) Attach(*colliders_[i], false);
    }
    for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    if (pendingJoints_) {
        // The flag is cleared first, and each joint that still cannot be made sets it again for
        // the next step.
        pendingJoints_ = false;
        for (WheelJoint2D* j : joints_)
            if (!j->joint_ && !TryCreateJoint(*j)) pendingJoints_ = true;
    }
    for (WheelJoint2D* j : joints_) SyncJoint(*j);

    for (BodyRecord& r : bodies_) {
        if (r.rb) ApplySettings(r);
        // A pose set on the transform directly wins over the simulation.
        Vec3 p = r.transform->Position();
        Quat q = r.transform->Rotation();
        // The last pose is the one PostStep read back or this loop saw before, so a difference
        // means something else moved the object. It is recorded before the range check, so a
        // refused pose counts as seen.
        if (!(p == r.lastPos) || !(q == r.lastRot)) {
            r.lastPos = p;
            r.lastRot = q;
            if (InWorld(p)) {
                r.body->SetTransform({p.x, p.y}, q.ZAngle() * kDeg2Rad);
                if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
            } else {
                Log::Error("\"" + r.transform->Path() + "\" was moved to " + Text(p) +
                           ", not finite or out of the physics world's range; its body stays where it was");
            }
        }
        // Requested moves come after the transform's pose and win over it. A part not asked for is
        // taken from the body, so a turn alone keeps the position. The flags are cleared so that a
        // request acts once, and the transform follows in PostStep.
        if (r.rb && (r.rb->hasMove_ || r.rb->hasTurn_)) {
            Rigidbody2D& rb = *r.rb;
            b2Vec2 pos = rb.hasMove_ ? b2Vec2(rb.movePosition_.x, rb.movePosition_.y)
                                     : r.body->GetPosition();
            float ang = rb.hasTurn_ ? rb.moveRotation_ * kDeg2Rad : r.body->GetAngle();
            rb.hasMove_ = rb.hasTurn_ = false;
            r.body->SetTransform(pos, ang);
            if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
        }
    }
}

void PhysicsSystem2D::PostStep() {
    // The order is rebuilt after bodies were added or dropped, as those change the indices it
    // holds. Bodies without a rigid body are left out.
    if (writeOrderDirty_) {
        writeOrderDirty_ = false;
        writeOrder_.clear();
        bool nested = false;
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            if (!bodies_[i].rb) continue;
            writeOrder_.push_back(static_cast<std::uint32_t>(i));
            nested |= bodies_[i].depth > 0;
        }
        // Parents have to be written before their children: moving a parent afterwards would carry
        // along a child that was already placed. With no nested bodies, the order does not matter
        // and the sort is skipped.
        if (nested)
            std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                             [&](std::uint32_t a, std::uint32_t b) {
                                 return bodies_[a].depth < bodies_[b].depth;
                             });
    }
    for (std::uint32_t i : writeOrder_) {
        BodyRecord& r = bodies_[i];
        // Sleeping and static bodies were not moved by the step, so their transforms are left
        // alone.
        if (!r.body->IsAwake() || r.body->GetType() == b2_staticBody) continue;
        const b2Vec2 p = r.body->GetPosition();
        Transform* t = r.transform;
        // The simulation has no z, so the one last seen on the transform is put back.
        t->SetPosition({p.x, p.y, r.lastPos.z});
        t->SetRotation(Quat::EulerZ(r.body->GetAngle() * kRad2Deg));
        // The pose is read back instead of copied from the body, because passing through a
        // parent's transform can round it. PreStep would otherwise take the tiny difference for a
        // move by hand.
        r.lastPos = t->Position();
        r.lastRot = t->Rotation();
    }
}

void PhysicsSystem2D::BeginContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    // Contacts without a trigger are of no interest here. This runs while the Box2D world is
    // locked inside Step, so the pair is queued as handles and handlers run later.
    if (!a->IsSensor() && !b->IsSensor()) return;
    contacts_.push_back({a->GetUserData().pointer, b->GetUserData().pointer});
}

// Asked by Box2D before it makes a contact of two overlapping fixtures, for
// every such pair the broad phase finds: a pair refused here costs no
// contact, so no contact lists grow with it. Every fixture in the world
// belongs to a live collider (one leaving takes its fixture along), and
// carries its layer.
bool PhysicsSystem2D::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    // Either source can keep the pair apart: the rule components through apart_, or the global
    // matrix. LayerFilter has brought both numbers into range, so they are used directly.
    const int la = LayerOf(fa), lb = LayerOf(fb);
    return !((apart_[la] >> lb) & 1u) && !physics_layers::Ignored(la, lb);
}

void PhysicsSystem2D::DispatchTriggers(World& world) {
    if (contacts_.empty()) return;
    // dispatching_ was left empty by the previous call, so contacts_ starts afresh while both
    // vectors keep their capacity.
    std::swap(contacts_, dispatching_);
    // Which contacts are delivered is settled before any handler runs: both
    // sides of every contact that began in this step see it, whatever a
    // handler removes, as a removal takes effect only after the step. An
    // object removed or deactivated before the step (in an earlier step of
    // the frame, say) is gone for its contacts.
    meeting_.clear();
    for (const QueuedContact& k : dispatching_) {
        Collider2D* a = Lookup(k.a);
        Collider2D* b = Lookup(k.b);
        if (!a || !b || Leaving(*a) || Leaving(*b)) continue;
        meeting_.push_back({a, b});
    }
    dispatching_.clear();
    // Colliders are freed only at the end of the frame, so the pointers hold.
    // A side that a handler deactivated (or whose collider it disabled) hears
    // no more, as no hook runs on an inactive object.
    for (auto [a, b] : meeting_) {
        if (a->IsActiveAndEnabled()) world.DispatchTriggerEnter(a->gameObject, *b);
        if (b->IsActiveAndEnabled()) world.DispatchTriggerEnter(b->gameObject, *a);
    }
    meeting_.clear();
}

void PhysicsSystem2D::PhysicsStep(World& world, float step) {
    // Turns away zero, negative and NaN steps alike; nothing is synced or dispatched then.
    if (!(step > 0)) return;
    PreStep();
    world_->Step(step, kVelocityIterations, kPositionIterations);
    PostStep();
    // Dispatch comes after PostStep, so handlers see the transforms as this step left them.
    DispatchTriggers(world);
}

// Returns the first hit in list order, triggers included. Removals reorder the list, so
// overlapping colliders have no fixed priority. The test uses the bodies' poses; a transform moved
// since the last PreStep is not taken into account yet.
Collider2D* PhysicsSystem2D::OverlapPoint(Vec2 p) const {
    for (Collider2D* c : colliders_)
        if (c->fixture_ && c->fixture_->TestPoint({p.x, p.y})) return c;
    return nullptr;
}

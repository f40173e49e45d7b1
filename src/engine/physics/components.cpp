// The physics components: their fields, their hooks into the world's physics
// system, and the Physics2D settings and queries.
#include <array>
#include <cmath>

#include "engine/physics/layers.h"
#include "engine/physics/physics_system.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
// Connects the physics components to the PhysicsSystem2D of their world. Enabling a component adds
// it to that system and disabling removes it; between the two, calls go to the Box2D object when
// there is one, and otherwise rigidbody velocities and forces wait in pending fields. Values are
// checked before they are stored or passed on, and a refused one leaves the old state as it was.
// The Physics2D functions work on the current world instead, except for the layer table, which is
// shared by the whole process.
static Registered<Rigidbody2D> regRigidbody("Rigidbody2D");
static Registered<BoxCollider2D> regBox("BoxCollider2D");
static Registered<CircleCollider2D> regCircle("CircleCollider2D");
static Registered<PolygonCollider2D> regPolygon("PolygonCollider2D");
static Registered<WheelJoint2D> regWheel("WheelJoint2D");
static Registered<LayerCollisionRules> regLayerRules("LayerCollisionRules");

// Rejects NaN and infinity but sets no bound on size; the point queries use it, while values for
// the simulation go through CheckValue.
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A value for the simulation: finite and within `limit`, or refused with an error.
bool CheckValue(const Component& c, const char* what, Vec2 v,
                float limit = PhysicsSystem2D::kMaxMagnitude) {
    // `limit` is a parameter because positions have a bound of their own: MovePosition passes
    // kMaxCoordinate.
    if (PhysicsSystem2D::InRange(v, limit)) return true;
    Log::Error(std::string(c.TypeName()) + " on \"" + c.transform->Path() + "\": " + what + " (" +
               std::to_string(v.x) + ", " + std::to_string(v.y) + ") is not finite or beyond " +
               std::to_string(limit) + "; ignored");
    return false;
}

bool CheckValue(const Component& c, const char* what, float v) {
    if (PhysicsSystem2D::InRange(v, PhysicsSystem2D::kMaxMagnitude)) return true;
    Log::Error(std::string(c.TypeName()) + " on \"" + c.transform->Path() + "\": " + what + " " +
               std::to_string(v) + " is not finite or beyond " +
               std::to_string(PhysicsSystem2D::kMaxMagnitude) + "; ignored");
    return false;
}

// The component's own world, which need not be the current one. Null when that world has no
// physics system, so the hooks test the result.
PhysicsSystem2D* SystemOf(const Component& c) {
    return c.GetWorld().GetSystem<PhysicsSystem2D>();
}

// For the free functions, which have no component to start from. Null without a current world or
// without physics in it.
PhysicsSystem2D* CurrentSystem() {
    World* w = World::Current();
    return w ? w->GetSystem<PhysicsSystem2D>() : nullptr;
}

// ignore[a] has bit b set when layers a and b pass through each other.
std::array<std::uint32_t, Physics2D::kLayerCount> g_ignore{};
// Goes up with every accepted change to g_ignore, so that a reader who kept an earlier number can
// tell that the table may have changed.
std::uint64_t g_generation = 1;

using physics_layers::Valid;
}  // namespace

// ------------------------------------------------------------------ layers

namespace physics_layers {
bool Ignored(int a, int b) {
    return (g_ignore[InRange(a)] >> InRange(b)) & 1u;
}
std::uint64_t Generation() {
    return g_generation;
}
}  // namespace physics_layers

namespace Physics2D {
void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!Valid(a) || !Valid(b)) {
        Log::Error("IgnoreLayerCollision: layers must be in 0.." + std::to_string(kLayerCount - 1) +
                   " (got " + std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    // Both directions are written, so the table stays symmetric and the order of the arguments
    // does not matter. For layers 3 and 5, entry 3 gets bit 5 (value 32) and entry 5 gets bit 3
    // (value 8).
    const std::uint32_t ba = 1u << a, bb = 1u << b;
    if (ignore) {
        g_ignore[a] |= bb;
        g_ignore[b] |= ba;
    } else {
        g_ignore[a] &= ~bb;
        g_ignore[b] &= ~ba;
    }
    // Counted even when the bits were already as asked; a refused call returns before this.
    ++g_generation;
}

bool GetIgnoreLayerCollision(int a, int b) {
    if (!Valid(a) || !Valid(b)) return false;
    const PhysicsSystem2D* s = CurrentSystem();
    // Two sources can keep layers apart: the process-wide table and the current world's rules.
    // Clearing a pair with IgnoreLayerCollision therefore still gives true here while a rule names
    // it.
    return physics_layers::Ignored(a, b) || (s && s->RuledApart(a, b));
}

// Clears the process-wide table only; rules added by LayerCollisionRules components stay in force.
void ResetLayerCollisions() {
    g_ignore.fill(0);
    ++g_generation;
}

void SetGravity(Vec2 g) {
    if (!PhysicsSystem2D::InRange(g, PhysicsSystem2D::kMaxMagnitude)) {
        Log::Error("Physics2D::SetGravity: gravity is not finite or absurd; ignored");
        return;
    }
    // Gravity belongs to the system, not to this namespace: without a current one the value is not
    // kept for later.
    if (PhysicsSystem2D* s = CurrentSystem()) s->SetGravity(g);
}

Vec2 Gravity() {
    PhysicsSystem2D* s = CurrentSystem();
    // With no system to ask, the answer is a fixed default, whatever SetGravity was given before.
    return s ? s->Gravity() : Vec2{0, -9.81f};
}

Collider2D* OverlapPoint(Vec2 point) {
    PhysicsSystem2D* s = CurrentSystem();
    return s && Finite(point) ? s->OverlapPoint(point) : nullptr;
}
}  // namespace Physics2D

// ------------------------------------------------------------- Rigidbody2D

void Rigidbody2D::Describe(Fields<Rigidbody2D>& f) {
    f("bodyType", &Rigidbody2D::bodyType);
    f("mass", &Rigidbody2D::mass);
    f("gravityScale", &Rigidbody2D::gravityScale);
    f("drag", &Rigidbody2D::drag);
    f("angularDrag", &Rigidbody2D::angularDrag);
    f("fixedRotation", &Rigidbody2D::fixedRotation);
}

// The system is remembered so that OnDisable removes the body from the same one it was added to.
void Rigidbody2D::OnEnable() {
    sys_ = SystemOf(*this);
    if (sys_) sys_->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (sys_) sys_->RemoveBody(*this);
    // Cleared after the removal, which makes a second call harmless: OnDestroy runs this again for
    // a body that was already disabled.
    sys_ = nullptr;
}

void Rigidbody2D::OnDestroy() {
    OnDisable();
}

// Before the Box2D body exists this reads back what SetVelocity and early impulses have gathered.
Vec2 Rigidbody2D::Velocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!CheckValue(*this, "velocity", v)) return;
    if (body_) {
        body_->SetLinearVelocity({v.x, v.y});
        // A sleeping body would not move with its new velocity, so it is woken; setting zero lets
        // it sleep on.
        if (v.x != 0 || v.y != 0) body_->SetAwake(true);
    } else {
        pendingVelocity_ = v;
    }
}

float Rigidbody2D::AngularVelocity() const {
    // Box2D works in radians and this interface in degrees. The pending value is in degrees
    // already and is not converted.
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!CheckValue(*this, "angular velocity", degreesPerSecond)) return;
    if (body_) {
        // 180 degrees per second reaches Box2D as about 3.14 radians per second.
        body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
        if (degreesPerSecond != 0) body_->SetAwake(true);
    } else {
        pendingAngularVelocity_ = degreesPerSecond;
    }
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!CheckValue(*this, "force", force)) return;
    if (mode == ForceMode2D::Impulse) {
        if (body_) {
            // The last argument wakes the body; Box2D ignores forces and impulses on a sleeping
            // body otherwise.
            body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
        } else if (bodyType == RigidbodyType2D::Dynamic && mass > 0) {
            // An impulse changes velocity by impulse / mass, so it can be booked without a body:
            // (6, 0) on mass 2 adds (3, 0). The test keeps out the division by zero and bodies
            // that impulses do not move.
            pendingVelocity_ += force / mass;
        }
        return;
    }
    if (body_) {
        body_->ApplyForceToCenter({force.x, force.y}, true);
    } else {
        // Forces add up until there is a body, unlike SetVelocity, where the last value replaces
        // the one before.
        pendingForce_ += force;
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!CheckValue(*this, "torque", torque)) return;
    if (body_) {
        if (mode == ForceMode2D::Impulse) {
            body_->ApplyAngularImpulse(torque, true);
        } else {
            body_->ApplyTorque(torque, true);
        }
    } else if (mode == ForceMode2D::Force) {
        pendingTorque_ += torque;
    }
}

// Only notes the target: Position() does not change by this call. A second call replaces the first
// target, and a refused one leaves it standing.
void Rigidbody2D::MovePosition(Vec2 position) {
    if (!CheckValue(*this, "target position", position, PhysicsSystem2D::kMaxCoordinate)) return;
    hasMove_ = true;
    movePosition_ = position;
}

// Kept apart from the position target with its own flag, so either can be asked for without the
// other. The angle stays in degrees here.
void Rigidbody2D::MoveRotation(float degrees) {
    if (!CheckValue(*this, "target rotation", degrees)) return;
    hasTurn_ = true;
    moveRotation_ = degrees;
}

// The simulation's position once there is a body, else the transform's with z dropped.
Vec2 Rigidbody2D::Position() const {
    if (!body_) return transform->Position().XY();
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::Rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : transform->Rotation().ZAngle();
}

// False also when there is no body yet, so false does not prove that the body sleeps.
bool Rigidbody2D::IsAwake() const {
    return body_ && body_->IsAwake();
}

// --------------------------------------------------------------- colliders

void Collider2D::Describe(Fields<Collider2D>& f) {
    f("isTrigger", &Collider2D::isTrigger);
    f("offset", &Collider2D::offset);
    f("friction", &Collider2D::friction);
    f("bounciness", &Collider2D::bounciness);
}

void BoxCollider2D::Describe(Fields<BoxCollider2D>& f) {
    // Brings in the fields all colliders share; without it a box would describe its size and
    // nothing else. The circle and the polygon do the same.
    f.Inherit<Collider2D>();
    f("size", &BoxCollider2D::size);
}

void CircleCollider2D::Describe(Fields<CircleCollider2D>& f) {
    f.Inherit<Collider2D>();
    f("radius", &CircleCollider2D::radius);
}

void PolygonCollider2D::Describe(Fields<PolygonCollider2D>& f) {
    f.Inherit<Collider2D>();
    f("points", &PolygonCollider2D::points);
}

// Shared by the box, circle and polygon colliders; the same pairing of sys_ with OnDisable as in
// Rigidbody2D.
void Collider2D::OnEnable() {
    sys_ = SystemOf(*this);
    if (sys_) sys_->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (sys_) sys_->RemoveCollider(*this);
    sys_ = nullptr;
}

void Collider2D::OnDestroy() {
    OnDisable();
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    // Tests this collider's own fixture, so it is false as long as none exists. The point is
    // checked before Box2D sees it.
    return fixture_ && Finite(point) && fixture_->TestPoint({point.x, point.y});
}

// ------------------------------------------------------------------ joints

void JointMotor2D::Describe(Fields<JointMotor2D>& f) {
    f("motorSpeed", &JointMotor2D::motorSpeed);
    f("maxMotorTorque", &JointMotor2D::maxMotorTorque);
}

void JointSuspension2D::Describe(Fields<JointSuspension2D>& f) {
    f("dampingRatio", &JointSuspension2D::dampingRatio);
    f("frequency", &JointSuspension2D::frequency);
    f("angle", &JointSuspension2D::angle);
}

void WheelJoint2D::Describe(Fields<WheelJoint2D>& f) {
    f("connectedBody", &WheelJoint2D::connectedBody);
    f("anchor", &WheelJoint2D::anchor);
    f("connectedAnchor", &WheelJoint2D::connectedAnchor);
    f("autoConfigureConnectedAnchor", &WheelJoint2D::autoConfigureConnectedAnchor);
    f("enableCollision", &WheelJoint2D::enableCollision);
    f("suspension", &WheelJoint2D::suspension);
    f("useMotor", &WheelJoint2D::useMotor);
    f("motor", &WheelJoint2D::motor);
}

void WheelJoint2D::OnEnable() {
    sys_ = SystemOf(*this);
    if (sys_) sys_->AddJoint(*this);
}

void WheelJoint2D::OnDisable() {
    if (sys_) sys_->RemoveJoint(*this);
    sys_ = nullptr;
}

void WheelJoint2D::OnDestroy() {
    OnDisable();
}

// The nearest enabled body, from this object upward. A disabled one is passed over: with it on the
// wheel's own object and an enabled one on the parent, the parent's is returned. Null when the
// search runs past the root.
Rigidbody2D* WheelJoint2D::AttachedRigidbody() const {
    for (Transform* t = transform; t; t = t->Parent())
        if (auto* rb = t->gameObject->GetComponent<Rigidbody2D>(); rb && rb->Enabled()) return rb;
    return nullptr;
}

float WheelJoint2D::JointSpeed() const {
    // The cast is unchecked, so joint_ must never hold any other kind of Box2D joint. Without a
    // joint the speed reads as 0, the same as a wheel at rest.
    return joint_ ? static_cast<b2WheelJoint*>(joint_)->GetJointAngularSpeed() * kRad2Deg : 0;
}

float WheelJoint2D::JointTranslation() const {
    return joint_ ? static_cast<b2WheelJoint*>(joint_)->GetJointTranslation() : 0;
}

// ------------------------------------------------------------- layer rules

void LayerPair::Describe(Fields<LayerPair>& f) {
    // Layers run from 0 to kLayerCount - 1, the range IgnoreLayerCollision accepts, and both ends
    // are given to the field.
    f("layerA", &LayerPair::layerA, 0, Physics2D::kLayerCount - 1);
    f("layerB", &LayerPair::layerB, 0, Physics2D::kLayerCount - 1);
}

void LayerCollisionRules::Describe(Fields<LayerCollisionRules>& f) {
    f("ignore", &LayerCollisionRules::ignore);
}

// Rules apply to this component's world and only while it is enabled, whereas IgnoreLayerCollision
// acts on the table shared by all worlds.
void LayerCollisionRules::OnEnable() {
    sys_ = SystemOf(*this);
    if (sys_) sys_->AddRules(*this);
}

void LayerCollisionRules::OnDisable() {
    if (sys_) sys_->RemoveRules(*this);
    sys_ = nullptr;
}

void LayerCollisionRules::OnDestroy() {
    OnDisable();
}

// 2D physics as the game sees it: rigid bodies, colliders (solid or trigger),
// wheel joints with motors, layer collision rules and a few world queries.
//
// Units: world units (1 unit = 100 px of art), seconds, kilograms. Angles and
// angular speeds are in DEGREES (per second), as the game speaks them; the
// engine converts to radians once, where it hands them to the solver.
//
// How components map to the simulation (one simulation per World):
// - A Rigidbody2D makes a body when it is enabled on an active object and
//   removes it when disabled or destroyed (an inactive object leaves the
//   physics world and comes back when activated).
// - A collider attaches to the nearest enabled Rigidbody2D on its object or an
//   ancestor; without one it is static and has a static body of its own.
//   Colliders take the object's lossy scale when they are created.
// - Trigger colliders (isTrigger) report OnTriggerEnter2D to every enabled
//   component of both objects, once per contact that begins, after the
//   physics step. Both sides hear of every contact that began in the step,
//   whatever either handler removes (a removal takes effect after the step);
//   an object removed before the step, or deactivated, hears no more.
//   Solid colliders just collide. A contact exists only when at
//   least one of the two bodies is dynamic.
// - A collider collides as its object's layer (0..31). Two layers pass
//   through each other where Physics2D::IgnoreLayerCollision (code, every
//   world) or an enabled LayerCollisionRules of the world (scene data) says
//   so; all layers meet otherwise.
// - Before each step a body whose object's transform was moved directly (not
//   by physics) is teleported to it; after the step dynamic and kinematic
//   bodies write their pose (world x, y and z angle; z kept) to their object.
// - Public fields may be changed at any time; they take effect at the next
//   physics step.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/world.h"

template <class T>
class Fields;
class Rigidbody2D;
class PhysicsSystem2D;
class b2Body;
class b2Fixture;
class b2Joint;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Force applies over the next physics step (cleared after it); Impulse changes
// the velocity at once by impulse / mass.
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D final : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;  // kg, whatever the colliders' areas
    float gravityScale = 1;
    float drag = 0;             // linear damping
    float angularDrag = 0.05f;  // angular damping
    bool fixedRotation = false;

    static void Describe(Fields<Rigidbody2D>& f);

    // Linear velocity in units per second.
    [[nodiscard]] Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    // Angular velocity in degrees per second, counter-clockwise positive.
    [[nodiscard]] float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // A force acting for exactly the next physics step (or an impulse now).
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // A torque (N m) acting for exactly the next physics step.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to `position` (world) at the next physics step.
    void MovePosition(Vec2 position);
    // Turns the body to `degrees` (world z angle) at the next physics step.
    void MoveRotation(float degrees);
    // World position and z angle (degrees) of the body, or of its object while it has none.
    [[nodiscard]] Vec2 Position() const;
    [[nodiscard]] float Rotation() const;
    // Whether the body is in the physics world (enabled on an active object).
    [[nodiscard]] bool IsSimulated() const { return body_ != nullptr; }
    [[nodiscard]] bool IsAwake() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem2D;
    friend class Collider2D;
    friend class WheelJoint2D;
    PhysicsSystem2D* sys_ = nullptr;
    b2Body* body_ = nullptr;
    // Values given while the body was absent, applied when it is made.
    Vec2 pendingVelocity_;
    float pendingAngularVelocity_ = 0;
    Vec2 pendingForce_;
    float pendingTorque_ = 0;
    bool hasMove_ = false, hasTurn_ = false;
    Vec2 movePosition_;
    float moveRotation_ = 0;
};

// Base of every collider shape.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;  // in the object's local space (scaled)
    float friction = 0.4f;
    float bounciness = 0;  // restitution

    static void Describe(Fields<Collider2D>& f);

    // The rigid body this collider moves with; none when it is static.
    [[nodiscard]] Rigidbody2D* AttachedRigidbody() const { return attached_.get(); }
    // Whether the collider is in the physics world.
    [[nodiscard]] bool IsSimulated() const { return fixture_ != nullptr; }
    // Whether the world point lies inside the collider.
    [[nodiscard]] bool OverlapPoint(Vec2 point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    enum class Shape : std::uint8_t { Box, Circle, Polygon };
    explicit Collider2D(Shape shape) : shape_(shape) {}

private:
    friend class PhysicsSystem2D;
    friend class Rigidbody2D;
    Shape shape_;
    PhysicsSystem2D* sys_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a rigid body
    Ref<Rigidbody2D> attached_;
    std::uint64_t handle_ = 0;  // names the fixture in queued contacts
    std::uint32_t slot_ = 0;    // index in the system's collider list
    bool pending_ = false;      // waits for its rigid body to be made
    // What the fixture was made with, to notice later changes.
    int appliedLayer_ = 0;
    bool appliedTrigger_ = false;
    float appliedFriction_ = 0, appliedBounciness_ = 0;
    Vec2 appliedOffset_;
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};
    BoxCollider2D() : Collider2D(Shape::Box) {}
    static void Describe(Fields<BoxCollider2D>& f);

private:
    friend class PhysicsSystem2D;
    Vec2 appliedSize_;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    CircleCollider2D() : Collider2D(Shape::Circle) {}
    static void Describe(Fields<CircleCollider2D>& f);

private:
    friend class PhysicsSystem2D;
    float appliedRadius_ = 0;
};

// A convex polygon of 3 to 8 points in the object's local space; the convex
// hull of the points is used.
class PolygonCollider2D final : public Collider2D {
public:
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    PolygonCollider2D() : Collider2D(Shape::Polygon) {}
    static void Describe(Fields<PolygonCollider2D>& f);

private:
    friend class PhysicsSystem2D;
    std::vector<Vec2> appliedPoints_;
};

// A joint motor. motorSpeed is in degrees per second: a positive speed turns
// the connected body (the wheel) counter-clockwise relative to the joint's own
// body (the car), so a car on wheels drives right with a negative speed.
struct JointMotor2D {
    float motorSpeed = 0;
    float maxMotorTorque = 10000;
    static void Describe(Fields<JointMotor2D>& f);
    bool operator==(const JointMotor2D&) const = default;
};

struct JointSuspension2D {
    float dampingRatio = 0.7f;
    float frequency = 2;  // Hz; 0 makes the suspension rigid
    float angle = 90;     // world angle of the suspension axis at first creation, degrees
    static void Describe(Fields<JointSuspension2D>& f);
};

// A wheel on a sprung axis: sits on the car's object (the car's Rigidbody2D on
// it or an ancestor) and holds the wheel in connectedBody. Made once both
// bodies are in the physics world, at the latest before the next step.
class WheelJoint2D final : public Component {
public:
    Ref<Rigidbody2D> connectedBody;
    Vec2 anchor;           // on the car, in the joint object's local space
    Vec2 connectedAnchor;  // on the wheel, in the wheel object's local space
    // connectedAnchor <- where anchor is, when the joint is first made between
    // its two bodies; made again between them (after a deactivation) it keeps
    // that anchor and its axis on the car, whatever the bodies did meanwhile.
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;  // whether car and wheel collide
    JointSuspension2D suspension;
    bool useMotor = false;
    JointMotor2D motor;

    static void Describe(Fields<WheelJoint2D>& f);

    // The car's body (the joint's own); none if absent.
    [[nodiscard]] Rigidbody2D* AttachedRigidbody() const;
    // Speed of the wheel relative to the car, degrees per second (CCW positive).
    [[nodiscard]] float JointSpeed() const;
    // Travel along the suspension axis, world units.
    [[nodiscard]] float JointTranslation() const;
    [[nodiscard]] bool IsSimulated() const { return joint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem2D;
    PhysicsSystem2D* sys_ = nullptr;
    b2Joint* joint_ = nullptr;
    Ref<Rigidbody2D> bodyA_, bodyB_;  // the bodies it was made between
    // The bodies it was first made between, and the suspension axis it was
    // given then, relative to the car (radians) for suspension.angle firstAngle_.
    Ref<Rigidbody2D> firstA_, firstB_;
    float firstAngle_ = 0, localAxis_ = 0;
    std::uint32_t slot_ = 0;
    bool appliedUseMotor_ = false;
    bool refusedAnchors_ = false;  // said once that its anchors are out of range
    JointMotor2D appliedMotor_;
};

// World-wide settings and queries of the current world's physics.
namespace Physics2D {
constexpr int kLayerCount = 32;
// Whether objects on layers a and b pass through each other (all layers
// collide by default). Global, for every world; takes effect at the next step.
// Scene data declares its own rules with LayerCollisionRules instead.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
// Whether objects on layers a and b pass through each other in the current
// world: by IgnoreLayerCollision or by an enabled LayerCollisionRules there.
[[nodiscard]] bool GetIgnoreLayerCollision(int a, int b);
// Every layer collides with every other again (the IgnoreLayerCollision
// settings; a world's LayerCollisionRules stay).
void ResetLayerCollisions();
// Gravity of the current world, (0, -9.81) by default.
void SetGravity(Vec2 g);
[[nodiscard]] Vec2 Gravity();
// The first enabled collider of the current world that holds the world point; none otherwise.
[[nodiscard]] Collider2D* OverlapPoint(Vec2 point);
}  // namespace Physics2D

// Two layers whose objects pass through each other; the same layer twice
// keeps the objects of that layer apart from one another.
struct LayerPair {
    int layerA = 0, layerB = 0;  // 0..Physics2D::kLayerCount - 1
    static void Describe(Fields<LayerPair>& f);
    bool operator==(const LayerPair&) const = default;
};

// Layer rules that scene data declares: while the component is enabled on an
// active object, the objects on each listed pair of layers pass through each
// other in its world (no contact, no collision, no trigger call), as if
// Physics2D::IgnoreLayerCollision had been called for them, but for this
// world alone and only while the component lasts. When it is disabled or
// removed (a scene load removes it with its scene), its pairs meet again,
// unless another enabled LayerCollisionRules of the world or the global
// setting still keeps them apart: each takes back only what it added. The
// list may change at any time; the change takes effect at the next step.
//   { "type": "LayerCollisionRules",
//     "ignore": [ { "layerA": 8, "layerB": 8 }, { "layerA": 8, "layerB": 9 } ] }
// Scene data with a layer outside 0..31 does not load (the field's error); a
// pair given outside it in code is left out with an error naming it.
//
// Rules are filtered before Box2D makes a contact, so a pair that passes
// through costs no contact at all: many trigger objects of a layer that does
// not meet itself, heaped on one spot, keep short contact lists.
class LayerCollisionRules final : public Component {
public:
    std::vector<LayerPair> ignore;

    static void Describe(Fields<LayerCollisionRules>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem2D;
    PhysicsSystem2D* sys_ = nullptr;
    std::vector<LayerPair> given_;    // the list as it was last read, to notice changes
    std::vector<LayerPair> applied_;  // its pairs within range, counted in the world's rules
    std::uint32_t slot_ = 0;          // index in the system's list
};

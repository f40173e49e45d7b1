// The physics of one World on a Box2D world: bodies, fixtures and joints of
// the physics components, transform sync around each step and trigger-enter
// dispatch after it. Box2D is locked during Step: its callbacks only queue;
// bodies are made and removed outside it.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics.h"

class PhysicsSystem2D final : public EngineSystem,
                              private b2ContactListener,
                              private b2ContactFilter {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    // What Box2D is given: positions and collider extents within kMaxCoordinate
    // units of the origin, velocities, forces and torques within kMaxMagnitude,
    // all finite. Far beyond any level; past them Box2D's floats overflow or
    // lose the precision its asserts check, and it aborts.
    static constexpr float kMaxCoordinate = 1e6f;
    static constexpr float kMaxMagnitude = 1e9f;
    [[nodiscard]] static bool InRange(float v, float limit) { return std::fabs(v) <= limit; }  // false for NaN
    [[nodiscard]] static bool InRange(Vec2 v, float limit) { return InRange(v.x, limit) && InRange(v.y, limit); }

    PhysicsSystem2D();
    ~PhysicsSystem2D() override;

    void PhysicsStep(World& world, float step) override;
    void Count(WorldCensus& c) const override { c.bodies += bodies_.size(); }

    // Entry points of the components.
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void AddJoint(WheelJoint2D& j);
    void RemoveJoint(WheelJoint2D& j);
    void AddRules(LayerCollisionRules& r);
    void RemoveRules(LayerCollisionRules& r);
    // Whether an enabled LayerCollisionRules of this world keeps the layers apart.
    [[nodiscard]] bool RuledApart(int a, int b) const;

    void SetGravity(Vec2 g) { world_->SetGravity({g.x, g.y}); }
    [[nodiscard]] Vec2 Gravity() const { return {world_->GetGravity().x, world_->GetGravity().y}; }
    [[nodiscard]] Collider2D* OverlapPoint(Vec2 p) const;
    [[nodiscard]] b2World& Box2DWorld() { return *world_; }
    // Bodies in the world (rigid bodies and static collider bodies).
    [[nodiscard]] std::size_t BodyCount() const { return bodies_.size(); }

private:
    // A body of the Box2D world and the pose physics last saw on its object.
    struct BodyRecord {
        b2Body* body = nullptr;
        Transform* transform = nullptr;
        Rigidbody2D* rb = nullptr;  // none for a static collider's own body
        Vec3 lastPos;
        Quat lastRot;
        int depth = 0;  // in the hierarchy; parents write their pose first
        // Settings the body was given, to notice field changes.
        RigidbodyType2D type = RigidbodyType2D::Dynamic;
        float mass = 0, gravityScale = 0, drag = 0, angularDrag = 0;
        bool fixedRotation = false;
    };
    struct FixtureSlot {
        Collider2D* collider = nullptr;
        std::uint32_t generation = 1;
    };
    struct QueuedContact {
        std::uint64_t a, b;
    };

    void BeginContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    b2Body* MakeBody(Transform* t, Rigidbody2D* rb, b2BodyType type);
    void DropBody(b2Body* body);  // forgets the record and destroys the body
    void ApplySettings(BodyRecord& r);
    void UpdateMass(Rigidbody2D& rb);
    [[nodiscard]] static Rigidbody2D* FindRigidbody(const Collider2D& c);
    // Onto its rigid body, or a static body of its own; may wait for a body about to be made.
    void Attach(Collider2D& c, bool mayWait = true);
    void Detach(Collider2D& c);
    bool BuildShape(Collider2D& c, b2Body* body, b2PolygonShape& poly, b2CircleShape& circle,
                    b2Shape*& shape);
    void RememberGeometry(Collider2D& c);
    [[nodiscard]] static bool GeometryChanged(const Collider2D& c);
    void SyncCollider(Collider2D& c);
    std::uint64_t NewHandle(Collider2D& c);
    void FreeHandle(std::uint64_t h);
    [[nodiscard]] Collider2D* Lookup(std::uint64_t h) const;
    bool TryCreateJoint(WheelJoint2D& j);
    void DropJoint(WheelJoint2D& j);  // the joint only; the component stays listed
    void SyncJoint(WheelJoint2D& j);
    // Counts the rules' valid pairs in (+1) or out (-1).
    void CountRules(const LayerCollisionRules& r, int delta);
    void ReadRules(LayerCollisionRules& r);  // given_ and applied_ from the list, with errors
    void SyncRules();
    void PreStep();
    void PostStep();
    void DispatchTriggers(World& world);

    std::unique_ptr<b2World> world_;
    std::vector<BodyRecord> bodies_;
    std::vector<std::uint32_t> writeOrder_;  // body indices, parents before children
    bool writeOrderDirty_ = false;
    std::vector<Collider2D*> colliders_;
    std::vector<WheelJoint2D*> joints_;
    std::vector<FixtureSlot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<QueuedContact> contacts_;
    std::vector<QueuedContact> dispatching_;
    std::vector<std::pair<Collider2D*, Collider2D*>> meeting_;  // the step's, both live
    std::vector<LayerCollisionRules*> rules_;
    // How many pairs of the enabled rules keep layers a and b apart, and a bit
    // for each nonzero count: apart_[a] has bit b set.
    std::array<std::array<std::uint32_t, Physics2D::kLayerCount>, Physics2D::kLayerCount>
        ruleCount_{};
    std::array<std::uint32_t, Physics2D::kLayerCount> apart_{};
    bool refilter_ = false;  // the rules changed: every fixture is filtered again
    bool pendingColliders_ = false;
    bool pendingJoints_ = false;
    std::uint64_t layerGeneration_ = 0;
};

// Components and an engine system that only the engine core's tests register:
// they write what the engine calls into one shared event list, so a test can
// check the order of hooks and frame stages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace coretest {
// Everything recorded since the last Clear, in call order ("A:Awake", "stage:Update").
std::vector<std::string>& Events();
void ClearEvents();
// The recorded events that start with `prefix`, in order.
[[nodiscard]] std::vector<std::string> EventsWith(const std::string& prefix);
[[nodiscard]] int CountEvent(const std::string& event);
// Stands in for the physics collider a trigger contact names; the test
// components never read it.
[[nodiscard]] Collider2D& NoCollider();
}  // namespace coretest

// Records every lifecycle hook as "label:Hook". Optional actions run inside
// the hooks so tests can spawn, destroy or deactivate from there.
class TestRecorder : public Component {
public:
    std::string label = "R";
    bool recordFrames = true;  // Update/FixedUpdate lines as well
    std::function<void(TestRecorder&)> onAwake, onStart, onUpdate, onFixedUpdate, onTrigger,
        onDestroy;
    int updates = 0;
    int fixedUpdates = 0;
    int triggers = 0;
    std::int64_t firstUpdateFrame = -1;

    static void Describe(Fields<TestRecorder>& f) {
        f("label", &TestRecorder::label);
        f("recordFrames", &TestRecorder::recordFrames);
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Note(const char* hook) const;
};

// A component with one field of each kind the registry reads, for scene,
// template and copy tests.
class TestTuning : public Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string text;
    Vec3 offset;
    Color tint;
    Quat turn;
    std::vector<int> list;
    Ref<GameObject> target;
    Ref<TestTuning> peer;

    static void Describe(Fields<TestTuning>& f) {
        f("speed", &TestTuning::speed);
        f("count", &TestTuning::count);
        f("flag", &TestTuning::flag);
        f("text", &TestTuning::text);
        f("offset", &TestTuning::offset);
        f("tint", &TestTuning::tint);
        f("turn", &TestTuning::turn);
        f("list", &TestTuning::list);
        f("target", &TestTuning::target);
        f("peer", &TestTuning::peer);
    }
};

// Records the stages of the frame that engine systems see, when switched on,
// and runs an optional action after each physics step (trigger dispatch).
class RecordingSystem final : public EngineSystem {
public:
    bool recording = false;
    std::function<void(World&)> afterPhysicsStep;

    void PlatformEvents(World&) override;
    void PointerEvents(World&) override;
    void PhysicsStep(World& w, float step) override;
    void LateFrame(World&, float dt, float unscaledDt) override;
    void SceneUnloaded(World&) override;
};

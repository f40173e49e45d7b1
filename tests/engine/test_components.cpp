/*
 * Keeps one shared log of strings and the recorders that write to it. TestRecorder hooks append
 * "label:Hook" through Note, and RecordingSystem appends "stage:" lines, so both kinds sit in one
 * list in call order. A hook notes itself before it runs its optional action, so whatever the
 * action causes is logged after the hook. The list outlives a single test, so clear it before
 * relying on counts.
 */
#include "test_components.h"
#include "platform/world.h"

#include <algorithm>
#include <memory>

namespace coretest {
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
void ClearEvents() {
    Events().clear();
}
std::vector<std::string> EventsWith(const std::string& prefix) {
    std::vector<std::string> out;
    // Searching back from position 0 can match only at the start: "A:" finds "A:Awake" but not
    // "BA:Awake".
    for (auto& e : Events())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}
int CountEvent(const std::string& event) {
    return static_cast<int>(std::count(Events().begin(), Events().end(), event));
}
Collider2D& NoCollider() {
    alignas(std::max_align_t) static unsigned char storage[256];
    return *reinterpret_cast<Collider2D*>(storage);
}
}  // namespace coretest

void TestRecorder::Note(const char* hook) const {
    coretest::Events().push_back(label + ":" + hook);
}

void TestRecorder::Awake() {
    Note("Awake");
    if (onAwake) onAwake(*this);
}
void TestRecorder::OnEnable() {
    Note("OnEnable");
}
void TestRecorder::Start() {
    Note("Start");
    if (onStart) onStart(*this);
}
void TestRecorder::FixedUpdate() {
    // Counted even when recordFrames is off, so a long run can be measured without filling the
    // list.
    ++fixedUpdates;
    if (recordFrames) Note("FixedUpdate");
    if (onFixedUpdate) onFixedUpdate(*this);
}
void TestRecorder::Update() {
    // -1 means no update yet; later updates leave the first frame number alone.
    if (firstUpdateFrame < 0) firstUpdateFrame = Time::FrameCount();
    ++updates;
    if (recordFrames) Note("Update");
    if (onUpdate) onUpdate(*this);
}
void TestRecorder::OnTriggerEnter2D(Collider2D&) {
    ++triggers;
    Note("OnTriggerEnter2D");
    if (onTrigger) onTrigger(*this);
}
void TestRecorder::OnDisable() {
    Note("OnDisable");
}
void TestRecorder::OnDestroy() {
    Note("OnDestroy");
    if (onDestroy) onDestroy(*this);
}

void RecordingSystem::PlatformEvents(World&) {
    if (recording) coretest::Events().push_back("stage:PlatformEvents");
}
void RecordingSystem::PointerEvents(World&) {
    if (recording) coretest::Events().push_back("stage:PointerEvents");
}
void RecordingSystem::PhysicsStep(World& w, float) {
    if (recording) coretest::Events().push_back("stage:PhysicsStep");
    if (afterPhysicsStep) afterPhysicsStep(w);
}
void RecordingSystem::LateFrame(World&, float, float) {
    if (recording) coretest::Events().push_back("stage:LateFrame");
}
void RecordingSystem::SceneUnloaded(World&) {
    if (recording) coretest::Events().push_back("stage:SceneUnloaded");
}

namespace {
const Registered<TestRecorder> kRecorder("TestRecorder");
const Registered<TestTuning> kTuning("TestTuning");
// The comma expression yields a bool, which lets the registration run during static
// initialization.
const bool kSystem =
    (World::RegisterSystem(1000, [] { return std::make_unique<RecordingSystem>(); }), true);
}  // namespace

// Run identity and messages of Singleton<T>.
#include "foundation/singleton.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

#include <atomic>

namespace {
// Made once per world: its number tells one run of the game from the next.
class RunIdentity final : public EngineSystem {
public:
    RunIdentity() : id(++next) {}
    const std::uint64_t id;

private:
    static inline std::atomic<std::uint64_t> next{0};
};
const bool kReg = (World::RegisterSystem(0, [] { return std::make_unique<RunIdentity>(); }), true);
}  // namespace

namespace singleton_detail {

std::uint64_t CurrentRun() {
    World* w = World::Current();
    if (!w) return 0;
    auto* r = w->GetSystem<RunIdentity>();
    return r ? r->id : 0;
}

std::string TypeName(std::type_index type, const char* fallback) {
    if (const ComponentInfo* info = ComponentRegistry::Get().Find(type)) return info->name;
    return fallback;
}

void WarnShutDown(const std::string& typeName) {
    Log::Warning("[Singleton] Instance '" + typeName + "' already destroyed. Returning null.");
}

}  // namespace singleton_detail

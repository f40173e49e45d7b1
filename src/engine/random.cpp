// The shared random generator and its draw rules.
#include <chrono>
#include <random>

#include "platform/random.h"

namespace {
struct RandomState {
    std::mt19937_64 gen{0x5eed5eedULL};
    std::function<std::uint64_t()> clock;
};
RandomState& RandomStateOf() {
    static RandomState s;
    return s;
}
// 24 random bits as a fraction in [0, 1], both ends reachable.
float Unit() {
    constexpr std::uint64_t kSteps = (1u << 24) - 1;
    return static_cast<float>(static_cast<double>(RandomStateOf().gen() % (kSteps + 1)) / kSteps);
}
}  // namespace

namespace Random {
float Range(float a, float b) {
    float t = Unit();
    if (t >= 1.0f) return b;  // exactly the upper bound, free of rounding
    return a + (b - a) * t;
}
int Range(int a, int b) {
    if (a == b) return a;
    // The upper bound is excluded; with a > b the range is (b, a].
    long long lo = a < b ? a : static_cast<long long>(b) + 1;
    long long hi = a < b ? static_cast<long long>(b) - 1 : a;
    std::uniform_int_distribution<long long> d(lo, hi);
    return static_cast<int>(d(RandomStateOf().gen));
}
float Value() { return Unit(); }
Vec2 InsideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrLength() <= 1.0f) return p;
    }
}
Vec3 InsideUnitSphere() {
    for (;;) {
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}
void InitState(std::uint64_t seed) { RandomStateOf().gen.seed(seed); }
std::uint64_t ClockMilliseconds() {
    auto& s = RandomStateOf();
    if (s.clock) return s.clock();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
void Reseed() { RandomStateOf().gen.seed(ClockMilliseconds()); }
void SetClock(std::function<std::uint64_t()> clock) { RandomStateOf().clock = std::move(clock); }
}  // namespace Random

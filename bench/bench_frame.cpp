// One headless frame of a world of N nodes, each with one trivial component.

#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner final : public engine::Component {
public:
    void Update() override { angle += GetWorld().GetTime().deltaTime * 90.0f; }
    void FixedUpdate() override { ++steps; }
    float angle = 0.0f;
    int steps = 0;
};

void HeadlessFrame(benchmark::State& state) {
    engine::World world;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::Node& n = world.CreateNode("n");
        n.SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        n.AddComponent<Spinner>();
    }
    world.Step(1.0f / 60.0f); // Start handlers run once, outside the measurement.
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(HeadlessFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Mesh bounds on a UV sphere of about 200,000 vertices (one sub-mesh), the size of the deformation benchmark's
// largest mesh:
// - SerialBounds: the bounds as they were computed before, a not-a-number-aware min/max chain from vertex to
//   vertex, then again over every index for the sub-mesh;
// - RecalculateBounds: Mesh::RecalculateBounds.
// Compare the two as a ratio within one run.

#include "engine/math/Bounds.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/Primitives.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using engine::Bounds;
using engine::Vector3;

std::shared_ptr<engine::Mesh> BigSphere() {
    static const std::shared_ptr<engine::Mesh> sphere = engine::Primitives::UvSphere(632, 316);
    return sphere;
}

struct SerialExtent {
    bool empty = true;
    Vector3 mn, mx;
};

/// The previous routine, kept as the reference of the comparison.
void SerialGrow(SerialExtent& e, const std::vector<Vector3>& v, size_t i) {
    const auto lower = [](float a, float b) { return b < a || a != a ? b : a; };
    const auto upper = [](float a, float b) { return b > a || a != a ? b : a; };
    if (i >= v.size())
        return;
    const Vector3 p = v[i];
    if (e.empty) {
        e = {false, p, p};
        return;
    }
    e.mn = {lower(e.mn.x, p.x), lower(e.mn.y, p.y), lower(e.mn.z, p.z)};
    e.mx = {upper(e.mx.x, p.x), upper(e.mx.y, p.y), upper(e.mx.z, p.z)};
}

void SerialBounds(benchmark::State& state) {
    const auto mesh = BigSphere();
    const auto& v = mesh->Vertices();
    const auto& indices = mesh->RawIndices();
    for (auto _ : state) {
        SerialExtent all;
        for (size_t i = 0; i < v.size(); ++i)
            SerialGrow(all, v, i);
        SerialExtent range;
        for (int index : indices)
            SerialGrow(range, v, static_cast<size_t>(index));
        const Bounds a = Bounds::FromMinMax(all.mn, all.mx), b = Bounds::FromMinMax(range.mn, range.mx);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(SerialBounds)->Unit(benchmark::kMillisecond);

void RecalculateBounds(benchmark::State& state) {
    engine::Mesh mesh = *BigSphere();
    for (auto _ : state) {
        mesh.RecalculateBounds();
        benchmark::DoNotOptimize(mesh.GetBounds());
    }
    state.SetItemsProcessed(state.iterations() * mesh.VertexCount());
}
BENCHMARK(RecalculateBounds)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

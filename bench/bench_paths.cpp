// Path lookups: 100,000 point, tangent and parameter lookups by distance on a level-sized
// path of ten curved segments, and the one-off cost of building such a path.
#include <benchmark/benchmark.h>

#include <vector>

#include "level/bezier_path.h"

namespace {

// Even rows run from x 40 to 760 and odd rows back again. Each segment ends 50 lower than it
// starts, on the next one's start: row 0 ends at (760, 110), where row 1 begins, so the path has
// no gaps.
std::vector<PathSegment> LevelLikePath() {
    std::vector<PathSegment> list;
    for (int i = 0; i < 10; ++i) {
        PathSegment s;
        const float y = 60.0f + 50.0f * i;
        const bool right = i % 2 == 0;
        s.P0 = {right ? 40.0f : 760.0f, y};
        s.P1 = {right ? 300.0f : 500.0f, y - 40.0f};
        s.P2 = {right ? 500.0f : 300.0f, y + 90.0f};
        s.P3 = {right ? 760.0f : 40.0f, y + 50.0f};
        // One stretch carries a value of its own, so value lookups don't give the same answer
        // along the whole path.
        s.value = (i == 4) ? 5.0f : 0.0f;
        list.push_back(s);
    }
    return list;
}

constexpr int kLookups = 100000;

void BM_PathPointLookups(benchmark::State& state) {
    CBezierPath path;
    path.Build(LevelLikePath());
    // The last lookup is at 99,999 steps, just short of the path's end.
    const float step = path.TotalLength() / kLookups;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kLookups; ++i) {
            const Vec2 p = path.PointAt(step * static_cast<float>(i));
            sum += p.x;
        }
        // Without a use of the sum the compiler could drop the lookups.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_PathPointLookups)->Unit(benchmark::kMicrosecond);

void BM_PathMixedLookups(benchmark::State& state) {
    // What a chain asks for each ball: point, direction and the stretch's value.
    CBezierPath path;
    path.Build(LevelLikePath());
    const float step = path.TotalLength() / kLookups;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kLookups; ++i) {
            const float d = step * static_cast<float>(i);
            // The sum has no meaning; it keeps all four results in use.
            sum +=
                path.PointAt(d).y + path.TangentAt(d).x + path.SegmentValueAt(d) + path.ParamAt(d);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_PathMixedLookups)->Unit(benchmark::kMicrosecond);

void BM_PathBuild(benchmark::State& state) {
    // The list is made once, outside the timing; each pass pays for a fresh path object and its
    // build.
    const std::vector<PathSegment> list = LevelLikePath();
    for (auto _ : state) {
        CBezierPath path;
        path.Build(list);
        benchmark::DoNotOptimize(path.TotalLength());
    }
}
BENCHMARK(BM_PathBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

// Particle cost per frame: 30 systems of 500 live particles each (emitters refilling spent
// slots, three affectors), updated and drawn every frame. The device only counts the draws, so
// the figure is the game's own work: emission, ageing, motion, affectors and quad writing.
// The per-second figures are of wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "counting_device.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "particles/particle_system.h"

namespace {

CParticleSystem* MakeSystem(CScene* scene, float x) {
    auto* s = new CParticleSystem(scene);
    s->Create("", 1.0f, 1.0f, 0);
    ParticleParams p;
    p.velocity = {5, 20};
    p.weight = {0.5f, 1.5f};
    p.lifetime = {0.8f, 0.8f};  // ten frames at 60 a second: about 500 alive with 50 new a frame
    p.begincolor = {ColorRGBA(1, 1, 0, 1), ColorRGBA(1, 0.5f, 0, 1)};
    p.middlecolor = {ColorRGBA(1, 0, 0, 1), ColorRGBA(1, 0, 0, 1)};
    p.endcolor = {ColorRGBA(0, 0, 1, 0), ColorRGBA(0, 0, 1, 0)};
    p.size = {32, 32};
    p.degsec = {-90, 90};
    p.mask = 3;
    s->emitters.push_back(
        std::make_unique<CPointEmiter>(p, Vec2{}, Vec2{0, 1}, 360, 600, 0, 10, 0));
    s->affectors.push_back(std::make_unique<CWind>(1, Vec2{1, 0}, 2));
    s->affectors.push_back(std::make_unique<CScaler>(1, 100, 20));
    s->affectors.push_back(std::make_unique<CFlasher>(2, 1, 1));
    s->SetOrigin(x, 300);
    s->Start(0);
    s->CreateBuffers();
    return s;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Every frame is timed on its own; the medians go out with the ratio to the 0.4 ms the
// particles may take of a frame, and to the time of only writing the same vertex bytes (the
// memory bound of the quads), measured in turn with the frames.
void BM_ParticleFrame(benchmark::State& state) {
    CCountingDevice device;
    CGraphicsDevice* previous = GetGraphicsDevice();
    SetGraphicsDevice(&device);
    {
        CScene scene{std::string()};
        std::vector<std::unique_ptr<CParticleSystem>> systems;
        for (int i = 0; i < 30; ++i) systems.emplace_back(MakeSystem(&scene, 20.0f + 25.0f * i));
        FrameInput in;
        for (int f = 0; f < 30; ++f) {  // warm up to the steady state
            for (auto& s : systems) s->Update(&in);
            in.time += 1.0f / 60.0f;
        }
        long long live = 0;
        for (auto& s : systems) live += s->liveCount;
        std::vector<uint8_t> bytes(systems.size() * kParticleVertexBytes);
        std::vector<double> frames, writes;
        for (auto _ : state) {
            const double t0 = WallSeconds();
            for (auto& s : systems) s->Update(&in);
            for (auto& s : systems) s->Render();
            const double t1 = WallSeconds();
            in.time += 1.0f / 60.0f;
            std::memset(bytes.data(), static_cast<int>(frames.size() & 0xFF), bytes.size());
            benchmark::DoNotOptimize(bytes.data());
            benchmark::ClobberMemory();
            writes.push_back(WallSeconds() - t1);
            frames.push_back(t1 - t0);
        }
        const double frame = Median(frames), write = Median(writes);
        state.counters["slots"] = static_cast<double>(live);
        state.counters["frame_ms"] = frame * 1e3;
        state.counters["of_0.4ms"] = frame / 0.4e-3;
        state.counters["over_write_bound"] = write > 0 ? frame / write : 0.0;
        state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
        state.SetItemsProcessed(state.iterations() * live);
    }
    SetGraphicsDevice(previous);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// Particle cost per frame: 30 systems of 500 live particles each (emitters refilling spent
// slots, three affectors), updated and drawn every frame. The device only counts the draws, so
// the figure is the game's own work: emission, ageing, motion, affectors and quad writing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/frame_input.h"
#include "engine/scene.h"
#include "particles/particle_system.h"
#include "platform/render_device_recording.h"

namespace {

class CCountingDevice : public CRecordingDevice {
public:
    void DrawIndexedBufferTriangles(CVertexBuffer*, CIndexBuffer*, int, int,
                                    int triangleCount) override {
        triangles += triangleCount;
    }
    void SetRenderState(RenderState, uint32_t) override {}
    void SetStageState(int, StageState, uint32_t) override {}
    void SetTexture(int, CDeviceTexture*) override {}
    void SetTransform(TransformKind, const Matrix4&) override {}
    void SetVertexFormat(uint32_t) override {}
    long long triangles = 0;
};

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
        for (auto _ : state) {
            for (auto& s : systems) s->Update(&in);
            for (auto& s : systems) s->Render();
            in.time += 1.0f / 60.0f;
        }
        state.counters["slots"] = static_cast<double>(live);
        state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
        state.SetItemsProcessed(state.iterations() * live);
    }
    SetGraphicsDevice(previous);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

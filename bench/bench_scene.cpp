// Cost of the scene's passes: an update pass over many plain objects, objects created and
// killed every pass, and a draw pass of drawables on the recording device.
#include <benchmark/benchmark.h>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "platform/render_device_recording.h"

namespace {

class CIdle : public CGameObject {
public:
    using CGameObject::CGameObject;
    int Render() override { return 1; }
};

void BM_SceneUpdatePass(benchmark::State& state) {
    CScene scene{std::string()};
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        scene.AddObject(new CIdle(&scene), i % kLayerCount, TypeDrawedObject, 0);
    FrameInput in;
    scene.Update(&in, 0);
    for (auto _ : state) {
        in.time += 0.016f;
        benchmark::DoNotOptimize(scene.Update(&in, 0));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneUpdatePass)->Arg(500)->Arg(5000);

void BM_SceneChurn(benchmark::State& state) {
    // Every pass: 200 objects born, 200 die (particles and effects behave like this).
    CScene scene{std::string()};
    FrameInput in;
    std::vector<CGameObject*> alive;
    for (auto _ : state) {
        for (CGameObject* o : alive) o->Kill();
        alive.clear();
        for (int i = 0; i < 200; ++i)
            alive.push_back(scene.AddObject(new CIdle(&scene), 13, TypeDrawedObject, 0));
        in.time += 0.016f;
        scene.Update(&in, 0);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_SceneChurn);

void BM_SceneDrawPass(benchmark::State& state) {
    CRecordingDevice device;
    SetGraphicsDevice(&device);
    CScene scene{std::string()};
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* o =
            static_cast<CDrawedObject*>(scene.CreateObject(i % kLayerCount, TypeDrawedObject, 0));
        o->Create("", 16, 16, 0);
        o->SetPosition(static_cast<float>(i % 800), static_cast<float>(i % 600));
    }
    FrameInput in;
    scene.Update(&in, 0);
    for (auto _ : state) {
        device.ClearLog();
        benchmark::DoNotOptimize(scene.Draw());
    }
    state.SetItemsProcessed(state.iterations() * n);
    SetGraphicsDevice(nullptr);
}
BENCHMARK(BM_SceneDrawPass)->Arg(500);

}  // namespace

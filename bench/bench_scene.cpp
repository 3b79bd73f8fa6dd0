// Cost of the scene's passes: an update pass over many plain objects, objects created and
// killed every pass, and a draw pass of drawables on the recording device and on the OpenGL
// device (off screen).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "platform/render_device_gl.h"
#include "platform/render_device_recording.h"
#include "platform/window.h"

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

// A frame of many untextured drawables through the OpenGL device: the states every drawable
// sets, its world matrix and its quad, then the finished frame.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_SceneDrawPassGl(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    CWindow window;
    if (!window.Create("bench", 10, 10, 800, 600)) {
        state.SkipWithError("no headless window");
        return;
    }
    std::unique_ptr<CGraphicsDevice> device = CreateGlDevice(&window, false);
    if (!device) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    SetGraphicsDevice(device.get());
    {
        CScene scene{std::string()};
        const int n = static_cast<int>(state.range(0));
        for (int i = 0; i < n; ++i) {
            auto* o = static_cast<CDrawedObject*>(
                scene.CreateObject(i % kLayerCount, TypeDrawedObject, 0));
            o->Create("", 16, 16, 0);
            o->SetPosition(static_cast<float>((i * 37) % 800), static_cast<float>((i * 53) % 600));
        }
        FrameInput in;
        scene.Update(&in, 0);
        std::vector<double> draws;
        for (auto _ : state) {
            device->BeginScene();
            const double c0 = ThreadSeconds();
            benchmark::DoNotOptimize(scene.Draw());
            draws.push_back(ThreadSeconds() - c0);
            device->EndScene();
            device->Present();
        }
        std::sort(draws.begin(), draws.end());
        // The drawing thread's CPU time of the scene's draw pass alone (median), before the
        // device hands the frame to OpenGL.
        state.counters["draw_pass_cpu_us"] = draws.empty() ? 0.0 : draws[draws.size() / 2] * 1e6;
        state.SetItemsProcessed(state.iterations() * n);
    }
    SetGraphicsDevice(nullptr);
}
BENCHMARK(BM_SceneDrawPassGl)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

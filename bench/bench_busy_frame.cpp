// The busiest frame of the demo campaign: the two-path level in play with both chains in view,
// particle effects burning, the in-level bar, and a window (the escape menu) open over it while
// the chains keep rolling. Measured twice: on a device that only counts what is drawn (the
// game's own CPU per frame: update pass, state machine, draw pass) and through the OpenGL device
// on SDL's offscreen driver, finished with glFinish's equivalent (the picture read back once
// every 16 frames), so the difference is the share the device adds. Run from the build folder
// (it reads data.dat there).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "counting_device.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "engine/texture_manager.h"
#include "game/cool_chain.h"
#include "level/level_table.h"
#include "modes/game_modes.h"
#include "modes/level_mode.h"
#include "particles/particle_manager.h"
#include "platform/render_device_gl.h"
#include "platform/window.h"
#include "player/player_profile.h"
#include "widgets/menu_from_file.h"

namespace {

struct BusyFrame {
    explicit BusyFrame(CGraphicsDevice* device_) : device(device_) {
        static bool registered = false;
        if (!registered) RegisterGameObjectTypes();
        registered = true;
        SetGraphicsDevice(device);
        textures = std::make_unique<CTextureManager>(device);
        SetTextureManager(textures.get());
        GetParticleManager()->SetScene(&scene);
        GetPlayerProfile().currentLevel = LevelKey{2, 1, 0};
        GetPlayerProfile().hintFlags = 0xFFFFFFFFu;
        GetPlayerProfile().lives = 1000000;
        input.keys = keys;
        input.time = 10.0f;
        mode = std::make_unique<CLevelMode>(&scene, device);
        Start();
    }
    ~BusyFrame() {
        mode->nextMode = ModeMap;
        mode->Leave();
        scene.Clear();
        GetParticleManager()->SetScene(nullptr);
        GetParticleManager()->ClearCache();
        SetTextureManager(nullptr);
        SetGraphicsDevice(nullptr);
    }
    void Frame() {
        input.time += 1.0f / 60.0f;
        TickSmoothValues(input.time);
        mode->Update(&input);
        input.leftClick = 0;
        device->BeginScene();
        device->Clear(0xFF000000u);
        scene.Draw();
        device->EndScene();
    }
    /// A fresh level, its intro clicked away, played until both chains are in view; then the
    /// effects and the window.
    void Start() {
        mode->nextMode = ModeMap;
        mode->Leave();
        mode->Enter();
        for (int i = 0; i < 600 && mode->state != LevelState::Playing; ++i) {
            if (mode->pauseRequest) input.leftClick = 1;
            Frame();
        }
        for (int i = 0; i < 300; ++i) Frame();
        Decorate();
    }
    /// Bursting-ball and level-start effects, and the escape menu's window.
    void Decorate() {
        for (int i = 0; i < 4; ++i)
            GetParticleManager()->CreateParticleSystem("Particles\\Menu_start_level.prs", 20,
                                                       200.0f + 130.0f * i, 300.0f);
        if (CMenuFromFile* w = window.Get()) w->Kill();
        window = OpenMenuFromFile(&scene, 22, "Gonfig\\menuesc.txt");
        for (int i = 0; i < 30; ++i) Frame();
    }
    bool Busy() const {
        return mode->state == LevelState::Playing && GetCoolChain(&scene, 0) &&
               GetCoolChain(&scene, 1);
    }

    CGraphicsDevice* device;
    std::unique_ptr<CTextureManager> textures;
    CScene scene{std::string("CHAINEXPLOID 30 1\nBOSSEXPLOID 60 1\n")};
    std::unique_ptr<CLevelMode> mode;
    CWeakHandle<CMenuFromFile> window;
    FrameInput input;
    uint8_t keys[256] = {};
};

void Run(benchmark::State& state, BusyFrame& bench, bool readBack) {
    std::vector<uint8_t> pixels;
    int frame = 0;
    for (auto _ : state) {
        if (!bench.Busy()) {
            state.PauseTiming();
            bench.Start();
            state.ResumeTiming();
        }
        bench.Frame();
        // The device works behind the game's back; reading the picture waits for it.
        if (readBack && ++frame % 16 == 0) bench.device->ReadPixels(&pixels);
    }
}

void BM_BusyFrameGameOnly(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CCountingDevice device;
    BusyFrame bench(&device);
    Run(state, bench, false);
    state.counters["triangles/frame"] = benchmark::Counter(static_cast<double>(device.triangles),
                                                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BusyFrameGameOnly)->Unit(benchmark::kMicrosecond);

void BM_BusyFrameOpenGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CWindow window;
    if (!window.Create("bench", 10, 10, kScreenWidth, kScreenHeight)) {
        state.SkipWithError("no window");
        return;
    }
    std::unique_ptr<CGraphicsDevice> device = CreateGlDevice(&window, false);
    if (!device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    {
        BusyFrame bench(device.get());
        Run(state, bench, true);
    }
}
BENCHMARK(BM_BusyFrameOpenGL)->Unit(benchmark::kMicrosecond);

}  // namespace

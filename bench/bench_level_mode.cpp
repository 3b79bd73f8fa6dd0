// One frame of the level mode on the demo campaign's two-path level: the launcher published,
// the scene's update pass (chains, balls, launcher, bar, flask, scenery, warning effects), the
// state machine with its waves, danger warning and hints, and the draw pass. The device only
// counts the draws, so the figure is the game's own work. Run from the build folder (it reads
// data.dat there).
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
#include "player/player_profile.h"

namespace {

struct LevelBench {
    LevelBench() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        static bool registered = false;
        if (!registered) RegisterGameObjectTypes();
        registered = true;
        SetGraphicsDevice(&device);
        textures = std::make_unique<CTextureManager>(&device);
        SetTextureManager(textures.get());
        GetParticleManager()->SetScene(&scene);
        GetPlayerProfile().currentLevel = LevelKey{2, 1, 0};
        GetPlayerProfile().hintFlags = 0xFFFFFFFFu;
        GetPlayerProfile().lives = 1000000;
        input.keys = keys;
        input.time = 10.0f;
        mode = std::make_unique<CLevelMode>(&scene, &device);
        Start();
    }
    ~LevelBench() {
        mode->nextMode = ModeMap;
        mode->Leave();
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
        scene.Draw();
    }
    /// A fresh level, its intro clicked away, played for a while so both chains are in view.
    void Start() {
        mode->nextMode = ModeMap;
        mode->Leave();
        mode->Enter();
        for (int i = 0; i < 600 && mode->state != LevelState::Playing; ++i) {
            if (mode->pauseRequest) input.leftClick = 1;
            Frame();
        }
        for (int i = 0; i < 300; ++i) Frame();
    }

    CCountingDevice device;
    std::unique_ptr<CTextureManager> textures;
    CScene scene{std::string("CHAINEXPLOID 30 1\nBOSSEXPLOID 60 1\n")};
    std::unique_ptr<CLevelMode> mode;
    FrameInput input;
    uint8_t keys[256] = {};
};

void BM_LevelModeFrame(benchmark::State& state) {
    LevelBench bench;
    for (auto _ : state) {
        if (bench.mode->state != LevelState::Playing) {
            state.PauseTiming();
            bench.Start();
            state.ResumeTiming();
        }
        bench.Frame();
    }
    state.counters["triangles/frame"] = benchmark::Counter(
        static_cast<double>(bench.device.triangles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelModeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// One empty frame of the application on the headless OpenGL device: update, draw, present.
// BM_EmptyFrame runs frames back to back (what a frame costs); BM_PacedEmptyFrame runs them as
// the game's main loop does, held to 60 a second, and prints the share of one core that the
// whole process (the driver's threads included) takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/frame_pacer.h"

#include "engine/application.h"
#include "modes/game_modes.h"
#include "platform/input.h"
#include "platform/window.h"

namespace {

CApplication* App(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static CWindow window;
    static CInput input;
    static CApplication* app = nullptr;
    static bool failed = false;
    if (!app && !failed) {
        if (!window.Create(" ", 10, 10, 800, 600)) {
            failed = true;
        } else {
            app = new CApplication;
            app->SetStoredFullScreenReader([] { return 0; });
            app->SetFullScreenSource([] { return 0; });
            app->SetTimerUpdater([](const FrameInput&) {});
            if (!app->Init(&window, &input, CreateGameModes)) failed = true;
        }
    }
    if (failed) {
        state.SkipWithError("no headless device");
        return nullptr;
    }
    return app;
}

double ProcessSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_EmptyFrame(benchmark::State& state) {
    CApplication* app = App(state);
    if (!app) return;
    const double cpu0 = ProcessSeconds(), wall0 = WallSeconds();
    for (auto _ : state) app->Frame();
    const double cpu = ProcessSeconds() - cpu0, wall = WallSeconds() - wall0;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["core_share"] = wall > 0 ? cpu / wall : 0.0;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PacedEmptyFrame(benchmark::State& state) {
    CApplication* app = App(state);
    if (!app) return;
    CFramePacer pacer;
    pacer.Wait();
    const double cpu0 = ProcessSeconds(), wall0 = WallSeconds();
    for (auto _ : state) {
        app->Frame();
        pacer.Wait();
    }
    const double cpu = ProcessSeconds() - cpu0, wall = WallSeconds() - wall0;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["core_share"] = wall > 0 ? cpu / wall : 0.0;
}
BENCHMARK(BM_PacedEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

// One empty frame of the application on the headless OpenGL device: update, draw, present.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/application.h"
#include "modes/game_modes.h"
#include "platform/input.h"
#include "platform/window.h"

static void BM_EmptyFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static CWindow window;
    static CInput input;
    static CApplication* app = nullptr;
    if (!app) {
        if (!window.Create(" ", 10, 10, 800, 600)) {
            state.SkipWithError("no window");
            return;
        }
        app = new CApplication;
        app->SetStoredFullScreenReader([] { return 0; });
        app->SetFullScreenSource([] { return 0; });
        app->SetTimerUpdater([](const FrameInput&) {});
        if (!app->Init(&window, &input, CreateGameModes)) {
            state.SkipWithError("no device");
            return;
        }
    }
    for (auto _ : state) app->Frame();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

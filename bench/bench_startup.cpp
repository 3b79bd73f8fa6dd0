// Start of the game to its first main-menu frame on the headless OpenGL device with the demo
// data: the application's start, the splash (each logo clicked away), the whole loading screen
// (pictures, sound list, level table, menu scenery) with its click, and the frames until the
// main menu window stands. The counter moves 16 ms a frame, so the loading screen's delays cost
// frames, not waiting. Each run starts a fresh process's worth of work only once (the texture,
// sound and level services live for the process), so the benchmark runs one iteration; the
// counter "peak_rss_mb" is the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>

#include "modes/game_driver.h"
#include "modes/menu_mode.h"
#include "platform/system.h"

static void BM_StartToMainMenu(benchmark::State& state) {
    // A fresh player folder: the first start, with the name window over the main menu.
    const std::string home = std::filesystem::temp_directory_path() / "vl_bench_startup";
    std::filesystem::remove_all(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    RegisterGameObjectTypes();
    int frames = 0;
    for (auto _ : state) {
        CGameDriver game;
        if (!game.ok) {
            state.SkipWithError("no window or device");
            return;
        }
        auto* menu = game.ModeAs<CMenuMode>(ModeMenu);
        {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            state.counters["rss_after_start_mb"] = static_cast<double>(u.ru_maxrss) / 1024.0;
        }
        while (game.app.currentIndex == ModeSplash && frames < 2000) {
            game.app.SetMousePosition(400, 300);
            game.app.SetLeftButton(1);
            game.Frame();
            game.app.SetLeftButton(0);
            game.Frame();
            frames += 2;
        }
        while (menu->loadingStep < kLoadingDone && frames < 4000) {
            game.Frame();
            ++frames;
        }
        {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            state.counters["rss_loaded_mb"] = static_cast<double>(u.ru_maxrss) / 1024.0;
        }
        game.app.SetMousePosition(400, 401);
        game.Frame();
        game.app.SetLeftButton(1);
        game.Frame();
        game.app.SetLeftButton(0);
        frames += 2;
        while (!menu->mainMenuWindow && frames < 6000) {
            game.Frame();
            ++frames;
        }
        if (!menu->mainMenuWindow) state.SkipWithError("the main menu never opened");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frames"] = frames;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_StartToMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The launcher's share of a busy frame: two chains of 150 balls standing on winding paths. The
// hit search walks the ball layers for a shot that touches nothing (its worst case); the colour
// work gathers both chains' colours and picks the next colour; the whole update of a launcher
// whose shot waits adds the pointer, the idle animation and the colour checks.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "engine/texture_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/traveler.h"
#include "level/bezier_path.h"
#include "level/level_table.h"
#include "modes/game_modes.h"
#include "particles/particle_manager.h"
#include "platform/render_device_recording.h"
#include "player/player_profile.h"

namespace {

// Times three parts of the launcher's work against chains that are built once and then left alone.
// LauncherScene puts its own device, textures and scene behind the global accessors, fills the
// shared level table and profile, creates both chains, and only then the launcher. Each benchmark
// builds a fresh LauncherScene and calls the launcher directly in its loop, so the scene's own
// update pass is not timed. The destructor puts the shared profile back and removes the level.
constexpr LevelKey kBenchLevel{96, 1, 0};
constexpr int kChainBalls = 150;

void BuildWindingPath(CBezierPath* path, float top) {
    std::vector<PathSegment> segments;
    // Each row ends where the next one starts, on alternating sides, so the segments join into one
    // path. With top 300 the last row ends at y = 564.
    for (int row = 0; row < 12; ++row) {
        const float y = top + 22.0f * static_cast<float>(row);
        const bool right = row % 2 == 0;
        PathSegment s;
        s.P0 = Vec2{right ? 20.0f : 780.0f, y};
        s.P3 = Vec2{right ? 780.0f : 20.0f, y + 22.0f};
        s.P1 = Vec2{400.0f, y};
        s.P2 = Vec2{right ? 800.0f : 0.0f, y + 22.0f};
        segments.push_back(s);
    }
    path->Build(segments);
}

struct LauncherScene {
    LauncherScene() {
        // Static, because several benchmarks construct this type and the library may run each more
        // than once, while registration happens once per process.
        static bool registered = false;
        if (!registered) {
            RegisterGameObjectTypes();
            registered = true;
        }
        // Taken before anything below changes the profile, since the destructor restores from this
        // copy.
        kept = GetPlayerProfile();
        SetGraphicsDevice(&device);
        SetTextureManager(&textures);
        GetParticleManager()->SetScene(&scene);
        LevelRecord& level = GetLevelTable().Record(kBenchLevel);
        level.key = kBenchLevel;
        for (DifficultyParams& d : level.difficulties) {
            // Starts from default parameters, so nothing a record held before carries over into
            // the benchmark.
            d = DifficultyParams{};
            d.COLOR_BALL = 5;
            d.INC_KOLBA = 1.0e9f;
        }
        GetPlayerProfile().currentLevel = kBenchLevel;
        BuildWindingPath(&paths[0], 30.0f);
        BuildWindingPath(&paths[1], 300.0f);
        for (int c = 0; c < 2; ++c) {
            std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[static_cast<size_t>(c)];
            saved.clear();
            for (int i = 0; i < kChainBalls; ++i) {
                SavedBall b;
                // Fixed colours without random numbers: chain 0 repeats kinds 1, 4, 16, 2, 8 and
                // chain 1 repeats 2, 8, 1, 4, 16. No two neighbours match, and all five colours of
                // COLOR_BALL are present in both chains.
                b.kind = 1u << ((i * 7 + c) % 5);
                b.distance = 20.0f + 32.0f * static_cast<float>(i);
                b.segmentStart = i == 0 ? 1 : 0;
                saved.push_back(b);
            }
            scene.CreateChain<CCoolChain>(c, &paths[c], c, kChainBalls, 0.0f, -32.0f * kChainBalls,
                                          c);
        }
        traveler = static_cast<CTraveler*>(scene.CreateObject(kTravelerLayer, TypeTraveler, 0));
        traveler->Setup();
        input.mouseX = 400;
        input.mouseY = 300;
        // The input must name the launcher before the first Frame, because scene.Update hands this
        // same input on.
        input.launcher = traveler;
        for (int i = 0; i < 3; ++i) Frame();
    }
    ~LauncherScene() {
        // The scene goes first, while the device, textures, profile and level its objects were
        // built with are still in place.
        scene.Clear();
        GetParticleManager()->SetScene(nullptr);
        SetTextureManager(nullptr);
        SetGraphicsDevice(nullptr);
        GetPlayerProfile() = kept;
        GetLevelTable().levels.erase(kBenchLevel);
    }
    void Frame() {
        input.time += 1.0f / 60.0f;
        TickSmoothValues(input.time);
        scene.Update(&input, 0);
    }

    CPlayerProfile kept;
    // Declared ahead of the textures, which keep to this device and so must be destroyed before
    // it.
    CRecordingDevice device;
    CTextureManager textures{&device};
    CScene scene{std::string()};
    CBezierPath paths[2];
    CTraveler* traveler = nullptr;
    FrameInput input;
};

void BM_HitSearchThatFindsNothing(benchmark::State& state) {
    LauncherScene s;
    CBall* shot = s.traveler->Shot();
    for (auto _ : state) {
        // Position and previous height are set again in every round, so each search starts alike:
        // a shot that has come up by 3, from 598 to 595, still 31 below the end of the lower path
        // at 564.
        shot->SetPosition(400.0f, 595.0f);  // below every ball
        s.traveler->previousShotY = 598.0f;
        benchmark::DoNotOptimize(s.traveler->FindHit());
    }
}
BENCHMARK(BM_HitSearchThatFindsNothing)->Unit(benchmark::kMicrosecond);

void BM_ChainColoursAndChoice(benchmark::State& state) {
    LauncherScene s;
    for (auto _ : state) {
        // The colours are gathered anew before each choice, so the figure is the cost of the pair.
        s.traveler->CollectChainColours();
        benchmark::DoNotOptimize(s.traveler->ChooseColour());
    }
}
BENCHMARK(BM_ChainColoursAndChoice)->Unit(benchmark::kMicrosecond);

void BM_LauncherUpdateWhileLoaded(benchmark::State& state) {
    LauncherScene s;
    s.traveler->SetHitTarget(nullptr);
    int x = 0;
    for (auto _ : state) {
        // The pointer sweeps from x = 100 to 699 and starts over after 600 rounds, so the launcher
        // sees it move on every call. Time advances by a sixtieth of a second as in Frame, but the
        // chains are not updated.
        s.input.mouseX = 100 + (x++ % 600);
        s.input.time += 1.0f / 60.0f;
        benchmark::DoNotOptimize(s.traveler->Update(&s.input));
    }
}
BENCHMARK(BM_LauncherUpdateWhileLoaded)->Unit(benchmark::kMicrosecond);

}  // namespace

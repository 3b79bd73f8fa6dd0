// The busiest frame of play: two chains of 150 balls rolling along winding paths, a shot
// joining each chain every few frames and runs bursting, with the balls' effects and the burst
// sparks. One iteration is one frame: the scene's update pass (balls, chains, effects) and its
// draw pass. The device only counts the draws, so the figure is the game's own work.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "counting_device.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "engine/texture_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "level/bezier_path.h"
#include "level/level_table.h"
#include "modes/game_modes.h"
#include "particles/particle_manager.h"
#include "player/player_profile.h"

namespace {

// Times whole frames of two rolling chains while shots keep joining them. PlayScene installs its
// own device, textures and scene behind the global accessors, writes a made-up level and two sets
// of saved balls into the shared tables, and then creates the chains. The benchmark alternates
// Shoot, Frame and the draw pass, and rebuilds the chains with the clock stopped when either gets
// short. The profile is copied before PlayScene exists and put back after it is gone.
constexpr LevelKey kBenchLevel{97, 1, 0};
constexpr int kChainBalls = 150;

/// A path winding across the screen in rows, long enough for 150 balls and their run.
void BuildWindingPath(CBezierPath* path, float top) {
    std::vector<PathSegment> segments;
    // Each row is one cubic segment ending where the next begins: with top 30, row 0 ends at (780,
    // 52) and row 1 starts there, heading left. Twelve rows take 264 in height, so the paths from
    // 30 and 310 end at 294 and 574 and do not overlap.
    for (int row = 0; row < 12; ++row) {
        const float y = top + 22.0f * static_cast<float>(row);
        const bool right = row % 2 == 0;
        PathSegment s;
        s.P0 = Vec2{right ? 20.0f : 780.0f, y};
        s.P3 = Vec2{right ? 780.0f : 20.0f, y + 22.0f};
        s.P1 = Vec2{right ? 400.0f : 400.0f, y};
        s.P2 = Vec2{right ? 800.0f : 0.0f, y + 22.0f};
        segments.push_back(s);
    }
    path->Build(segments);
}

struct PlayScene {
    PlayScene() {
        SetGraphicsDevice(&device);
        SetTextureManager(&textures);
        GetParticleManager()->SetScene(&scene);
        LevelRecord& level = GetLevelTable().Record(kBenchLevel);
        level.key = kBenchLevel;
        // Every difficulty gets the same values, so the figure does not depend on which one is in
        // force.
        for (DifficultyParams& d : level.difficulties) {
            d.BEGIN_SPEED = d.NORMAL_SPEED = d.END_SPEED = 50.0f;
            d.COLOR_BALL = 4;
            d.INC_KOLBA = 1.0e9f;
            d.SCORE_LEVEL = 1.0f;
        }
        GetPlayerProfile().currentLevel = kBenchLevel;
        BuildWindingPath(&paths[0], 30.0f);
        BuildWindingPath(&paths[1], 310.0f);
        Reset();
    }
    ~PlayScene() {
        // The scene is emptied while the device and textures are still registered; the globals are
        // then reset because they point at members about to be destroyed.
        scene.Clear();
        GetParticleManager()->SetScene(nullptr);
        SetTextureManager(nullptr);
        SetGraphicsDevice(nullptr);
    }
    void Reset() {
        scene.Clear();
        for (int c = 0; c < 2; ++c) {
            std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[static_cast<size_t>(c)];
            saved.clear();
            for (int i = 0; i < kChainBalls; ++i) {
                SavedBall b;
                // One bit per colour: shifts of 0 to 3 give kinds 1, 2, 4 and 8, in step with
                // COLOR_BALL. Distances run from 20 to 20 + 32 * 149 = 4788, on a path over 9,000
                // long.
                b.kind = 1u << (pick() % 4);
                b.distance = 20.0f + 32.0f * static_cast<float>(i);
                b.segmentStart = i == 0 ? 1 : 0;
                saved.push_back(b);
            }
            chains[c] = scene.CreateChain<CCoolChain>(c, &paths[c], c, kChainBalls, 50.0f,
                                                      -32.0f * kChainBalls, c);
        }
        // Reset runs before the timed loop or while the clock is paused, so these first frames
        // stay out of the figure.
        for (int i = 0; i < 3; ++i) Frame();
    }
    /// A shot of the hit ball's colour joins the chain beside a random ball.
    void Shoot(CCoolChain* chain) {
        const int n = chain->BallCount();
        if (n < 2) return;
        CBall* hit = chain->rear;
        // At most n - 1 steps from the rear, so the walk ends on a ball of the chain.
        for (int i = static_cast<int>(pick() % static_cast<unsigned>(n)); i > 0; --i)
            hit = hit->next;
        auto* shot = static_cast<CBall*>(scene.CreateObject(kBallLayer, TypeBall, 0));
        const float side = pick() % 2 ? 22.0f : -22.0f;
        // The shot sits 22 across the path and 22 ahead or behind along it: with tangent (1, 0)
        // and side 22, a hit ball at (100, 50) puts it at (122, 28).
        shot->Init(hit->x + side * hit->tangent.x + 22.0f * hit->tangent.y,
                   hit->y + side * hit->tangent.y - 22.0f * hit->tangent.x, hit->kind, nullptr);
        if (chain->Insert(shot, hit) != InsertResult::Inserted) shot->state = -1;
    }
    void Frame() {
        input.time += 1.0f / 60.0f;
        TickSmoothValues(input.time);
        scene.Update(&input, 0);
    }

    // The device must be declared before the textures, which take its address and are destroyed
    // before it.
    CCountingDevice device;
    CTextureManager textures{&device};
    CScene scene{std::string()};
    CBezierPath paths[2];
    CCoolChain* chains[2] = {};
    FrameInput input;
    // The fixed seed gives every PlayScene the same sequence of colours and shots; Reset does not
    // reseed, so a rebuilt chain gets another mix.
    std::mt19937 pick{7};
    int frame = 0;
};

void BM_BusyPlayFrame(benchmark::State& state) {
    static bool registered = false;
    if (!registered) {
        RegisterGameObjectTypes();
        registered = true;
    }
    const CPlayerProfile kept = GetPlayerProfile();
    {
        PlayScene play;
        long long balls = 0;
        for (auto _ : state) {
            // Shots alternate: frame 6 goes to chain 1, frame 12 to chain 0, so each chain gets
            // one every 12 frames.
            if (++play.frame % 6 == 0) play.Shoot(play.chains[(play.frame / 6) % 2]);
            play.Frame();
            play.device.BeginScene();
            play.scene.Draw();
            play.device.EndScene();
            play.device.ClearLog();
            balls += play.chains[0]->BallCount() + play.chains[1]->BallCount();
            if (play.chains[0]->BallCount() < 120 || play.chains[1]->BallCount() < 120) {
                state.PauseTiming();
                play.Reset();
                state.ResumeTiming();
            }
        }
        state.counters["balls"] = benchmark::Counter(static_cast<double>(balls) /
                                                     static_cast<double>(state.iterations()));
    }
    GetPlayerProfile() = kept;
    GetLevelTable().levels.erase(kBenchLevel);
}
BENCHMARK(BM_BusyPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// A frame of play busy with bonuses: two chains of 150 balls rolling along winding paths, a
// bonus ball (fire, bomb, freeze or lightning, at upgrade level 3) firing every half second on
// one of them, the freeze sources spreading and thawing, and the lava runner eating from the
// front every few seconds. One iteration is one frame: the scene's update pass and its draw
// pass. The device only counts the draws, so the figure is the game's own work.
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

constexpr LevelKey kBenchLevel{96, 1, 0};
constexpr int kChainBalls = 150;

/// A path winding across the screen in rows, long enough for 150 balls and their run.
void BuildWindingPath(CBezierPath* path, float top) {
    std::vector<PathSegment> segments;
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
                b.kind = 1u << (pick() % 4);
                b.distance = 20.0f + 32.0f * static_cast<float>(i);
                b.segmentStart = i == 0 ? 1 : 0;
                saved.push_back(b);
            }
            chains[c] = scene.CreateChain<CCoolChain>(c, &paths[c], c, kChainBalls, 50.0f,
                                                      -32.0f * kChainBalls, c);
        }
        for (int i = 0; i < 3; ++i) Frame();
    }
    /// A bonus ball of a random kind in place of a random ball of the chain, fired at once.
    void FireBonus(CCoolChain* chain) {
        static const std::uint32_t kKinds[] = {BallKind::FIREBALL, BallKind::DESTROY,
                                               BallKind::FREEZE, BallKind::LIGHTING};
        const int n = chain->BallCount();
        if (n < 2) return;
        CBall* b = chain->rear;
        for (int i = static_cast<int>(pick() % static_cast<unsigned>(n)); i > 0; --i) b = b->next;
        if (!b->IsAlive() || b->IsFrozen()) return;
        b->paintColour = static_cast<int>(pick() % 4);
        b->SetKind(kKinds[pick() % 4]);
        b->ActivateBonus();
    }
    void Frame() {
        input.time += 1.0f / 60.0f;
        TickSmoothValues(input.time);
        scene.Update(&input, 0);
    }

    CCountingDevice device;
    CTextureManager textures{&device};
    CScene scene{std::string()};
    CBezierPath paths[2];
    CCoolChain* chains[2] = {};
    FrameInput input;
    std::mt19937 pick{7};
    int frame = 0;
};

void BM_BonusFrame(benchmark::State& state) {
    static bool registered = false;
    if (!registered) {
        RegisterGameObjectTypes();
        registered = true;
    }
    const CPlayerProfile kept = GetPlayerProfile();
    {
        CPlayerProfile& p = GetPlayerProfile();
        p.destroyLevel = p.fireballLevel = p.freezeLevel = p.lightingLevel = 3;
        PlayScene play;
        long long balls = 0;
        for (auto _ : state) {
            ++play.frame;
            if (play.frame % 30 == 0) play.FireBonus(play.chains[(play.frame / 30) % 2]);
            if (play.frame % 240 == 0) play.chains[(play.frame / 240) % 2]->LaunchLava();
            play.Frame();
            play.device.BeginScene();
            play.scene.Draw();
            play.device.EndScene();
            play.device.ClearLog();
            balls += play.chains[0]->BallCount() + play.chains[1]->BallCount();
            if (play.chains[0]->BallCount() < 100 || play.chains[1]->BallCount() < 100) {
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
BENCHMARK(BM_BonusFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

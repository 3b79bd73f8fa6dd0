// A chain's runs of balls (random colour sequences on normal levels, ball-code strings on
// special levels), its saved chain in the player profile, and the bonus override file.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/object_type.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "engine/streams.h"
#include "game/ball.h"
#include "game/bonus_overrides.h"
#include "game/cool_chain.h"
#include "level/level_table.h"
#include "player/player_profile.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

/// The ball-code strings of the current level; null when it has none.
const BossChain* CurrentBossChain() {
    const auto& chains = GetLevelTable().bossChains;
    auto it = chains.find(GetCurrentLevel().key);
    return it == chains.end() ? nullptr : &it->second;
}

/// What a ball of a new run carries, the first set that holds it winning.
enum class Carries : int { Nothing, Bonus, Coin, Crystals };

}  // namespace

CarrierSets DistributeCarriers(int count, float bonusAverage, float coinAverage,
                               float crystalAverage) {
    CarrierSets sets;
    if (count <= 0) return sets;
    const int bonus = std::clamp(RandomRound(bonusAverage), 0, count);
    const int coins = std::clamp(RandomRound(coinAverage), 0, count);
    // The crystal picks stand before the coin picks and must stay within the run.
    const int crystals = std::clamp(RandomRound(crystalAverage), 0, count - coins);
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
    for (int i = 1; i < count; ++i)
        std::swap(order[static_cast<std::size_t>(i)],
                  order[static_cast<std::size_t>(RandomNext() % (i + 1))]);
    sets.bonus.assign(order.begin(), order.begin() + bonus);
    sets.coins.assign(order.end() - coins, order.end());
    sets.crystals.assign(order.end() - coins - crystals, order.end() - coins);
    return sets;
}

void CCoolChain::Setup() {
    CStrStream file;
    (void)file.Open("Gonfig\\bonuses.txt");
    if (file.IsOpen()) ReadBonusOverrides(file.str(), ChainBonusOverrides(), GetPlayerProfile());
    const LevelRecord& level = GetCurrentLevel();
    isBossChain = level.key.kind == static_cast<int>(LevelKind::Snake);
    looped = level.isSnakeLevel;
    runsUsed = 0;
    const BossChain* strings = CurrentBossChain();
    runCount = strings ? static_cast<int>(strings->chains.size()) : 0;
    CPlayerProfile& profile = GetPlayerProfile();
    if (pathIndex >= 0 && pathIndex < static_cast<int>(profile.savedChains.size()) &&
        !profile.savedChains[static_cast<std::size_t>(pathIndex)].empty())
        Restore(profile.savedChains[static_cast<std::size_t>(pathIndex)]);
    else
        GenerateRun();
    CreateSnakeParts();
}

void CCoolChain::GenerateRun() {
    CBall* oldRear = rear;
    CBall* oldLead = lead;
    const LevelRecord& level = GetCurrentLevel();
    const DifficultyParams& params = level.GetDifficultyParams();
    const bool special = level.key.kind > 0;
    const CPlayerProfile& profile = GetPlayerProfile();
    const BonusOverrides& overrides = ChainBonusOverrides();

    std::vector<int> codes;
    std::vector<Carries> carries;
    if (!special) {
        // Bonus carriers come only once the first in-game help has been shown.
        const float bonusAverage =
            (profile.hintFlags & 1u) ? params.BONUS_AVERAGE + static_cast<float>(overrides.addBonus)
                                     : 0.0f;
        const CarrierSets sets = DistributeCarriers(ballCount, bonusAverage, params.COIN_AVERAGE,
                                                    params.CRYSTALS_AVERAGE);
        codes = RandomColourRun(ballCount, params.COLOR_BALL, params.EQUAL_BALL);
        carries.assign(codes.size(), Carries::Nothing);
        auto mark = [&](const std::vector<int>& indices, Carries what) {
            for (int i : indices) {
                Carries& c = carries[static_cast<std::size_t>(i)];
                if (c == Carries::Nothing) c = what;
            }
        };
        mark(sets.bonus, Carries::Bonus);
        mark(sets.coins, Carries::Coin);
        mark(sets.crystals, Carries::Crystals);
    } else {
        const BossChain* strings = CurrentBossChain();
        if (strings && runsUsed >= 0 && runsUsed < static_cast<int>(strings->chains.size()))
            codes = ParseBallCodes(strings->chains[static_cast<std::size_t>(runsUsed)]);
        carries.assign(codes.size(), Carries::Nothing);
    }
    if (runsUsed < runCount) ++runsUsed;

    // The run is built as a chain of its own first, so that the paint colours of its bonus
    // balls come from its own balls.
    rear = lead = nullptr;
    unsigned usedBonuses = 0;
    int usedCount = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        auto* ball =
            dynamic_cast<CBall*>(scene->CreateObject(kBallLayer, TypeBall, static_cast<int>(i)));
        if (!ball) continue;
        const int code = codes[i];
        if (code < 8) {
            ball->Init(kOffPath, kOffPath, 1u << code, this);
        } else {
            ball->Init(kOffPath, kOffPath, BallKind::Colour1, this);
            ball->paintColour = RandomColour();
            ball->SetKind(1u << code);
        }
        ball->rollPhase = static_cast<float>(RandomInt(kTwoPi));
        ball->scripted = special;
        switch (carries[i]) {
            case Carries::Bonus:
                if (overrides.replace != 0) {
                    ball->pendingBonus = overrides.bonus;
                } else {
                    // Each of the eight bonuses once before any repeats.
                    int k = RandomNext() % 8;
                    while (usedCount < 8 && (usedBonuses & (1u << k))) k = RandomNext() % 8;
                    if (!(usedBonuses & (1u << k))) ++usedCount;
                    usedBonuses |= 1u << k;
                    ball->pendingBonus = 1 << k;
                }
                break;
            case Carries::Coin:
                ball->MarkCoin();
                break;
            case Carries::Crystals:
                ball->crystalCarrier = true;
                break;
            case Carries::Nothing:
                break;
        }
        if (!rear) {
            rear = ball;
            ball->segmentStart = true;
            ball->speed = beginSpeed;
            ball->distance = startOffset;
        } else {
            lead->next = ball;
            ball->prev = lead;
        }
        lead = ball;
    }
    stopTimer.active = false;

    if (!rear) {  // an empty run adds nothing
        rear = oldRear;
        lead = oldLead;
        return;
    }
    // The run lies behind the old chain on the path; both parts follow the path's speed until
    // they meet.
    CBall* runLast = lead;
    runLast->next = oldRear;
    if (oldRear) oldRear->prev = runLast;
    if (oldLead) lead = oldLead;
    rear->segmentStart = true;
    rear->driven = true;

    if (isBossChain) {
        lead->kind = BallKind::BossHead;  // the boss's head part covers that ball
        bossState = 0;
    } else {
        GetSoundManager()->PlaySound("VIKAT");
    }
}

void CCoolChain::Save(std::vector<SavedBall>& out) {
    // The saved chain stands for the chain as it is now: it replaces what an earlier save left.
    out.clear();
    if (IsCleared()) return;
    for (const CBall* b = rear; b; b = b->next) {
        if (!b->IsAlive()) continue;
        SavedBall s;
        // A frozen ball comes back thawed, a gold ball as the plain ball it turns into.
        s.kind = b->IsGold() ? BallKind::Colour1
                             : (b->kind & ~static_cast<std::uint32_t>(BallKind::Frozen));
        s.pendingBonus = b->pendingBonus;
        s.distance = b->distance;
        s.segmentStart = b->segmentStart ? 1 : 0;
        s.paintColour = b->paintColour;
        s.recoloured = b->recoloured ? 1 : 0;
        s.scripted = b->scripted ? 1 : 0;
        out.push_back(s);
    }
    // The rear ball is always a segment start, so its word also carries how many of the
    // level's ball-code strings were used (1 + that count): a restored special level goes on
    // with its next string. A reader that only tests the flag sees a segment start.
    if (!out.empty()) out.front().segmentStart = 1 + std::max(runsUsed, 0);
}

void CCoolChain::Restore(std::vector<SavedBall>& saved) {
    if (!saved.empty() && runCount > 0)
        runsUsed = std::clamp(saved.front().segmentStart - 1, 0, runCount);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const SavedBall& s = saved[i];
        auto* ball =
            dynamic_cast<CBall*>(scene->CreateObject(kBallLayer, TypeBall, static_cast<int>(i)));
        if (!ball) continue;
        ball->Init(kOffPath, kOffPath, s.kind, this);
        ball->rollPhase = static_cast<float>(RandomInt(kTwoPi));
        // A distance that is no number (a damaged profile) would stop the chain for good: such
        // a ball stands behind the ball before it.
        ball->distance = std::isfinite(s.distance) ? s.distance
                         : lead                    ? lead->distance + 32.0f
                                                   : startOffset;
        ball->segmentStart = s.segmentStart != 0;
        ball->pendingBonus = s.pendingBonus;
        ball->kind = s.kind;
        ball->recoloured = s.recoloured != 0;
        ball->paintColour = std::clamp(s.paintColour, 0, kBallColourCount - 1);
        ball->scripted = s.scripted != 0;
        ball->ApplyKindLook();
        if (!rear) {
            rear = lead = ball;
            ball->segmentStart = true;
            ball->speed = beginSpeed;
            UpdateSegmentSpeed(ball, true, 0.0f);  // as a start that is not driven
            ball->driven = true;
        } else {
            lead->next = ball;
            ball->prev = lead;
            lead = ball;
        }
    }
    saved.clear();
}

// The chain of balls that rolls along one path of a level towards the well at the path's end.
// Its balls form a doubly linked list from the path's start (rear) to the well (lead), cut into
// segments whose rear ball (the segment start) carries the segment's distance and speed. The
// chain drives the rear segment by the level's speed profile, lets detached segments stand or
// pull back across a gap, closes gaps, inserts shots, matches runs of a colour and reports an
// empty chain, a chain at the well and a drained chain to the level mode.
//
// The chain's work is spread over a few files by concern: cool_chain.cpp (list, motion,
// timers, messages), cool_chain_match.cpp (insertion, matching, combos, closing gaps),
// cool_chain_generate.cpp (runs, saved chains), and the effects of bonus balls, super-bonuses
// and bosses in cool_chain_bonus.cpp, cool_chain_super.cpp and cool_chain_boss.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/scene.h"
#include "engine/vec2.h"
#include "engine/weak_handle.h"
#include "player/saved_ball.h"

class CBall;
class CBezierPath;
class CScorpion;
class CSnakePart;
struct DifficultyParams;

/// The value of a chain's ChainStatus message.
enum ChainEvent : int {
    ChainEmpty = 0,    ///< the chain has no balls
    ChainAtWell = 1,   ///< the lead has passed the path's end
    ChainDrained = 2,  ///< the rear ball has passed it too; the message's code is the chain index
};

/// What Insert did with a shot.
enum class InsertResult : int {
    RefusedBehind = -1,  ///< the neighbour behind the hit ball is special and touching
    Inserted = 0,
    RefusedAhead = 1,  ///< the neighbour ahead of the hit ball is special and touching
    Invalid = 2,       ///< no shot, a shot already in a chain, no hit ball or a hit ball of another
                       ///< chain: nothing changed
};

/// A one-shot timer on the chain's clock.
struct ChainTimer {
    bool active = false;
    float start = 0.0f;
    float duration = 0.0f;
    float now = 0.0f;

    void Begin(float seconds) {
        active = true;
        start = now;
        duration = seconds;
    }
    /// True once, when the timer was active and start + duration < now; clears active.
    bool Expired() {
        if (!active || !(start + duration < now)) return false;
        active = false;
        return true;
    }
};

/// A freeze ball's spreading ice, kept by the chain while it runs.
struct FreezeSource {
    CWeakHandle<CBall> ball;
    float start = 0.0f;       ///< game time of activation
    float spreadTime = 0.0f;  ///< seconds the ice spreads
    float duration = 0.0f;    ///< seconds until the freeze ball bursts
};

/// Which balls of a new run carry a hidden bonus, are coin balls or throw crystals.
struct CarrierSets {
    std::vector<int> bonus;
    std::vector<int> coins;
    std::vector<int> crystals;
};

/// Distributes a run's carriers: the averages are rounded at random (RandomRound), the indices
/// 0..count-1 shuffled, bonus carriers are the first of them, coin balls the last and crystal
/// carriers the ones before the coins. Counts are kept within the run.
CarrierSets DistributeCarriers(int count, float bonusAverage, float coinAverage,
                               float crystalAverage);

/// The speed of the level's profile at fraction f of the path: from BEGIN_SPEED at the start to
/// NORMAL_SPEED at FON_DISTANCE_FOR_NORMAL_SPEED, then to END_SPEED at the end. Always finite:
/// a path without length counts as its end, a first stretch of 0 is skipped and one at or past
/// the path's length covers the whole path.
float SpeedAt(const DifficultyParams& params, float pathLength, float f);

class CCoolChain : public CSceneChain {
public:
    /// Timers off, no balls, first update pending, type 5, burst-sound counter 1.
    explicit CCoolChain(CScene* scene);
    /// Forgets the balls (they stay with the scene, which deletes them).
    ~CCoolChain() override;

    /// Stores the arguments and runs Setup. Called by CScene::CreateChain.
    void Init(CBezierPath* path, int chainIndex, int ballCount, float beginSpeed, float startOffset,
              int pathIndex);
    /// One frame (RunFrame); the message is posted with ChainStatus when there is news.
    ObjectMessage* Update(FrameInput* input) override;

    // --- timers ---------------------------------------------------------------------------
    /// STOP: the driven segment stands for seconds.
    void StartStop(float seconds);
    /// BACK: STOP ends; every movable segment approaches 3 x speed for seconds.
    void StartBack(float seconds, float speed);
    /// Every movable segment approaches speed for 10 s (the level mode's push into the wells).
    void StartRush(float speed) override;

    // --- questions ------------------------------------------------------------------------
    int BallCount() const;
    /// The lead's distance; -1000 without balls.
    float LeadDistance() const;
    /// The lead's position; (-1000, -1000) without balls.
    Vec2 LeadPosition() const;
    /// The lead's distance reduced by the path length while above it, 0 when negative, divided
    /// by the path length (0..1; 0 on a path without length).
    float LeadFraction() const;
    /// True without balls or with only special balls (which also stops the chain by taking
    /// driven from the rear ball); on a boss chain one ball left counts too. Whenever a boss
    /// chain answers true its snake parts are hidden and its rear ball bursts.
    bool IsCleared();
    /// Lead distance - rear distance > path length - 96, with at least three balls.
    bool IsTooLong() const;
    /// The last ball of ball's segment.
    CBall* SegmentEnd(CBall* ball) const;
    /// The distance on the path: modulo the path's length on a boss chain.
    float WrapDistance(float d) const;

    /// Random picks by RandomNext() mod count in list order; null when none qualifies.
    CBall* RandomBall() const;
    CBall* RandomEnteredBall() const;   ///< distance > 0
    CBall* RandomColouredBall() const;  ///< alive, kind below 0x100
    CBall* RandomKindlessBall() const;  ///< kind 0
    CBall* RandomCarrierBall() const;   ///< carries a pending bonus
    /// The colour index of a random live ball with a colour (coins have none), 1 when there is
    /// none.
    int RandomColour() const;

    // --- the list -------------------------------------------------------------------------
    /// Unlinks the dead balls and restores the list's rules: the ball after a hole starts a
    /// segment, a driven flag passes to the next live ball, pointers kept to a removed ball
    /// (marked, gold, stop anchor) are cleared.
    void RemoveDead();
    /// Every ball bursts silently, then RemoveDead.
    void BurstAll();
    /// Unit tangent, distance and position of the ball at distance d.
    void PlaceBall(CBall* ball, float d);
    /// Takes a ball out of the list at once (a ball that is deleted while still linked).
    void DetachBall(CBall* ball);

    // --- insertion, matching, combos --------------------------------------------------------
    /// Joins shot to the chain beside hit: ahead of it when the shot touches hit's front half,
    /// behind it otherwise, and starts its slide into the slot.
    [[nodiscard]] InsertResult Insert(CBall* shot, CBall* hit);
    [[nodiscard]] InsertResult InsertShot(CBall* shot, CBall* hit) { return Insert(shot, hit); }
    /// MatchAt(ball, true): called by a ball whose slide has just ended.
    void CheckMatch(CBall* ball);
    /// Bursts the run of three or more balls of ball's colour around it within its segment,
    /// with score, sound, kill times and the end of a combo; true when a run burst.
    bool MatchAt(CBall* ball, bool removeDead);
    /// After a burst (the burst balls still linked and dead): true when the hole will close on
    /// three or more balls of one colour, giving the first live ball ahead the next combo level.
    bool CheckChainReaction(CBall* ball);
    /// Joins every segment that touches the one behind it and matches at the junction.
    void CloseGaps();

    // --- runs and saved chains ------------------------------------------------------------
    /// Reads the bonus overrides, learns the level's kind and its ball-code strings, then
    /// restores the profile's saved chain of this path or generates the first run.
    void Setup();
    /// Appends a new run behind the chain.
    void GenerateRun();
    void SpawnRun() { GenerateRun(); }
    /// Replaces out with the chain's balls from the rear; leaves it empty when IsCleared holds.
    void Save(std::vector<SavedBall>& out);
    /// Rebuilds the balls from saved, then empties it.
    void Restore(std::vector<SavedBall>& saved);

    // --- kills ----------------------------------------------------------------------------
    /// Unless mode is 0 or 2, appends the chain's time to the kill times count times.
    void AddKills(int mode, int count);
    /// Bursts the ball with mode | BurstMatch, counts the kill and removes the dead; the
    /// boss-marked ball fires the boss shot instead.
    void KillAndRemove(CBall* ball, int mode);
    void KillBall(CBall* ball) { KillAndRemove(ball, 1); }
    /// Bursts the ball as matched and counts the kill, leaving the dead linked.
    void KillBallInPlace(CBall* ball);

    // --- bonus balls (cool_chain_bonus.cpp) ------------------------------------------------
    void PaintAround(CBall* ball, std::uint32_t colourBit, int reach);
    void BlastAround(CBall* ball, int reach);
    void DestroyColour(std::uint32_t colourBit, int level);
    void AddFreezeSource(CBall* ball, int reach, float duration);
    /// Once a frame: spreads, thaws and ends the freeze sources.
    void UpdateFreezeSources(float time, float dt);
    /// Called by a ball that bursts while it owns a freeze source.
    void RemoveFreezeSource(CBall* ball);
    void ShatterFrozen(CBall* ball);
    /// True while a freeze source of the chain belongs to ball.
    bool OwnsFreezeSource(const CBall* ball) const;

    // --- super-bonuses (cool_chain_super.cpp) ----------------------------------------------
    bool KillRateReached();
    /// Once a frame: grants a super-bonus when enough balls fell within three seconds.
    void TriggerSuperBonus();
    void LaunchLava();
    void LaunchRecolour();
    void MakeGold(CBall* ball, float seconds);
    /// Once a frame: the lava runner's advance.
    void RunLava(float dt);
    /// Once a frame: the gold ball's countdown and its end.
    void UpdateGold(float dt);
    /// Once a frame: keeps the balls behind the gold ball from overlapping it.
    void KeepGoldSpacing();
    /// Called by the constructor: the hidden lava runner of this chain.
    void CreateLavaRunner();

    // --- bosses (cool_chain_boss.cpp) -------------------------------------------------------
    /// The speed the boss cycle gives the driven segment at fraction f of the path.
    float UpdateBossCycle(float f);
    void MarkBossBall();
    void FireBossShot();
    void CreateSnakeParts();
    void ShowSnakeParts(bool visible);
    /// Once a frame on boss levels: places the head, front and tail parts.
    void PlaceSnakeParts();
    /// count coins from (x, y) at 350 units per second in random upward directions.
    void SprayCoins(float x, float y, int count);

    // --- fields -----------------------------------------------------------------------------
    bool firstUpdate = true;  ///< the first frame moves nothing
    ChainTimer backTimer;     ///< BACK and the rush: movable segments approach backTarget
    float backTarget = 0.0f;
    ChainTimer stopTimer;      ///< STOP: the driven segment stands
    ChainTimer recolourTimer;  ///< RECOLOR super-bonus: no segment moves
    ChainTimer goldTimer;
    CWeakHandle<CBall> goldBall;
    std::vector<FreezeSource> freezeSources;
    std::deque<float> killTimes;  ///< game times of recent kills
    bool isBossChain = false;     ///< the current level is a boss level
    bool looped = false;          ///< the level's path is a loop: distances wrap for lookups
    int runCount = 0;             ///< ball-code strings of the level
    int runsUsed = 0;             ///< strings generated so far
    CBezierPath* path = nullptr;
    int chainIndex = 0;
    int ballCount = 0;  ///< balls of a generated run
    float beginSpeed = 0.0f;
    float startOffset = 0.0f;  ///< distance of a new run's rear ball
    int pathIndex = 0;         ///< the profile's saved chain of this path
    int burstSoundCounter = 1;
    CBall* rear = nullptr;  ///< nearest the path's start
    CBall* lead = nullptr;  ///< nearest the well
    CWeakHandle<CBall> stopAnchor;
    float time = 0.0f;  ///< the frame's game time
    // The lava run.
    bool lavaActive = false;
    CWeakHandle<CScorpion> lavaRunner;
    int lavaTaken = 0;
    float lavaPos = 0.0f;
    std::vector<CWeakHandle<CBall>> lavaEaten;  ///< balls the runner has taken in this run
    float rearX = 0.0f;                         ///< the rear ball at the start of the frame
    float rearY = 0.0f;
    float rearDistance = 0.0f;
    // The boss.
    int bossState = 0;
    float bossSpeed = 0.0f;
    float bossRate = 0.0f;
    float bossWait = 0.0f;
    float bossCooldown = 0.0f;
    CWeakHandle<CBall> markedBall;
    CWeakHandle<CSnakePart> headPart;
    CWeakHandle<CSnakePart> frontPart;  ///< world 12 only
    CWeakHandle<CSnakePart> tailParts[4];
    float bossStep = 0.0f;      ///< the frame's time step, for the boss cycle
    bool bossCycleRan = false;  ///< the cycle has run in this frame

private:
    ObjectMessage* RunFrame(FrameInput* input);
    void Post(ChainEvent event, int code);
    const DifficultyParams& Params() const;
    float PathLength() const;

    // Motion (cool_chain.cpp).
    void UpdateSegmentSpeeds(float dt);
    void UpdateSegmentSpeed(CBall* start, bool canMove, float dt);
    float TargetSpeedAt(float f);
    bool AttractsAcrossGap(const CBall* start) const;
    float SegmentPullSpeed(const CBall* start) const;
    void MoveBalls(float step);
    void CheckPathEnd();
    template <class Pred>
    CBall* RandomPick(Pred pred) const;

    // Insertion (cool_chain_match.cpp).
    void LinkAfter(CBall* shot, CBall* hit);
    void LinkBefore(CBall* shot, CBall* hit);
    Vec2 BallPathPosition(CBall* ball, float* d) const;
    void EndCombo(CBall* ball);

    // Freeze sources (cool_chain_bonus.cpp).
    void FreezeSpread(CBall* ball, float dt);
    void Thaw(CBall* ball, float f);
    void EndFreeze(CBall* ball);

    // The lava run (cool_chain_super.cpp).
    void StopLava();
    bool WasEaten(const CBall* ball) const;
    void EatBalls(const std::vector<CBall*>& eaten);

    // The boss (cool_chain_boss.cpp).
    float LoopDistance(float d) const;
    static void SoundManagerPlay(const char* name);
};

/// The chain of scene slot index as a CCoolChain (null when the slot is empty).
CCoolChain* GetCoolChain(const CScene* scene, int index);

// A launcher on the chain tests' scene: the sound list knows the launcher's and the bonuses'
// sounds, and the chain operations of a hit can go to a recording target instead of a chain.
#pragma once

#include <string>
#include <vector>

#include "chain_fixture.h"
#include "game/traveler.h"

/// Records the chain operations a hit sets off, one line each ("Insert 3", "StartStop 9").
/// Insert answers refusals from the queue first, then insertResult.
class CRecordingHitTarget : public CHitTarget {
public:
    InsertResult Insert(CBall* shot, CBall* hit) override;
    void MakeGold(CBall* hit, float seconds) override;
    void ShatterFrozen(CBall* hit) override;
    void AddFreezeSource(CBall* hit, int reach, float seconds) override;
    void DestroyColour(CBall* hit, std::uint32_t colourBit, int level) override;
    void PaintAround(CBall* hit, std::uint32_t colourBit, int reach) override;
    void KillBallInPlace(CBall* hit) override;
    void BlastAround(CBall* hit, int reach) override;
    void KillBall(CBall* hit) override;
    void StartStop(CBall* hit, float seconds) override;
    void StartBack(CBall* hit, float seconds, float speed) override;

    std::string Joined() const;

    std::vector<std::string> ops;
    std::vector<CBall*> hits;  ///< the ball of every operation, in order
    std::vector<InsertResult> refusals;
    InsertResult insertResult = InsertResult::Inserted;
};

class LauncherTest : public ChainTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A launcher made through the factory and set up; the first pass places it and its ball.
    CTraveler* MakeLauncher();
    /// A ball standing on a layer (default the chain balls'), hittable and visible, in no chain.
    CBall* StandingBall(float x, float y, std::uint32_t kind, int onLayer = kBallLayer);
    /// Frames with the pointer at (x, y) and the buttons as given.
    void Hold(int n, int x, int y, int left, int right = 0);

    std::vector<std::string> launcherSounds;
};

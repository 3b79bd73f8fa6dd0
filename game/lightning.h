// The LIGHTING bonus: a row of strikes 0.2 s apart, each on a random ball of the chains,
// alternating between the two chains. Level L strikes 2 L + 4 times.
#pragma once

#include "engine/drawed_object.h"
#include "engine/weak_handle.h"

class CCoolChain;
class CParticleSystem;

/// The number of strikes of a lightning of the level (levels above 3 strike as level 3).
int LightningStrikes(int level);
/// How long a lightning of the level lives, in seconds.
float LightningLifetime(int level);
/// The index of the strike due at age a (its window is (0.2 i, 0.2 i + 0.1)), or -1.
int LightningStrikeDue(int level, float a);

/// Creates a lightning (object type 40, layer 3) over the chains at the level; the launcher's
/// lightning shot and a lightning ball that fires by its fuse start it so.
void StartLightning(CScene* scene, CCoolChain* chain0, CCoolChain* chain1, int level);

class CLightning : public CDrawedObject {
public:
    static constexpr int kMaxLines = 10;

    explicit CLightning(CScene* scene);
    /// Kills its lines.
    ~CLightning() override;

    /// chain1 may be null. The chains are looked up again at every strike (by their scene
    /// slot), so a lightning outlives a level's chains safely. Returns 1.
    virtual int Init(CCoolChain* chain0, CCoolChain* chain1, int level);
    ObjectMessage* Update(FrameInput* input) override;
    /// Draws nothing.
    int Render() override { return 1; }

    CWeakHandle<CParticleSystem> lines[kMaxLines];
    int level = 0;
    CWeakHandle<CCoolChain> chain0;
    CWeakHandle<CCoolChain> chain1;
    int slot0 = -1;  ///< the scene slot chain0 was in (-1: none)
    int slot1 = -1;
    bool struck[kMaxLines] = {};

private:
    CCoolChain* ChainFor(int strike) const;
};

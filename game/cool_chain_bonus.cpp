// The chain's operations for the bonus balls: paint, blast and bomb around a ball, the freeze
// sources and the shattering of frozen balls. The bonus balls' effects are not built yet; these
// keep the chain's bookkeeping and otherwise change nothing.
#include <algorithm>

#include "game/ball.h"
#include "game/cool_chain.h"

void CCoolChain::PaintAround(CBall*, std::uint32_t, int) {}

void CCoolChain::BlastAround(CBall*, int) {}

void CCoolChain::DestroyColour(std::uint32_t, int) {}

void CCoolChain::AddFreezeSource(CBall*, int, float) {}

void CCoolChain::UpdateFreezeSources(float, float) {}

void CCoolChain::RemoveFreezeSource(CBall* ball) {
    auto it = std::find_if(freezeSources.begin(), freezeSources.end(),
                           [ball](const FreezeSource& s) { return s.ball == ball; });
    if (it != freezeSources.end()) freezeSources.erase(it);
}

void CCoolChain::ShatterFrozen(CBall*) {}

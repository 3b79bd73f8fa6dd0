// The chain's part of the super-bonuses: kill counting and the grant, the lava runner, the
// regrouping by colour and the gold ball. Not built yet: kill times are counted (AddKills),
// nothing is granted and no super-bonus runs.
#include "game/cool_chain.h"

bool CCoolChain::KillRateReached() {
    return false;
}

void CCoolChain::TriggerSuperBonus() {}

void CCoolChain::LaunchLava() {}

void CCoolChain::LaunchRecolour() {}

void CCoolChain::MakeGold(CBall*, float) {}

void CCoolChain::RunLava(float) {}

void CCoolChain::UpdateGold(float) {}

void CCoolChain::KeepGoldSpacing() {}

void CCoolChain::CreateLavaRunner() {}

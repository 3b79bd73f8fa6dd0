#include "game/traveler.h"

#include "game/ball.h"

const char* const kTravelerPicture = "Graphics\\Begun.jpg";
const char* const kNextColourPicture = "Graphics\\begun_shar.tga";
const char* const kAimLinePicture = "Graphics\\pricel.tga";

std::uint32_t ShotKind(int) {
    return 0;
}

InsertResult CHitTarget::Insert(CBall* shot, CBall* hit) {
    return hit && hit->chain ? hit->chain->Insert(shot, hit) : InsertResult::Invalid;
}
void CHitTarget::MakeGold(CBall* hit, float seconds) {
    if (hit && hit->chain) hit->chain->MakeGold(hit, seconds);
}
void CHitTarget::ShatterFrozen(CBall* hit) {
    if (hit && hit->chain) hit->chain->ShatterFrozen(hit);
}
void CHitTarget::AddFreezeSource(CBall* hit, int reach, float seconds) {
    if (hit && hit->chain) hit->chain->AddFreezeSource(hit, reach, seconds);
}
void CHitTarget::DestroyColour(CBall* hit, std::uint32_t colourBit, int level) {
    if (hit && hit->chain) hit->chain->DestroyColour(colourBit, level);
}
void CHitTarget::PaintAround(CBall* hit, std::uint32_t colourBit, int reach) {
    if (hit && hit->chain) hit->chain->PaintAround(hit, colourBit, reach);
}
void CHitTarget::KillBallInPlace(CBall* hit) {
    if (hit && hit->chain) hit->chain->KillBallInPlace(hit);
}
void CHitTarget::BlastAround(CBall* hit, int reach) {
    if (hit && hit->chain) hit->chain->BlastAround(hit, reach);
}
void CHitTarget::KillBall(CBall* hit) {
    if (hit && hit->chain) hit->chain->KillBall(hit);
}
void CHitTarget::StartStop(CBall* hit, float seconds) {
    if (hit && hit->chain) hit->chain->StartStop(seconds);
}
void CHitTarget::StartBack(CBall* hit, float seconds, float speed) {
    if (hit && hit->chain) hit->chain->StartBack(seconds, speed);
}

CTraveler::CTraveler(CScene* s) : CDrawedObject(s) {}
CTraveler::~CTraveler() = default;
int CTraveler::Setup() {
    return 1;
}
ObjectMessage* CTraveler::Update(FrameInput* in) {
    return CDrawedObject::Update(in);
}
int CTraveler::Draw() {
    return CDrawedObject::Draw();
}
void CTraveler::StartBonusShake(std::uint32_t) {}
int CTraveler::ColourBitIndex(std::uint32_t) {
    return 0;
}
bool CTraveler::InFiringRegion(int, int) {
    return true;
}
int CTraveler::ShotColourIndex() const {
    return 0;
}
void CTraveler::CollectChainColours() {}
std::uint32_t CTraveler::ChooseColour() {
    return 1;
}
void CTraveler::ValidateColours() {}
void CTraveler::LoadNextBall() {}
void CTraveler::Swap() {}
void CTraveler::ApplyShotType() {}
bool CTraveler::HitsBall(const CBall&) const {
    return false;
}
int CTraveler::FindHit() {
    return 0;
}
int CTraveler::ApplyHit(CBall*) {
    return 1;
}
CHitTarget* CTraveler::Target() {
    return hitTarget_ ? hitTarget_ : &defaultTarget_;
}
void CTraveler::MoveShot(FrameInput*) {}
void CTraveler::Fly(FrameInput*, CBall*) {}
void CTraveler::UpdateAimLine() {}

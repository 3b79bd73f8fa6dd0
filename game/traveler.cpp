/*
 * Runs the launcher: it follows the mouse, holds a ball, fires it upwards and applies what it
 * hits. Each Update copies the shot type and effects from the profile, handles the buttons,
 * refreshes the chains' colours and then moves the shot. While the shot flies, Fly adds distance
 * and FindHit looks for a touched ball; ApplyHit lets that ball's kind choose the effect, and
 * LoadNextBall makes the following shot. Colours pass from nextColour to loadedColour to the new
 * ball. Effects on chains go through a CHitTarget, which passes them to the chain of the ball that
 * was hit.
 */
#include "game/traveler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "game/ball.h"
#include "game/pickup.h"
#include "level/level_table.h"
#include "particles/particle_manager.h"
#include "platform/graphics_device.h"
#include "player/player_profile.h"

const char* const kTravelerPicture = "Graphics\\Begun.jpg";
const char* const kNextColourPicture = "Graphics\\begun_shar.tga";
const char* const kAimLinePicture = "Graphics\\pricel.tga";

namespace {

constexpr float kPi = 3.14159265f;
// Screen y grows downwards, so a shot's height is this value minus the distance flown.
constexpr float kShotRestY = kTravelerY - kShotRaise;
/// The shot has left the playfield once its distance plus its radius passes the screen height.
constexpr float kTopEdge = 600.0f;
/// Layers the hit search walks, in order.
constexpr int kFirstHitLayer = 6;
constexpr int kLastHitLayer = 11;
/// The flying shot's kind effect is drawn over the launcher.
constexpr int kShotEffectLayer = 14;
/// How often a refused insertion may pass the shot on to a neighbour before it is lost.
constexpr int kMaxHitRetries = 64;

// While this is null, hitting a lightning ball still plays its sound and bursts it, but starts no
// lightning.
LightningStarter g_lightningStarter = nullptr;

void Play(const std::string& name) {
    if (CSoundManager* s = GetSoundManager()) s->PlaySound(name);
}

// Appends the level to the name, so "STOPBALLUPG" at level 2 plays "STOPBALLUPG2".
void PlayLevelled(const char* name, int level) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%i", name, level);
    Play(buf);
}

void Effect(const std::string& name, float x, float y) {
    GetParticleManager()->CreateParticleSystem(name, kShotLayer, x, y);
}

// The result goes into sound, particle and shake names as well as into reaches and durations, so a
// new level needs resources of the matching names. A type outside the switch counts as level 0.
int Upgrade(UpgradeType t) {
    const CPlayerProfile& p = GetPlayerProfile();
    switch (t) {
        case UpgradeType::RECOLOR:
            return p.recolorLevel;
        case UpgradeType::DESTROY:
            return p.destroyLevel;
        case UpgradeType::STOP:
            return p.stopLevel;
        case UpgradeType::PRICEL:
            return p.pricelLevel;
        case UpgradeType::FIREBALL:
            return p.fireballLevel;
        case UpgradeType::FREEZE:
            return p.freezeLevel;
        case UpgradeType::BACK:
            return p.backLevel;
        case UpgradeType::LIGHTING:
            return p.lightingLevel;
    }
    return 0;
}

/// A screen-space quad of the launcher in its own frame (y up), in one colour, textured from
/// picture by pixel coordinates (u0, v0 top left; u1, v1 bottom right) plus half a texel.
void DrawQuad(CGraphicsDevice* d, const TextureRecord& picture, float x0, float y0, float x1,
              float y1, float u0, float v0, float u1, float v1, std::uint32_t colour) {
    // A picture that failed to load leaves a record without a texture; the quad then takes its
    // colour from the current argument instead of sampling.
    if (picture.texture) {
        d->SetTexture(0, picture.texture);
        d->SetStageState(0, StageState::ColorArg1, ArgTexture);
        d->SetStageState(0, StageState::AlphaArg1, ArgTexture);
    } else {
        d->SetStageState(0, StageState::ColorArg1, ArgCurrent);
        d->SetStageState(0, StageState::AlphaArg1, ArgCurrent);
    }
    auto tc = [](float pixel, int size) {
        // Pixel 16 of a 64-pixel picture gives 0.25 + 0.0078125. A size of 0 gives 0 and avoids
        // the division.
        return size > 0 ? pixel / static_cast<float>(size) + 0.5f / static_cast<float>(size) : 0.0f;
    };
    const float cx[4] = {x0, x1, x1, x0};
    const float cy[4] = {y0, y0, y1, y1};  // y0 is the bottom edge
    const float cu[4] = {u0, u1, u1, u0};
    // The bottom corners take v1 because picture rows run downwards while y here runs up.
    const float cv[4] = {v1, v1, v0, v0};
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    VertexColorTex v[6];
    for (int i = 0; i < 6; ++i) {
        const int c = kOrder[i];
        v[i] = VertexColorTex{cx[c],
                              cy[c],
                              -50.0f,
                              colour,
                              tc(cu[c], picture.imageWidth),
                              tc(cv[c], picture.imageHeight)};
    }
    d->DrawTriangles(v, 2, sizeof(VertexColorTex));
}

}  // namespace

// Replaces any earlier starter. Null is allowed, since ApplyHit checks it before the call.
void SetLightningStarter(LightningStarter starter) {
    g_lightningStarter = starter;
}

// Maps the profile's shot type to the kind its ball must carry. 0 means that the type has no kind
// of its own, and ApplyShotType then leaves the ball's colour alone.
std::uint32_t ShotKind(int type) {
    switch (static_cast<ShotType>(type)) {
        case ShotType::RECOLOR:
            return BallKind::RECOLOR;
        case ShotType::DESTROY:
            return BallKind::DESTROY;
        case ShotType::LIGHTING:
            return BallKind::LIGHTING;
        case ShotType::FIREBALL:
            return BallKind::FIREBALL;
        case ShotType::FREEZE:
            return BallKind::FREEZE;
        case ShotType::AllColours:
            return BallKind::AllColours;
        case ShotType::GoldShot:
            return BallKind::GoldShot;
        default:
            return 0;
    }
}

// A null ball or one without a chain gives Invalid, on which ApplyHit bursts the shot. The other
// forwarders below do nothing in that case.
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
// The hit ball serves only to find the chain here; the colour bit and the level are what the chain
// receives.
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

CTraveler::CTraveler(CScene* s) : CDrawedObject(s) {
    type = TypeTraveler;
    // FindHit clears and refills this list in each flying pass. Clearing keeps the capacity, so up
    // to ten candidates need no new allocation.
    hitCandidates.reserve(10);
}

CTraveler::~CTraveler() {
    // The two extra pictures belong to this object, and a record whose texture never loaded has
    // nothing to give back.
    if (nextColourRecord.texture) GetTextureManager()->ReleaseTexture(nextColourRecord);
    if (aimLineRecord.texture) GetTextureManager()->ReleaseTexture(aimLineRecord);
}

// Returns the lowest set bit among the seven colours: 4 gives 2. No bit at all gives 0, while a
// value with bits only above the seven gives -1. Drawing code raises -1 to 0, and ValidateColours
// treats it as a colour that is not in play.
int CTraveler::ColourBitIndex(std::uint32_t bit) {
    if (bit == 0) return 0;
    for (int i = 0; i < 7; ++i)
        if (bit & (1u << i)) return i;
    return -1;
}

// Clicks in two areas along the bottom edge do not fire: at y = 570, x = 100 and x = 700 are
// refused but x = 300 is accepted. Above y = 564 every x fires.
bool CTraveler::InFiringRegion(int px, int py) {
    return !(py >= 564 && ((px >= 75 && px <= 185) || px >= 675));
}

int CTraveler::ShotColourIndex() const {
    const CBall* b = shot.Get();
    return b ? std::max(ColourBitIndex(b->kind), 0) : 0;
}

// May run again on the same object, since it releases the old pictures before loading new ones.
// The ball comes last because LoadNextBall uses the position and nextColour set here.
int CTraveler::Setup() {
    state = static_cast<int>(LauncherState::Ready);
    Create(kTravelerPicture, kTravelerFrameWidth, kTravelerFrameHeight, 0);
    SetPosition(kTravelerX, kTravelerY);
    sourceX = sourceY = 0.0f;
    shotX = x;
    // A level without colours (a count of 0) still gives a colour; no more than the seven
    // colours the balls have.
    const int count = std::clamp(GetCurrentLevel().difficulties[0].COLOR_BALL, 1, 7);
    // This becomes the first shot's colour: LoadNextBall moves nextColour into the ball and then
    // draws another.
    nextColour = 1u << (RandomNext() % count);
    for (TextureRecord* r : {&nextColourRecord, &aimLineRecord}) {
        if (r->texture) GetTextureManager()->ReleaseTexture(*r);
        *r = TextureRecord{};
    }
    // The record is copied, so the destructor and a repeated Setup release this copy. A failed
    // load leaves it blank.
    if (TextureRecord* r = GetTextureManager()->GetTexture(kNextColourPicture, 0, 0))
        nextColourRecord = *r;
    if (TextureRecord* r = GetTextureManager()->GetTexture(kAimLinePicture, 0, 0))
        aimLineRecord = *r;
    LoadNextBall();
    return 1;
}

// Falls back to the built-in target, which forwards to the chains, unless another has been set.
CHitTarget* CTraveler::Target() {
    return hitTarget_ ? hitTarget_ : &defaultTarget_;
}

// The order matters: the buttons are read before the shot moves, so a click starts the flight in
// the same pass, and the colours are collected before anything chooses from them. A killed
// launcher stops at the first line, because the code below would overwrite its negative state.
ObjectMessage* CTraveler::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CDrawedObject::Update(in);
    CPlayerProfile& profile = GetPlayerProfile();
    shotType = profile.shotType;
    effectFlags = profile.activeEffects;
    const float dt = step > 0.0f ? step : 0.0f;

    // Idle animation: three turns of 20 frames in two seconds, then two seconds of rest. The
    // swish plays once as each turn begins (the first picture stays up for a few frames).
    idleCounter += dt * 30.0f;
    if (idleCounter > 120.0f) idleCounter = 0.0f;
    if (idleCounter < 60.0f) {
        const int k = static_cast<int>(idleCounter) % 20;
        // A counter of 45 is frame 5 of turn 2.
        const int turn = static_cast<int>(idleCounter) / 20;
        sourceY = kTravelerFrameHeight * static_cast<float>(k);
        if (k == 0 && turn != soundTurn_) Play("VSMAH");
        soundTurn_ = turn;
    } else {
        sourceY = 0.0f;
        // No turn has this number, so the first turn after the rest counts as new and plays its
        // sound.
        soundTurn_ = -1;
    }

    if (!in) return &message;
    SetPosition(static_cast<float>(in->mouseX), kTravelerY);

    if (shotType != previousShotType) ApplyShotType();

    // Releasing the button is what leaves WaitRelease. Without this a button held through a shot
    // would fire the next ball at once.
    if (!in->leftDown && state != static_cast<int>(LauncherState::Flying))
        state = static_cast<int>(LauncherState::Ready);
    // Firing needs Ready, a live ball and an accepted mouse position, and it changes the state, so
    // one press gives one shot.
    if (in->leftDown && state == static_cast<int>(LauncherState::Ready) && shot.Get() &&
        InFiringRegion(in->mouseX, in->mouseY)) {
        state = static_cast<int>(LauncherState::Flying);
        ++profile.shotsFired;
        Play("BALL_SHOT");
    }

    // The latch allows one swap per click; it opens again in a pass without the click. A click
    // during a flight or with a special shot leaves it open.
    if (!in->rightClick) {
        swapLatch = 0;
    } else if (shotType == 0 && state != static_cast<int>(LauncherState::Flying) && !swapLatch) {
        Swap();
        swapLatch = 1;
    }

    // ValidateColours and the ChooseColour calls further down read the lists filled here, so this
    // must come first.
    CollectChainColours();
    ValidateColours();

    // A shot that something else ended (or that could not be made) is replaced, so the
    // launcher never waits for a flight that can no longer end.
    if (!shot.Get()) LoadNextBall();
    // Fetched after the possible reload, so a replacement ball is used in this same pass.
    CBall* ball = shot.Get();
    MoveShot(in);
    if (ball && state == static_cast<int>(LauncherState::Flying)) {
        Fly(in, ball);
        // On a hit FindHit has already spent this ball and loaded another, so nothing below may
        // touch it.
        if (FindHit()) return &message;
        // 16 is the ball's radius, so a miss is declared once the distance passes 584.
        if (flightDistance + 16.0f > kTopEdge) {
            flightDistance = 0.0f;
            ball->Burst(BurstSilent);
            LoadNextBall();
            // Read from the profile again rather than from the frame's copy. Types 1, 2 and 32
            // outlast a miss; any other falls back to the ordinary shot.
            const int t = profile.shotType;
            if (t != 1 && t != 2 && t != 32) profile.shotType = 0;
            return &message;
        }
    }

    if (effectFlags & EffectFlag::PRICEL) UpdateAimLine();
    previousShotType = shotType;
    return &message;
}

// At rest the shot's column follows the launcher; in flight it keeps the last one, so moving the
// mouse does not bend the path. Update calls this before Fly, so the ball stands at the distance
// reached in the pass before.
void CTraveler::MoveShot(FrameInput*) {
    CBall* ball = shot.Get();
    if (state != static_cast<int>(LauncherState::Flying)) shotX = x;
    if (!ball) return;
    ball->SetPosition(shotX - 0.5f, kShotRestY - flightDistance);
    if (CParticleSystem* e = ball->kindEffect.Get()) {
        e->SetPosition(ball->x, ball->y);
        if (scene) scene->SetLayer(e, kShotEffectLayer);
    }
}

// Adds this pass's distance; MoveShot turns it into a position. The factor is 3 for a fireball,
// else 2.0 to 2.6 by upgrade level under PRICEL, else 1. With a speed of 500 and a step of 0.02 s
// a plain shot gains 10 units and a fireball 30.
void CTraveler::Fly(FrameInput*, CBall* ball) {
    if (scene) scene->SetLayer(ball, kShotLayer);
    const float dt = step > 0.0f ? step : 0.0f;
    float m = 1.0f;
    if (shotType == static_cast<int>(ShotType::FIREBALL)) {
        m = 3.0f;
        if (!(ball->kind & BallKind::FIREBALL)) ball->SetKind(BallKind::FIREBALL);
    } else if (effectFlags & EffectFlag::PRICEL) {
        // The clamp keeps the factor in range for any stored level; level 2 gives 2.4.
        m = 2.0f + 0.2f * static_cast<float>(std::clamp(Upgrade(UpgradeType::PRICEL), 0, 3));
    } else {
        ball->speed = flightSpeed / 10.0f;
        if (shotType == static_cast<int>(ShotType::DESTROY)) {
            ball->speed = flightSpeed;
            if (!(ball->kind & BallKind::DESTROY)) ball->SetKind(BallKind::DESTROY);
        }
    }
    flightDistance += flightSpeed * dt * m;
}

void CTraveler::UpdateAimLine() {
    // With no ball in the column the line ends here, near the top of the screen.
    aimEndY = 32.0f;
    if (!scene) return;
    const CBall* own = shot.Get();
    for (CGameObject* o : scene->Layer(kBallLayer)) {
        // The loaded shot is skipped, as it sits in the launcher's own column and would end the
        // line at once.
        if (o->type != TypeBall || o->state < 0 || o == own) continue;
        const auto* b = static_cast<const CBall*>(o);
        const float dx = b->x - x;
        if (std::fabs(dx) > 32.0f) continue;
        // Finds how low a shot's centre would be when it touches this ball, two radii (32 units)
        // from centre to centre. For a ball at y = 200 that is 232 straight below it and 225.6 at
        // dx = 19.2. The largest y wins, because the shot meets the lowest ball first.
        aimEndY = std::max(aimEndY, b->y + std::sqrt(std::max(0.0f, 1024.0f - dx * dx)));
    }
}

// Gives the loaded ball the kind of a newly chosen shot type. Update calls it when the type
// differs from the remembered one; going back to type 0 changes nothing here, and ValidateColours
// then replaces a kind that is no colour in play.
void CTraveler::ApplyShotType() {
    CBall* ball = shot.Get();
    const std::uint32_t k = ShotKind(shotType);
    if (!ball || k == 0) return;
    if (ball->kind != k) ball->SetKind(k);
}

// Walks each chain from its rear forwards, so the lists end with the foremost ball, which
// ChooseColour relies on. The lists keep duplicates, so a common colour is drawn more often; the
// sets answer whether a colour is still in play.
void CTraveler::CollectChainColours() {
    for (int i = 0; i < 2; ++i) {
        chainColours[i].clear();
        chainColourSets[i].clear();
        const CCoolChain* chain = scene ? GetCoolChain(scene, i) : nullptr;
        // Both containers are already cleared, so a missing chain counts as one without colours.
        if (!chain) continue;
        for (const CBall* b = chain->rear; b; b = b->next) {
            if (b->state < 0) continue;  // burst, waiting to be unlinked
            const int c = BallColourIndex(b->kind);
            // Balls with no colour index, such as specials, must not enter the lists, because
            // ChooseColour shifts by these values.
            if (c < 0) continue;
            chainColours[i].push_back(c);
            chainColourSets[i].insert(c);
        }
    }
    colourSequence.assign(chainColourSets[0].begin(), chainColourSets[0].end());
}

// Returns one colour bit for a future shot, drawn from the balls on the chains. It picks a chain
// at random, falls back to the other when that one is empty, and returns bit 1 when both are.
std::uint32_t CTraveler::ChooseColour() {
    int i = RandomNext() % 2;
    if (chainColours[1].empty()) i = 0;
    if (chainColours[0].empty()) i = 1;
    if (chainColours[0].empty() && chainColours[1].empty()) return 1;
    const std::vector<int>& list = chainColours[i];

    const float r = static_cast<float>(RandomNext()) / static_cast<float>(kRandMax);
    // The fifth power pushes most draws close to 0: r = 0.5 gives 0.03125.
    const float e = std::pow(1.0f - r, 5.0f);
    const CCoolChain* chain = scene ? GetCoolChain(scene, i) : nullptr;
    const float f = chain ? chain->LeadFraction() : 0.0f;
    // The further the chain's lead fraction rises, the smaller the share of balls to choose from.
    // With f = 0.5 and e = 0.03125 h is about 0.516, so 40 balls give m = 20; with f = 0 all 40
    // remain.
    const float h = 1.0f - (1.0f - e) * f;
    const int n = static_cast<int>(list.size());
    // At least 1, because m is used as a divisor below, and at most n, so the index stays inside
    // the list.
    const int m = std::clamp(static_cast<int>(static_cast<float>(n) * h), 1, n);
    if (h <= 0.0f) return 1;

    int colour = 0;
    switch (GetCurrentLevel().key.kind) {
        case 2:  // Combo: the colours of the first chain in turn
            if (colourSequence.empty()) {
                colour = list[static_cast<size_t>(RandomNext() % n)];
            } else {
                // The sequence can shrink between two picks: wrap before reading.
                if (sequenceIndex < 0 || sequenceIndex >= static_cast<int>(colourSequence.size()))
                    sequenceIndex = 0;
                colour = colourSequence[static_cast<size_t>(sequenceIndex)];
                ++sequenceIndex;
            }
            break;
        case 1:  // Snake and Destroy: uniform over the chain's balls
        case 3:
            colour = list[static_cast<size_t>(RandomNext() % n)];
            break;
        default:  // Normal: one of the m balls nearest the well
            // With n = 40 and m = 20 this reads entries 20 to 39, the front half of the chain.
            colour = list[static_cast<size_t>(n - 1 - (RandomNext() % m))];
            break;
    }
    return 1u << colour;
}

// Keeps the launcher from offering a colour that has left both chains. Special shots are skipped,
// since their kind is not a colour and would be replaced. With no colours left, both the ball and
// the next colour become the first one.
void CTraveler::ValidateColours() {
    if (shotType != 0) return;
    CBall* ball = shot.Get();
    auto inPlay = [this](int c) {
        return chainColourSets[0].count(c) != 0 || chainColourSets[1].count(c) != 0;
    };
    if (chainColours[0].empty() && chainColours[1].empty()) {
        if (ball) ball->SetKind(BallKind::Colour1);
        nextColour = 1;
        return;
    }
    if (ball && !inPlay(BallColourIndex(ball->kind))) ball->SetKind(ChooseColour());
    if (!inPlay(ColourBitIndex(nextColour))) nextColour = ChooseColour();
}

// Loads the waiting colour into a new ball and draws the one after it. If no ball can be made,
// shot stays empty and the next Update tries again.
void CTraveler::LoadNextBall() {
    // Must be taken before the next line overwrites nextColour.
    loadedColour = nextColour;
    nextColour = ChooseColour();
    flightDistance = 0.0f;
    flightSpeed = kShotSpeed;
    shot.Reset();
    // The swept hit test starts from where the new ball rests, not from the last shot's end.
    previousShotX = x;
    previousShotY = kShotRestY;
    if (scene) {
        CGameObject* o = scene->CreateObject(kShotLayer, TypeBall, 0);
        if (auto* b = dynamic_cast<CBall*>(o)) {
            b->Init(x, kShotRestY, loadedColour, nullptr);
            b->ApplyKindLook();
            b->speed = 100.0f;
            shot = b;
        } else if (o) {
            // An object of another class is marked as killed instead of being left in the scene.
            o->state = -1;
        }
    }
    // A button still held from the last shot puts the launcher in WaitRelease, so the new ball
    // needs a fresh press. Without input the state stays as it was.
    if (input)
        state =
            static_cast<int>(input->leftDown ? LauncherState::WaitRelease : LauncherState::Ready);
}

// Exchanges the loaded ball's colour with the waiting one. Refused for a special shot, whose kind
// would otherwise end up in nextColour.
void CTraveler::Swap() {
    if (shotType != 0) return;
    CBall* ball = shot.Get();
    if (!ball) return;
    const std::uint32_t old = nextColour;
    nextColour = ball->kind;
    ball->SetKind(old);
    Play("MOUSE_SWAP");
}

// Tests the overlap of two balls of radius 16 first, then the stretch flown since the last test,
// so a fast shot cannot jump over a ball. From y = 400 to 320 a ball at 360 is 40 units from the
// end point, yet the second test catches it. The flight is vertical, so one dx covers the whole
// stretch.
bool CTraveler::HitsBall(const CBall& ball) const {
    const CBall* own = shot.Get();
    if (!own) return false;
    const float dx = ball.x - own->x;
    const float dy = ball.y - own->y;
    if (dx * dx + dy * dy < 1024.0f) return true;
    return std::fabs(dx) < 32.0f && own->y < ball.y && ball.y < previousShotY;
}

// Returns 1 when the shot was spent on a ball and the next one is loaded, otherwise 0 and the
// flight goes on.
int CTraveler::FindHit() {
    hitCandidates.clear();
    CBall* own = shot.Get();
    if (!own || !scene) return 0;
    for (int l = kFirstHitLayer; l <= kLastHitLayer; ++l) {
        for (CGameObject* o : scene->Layer(l)) {
            if (o->type != TypeBall || o->state < 0 || o == own) continue;
            auto* b = static_cast<CBall*>(o);
            if (!b->hittable || !HitsBall(*b)) continue;
            if (b->kind == BallKind::BossHead) break;  // the head shields the rest of its layer
            if (!b->visible) continue;
            hitCandidates.push_back(b);
        }
    }
    // Stored after the tests, which still need the previous height, and before LoadNextBall, which
    // sets both values for the new ball.
    previousShotX = own->x;
    previousShotY = own->y;
    if (hitCandidates.empty()) return 0;
    // The largest y is the ball nearest the launcher, the first a rising shot meets. Equal heights
    // keep the order in which the layers were walked.
    std::stable_sort(hitCandidates.begin(), hitCandidates.end(),
                     [](const CBall* a, const CBall* b) { return a->y > b->y; });
    ApplyHit(hitCandidates.front());
    hitCandidates.clear();
    LoadNextBall();
    return 1;
}

// Applies one hit. The branches run in order of priority, so a frozen ball shatters whatever other
// bits it carries. Each special branch ends by spending the shot; a ball without a special kind
// takes the shot into its chain, and only that branch can repeat the loop.
int CTraveler::ApplyHit(CBall* hit) {
    CBall* own = shot.Get();
    if (!own || !hit) return 1;
    CPlayerProfile& profile = GetPlayerProfile();
    CHitTarget* target = Target();

    for (int attempt = 0; hit; ++attempt) {
        if (scene) scene->SetLayer(own, kBallLayer);
        const float dx = own->x - hit->x;
        // Puts the shot where it touches the ball, 32 units from centre to centre, because a fast
        // shot may already overlap it or have passed it. With dx = 0 it lands 32 units below.
        own->SetPosition(own->x, hit->y + std::sqrt(std::max(0.0f, 1024.0f - dx * dx)));
        const std::uint32_t k = hit->kind;
        // Bits above the low eight mark special kinds; plain colours cause no shake.
        if (k & ~0xFFu) StartBonusShake(k);

        // Looks at the shot's own kind, so a gold shot overrides whatever the hit ball would do.
        if (own->kind & BallKind::GoldShot) {
            own->Burst(BurstSilent);
            target->MakeGold(hit, 5.0f);
            profile.shotType = 0;
            hit->pendingBonus = 0;
            return 1;
        }

        // Copied before the target acts on the ball, so the effects appear where it was hit.
        const float hx = hit->x, hy = hit->y;
        // The clamp keeps the shift below within the seven colours and the particle names within 1
        // to 7.
        const int c = std::clamp(hit->paintColour, 0, 6);
        char name[64];
        if (k & BallKind::Frozen) {
            Play("FREEZE_CRASH");
            target->ShatterFrozen(hit);
        } else if (k & BallKind::FREEZE) {
            const int u = Upgrade(UpgradeType::FREEZE);
            PlayLevelled("FREEZEBALL", u);
            std::snprintf(name, sizeof name, "Particles\\BonusFreezeball_upg%i.prs", u);
            Effect(name, hx, hy);
            // Level 2 reaches 5 and lasts 7 seconds.
            target->AddFreezeSource(hit, u + 3, 7.0f);
        } else if (k & BallKind::LIGHTING) {
            const int u = Upgrade(UpgradeType::LIGHTING);
            PlayLevelled("LIGHTUPG", u);
            if (g_lightningStarter && scene)
                g_lightningStarter(scene, GetCoolChain(scene, 0), GetCoolChain(scene, 1), u);
            hit->Burst(BurstSilent);
        } else if (k & BallKind::DESTROY) {
            const int u = Upgrade(UpgradeType::DESTROY);
            PlayLevelled("DESTUPG", u);
            std::snprintf(name, sizeof name, "Particles\\DestroyBall%i_upg%i.prs", c + 1, u);
            Effect(name, hx, hy);
            target->DestroyColour(hit, 1u << c, u);
            hit->Burst(BurstSilent);
        } else if (k & BallKind::RECOLOR) {
            const int u = Upgrade(UpgradeType::RECOLOR);
            PlayLevelled("PAINTBUPG", u);
            std::snprintf(name, sizeof name, "Particles\\BonusPainball%i_upg%i.prs", c + 1, u);
            Effect(name, hx, hy);
            target->PaintAround(hit, 1u << c, u + 3);
            target->KillBallInPlace(hit);
            profile.shotType = 0;
        } else if (k & BallKind::FIREBALL) {
            const int u = Upgrade(UpgradeType::FIREBALL);
            PlayLevelled("FIREBUPG", u);
            std::snprintf(name, sizeof name, "Particles\\BonusFireball_upg%i.prs", u);
            Effect(name, hx, hy);
            target->BlastAround(hit, u + 3);
        } else if (k & BallKind::STOP) {
            const int u = Upgrade(UpgradeType::STOP);
            PlayLevelled("STOPBALLUPG", u);
            std::snprintf(name, sizeof name, "Particles\\BonusStop_upg%i.prs", u);
            Effect(name, hx, hy);
            target->KillBall(hit);
            // 7 seconds at level 0, 11 at level 2.
            target->StartStop(hit, 2.0f * static_cast<float>(u) + 7.0f);
            profile.activeEffects |= EffectFlag::STOP;
        } else if (k & BallKind::PRICEL) {
            const int u = Upgrade(UpgradeType::PRICEL);
            PlayLevelled("PRICELUPG", u);
            std::snprintf(name, sizeof name, "Particles\\BonusPricel_upg%i.prs", u);
            Effect(name, hx, hy);
            target->KillBall(hit);
            profile.activeEffects |= EffectFlag::PRICEL;
            // 30 seconds at level 0, 50 at level 2. The flag set above switches the aim line on;
            // this call hands the profile its duration.
            profile.SetTimedEffect(10.0f * static_cast<float>(u) + 30.0f, EffectFlag::PRICEL);
        } else if (k & BallKind::BACK) {
            const int u = Upgrade(UpgradeType::BACK);
            PlayLevelled("BACKUPG", u);
            std::snprintf(name, sizeof name, "Particles\\BonusBack_upg%i.prs", u);
            Effect(name, hx, hy);
            target->KillBall(hit);
            // Half a second at level 0, one second at level 2.
            target->StartBack(hit, 0.25f * static_cast<float>(u) + 0.5f, -500.0f);
            profile.activeEffects |= EffectFlag::BACK;
        } else if (k & BallKind::Coin) {
            Effect("Particles\\BonusMoneta.prs", hx, hy);
            target->KillBall(hit);
            // The angle runs from 0 to just under pi, and the minus on the sine sends the coin
            // upwards or sideways. A draw of 50 gives pi / 2, straight up at 150 units per second.
            const float a = static_cast<float>(RandomNext() % 100) * kPi / 100.0f;
            ThrowPickup(scene, TypeCoin, hx, hy, 150.0f * std::cos(a), -150.0f * std::sin(a), 1);
        } else {
            Play("BALL_CLICK_01");
            // Read before Insert, which may change the links around the ball.
            CBall* prev = hit->prev;
            CBall* next = hit->next;
            const InsertResult r = target->Insert(own, hit);
            if (r == InsertResult::RefusedBehind || r == InsertResult::RefusedAhead) {
                // The special neighbour on that side takes the hit instead. A chain of
                // refusals that runs on and on loses the shot rather than looping.
                hit = r == InsertResult::RefusedBehind ? prev : next;
                // Goes round again with the neighbour as the hit ball, so its own kind chooses the
                // branch and the shot is placed against it. A missing neighbour ends the shot.
                if (hit && attempt < kMaxHitRetries) continue;
                own->Burst(BurstSilent);
            } else if (r == InsertResult::Invalid) {
                // No chain takes it (a ball that left its chain this frame): the shot is lost
                // rather than left standing in the playfield.
                own->Burst(BurstSilent);
            }
            return 1;
        }
        own->Burst(BurstSilent);
        return 1;
    }
    return 1;
}

// Starts the shake preset named after the kind and its upgrade level, for example "STOP2". Kinds
// missing from the table, such as coins, do not shake the scene.
void CTraveler::StartBonusShake(std::uint32_t kind) {
    if (!scene) return;
    struct Row {
        std::uint32_t kind;
        const char* preset;
        UpgradeType level;
    };
    static const Row kRows[] = {
        {BallKind::FIREBALL, "FIREBALL", UpgradeType::FIREBALL},
        {BallKind::Frozen, "DESTROY_FREEZE", UpgradeType::FREEZE},
        {BallKind::RECOLOR, "RECOLOR", UpgradeType::RECOLOR},
        {BallKind::STOP, "STOP", UpgradeType::STOP},
        {BallKind::DESTROY, "DESTROY", UpgradeType::DESTROY},
        {BallKind::LIGHTING, "LIGHTING", UpgradeType::LIGHTING},
        {BallKind::FREEZE, "FREEZE", UpgradeType::FREEZE},
        {BallKind::BACK, "BACK", UpgradeType::BACK},
        {BallKind::PRICEL, "PRICEL", UpgradeType::PRICEL},
    };
    // The first matching row wins, so the table's order decides for a kind with several of these
    // bits.
    for (const Row& row : kRows) {
        if (!(kind & row.kind)) continue;
        char name[48];
        std::snprintf(name, sizeof name, "%s%i", row.preset, Upgrade(row.level));
        scene->Shake(name);
        return;
    }
}

// Draws the launcher first and then the next colour and the aim line, so that both lie over it.
int CTraveler::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    CDrawedObject::Draw();

    // The next colour: one 16-pixel cell of its row, just below the launcher's centre.
    const float row = 16.0f * static_cast<float>(std::max(ColourBitIndex(nextColour), 0));
    // Colour index 2 reads picture rows 32 to 48.
    DrawQuad(d, nextColourRecord, -9.0f, -18.0f, 7.0f, -2.0f, 0.0f, row, 16.0f, row + 16.0f, color);

    // The aim line, from the launcher's centre up to where a shot would touch a ball.
    if (GetPlayerProfile().activeEffects & EffectFlag::PRICEL) {
        // With the launcher at y = 570 and aimEndY = 232 the line is 392 units tall. The same
        // number serves as the picture's lower row, so a longer line shows more of the picture
        // instead of stretching it.
        const float top = y - (aimEndY - 54.0f);  // in the launcher's frame, y up
        if (top > 0.0f)
            DrawQuad(d, aimLineRecord, -5.0f, 0.0f, 5.0f, top, 0.0f, 0.0f, 10.0f, top, color);
    }
    return 1;
}

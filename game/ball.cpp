/*
 * Moves, animates, draws and ends a single ball, with its kind bits deciding picture, particle
 * effect and fuse. Init loads the pictures, and SetKind or ApplyKindLook then picks one of them as
 * the current look. Each frame Update advances fuse, slide and roll and turns them into an atlas
 * cell, which Draw paints between the shadow and the ice or bomb overlays. Burst is the one place
 * here that ends a ball: state -1 marks it dead, and Update then skips everything but the base
 * object's work. A bonus ball hit by an effect stays alive with a lit fuse until Update calls
 * ActivateBonus.
 */
#include "game/ball.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/object_type.h"
#include "engine/random.h"
#include "game/cool_chain.h"
#include "game/pickup.h"
#include "level/level_table.h"
#include "particles/particle_manager.h"
#include "platform/graphics_device.h"
#include "platform/system.h"
#include "player/player_profile.h"

const char* const kBallAtlas = "Graphics\\Shar_All.tga";

const char* const kBallPictureNames[PictureCount] = {
    "Graphics\\Freeze_Ball_ice.tga", "Graphics\\elem_FreezeBall.tga",
    "Graphics\\elem_Lightball.tga",  "Graphics\\elem_back.tga",
    "Graphics\\elem_Fireball.tga",   "Graphics\\destroy_plashka.tga",
    "Graphics\\destroy_bomb.tga",    "Graphics\\elem_pricel.tga",
    "Graphics\\elem_stop.tga",       "Graphics\\shadow_balls.tga",
    "Graphics\\sb_StopBall.jpg",
};

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr int kSmallCrystalCount = 3;
constexpr float kThrowSpeed = 150.0f;

/// Rotates v by a radians in the object's own space (y up), as the device's roll matrix does.
Vec2 Rotate(Vec2 v, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return Vec2{v.x * c - v.y * s, v.x * s + v.y * c};
}

/// The number of the lowest set bit (0 for no bit).
int LowestBit(std::uint32_t bits) {
    for (int i = 0; i < 32; ++i)
        if (bits & (1u << i)) return i;
    return 0;
}

std::string BinaryDigits(int code) {
    // Working on the unsigned value lets the shift reach zero for a negative code too. The loop
    // body runs before the test, so 0 gives "0" and 5 gives "101".
    std::uint32_t v = static_cast<std::uint32_t>(code);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + (v & 1u)));
        v >>= 1;
    } while (v != 0);
    return digits;
}

float TexCoordOf(float pixel, int size) {
    if (size <= 0) return 0.0f;
    // Adds half a texel so that sampling hits texel centres: pixel 19 of a 38-pixel picture gives
    // 0.5 + 0.013.
    return pixel / static_cast<float>(size) + 0.5f / static_cast<float>(size);
}

/// Stage 0 takes its colour from the texture (or from the vertex colour alone without one).
void BindTexture(CGraphicsDevice* d, CDeviceTexture* texture) {
    if (texture) {
        d->SetTexture(0, texture);
        d->SetStageState(0, StageState::ColorArg1, ArgTexture);
        d->SetStageState(0, StageState::AlphaArg1, ArgTexture);
    } else {
        d->SetStageState(0, StageState::ColorArg1, ArgCurrent);
        d->SetStageState(0, StageState::AlphaArg1, ArgCurrent);
    }
}

int CurrentLevelKind() {
    return GetCurrentLevel().key.kind;
}

}  // namespace

CBall::CBall(CScene* owner) : CDrawedObject(owner) {
    type = TypeBall;
}

CBall::~CBall() {
    // The ball holds one texture reference for each filled record, so each is given back here.
    // DetachBall then lets the chain drop its links before the memory goes.
    for (TextureRecord& r : pictures)
        if (r.texture) GetTextureManager()->ReleaseTexture(r);
    if (chain) chain->DetachBall(this);
    if (CParticleSystem* s = bonusSparkle.Get()) s->Kill();
}

void CBall::Init(float px, float py, std::uint32_t k, CCoolChain* owner) {
    chain = owner;
    inserting = false;
    driven = false;
    kind = k;
    Create(kBallAtlas, kBallSize, kBallSize, 0);
    for (int i = 0; i < PictureCount; ++i) {
        // Init may run again on the same ball, so references from the earlier run are released
        // before the records are overwritten. A picture that can't be found leaves an empty
        // record, which Draw checks before drawing an overlay.
        if (pictures[i].texture) GetTextureManager()->ReleaseTexture(pictures[i]);
        pictures[i] = TextureRecord{};
        if (TextureRecord* r = GetTextureManager()->GetTexture(kBallPictureNames[i], 0, 0))
            pictures[i] = *r;
    }
    bonusSparkle.Reset();
    kindEffect.Reset();
    SetPosition(px, py);
    state = 0;
    sourceX = sourceY = 0.0f;
    frameCount = 1;
    // Value and target are equal and far above the 0.1 at which Update fires, so the fuse rests.
    fuse.value = fuse.target = 10.0f;
    rollPhase = 0.0f;
    crystalCarrier = false;
}

void CBall::SetKind(std::uint32_t k) {
    // A call with the kind that Init already stored does nothing, so that ball gets its look only
    // through a direct call to ApplyKindLook.
    if (k == kind) return;
    kind = k;
    ApplyKindLook();
}

void CBall::MarkCoin() {
    SetKind(BallKind::Coin);
}

void CBall::UseLook(BallPicture picture, float size, int frames) {
    // Only switches what is drawn; the reference stays with the pictures array. managedRecord is
    // left alone so that UseAtlasLook can go back to the atlas.
    texture = pictures[picture].texture;
    drawRecord = pictures[picture];
    width = height = size;
    halfWidth = halfHeight = size * 0.5f;
    frameCount = frames;
}

void CBall::UseAtlasLook() {
    texture = managedRecord.texture;
    drawRecord = managedRecord;
    width = height = kBallSize;
    halfWidth = halfHeight = kBallSize * 0.5f;
    frameCount = 1;
}

void CBall::DropKindEffect() {
    // The old effect stops emitting and fades out by itself. The handle is let go at once, so a
    // new effect can take its place.
    if (CParticleSystem* e = kindEffect.Get()) e->FinishEmitters();
    kindEffect.Reset();
}

void CBall::AttachEffect(const std::string& name, int effectLayer) {
    CParticleSystem* e = GetParticleManager()->CreateParticleSystem(name, effectLayer, 0.0f, 0.0f);
    if (!e) return;
    e->Start(1);  // it removes itself once finished
    e->SetPosition(x, y);
    kindEffect = e;
}

void CBall::ApplyKindLook() {
    // The picture frame and the spin of the paint and bomb plates are both computed from age, so a
    // new look starts at its first frame.
    age = 0.0f;
    DropKindEffect();
    const std::uint32_t k = kind;
    // The effect files count colours from 1, so paintColour 2 picks file 3. paintColour must
    // therefore be set before the kind is applied.
    const int paintFile = std::clamp(paintColour, 0, kBallColourCount - 1) + 1;
    char name[64];
    // The fuse rests at 0.3, just above the firing limit of 0.1. Once Burst sets the target to 0
    // it has only a short way to fall, instead of all the way from 10.
    auto bonusFuse = [this] { fuse.value = fuse.target = 0.3f; };
    // The first matching branch wins, so the order matters for kinds with several bits. AllColours
    // is compared as a whole value before single bits are tested.
    if (k == BallKind::AllColours) {
        UseLook(PicturePricel, 36.0f, 30);
    } else if (k & BallKind::FIREBALL) {
        UseLook(PictureFireball, 36.0f, 30);
        bonusFuse();
    } else if (k & BallKind::LIGHTING) {
        UseLook(PictureLightBall, 36.0f, 30);
        bonusFuse();
    } else if (k & BallKind::BACK) {
        UseLook(PictureBack, 36.0f, 30);
        bonusFuse();
    } else if (k & BallKind::PRICEL) {
        UseLook(PicturePricel, 36.0f, 30);
        bonusFuse();
    } else if (k & BallKind::RECOLOR) {
        UseLook(PicturePlate, 37.0f, 1);
        std::snprintf(name, sizeof name, "Particles\\PaintBall_shar_%i.prs", paintFile);
        AttachEffect(name, layer + 1);
        bonusFuse();
    } else if (k & BallKind::FREEZE) {
        UseLook(PictureFreezeBall, 36.0f, 30);
        bonusFuse();
    } else if (k & BallKind::STOP) {
        UseLook(PictureStop, 36.0f, 30);
        bonusFuse();
    } else if (k & BallKind::Gold) {
        UseLook(PictureGold, kBallSize, 30);
        AttachEffect("Particles\\SBonusGoldRun.prs", layer + 1);
    } else if (k & BallKind::GoldShot) {
        UseLook(PictureGold, kBallSize, 30);
        AttachEffect("Particles\\SBonusGoldRun.prs", kBallLayer);
    } else if (k & BallKind::DESTROY) {
        UseLook(PicturePlate, 37.0f, 1);
        std::snprintf(name, sizeof name, "Particles\\DestroyBall_fitil_%i.prs", paintFile);
        AttachEffect(name, layer + 1);
        bonusFuse();
    } else if (k & BallKind::Frozen) {
        // A frozen colour ball is drawn from the atlas under its ice, whatever it was before.
        if (k & 0xFFu) UseAtlasLook();
        AttachEffect("Particles\\BonusFreezePar.prs", layer + 1);
        bonusFuse();
    } else if ((k & ~0xFFu) == 0) {
        // A ball that turns (back) into a plain colour or a coin takes the atlas look again,
        // so a repainted bonus ball does not keep its plate or its bonus picture.
        UseAtlasLook();
    }
}

void CBall::AttachBossMark() {
    // A ball has one handle for its kind effect, so the mark replaces the kind's own effect, and a
    // later ApplyKindLook replaces the mark.
    DropKindEffect();
    AttachEffect("Particles\\Snake_ball.prs", layer + 1);
}

void CBall::CarryEffects() {
    CParticleSystem* sparkle = bonusSparkle.Get();
    if (!sparkle && pendingBonus != 0) {
        sparkle = GetParticleManager()->CreateParticleSystem("Levels\\bonuses.prs", layer, 0, 0);
        bonusSparkle = sparkle;
    }
    if (sparkle) {
        sparkle->SetPosition(x, y);
        if (pendingBonus != 0)
            sparkle->Start(0);
        else
            sparkle->StopEmitting();
    }
    if (CParticleSystem* e = kindEffect.Get()) e->SetPosition(x, y);
}

void CBall::Jitter() {
    jitterDir.x = Random01() * 20.0f - 10.0f;
    jitterDir.y = Random01() * 20.0f - 10.0f;
}

ObjectMessage* CBall::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CDrawedObject::Update(in);
    Jitter();
    if (fuse.value < 0.1f) ActivateBonus();

    const int column = LowestBit(kind);
    // The colour bit picks the atlas column: kind 0x04 has lowest bit 2, so the cell starts at 68.
    // Kinds without a colour bit start at column 0.
    sourceX = (kind & 0xFFu) ? static_cast<float>(column) * kBallSize : 0.0f;
    message.posted = 0;
    const float dt = step > 0.0f ? step : 0.0f;

    // The slide into the slot: a fifth of the rest per 1/120 s. It never runs past the slot,
    // whatever the frame's length.
    wasInserting = inserting;
    inserting = false;
    // With 20 units left and a frame of 1/60 s, step is 4 and the slide loses 8, leaving 12. A
    // frame longer than 1/24 s would overshoot, hence the stop at 0. At 1 unit or less the slide
    // counts as finished.
    if (insertion.remaining > 1.0f) {
        inserting = true;
        insertion.step = insertion.remaining / 5.0f;
        insertion.remaining -= dt * 120.0f * insertion.step;
        if (insertion.remaining < 0.0f) insertion.remaining = 0.0f;
    }
    // True for one frame, the one after the slide's last move, so each insertion is tested for a
    // match once, when the ball sits in its slot.
    if (wasInserting && !inserting && chain) {
        chain->burstSoundCounter = 0;
        chain->CheckMatch(this);
    }

    // The swapped arguments measure the angle from the y axis, and the quarter turn brings it back
    // to the x axis: tangent (1, 0) gives 0, and (0, 1), which is down on the screen, gives -pi/2.
    angle = kind == BallKind::DESTROY ? 0.0f : std::atan2(tangent.x, tangent.y) - kPi / 2.0f;
    movingBack = speed < 0.0f;
    if (!(GetPlayerProfile().shotType & 1)) {
        // Rolling without slipping: one full turn for each circumference travelled, about 107
        // units for a ball 34 wide.
        rollPhase += speed * kTwoPi * dt / (kPi * width);
        // A NaN or infinite phase would carry over into every later frame and make the row
        // conversion below undefined, so it restarts at 0.
        if (!std::isfinite(rollPhase)) rollPhase = 0.0f;
        rollPhase = std::fmod(rollPhase, kTwoPi);
        // fmod keeps the sign, so a ball rolling backwards gets a negative phase: -0.5 becomes
        // about 5.78.
        if (rollPhase < 0.0f) rollPhase += kTwoPi;
    }
    // 30 frames a second, so a 30-frame picture loops once a second. The fuse may have burst the
    // ball earlier in this call, and the test keeps its -1 from being overwritten by a frame
    // number.
    if (state >= 0) state = static_cast<int>(age * 30.0f) % std::max(frameCount, 1);

    if ((kind & 0x4FFu) && kind != BallKind::AllColours) {
        // One turn is spread over 60 rows of 6 degrees: a phase of pi gives row 30, which starts
        // at 1020 for width 34. Rounding can bring the phase up to exactly two pi, and the clamp
        // then holds the row at 59.
        const int row = std::clamp(static_cast<int>(rollPhase / kTwoPi * 60.0f), 0, 59);
        sourceY = static_cast<float>(row) * width;
    } else {
        sourceY = static_cast<float>(std::max(state, 0)) * height;
        if ((kind & BallKind::DESTROY) || kind == BallKind::AllColours) sourceX = 0.0f;
    }
    if (kind & BallKind::Gold) {
        // Replaces the cell chosen above: a Gold ball shows its countdown in the second column. A
        // freezeAmount of 1 gives row 0, 0.5 gives row 15, and 0 would give row 30, so it is held
        // at 29.
        sourceX = width;
        const int row = std::clamp(static_cast<int>((1.0f - freezeAmount) * 30.0f), 0, 29);
        sourceY = static_cast<float>(row) * height;
    }
    if (kind & (BallKind::RECOLOR | BallKind::DESTROY)) angle = -2.0f * age;
    if ((kind & BallKind::Frozen) && freezeAmount < 0.1f) DropKindEffect();
    return &message;
}

void CBall::Kill(int mode) {
    Burst(mode);
}

void CBall::ThrowAround(int objectType, float throwSpeed, int arg) {
    // The angle runs from 0 to just under 180 degrees and the vertical part is negated, so with
    // screen y down a thrown object never starts downwards. A draw of 50 at speed 150 gives about
    // (0, -150).
    const float a = static_cast<float>(RandomNext() % 100) * kPi / 100.0f;
    ThrowPickup(scene, objectType, x, y, throwSpeed * std::cos(a), -throwSpeed * std::sin(a), arg);
}

float CBall::ProgressShare(int mode) const {
    // On levels of kind above 0 the burst mode doesn't count. Each scripted ball adds an equal
    // part of INC_KOLBA: with 200 and a total length of 50 that is 4. A level without an entry or
    // with length 0 adds nothing.
    if (CurrentLevelKind() > 0) {
        if (!scripted) return 0.0f;
        const LevelRecord& level = GetCurrentLevel();
        const auto& chains = GetLevelTable().bossChains;
        auto it = chains.find(level.key);
        const int total = it == chains.end() ? 0 : it->second.totalLength;
        return total > 0 ? level.GetDifficultyParams().INC_KOLBA / static_cast<float>(total) : 0.0f;
    }
    return (mode & BurstMatch) ? 1.0f : 0.7f;
}

void CBall::ConvertPendingBonus() {
    const std::uint32_t bonusKind = PendingBonusKind(pendingBonus);
    if (bonusKind == 0) {
        ShowMessageBox("Bonus", BinaryDigits(pendingBonus));
        return;
    }
    // The colour is settled before SetKind, because ApplyKindLook builds the effect's file name
    // from paintColour.
    if (bonusKind == BallKind::RECOLOR || bonusKind == BallKind::DESTROY) {
        const CPlayerProfile& profile = GetPlayerProfile();
        if (profile.bonusOverride)
            paintColour = std::clamp(profile.overrideColour, 0, kBallColourCount - 1);
        else
            paintColour = std::max(0, chain ? chain->RandomColour() : 0);
    }
    SetKind(bonusKind);
}

void CBall::Burst(int mode) {
    // Done before anything can return early, so a ball that only lights its fuse also gives up its
    // freeze source.
    if (hasFreezeSource && !(mode & BurstKeepFreeze) && chain) chain->RemoveFreezeSource(this);

    // A bonus ball destroyed by an effect lights its fuse and fires a moment later.
    if ((mode & BurstEffect) && !(kind & 0xFFu)) {
        // ActivateBonus tests Frozen first, so with the bit still set the ball would shatter when
        // the fuse ends instead of firing its bonus.
        kind &= ~static_cast<std::uint32_t>(BallKind::Frozen);
        fuse.target = 0.0f;
        fuse.Start();
        return;
    }

    // The modes are compared as whole values, so a combined mode such as BurstMatch with
    // BurstKeepFreeze throws no crystals.
    if (crystalCarrier && (mode == BurstMatch || mode == BurstEffect)) {
        const int colour = std::max(ColourIndex(), 0);
        for (int i = 0; i < kSmallCrystalCount; ++i)
            ThrowAround(TypeSmallCrystal, kThrowSpeed, colour);
    }
    if ((kind & BallKind::Coin) && (mode & BurstEffect)) ThrowAround(TypeCoin, kThrowSpeed, 1);

    // The old effect ends at once, and before any conversion below, since ConvertPendingBonus
    // attaches the effect of the new kind.
    if (CParticleSystem* e = kindEffect.Get()) e->Kill();
    kindEffect.Reset();

    // With exactly BurstEffect the carrier loses its bonus, so the steps below neither convert it
    // nor keep it alive. After a match the bonus is still there to be converted.
    if (mode == BurstEffect) {
        if (CParticleSystem* s = bonusSparkle.Get()) s->Kill();
        state = -1;
        pendingBonus = 0;
    }

    if (mode & (BurstMatch | BurstEffect | BurstNoScore)) {
        // The explosion shows the colour the ball burst with, before a carrier turns into its
        // bonus.
        const int n = std::clamp(ColourIndex() + 1, 1, 8);
        if (pendingBonus != 0 && mode != BurstNoScore) ConvertPendingBonus();
        if (mode != BurstNoScore) GetPlayerProfile().AddProgress(2, ProgressShare(mode));
        char name[48];
        std::snprintf(name, sizeof name, "Particles\\explode%i.prs", n);
        GetParticleManager()->CreateParticleSystem(name, kShotLayer, x, y);
    } else if (CurrentLevelKind() > 0) {
        // On these levels a removal without an explosion counts as well, so a scripted ball adds
        // its part of the progress however it goes.
        GetPlayerProfile().AddProgress(2, ProgressShare(mode));
    }

    if (pendingBonus != 0 && mode != BurstNoScore) {
        pendingBonus = 0;  // the carrier lives on as its bonus ball
    } else {
        if (CParticleSystem* s = bonusSparkle.Get()) s->Kill();
        // Only marks the ball as dead; next and prev stay as they are until the chain takes it
        // out.
        state = -1;
    }
}

int CBall::SetVisible(int v) {
    visible = enabled ? v : 0;
    if (CParticleSystem* e = kindEffect.Get()) e->SetVisible(v);
    return visible;
}

int CBall::Render() {
    if (!visible) return 1;
    if (jitterAmp > 0.1f) {
        // The shift goes into the real position and isn't undone here. An amplitude of 0.2 moves
        // the ball by at most 2 units on each axis and makes it roll at 200 units per second.
        x += jitterAmp * jitterDir.x;
        y += jitterAmp * jitterDir.y;
        // The shaking ball rolls fast on the spot. A segment start keeps its speed: it is the
        // speed its whole segment moves by, and the boss must not lurch while it brakes.
        if (!segmentStart) speed = jitterAmp * 1000.0f;
    }
    return CDrawedObject::Render();
}

void CBall::DrawOverlay(const TextureRecord& picture, const Vec2 corners[4], float u0, float v0,
                        float u1, float v1, std::uint32_t colour) {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    BindTexture(d, picture.texture);
    const float cu[4] = {u0, u1, u1, u0};
    // Corners 0 and 1 are the bottom ones and take v1, because picture rows count downwards while
    // the object's space has y up. u and v come in as pixels.
    const float cv[4] = {v1, v1, v0, v0};
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    VertexColorTex v[6];
    for (int i = 0; i < 6; ++i) {
        const int c = kOrder[i];
        v[i] = VertexColorTex{corners[c].x,
                              corners[c].y,
                              -50.0f,
                              colour,
                              TexCoordOf(cu[c], picture.imageWidth),
                              TexCoordOf(cv[c], picture.imageHeight)};
    }
    d->DrawTriangles(v, 2, sizeof(VertexColorTex));
}

int CBall::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    // Corners of a quad in the object's own space (y up): bottom left, bottom right, top right,
    // top left, as the drawable's own quad.
    auto square = [](Vec2 centre, float half, float turn, Vec2 out[4]) {
        const Vec2 c[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        for (int i = 0; i < 4; ++i) {
            const Vec2 r = Rotate(c[i], turn);
            out[i] = Vec2{centre.x + r.x, centre.y + r.y};
        }
    };

    // Missing overlay pictures are left out rather than drawn as blank squares.
    const TextureRecord& shadow = pictures[PictureShadow];
    // The offset is turned back by the ball's own angle because the device rolls the whole quad
    // afterwards. For tangent (0, 1) and angle -pi/2 the centre is (5, 0), which the roll moves to
    // 5 units down the screen.
    if (shadow.texture) {
        // 5 units along the path's tangent (screen y down, the object's space y up).
        const Vec2 centre = Rotate(Vec2{5.0f * tangent.x, -5.0f * tangent.y}, -angle);
        Vec2 q[4];
        square(centre, 19.0f, 0.0f, q);
        DrawOverlay(shadow, q, 0.0f, 0.0f, static_cast<float>(shadow.imageWidth),
                    static_cast<float>(shadow.imageHeight), color);
    }

    // DrawOverlay leaves the shadow's texture on stage 0, so the ball's own has to be bound again.
    BindTexture(d, texture);
    CDrawedObject::Draw();

    const TextureRecord& ice = pictures[PictureIce];
    // The size of freezeFill is the covered share of the width, and its sign picks the side the
    // ice grows from.
    const float share = std::fabs(freezeFill);
    if ((kind & BallKind::Frozen) && ice.texture && share > 0.0f) {
        const float w = std::min(share, 1.0f) * 38.0f;
        const std::uint32_t a =
            static_cast<std::uint32_t>(std::clamp(freezeAmount, 0.0f, 1.0f) * 255.0f);
        // freezeAmount replaces the alpha of the ball's colour, so the ice fades as it thaws: 0.5
        // gives 127.
        const std::uint32_t colour = (color & 0x00FFFFFFu) | (a << 24);
        Vec2 q[4];
        if (freezeFill > 0.0f) {  // from the left edge: the left part of row 2
            // Quad and picture part have the same width, so the ice is uncovered rather than
            // stretched: a share of 0.5 draws x from -19 to 0 with picture columns 0 to 19.
            const float left = -19.0f, right = -19.0f + w;
            q[0] = {left, -19.0f}, q[1] = {right, -19.0f}, q[2] = {right, 19.0f};
            q[3] = {left, 19.0f};
            DrawOverlay(ice, q, 0.0f, 76.0f, w, 114.0f, colour);
        } else {  // from the right edge: the right part of row 4
            // The mirror case: a share of 0.5 draws x from 0 to 19 with picture columns 19 to 38.
            const float left = 19.0f - w, right = 19.0f;
            q[0] = {left, -19.0f}, q[1] = {right, -19.0f}, q[2] = {right, 19.0f};
            q[3] = {left, 19.0f};
            DrawOverlay(ice, q, 38.0f - w, 152.0f, 38.0f, 190.0f, colour);
        }
    }

    const TextureRecord& bomb = pictures[PictureBomb];
    if ((kind & BallKind::DESTROY) && bomb.texture) {
        Vec2 q[4];
        square(Vec2{}, 18.5f, -angle, q);  // stays upright while the plate spins
        // One row for each colour: paintColour 2 uses picture rows 74 to 111.
        const float row = 37.0f * static_cast<float>(std::clamp(paintColour, 0, 6));
        DrawOverlay(bomb, q, 0.0f, row, 37.0f, row + 37.0f, color);
    }
    return 1;
}

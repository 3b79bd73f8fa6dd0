// One ball: a link of a chain, the launcher's loaded or flying shot, or an icon ball of the shop
// and help pages. It draws itself from the ball atlas with overlays for its kind, rolls while
// it moves, carries particle effects for its kind, slides into its slot after an insertion,
// runs the fuse of a bonus ball that an effect destroyed, and decides in Burst what its
// destruction throws out and adds to the player's progress.
#pragma once

#include <cstdint>
#include <string>

#include "engine/drawed_object.h"
#include "engine/smooth_value.h"
#include "engine/texture_manager.h"
#include "engine/vec2.h"
#include "engine/weak_handle.h"
#include "game/ball_codes.h"

class CCoolChain;
class CParticleSystem;

/// The bits of CBall::Burst. They are tested one by one, so the chain can combine them.
enum BurstMode : int {
    BurstSilent = 0,      ///< plain removal
    BurstMatch = 1,       ///< burst in a match: full progress, crystals
    BurstEffect = 2,      ///< destroyed by a bonus or super-bonus: reduced progress, a coin;
                          ///< bonus balls light their fuse instead of dying
    BurstNoScore = 4,     ///< exactly 4: explosion only, no progress, no bonus conversion
    BurstKeepFreeze = 8,  ///< the ball's freeze source stays with the chain
};

/// The slide of a shot into its slot after it joined a chain.
struct InsertAnimation {
    float remaining = 0.0f;  ///< slide length still to go
    float initial = 0.0f;    ///< slide length at the start
    float step = 0.0f;       ///< remaining / 5, written each Update
    Vec2 offset;             ///< the shot's position minus its slot's position when inserted
};

/// Chain balls live on layer 11 (9 where the path passes under scenery), the shot on 13.
constexpr int kBallLayer = 11;
constexpr int kBallUnderLayer = 9;
constexpr int kShotLayer = 13;
/// Size of a plain ball and the width of one atlas cell.
constexpr float kBallSize = 34.0f;

/// The pictures a ball keeps besides its atlas, in the order Init looks them up.
enum BallPicture : int {
    PictureIce,         ///< "Graphics\Freeze_Ball_ice.tga": ice overlay, 38-pixel rows
    PictureFreezeBall,  ///< "Graphics\elem_FreezeBall.tga"
    PictureLightBall,   ///< "Graphics\elem_Lightball.tga"
    PictureBack,        ///< "Graphics\elem_back.tga"
    PictureFireball,    ///< "Graphics\elem_Fireball.tga"
    PicturePlate,       ///< "Graphics\destroy_plashka.tga": the spinning plate of paint and bomb
    PictureBomb,        ///< "Graphics\destroy_bomb.tga": bomb overlay, one 37-pixel row a colour
    PicturePricel,      ///< "Graphics\elem_pricel.tga"
    PictureStop,        ///< "Graphics\elem_stop.tga"
    PictureShadow,      ///< "Graphics\shadow_balls.tga"
    PictureGold,        ///< "Graphics\sb_StopBall.jpg": gold shot frames and gold countdown
    PictureCount,
};

/// The archive names of the ball pictures, by BallPicture; the atlas itself is kBallAtlas.
extern const char* const kBallPictureNames[PictureCount];
extern const char* const kBallAtlas;

class CBall : public CDrawedObject {
public:
    /// Kind Colour1, one frame, armed for matching, object type 2; every other field 0.
    explicit CBall(CScene* scene);
    /// Gives its pictures back, leaves its chain and ends its sparkle.
    ~CBall() override;

    /// Chain (null for the launcher's and icon balls), kind, the atlas picture at 34 x 34, the
    /// overlay pictures, the bonus sparkle's slot and a resting fuse. The kind's look is not
    /// applied: callers use SetKind or ApplyKindLook for kinds other than a plain colour.
    void Init(float x, float y, std::uint32_t kind, CCoolChain* chain);
    /// Stores kind and applies its look; nothing when the kind is the current one.
    void SetKind(std::uint32_t kind);
    /// Picture, size, frames, attached effect and fuse for the current kind.
    void ApplyKindLook();
    /// Kind := Coin, through the same change test as SetKind.
    void MarkCoin();
    /// Attaches the boss's mark effect ("Particles\Snake_ball.prs").
    void AttachBossMark();

    /// Frame work: shake direction, the fuse, the slide into its slot (and the match test when
    /// it ends), roll, frame and the atlas cell of the kind.
    ObjectMessage* Update(FrameInput* input) override;
    /// The scene's and the chain's way to end a ball: Burst with the mode.
    void Kill(int mode = BurstSilent) override;
    /// Destruction by the BurstMode bits: see the .cpp.
    void Burst(int mode);
    /// Fires the ball's bonus once its fuse has run down.
    void ActivateBonus();
    /// visible := v while enabled, else 0; the kind effect follows.
    int SetVisible(int v) override;
    /// Shakes the ball by its jitter before the device takes its position.
    int Render() override;
    /// Shadow, the ball's picture, the ice and the bomb overlays.
    int Draw() override;

    bool IsFrozen() const { return (kind & BallKind::Frozen) != 0; }
    bool IsGold() const { return (kind & BallKind::Gold) != 0; }
    bool IsAlive() const { return state >= 0; }
    int ColourIndex() const { return BallColourIndex(kind); }
    /// A new random shake direction, each component in -10..10.
    void Jitter();
    /// Moves the sparkle and the kind effect to the ball; the sparkle (made on first need) runs
    /// while the ball carries a pending bonus. Called by the chain after placing the ball.
    void CarryEffects();
    /// True while the ball still slides into its slot.
    bool IsSliding() const { return insertion.remaining > 1.0f; }

    CBall* next = nullptr;  ///< towards the well; null for the lead
    CBall* prev = nullptr;  ///< towards the path's start; null for the rear
    /// "Levels\bonuses.prs", made when the ball first carries a pending bonus (the chain runs
    /// it only then); on the ball's layer.
    CWeakHandle<CParticleSystem> bonusSparkle;
    int paintColour = 0;  ///< colour index of a paint or bomb ball
    CWeakHandle<CParticleSystem> kindEffect;
    bool hittable = false;  ///< the launcher's shot may hit the ball
    CSmoothValue fuse;      ///< a bonus ball fires when the value drops below 0.1
    bool scripted = false;  ///< made from a ball-code string
    Vec2 jitterDir;
    bool recoloured = false;  ///< regrouped by the RECOLOR super-bonus: adds no kill times
    int combo = 0;            ///< chain-reaction level handed over by a burst
    bool skipJunctionMatch = false;
    float jitterAmp = 0.0f;
    bool hasFreezeSource = false;
    float freezeAmount = 0.0f;  ///< frozen share (0..1); a Gold ball's countdown share
    float freezeFill = 0.0f;    ///< ice cover -1..1: positive from the left, else from the right
    bool segmentStart = false;  ///< rear ball of a segment: holds its distance and speed
    float speed = 0.0f;         ///< path units per second (also the rolling speed)
    float gap = 0.0f;           ///< free path length to next beyond the 32-unit spacing
    Vec2 tangent;               ///< unit tangent of the path at the ball
    int pendingBonus = 0;       ///< PendingBonus
    InsertAnimation insertion;
    bool inserting = false;
    bool wasInserting = false;
    bool driven = false;  ///< segment start that follows the path's speed profile
    TextureRecord pictures[PictureCount];
    int frameCount = 1;
    float rollPhase = 0.0f;  ///< radians 0..2 pi
    CCoolChain* chain = nullptr;
    bool movingBack = false;
    std::uint32_t kind = BallKind::Colour1;
    float distance = 0.0f;
    bool crystalCarrier = false;
    bool matchArmed = true;

private:
    void UseLook(BallPicture picture, float size, int frames);
    void UseAtlasLook();
    void AttachEffect(const std::string& name, int layer);
    void DropKindEffect();
    void ThrowAround(int type, float speed, int arg);
    float ProgressShare(int mode) const;
    void ConvertPendingBonus();
    void DrawOverlay(const TextureRecord& picture, const Vec2 corners[4], float u0, float v0,
                     float u1, float v1, std::uint32_t colour);
};

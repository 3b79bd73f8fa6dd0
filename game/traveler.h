// The player's launcher: a sprite on the bottom line of the playfield that follows the pointer
// from side to side, carries the loaded ball just above itself and shows the next colour. The
// left button shoots the loaded ball straight up, the right button swaps the loaded and next
// colours. Each frame of a flight it looks for the chain ball the shot touches and applies the
// hit: the shot joins the chain, or the hit ball's bonus fires at once. It also chooses the
// colours of new shots from the colours still present in the chains, and while the aim bonus
// runs it draws the aim line and shoots faster.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/drawed_object.h"
#include "engine/texture_manager.h"
#include "engine/weak_handle.h"
#include "game/cool_chain.h"

class CBall;

/// The launcher's layer and its line on the screen.
constexpr int kTravelerLayer = 12;
constexpr float kTravelerX = 400.0f;  ///< where Setup puts it before the pointer moves it
constexpr float kTravelerY = 533.0f;
/// The loaded ball rests this far above the launcher's centre.
constexpr float kShotRaise = 23.0f;
/// One frame of the launcher's picture (frames stacked downwards).
constexpr float kTravelerFrameWidth = 220.0f;
constexpr float kTravelerFrameHeight = 64.0f;
/// Flight speed of a freshly loaded ball, units per second.
constexpr float kShotSpeed = 1000.0f;

extern const char* const kTravelerPicture;    ///< "Graphics\Begun.jpg"
extern const char* const kNextColourPicture;  ///< "Graphics\begun_shar.tga"
extern const char* const kAimLinePicture;     ///< "Graphics\pricel.tga"

/// The launcher's state word.
enum class LauncherState : int {
    Ready = 0,        ///< a ball is loaded and the left button is free; the next press fires
    Flying = 1,       ///< the shot is in the air: no firing, no swapping
    WaitRelease = 2,  ///< loaded while the left button was still held: firing waits for a release
};

/// The special shot the player profile holds (CPlayerProfile::shotType); 0 is a plain shot.
enum class ShotType : int {
    Plain = 0,
    RECOLOR = 8,
    DESTROY = 16,
    LIGHTING = 32,
    FIREBALL = 64,
    FREEZE = 128,
    AllColours = 256,
    GoldShot = 512,
};

/// The ball kind a special shot gives the loaded ball; 0 for values that change nothing.
std::uint32_t ShotKind(int shotType);

/// The operations a hit sets off in the chain of the hit ball. The launcher calls them through
/// this interface, so a test can record them; the default forwards to the ball's chain.
class CHitTarget {
public:
    virtual ~CHitTarget() = default;
    virtual InsertResult Insert(CBall* shot, CBall* hit);
    virtual void MakeGold(CBall* hit, float seconds);
    virtual void ShatterFrozen(CBall* hit);
    virtual void AddFreezeSource(CBall* hit, int reach, float seconds);
    virtual void DestroyColour(CBall* hit, std::uint32_t colourBit, int level);
    virtual void PaintAround(CBall* hit, std::uint32_t colourBit, int reach);
    virtual void KillBallInPlace(CBall* hit);
    virtual void BlastAround(CBall* hit, int reach);
    virtual void KillBall(CBall* hit);
    virtual void StartStop(CBall* hit, float seconds);
    virtual void StartBack(CBall* hit, float seconds, float speed);
};

/// Starts the LIGHTING bonus's strikes over the two chains (either may be null) at the upgrade
/// level. The lightning's own code hands it in at start-up; without it a LIGHTING hit only
/// bursts the ball.
using LightningStarter = void (*)(CScene* scene, CCoolChain* chain0, CCoolChain* chain1, int level);
void SetLightningStarter(LightningStarter starter);

class CTraveler : public CDrawedObject {
public:
    explicit CTraveler(CScene* scene);
    /// Hands back the two extra pictures.
    ~CTraveler() override;

    /// Called once by the level mode right after creation: picture, position (400, 533), the
    /// first colours and the first loaded ball. Returns 1.
    int Setup();
    /// The frame's work: idle animation, following the pointer, firing, swapping, the flight
    /// and its hit search, the colour checks and the aim line. Posts no messages.
    ObjectMessage* Update(FrameInput* input) override;
    /// The launcher's quad, the next-colour cell and (while the aim bonus runs) the aim line.
    int Draw() override;
    /// Starts the screen shake of a bonus kind at the player's upgrade level; other kinds do
    /// nothing. Bonus balls reach it through FrameInput::launcher.
    void StartBonusShake(std::uint32_t kind);

    /// The number of the lowest set bit when it is 0 to 6, -1 when it is 7 or more, 0 for 0.
    static int ColourBitIndex(std::uint32_t bit);
    /// A press fires unless the pointer is on the bar's buttons: y >= 564 and x in 75..185 or
    /// x >= 675.
    static bool InFiringRegion(int x, int y);

    /// The loaded or flying ball (null when none).
    CBall* Shot() const { return shot.Get(); }
    LauncherState State() const { return static_cast<LauncherState>(state); }
    /// The colour index of the loaded ball for the pointer sprite (0 without a shot).
    int ShotColourIndex() const;

    // --- the steps of Update, public for the level mode's tests and the bar --------------
    /// Walks both chains and records the colour indices of their coloured balls.
    void CollectChainColours();
    /// Picks the colour of a new ball from the colours in play (one colour bit).
    std::uint32_t ChooseColour();
    /// Replaces a loaded or next colour that no chain holds any more.
    void ValidateColours();
    /// Makes the next colour the loaded one in a new ball and chooses a new next colour.
    void LoadNextBall();
    /// Exchanges the loaded and the next colour (plain shots only).
    void Swap();
    /// Gives the shot the kind of the profile's special shot.
    void ApplyShotType();
    /// True when the shot touches ball now or passed it since the previous search.
    bool HitsBall(const CBall& ball) const;
    /// Looks for a chain ball the shot touches and applies the hit; 1 when it found one.
    int FindHit();
    /// What the shot does to the hit ball. Returns 1.
    int ApplyHit(CBall* hit);

    /// The chain operations of a hit go here; null means the balls' own chains.
    void SetHitTarget(CHitTarget* target) { hitTarget_ = target; }

    float idleCounter = 0.0f;  ///< idle animation counter, 0 to 120
    int swapLatch = 0;         ///< 1 after a swap until the right button is released
    std::uint32_t loadedColour = 0;
    std::uint32_t nextColour = 0;
    CWeakHandle<CBall> shot;
    float shotX = 0.0f;           ///< follows the launcher while not flying
    float flightDistance = 0.0f;  ///< distance flown upwards from the loaded position
    float previousShotX = 0.0f;
    float previousShotY = 0.0f;
    float flightSpeed = kShotSpeed;
    TextureRecord nextColourRecord;
    TextureRecord aimLineRecord;
    int shotType = 0;
    std::uint32_t effectFlags = 0;
    int previousShotType = -1;  ///< unset until the first Update applies the profile's shot
    float aimEndY = 32.0f;
    std::vector<int> chainColours[2];
    std::set<int> chainColourSets[2];
    std::vector<int> colourSequence;
    std::vector<CBall*> hitCandidates;  ///< this frame's touched balls only
    int sequenceIndex = 0;

private:
    CHitTarget* Target();
    void MoveShot(FrameInput* input);
    void Fly(FrameInput* input, CBall* ball);
    void UpdateAimLine();

    int soundTurn_ = -1;  ///< the idle turn whose swish has played
    CHitTarget defaultTarget_;
    CHitTarget* hitTarget_ = nullptr;
};

// A scene for ball and chain tests: a recording device and an empty picture store, a straight
// 800-unit path, a level of its own (world 90) whose gameplay values the test sets, a sound
// manager on a fake backend that remembers what played, and stand-ins for the score pop-up and
// the pick-ups that record what they were started with. Chains are written as letters
// (R G B Y P C O for the colour indices 0..6, $ for a coin ball) and built from saved balls,
// so each test knows exactly where every ball stands.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "engine/texture_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/pickup.h"
#include "game/score_popup.h"
#include "level/bezier_path.h"
#include "level/level_table.h"
#include "player/player_profile.h"
#include "support/capture_device.h"
#include "support/fake_audio.h"

/// The kind of a letter of a chain description; 0 for an unknown letter.
std::uint32_t KindOf(char letter);
/// The letter of a kind ('?' for a bonus kind).
char LetterOf(std::uint32_t kind);

struct PopupRecord {
    float x = 0.0f;
    float y = 0.0f;
    int value = 0;
};
struct PickupRecord {
    int type = 0;
    float vx = 0.0f;
    float vy = 0.0f;
    int arg = 0;
};

/// What the stand-ins were started with since the fixture's SetUp.
extern std::vector<PopupRecord> g_popups;
extern std::vector<PickupRecord> g_pickups;

/// One segment of a chain to build: its balls from the rear and its rear ball's distance.
struct SegmentBalls {
    std::string balls;
    float distance = 0.0f;
};

class ChainTest : public ::testing::Test {
protected:
    static constexpr LevelKey kLevel{90, 1, 0};

    void SetUp() override;
    void TearDown() override;

    /// The test level's gameplay values (all three difficulties get them in UseLevel).
    DifficultyParams params;
    /// Makes the test level current with params, the kind and the looped flag; ball-code
    /// strings for special levels.
    void UseLevel(int kind = 0, bool loopedPath = false, std::vector<std::string> strings = {});

    /// A chain in slot index on `path` built from the segments (through the profile's saved
    /// chain, so the balls stand where they are written).
    CCoolChain* MakeChain(const std::vector<SegmentBalls>& segments, int index = 0,
                          CBezierPath* onPath = nullptr);
    /// One scene pass after the game time moved by dt.
    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int n, float dt = 1.0f / 60.0f);
    /// Frames until no ball slides (at most 2 s).
    void Settle(CCoolChain* chain);

    /// "RRG|BB": the chain's colours from the rear, a bar before every segment start but the
    /// rear, dead balls as lower case.
    static std::string Describe(const CCoolChain* chain);
    /// The i-th ball from the rear.
    static CBall* BallAt(const CCoolChain* chain, int i);
    /// A shot of the kind touching hit from ahead (front) or from behind, inserted.
    InsertResult Shoot(CCoolChain* chain, CBall* hit, bool front, std::uint32_t kind,
                       CBall** shotOut = nullptr);
    /// The list's rules after a frame: both ends or none, symmetric links, the rear a segment
    /// start, gaps as the chain defines them, no two settled balls overlapping.
    static void ExpectInvariants(const CCoolChain* chain, const std::string& where);
    /// The links alone (both ends or none, symmetric links, the rear a segment start): what
    /// holds at once after an insertion or a burst, before the next frame places the balls.
    static void ExpectLinks(const CCoolChain* chain, const std::string& where);

    /// Names of the sounds played since SetUp, in order.
    std::vector<std::string> PlayedSounds() const;
    /// Names of the particle files created on a layer that still live. Only the first effect of
    /// a file after the particle manager's cache was cleared carries the file's name (copies
    /// made from the cache have none), so tests clear the cache before what they look for.
    std::vector<std::string> EffectsOnLayer(int layer) const;

    CCaptureDevice device;
    PictureStore store;
    std::unique_ptr<CTextureManager> textures;
    CScene scene{std::string()};
    CBezierPath path;  ///< (0, 300) to (800, 300)
    FrameInput input;
    CFakeAudio* audio = nullptr;
    std::unique_ptr<CSoundManager> sounds;

private:
    CGraphicsDevice* previousDevice_ = nullptr;
    CPlayerProfile savedProfile_;
    ObjectMaker previousMakers_[3] = {};
};

/// A straight path from a to b of one segment, carrying value.
void BuildStraightPath(CBezierPath* path, Vec2 a, Vec2 b, float value = 0.0f);

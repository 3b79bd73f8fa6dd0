// A level mode on a scene of its own, for tests that play levels frame by frame: a recording
// device and a picture store that logs what is read, a sound manager on a fake backend that
// remembers what played, test levels of world 90 built from straight paths whose gameplay
// values the test sets, a poster object through which a test puts chain, boss and button
// messages into a frame, and a keyboard the test presses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_input.h"
#include "engine/game_object.h"
#include "engine/object_factory.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "engine/texture_manager.h"
#include "game/cool_chain.h"
#include "level/level_table.h"
#include "modes/level_mode.h"
#include "player/player_profile.h"
#include "support/capture_device.h"
#include "support/fake_audio.h"

/// An object that posts the messages a test queued, one a frame.
class CPoster : public CGameObject {
public:
    using CGameObject::CGameObject;
    ObjectMessage* Update(FrameInput* input) override;
    int Render() override { return 1; }
    std::deque<ObjectMessage> queue;
};

/// A straight line of a shape file from (x0, y0) to (x1, y1) in screen units.
struct ShapeLine {
    float x0, y0, x1, y1;
};

/// The shape records of a shape file with one shape per line.
std::vector<KeywordNode> StraightShapes(const std::vector<ShapeLine>& lines);

class LevelModeTest : public ::testing::Test {
protected:
    /// Test levels: world 90, level 1 and up.
    static constexpr int kWorld = 90;

    void SetUp() override;
    void TearDown() override;

    /// The gameplay values of the test levels (all three difficulties).
    DifficultyParams params;
    /// Makes a test level current: kind, paths (one straight path across the screen per entry),
    /// the scene number (its parity picks the music), ball-code strings for special levels.
    LevelRecord& UseLevel(int level, int kind, const std::vector<ShapeLine>& lines,
                          int sceneNumber = 2, std::vector<std::string> strings = {});
    /// One straight path from the left edge to (x, y) at the right.
    static std::vector<ShapeLine> OnePath() { return {{0.0f, 300.0f, 800.0f, 300.0f}}; }
    static std::vector<ShapeLine> TwoPaths() {
        return {{0.0f, 200.0f, 800.0f, 200.0f}, {0.0f, 400.0f, 800.0f, 400.0f}};
    }

    /// One frame: time moves by dt, the smoothed values advance, the mode updates, and the
    /// one-frame click is cleared as the application does.
    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int n, float dt = 1.0f / 60.0f);
    /// Frames until the state is s (at most n); false when it never came.
    bool RunUntil(int s, int n = 600);
    /// A click in the next frame.
    void Click() { input.leftClick = 1; }
    void Press(int key) { keys[key] = 0x80; }
    void Release(int key) { keys[key] = 0; }
    /// The poster joins the scene with the next frame (Enter leaves it alone, Leave ends it).
    void MakePoster();
    /// Queues a message for the next frames (one a frame, in order).
    void Post(int messageClass, int value, int code, int senderParam = 0);
    void PostChain(ChainEvent event, int index) { Post(ChainStatus, event, index); }

    /// Enters the mode and clicks the intro away; true once the level is being played.
    bool EnterAndPlay();

    /// A new sound manager whose list holds the named sounds (before Enter).
    void UseSounds(const std::vector<std::string>& names);
    /// Names of the sounds played since SetUp, in order.
    std::vector<std::string> PlayedSounds() const;
    int CountPlayed(const std::string& name) const;
    /// True while a looped instance of the sound plays.
    bool SoundPlaying(const std::string& name) const;

    CCaptureDevice device;
    PictureStore store;
    std::unique_ptr<CTextureManager> textures;
    CScene scene{std::string("CHAINEXPLOID 30 1\nBOSSEXPLOID 60 1\n")};
    std::unique_ptr<CLevelMode> mode;
    FrameInput input;
    uint8_t keys[256] = {};
    CFakeAudio* audio = nullptr;
    std::unique_ptr<CSoundManager> sounds;
    CWeakHandle<CPoster> poster;

private:
    CGraphicsDevice* previousDevice_ = nullptr;
    CPlayerProfile savedProfile_;
    LevelKey savedStart_;
};

/// The game's sound names a level plays; the fake list loads all of them except those a test
/// leaves out.
extern const std::vector<std::string> kLevelSounds;

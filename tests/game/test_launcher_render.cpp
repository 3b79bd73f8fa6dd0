// A shot on a demo level, drawn headless with the archive's pictures: the launcher follows the
// pointer, a click fires, the ball flies up, hits the chain and joins it, the run of three it
// makes bursts, and the bar's score grows in the read-back picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/font.h"
#include "engine/object_type.h"
#include "engine/smooth_value.h"
#include "game/down_menu.h"
#include "game/hint.h"
#include "game/scale.h"
#include "launcher_fixture.h"
#include "support/headless.h"

namespace {

class LauncherRender : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        if (!gl.Ok()) GTEST_SKIP() << "no headless OpenGL";
        SetGraphicsDevice(gl.device.get());
        archive = std::make_unique<CTextureManager>(gl.device.get());
        SetTextureManager(archive.get());
        // The real pop-up, so that a match adds to the score.
        ASSERT_TRUE(RegisterObjectClass<CHint>(TypeHint));
        LevelRecord& demo = GetLevelTable().Record(LevelKey{1, 1, 0});
        GetLevelTable().LoadLevelShapes(demo.key);
        demo.ConvertShapes();
        ASSERT_FALSE(demo.pathSegments.empty());
        path.Build(demo.pathSegments[0]);
        ASSERT_GT(path.TotalLength(), 600.0f);
    }
    void TearDown() override {
        LauncherTest::TearDown();
        archive.reset();
    }
    void Draw() {
        gl.device->BeginScene();
        gl.device->Clear(MakeArgb(255, 40, 40, 40));
        scene.Draw();
        gl.device->EndScene();
        ASSERT_TRUE(gl.Read());
    }
    Pixel Mean(float x, float y, int half = 6) const {
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -half; dy < half; ++dy)
            for (int dx = -half; dx < half; ++dx) {
                const Pixel p = gl.At(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
                r += p.r, g += p.g, b += p.b, ++n;
            }
        return Pixel{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                     static_cast<uint8_t>(b / n), 255};
    }
    static bool Reddish(Pixel p) { return p.r > p.g + 60 && p.r > p.b + 60; }
    static bool Background(Pixel p) { return p.r == 40 && p.g == 40 && p.b == 40; }
    /// The picture's pixels in a box, for comparing two frames.
    std::vector<Pixel> Box(int x0, int y0, int x1, int y1) const {
        std::vector<Pixel> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) out.push_back(gl.At(x, y));
        return out;
    }

    CHeadlessDevice gl;
    std::unique_ptr<CTextureManager> archive;
};

}  // namespace

TEST_F(LauncherRender, AShotJoinsTheChainAndItsRunBurstsWhileTheScoreGrows) {
    CPlayerProfile& profile = GetPlayerProfile();
    profile.score.value = profile.score.target = 0.0f;
    CCoolChain* chain = MakeChain({{"GRRB", 1820.0f}});  // on the path's lowest turn
    auto* bar = dynamic_cast<CDownMenu*>(scene.CreateObject(kDownMenuLayer, TypeDownMenu, 0));
    ASSERT_NE(bar, nullptr);
    bar->Setup(kDownMenuPicture);
    auto* flask = dynamic_cast<CScale*>(scene.CreateObject(kScaleLayer, TypeScale, kScaleParam));
    ASSERT_NE(flask, nullptr);
    flask->Init();
    CTraveler* traveler = MakeLauncher();
    ASSERT_NE(traveler, nullptr);
    Frames(2);

    // Aim at a red ball that no other ball shields from below.
    float aimX = -1.0f;
    for (int i = 1; i <= 2 && aimX < 0.0f; ++i) {
        const CBall* red = BallAt(chain, i);
        bool clear = red->y < 480.0f;
        for (const CBall* b = chain->rear; b; b = b->next)
            if (b != red && std::fabs(b->x - red->x) < 34.0f && b->y > red->y) clear = false;
        if (clear) aimX = red->x;
    }
    ASSERT_GE(aimX, 0.0f) << "no red ball of the demo path can be shot from below";

    // The pointer moves; the launcher follows at once and is drawn there.
    Hold(1, static_cast<int>(aimX), 300, 0);
    EXPECT_FLOAT_EQ(traveler->x, std::floor(aimX));
    ASSERT_NE(traveler->Shot(), nullptr);
    traveler->Shot()->SetKind(BallKind::Colour1);
    Hold(1, static_cast<int>(aimX), 300, 0);
    Draw();
    EXPECT_FALSE(Background(Mean(traveler->x + 60.0f, 540.0f)));           // the launcher's hull
    EXPECT_TRUE(Reddish(Mean(traveler->Shot()->x, traveler->Shot()->y)));  // the loaded ball
    const std::vector<Pixel> scoreBefore = Box(180, 568, 270, 590);

    // A click fires; the red ball flies up and is drawn on its way.
    CBall* shot = traveler->Shot();
    const int fired = profile.shotsFired;
    Hold(1, static_cast<int>(aimX), 300, 1);
    EXPECT_EQ(traveler->State(), LauncherState::Flying);
    EXPECT_EQ(profile.shotsFired, fired + 1);
    Hold(1, static_cast<int>(aimX), 300, 0);
    Hold(2, static_cast<int>(aimX), 300, 0);
    Draw();
    EXPECT_LT(shot->y, 500.0f);
    EXPECT_TRUE(Reddish(Mean(shot->x, shot->y)));

    // It hits the chain and joins it.
    for (int i = 0; i < 60 && !shot->chain; ++i) Hold(1, static_cast<int>(aimX), 300, 0);
    ASSERT_EQ(shot->chain, chain);
    EXPECT_NE(traveler->Shot(), shot);  // the next ball is loaded
    EXPECT_EQ(chain->BallCount(), 5);

    // The three reds burst; the score grows and the bar shows it.
    Settle(chain);
    EXPECT_EQ(Describe(chain), "G|B");
    EXPECT_GT(profile.score.target, 0.0f);
    Frames(300);
    EXPECT_FLOAT_EQ(profile.score.value, profile.score.target);
    ASSERT_NE(bar->scoreLabel.Get(), nullptr);
    EXPECT_EQ(bar->scoreLabel->GetText(), std::to_wstring(static_cast<int>(profile.score.target)));
    Draw();
    EXPECT_NE(Box(180, 568, 270, 590), scoreBefore);
}

// A chain on a demo level's path, drawn headless with the archive's ball pictures: a shot joins
// it through the chain's insertion, slides in, and the run of three it makes bursts in the
// read-back picture while the balls around it stay.
#include <gtest/gtest.h>

#include "chain_fixture.h"
#include "engine/smooth_value.h"
#include "support/headless.h"

namespace {

class ChainRender : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        if (!gl.Ok()) GTEST_SKIP() << "no headless OpenGL";
        SetGraphicsDevice(gl.device.get());
        archive = std::make_unique<CTextureManager>(gl.device.get());
        SetTextureManager(archive.get());
        // The first demo level's path, with a chain that stands still on it.
        LevelRecord& demo = GetLevelTable().Record(LevelKey{1, 1, 0});
        GetLevelTable().LoadLevelShapes(demo.key);
        demo.ConvertShapes();
        ASSERT_FALSE(demo.pathSegments.empty());
        path.Build(demo.pathSegments[0]);
        ASSERT_GT(path.TotalLength(), 600.0f);
    }
    void TearDown() override {
        ChainTest::TearDown();
        archive.reset();
    }
    void Draw() {
        gl.device->BeginScene();
        gl.device->Clear(MakeArgb(255, 40, 40, 40));
        scene.Draw();
        gl.device->EndScene();
        ASSERT_TRUE(gl.Read());
    }
    /// The mean colour of a 12 x 12 box round (x, y).
    Pixel Mean(float x, float y) const {
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -6; dy < 6; ++dy)
            for (int dx = -6; dx < 6; ++dx) {
                const Pixel p = gl.At(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
                r += p.r, g += p.g, b += p.b, ++n;
            }
        return Pixel{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                     static_cast<uint8_t>(b / n), 255};
    }
    static bool Reddish(Pixel p) { return p.r > p.g + 60 && p.r > p.b + 60; }
    static bool Greenish(Pixel p) { return p.g > p.r + 50 && p.g > p.b + 30; }
    static bool Bluish(Pixel p) { return p.b > p.r + 50 && p.b > p.g + 30; }

    CHeadlessDevice gl;
    std::unique_ptr<CTextureManager> archive;
};

}  // namespace

TEST_F(ChainRender, AShotMakesARunOfThreeBurst) {
    CCoolChain* chain = MakeChain({{"GRRB", 250.0f}});
    Frames(2);
    Draw();
    Vec2 at[4];
    for (int i = 0; i < 4; ++i) at[i] = Vec2{BallAt(chain, i)->x, BallAt(chain, i)->y};
    EXPECT_TRUE(Greenish(Mean(at[0].x, at[0].y)));
    EXPECT_TRUE(Reddish(Mean(at[1].x, at[1].y)));
    EXPECT_TRUE(Reddish(Mean(at[2].x, at[2].y)));
    EXPECT_TRUE(Bluish(Mean(at[3].x, at[3].y)));

    // A red shot touches the front half of the second red ball and slides in ahead of it,
    // pushing the blue ball on by one place.
    CBall* shot = nullptr;
    ASSERT_EQ(Shoot(chain, BallAt(chain, 2), true, BallKind::Colour1, &shot),
              InsertResult::Inserted);
    Frames(3);
    Draw();
    EXPECT_TRUE(Reddish(Mean(shot->x, shot->y)));
    Settle(chain);
    ASSERT_EQ(Describe(chain), "G|B");

    // Once the bursts' sparks have faded the reds are gone; green and blue stay where they were.
    Frames(240);
    Draw();
    for (int i = 1; i <= 2; ++i) {
        const Pixel p = Mean(at[i].x, at[i].y);
        EXPECT_FALSE(Reddish(p)) << i;
        EXPECT_LT(p.r, 120) << i;
    }
    EXPECT_TRUE(Greenish(Mean(at[0].x, at[0].y)));
    const CBall* blue = chain->lead;
    EXPECT_TRUE(Bluish(Mean(blue->x, blue->y)));
    EXPECT_GT(blue->distance, 250.0f + 3 * 32.0f - 1.0f);  // pushed on by the shot
}

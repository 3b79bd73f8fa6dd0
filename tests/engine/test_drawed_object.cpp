// Game objects and drawable objects: the clock's step rules, visibility, hit tests, alpha,
// frame animation, and the states and vertices a drawable hands to the device.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/vec2.h"
#include "support/capture_device.h"
#include "support/drawing_fixture.h"
#include "support/pictures.h"

namespace {

// Adds only a Render that draws nothing, so the test below sees the clock of the base class by
// itself.
class CPlain : public CGameObject {
public:
    using CGameObject::CGameObject;
    int Render() override { return 1; }
};

// The rows depend on each other, since a step is measured from the time of the row before. For
// example, 14.0 after 13.5 gives 0.5 s, the scale 0.5 makes it 0.25, and the age goes from 1.5 to
// 1.75.
TEST(GameObjectClock, StepTable) {
    struct Row {
        float time;
        int resumed;
        float scale;  // time scale value before the Update
        float step;
        float age;
    };
    // One object, Updates in this order.
    const Row rows[] = {
        {10.0f, 0, 1.0f, 0.0f, 0.0f},                                  // first Update: step 0
        {10.5f, 0, 1.0f, 0.5f, 0.5f},   {11.5f, 0, 1.0f, 1.0f, 1.5f},  // exactly 1 s counts
        {13.0f, 0, 1.0f, 0.0f, 1.5f},                                  // above 1 s: 0
        {13.5f, 1, 1.0f, 0.0f, 1.5f},                                  // resumed pass: 0
        {14.0f, 0, 0.5f, 0.25f, 1.75f},                                // scaled by the time scale
        {13.9f, 0, 1.0f, -0.1f, 1.65f},                                // a negative step is kept
    };
    // The braces matter: with round ones the line would declare a function and not an object.
    CScene scene{std::string()};
    CPlain o(&scene);
    FrameInput in;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.time);
        in.time = r.time;
        in.resumed = r.resumed;
        o.timeScale.value = r.scale;
        ObjectMessage* m = o.Update(&in);
        EXPECT_NEAR(o.step, r.step, 1e-5f);
        EXPECT_NEAR(o.age, r.age, 1e-5f);
        // The time is stored even when the step is 0. After the resumed pass at 13.5 the next step
        // therefore counts from 13.5 and not from an older time.
        EXPECT_EQ(o.lastTime, r.time);
        // Update returns a pointer to the message inside the object, so it is valid only as long
        // as the object lives.
        EXPECT_EQ(m, &o.message);
        EXPECT_EQ(m->sender, &o);
        EXPECT_EQ(o.input, &in);
        EXPECT_EQ(o.timeScale.target, 1.0f);
    }
    o.enabled = 0;
    // The message takes over the enabled flag during Update, which is why another pass is made
    // before looking at it.
    EXPECT_EQ(o.Update(&in)->enabled, 0);
    o.Kill();
    const float age = o.age;
    // Half a second would count as a normal step for a living object, so only the dead state can
    // explain the unchanged age.
    in.time += 0.5f;
    o.Update(&in);
    EXPECT_EQ(o.age, age);  // a dead object's clock stands
    EXPECT_EQ(o.state, -1);
}

class DrawedObjectTest : public CDrawingFixture {};

TEST_F(DrawedObjectTest, SetVisibleOnADisabledObjectKeepsItHidden) {
    CDrawedObject o(&scene);
    o.Create("", 10, 10, 0);
    EXPECT_EQ(o.visible, 1);
    o.enabled = 0;
    // The return value is the resulting visibility, not the requested one. The object was visible
    // until here, so the call that asks to show it in fact hides it.
    EXPECT_EQ(o.SetVisible(1), 0);
    EXPECT_EQ(o.visible, 0);
    o.enabled = 1;
    EXPECT_EQ(o.SetVisible(1), 1);
}

TEST_F(DrawedObjectTest, HitTestIsStrictOnTheScaledRectangle) {
    CDrawedObject o(&scene);
    o.Create("", 20, 10, 0);
    o.SetPosition(100, 50);
    o.scaleX = 2.0f;  // 40 wide: 80 .. 120
    o.angle = 1.0f;   // plays no part
    struct Case {
        float x, y;
        int hit;
    };
    // With the position 100, 50 the hit area is 80 to 120 across and, as the height is not scaled,
    // 45 to 55 down. Points exactly on an edge miss, and points 0.01 inside hit.
    const Case cases[] = {
        {100, 50, 1}, {80, 50, 0},  {120, 50, 0},     {80.01f, 50, 1},  {119.99f, 50, 1},
        {100, 45, 0}, {100, 55, 0}, {100, 45.01f, 1}, {100, 54.99f, 1}, {79, 50, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(o.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

// Alpha is limited to 0..1, multiplied by 255 and truncated into the top byte, while the lower 24
// bits keep the color. For 0.2 that is 51, or 0x33.
TEST_F(DrawedObjectTest, SetAlphaPacksTheTopByte) {
    struct Case {
        uint32_t color;
        float alpha;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x12345678u, 1.0f, 0xFF345678u},  {0x12345678u, 0.0f, 0x00345678u},
        {0xFFFFFFFFu, 0.5f, 0x7FFFFFFFu},                                     // 127.5 truncated
        {0x00ABCDEFu, 0.2f, 0x33ABCDEFu},  {0x80000001u, 1.5f, 0xFF000001u},  // clamped
        {0x80000001u, -1.0f, 0x00000001u},
    };
    CDrawedObject o(&scene);
    for (const Case& c : cases) {
        o.SetColor(c.color);
        o.SetAlpha(c.alpha);
        EXPECT_EQ(o.color, c.expected) << c.alpha;
    }
}

TEST_F(DrawedObjectTest, CreateTakesSizeFromThePictureAndGivesItBack) {
    // The stored name has an extension and the name given to Create has none; the lookup supplies
    // it.
    store.files["Graphics\\Box.tga"] = EncodeTgaBytes(SolidPicture(30, 20, 9, 9, 9));
    {
        CDrawedObject o(&scene);
        // The last argument 1 takes width and height from the picture, here 30 by 20, in place of
        // the 8 by 6 passed in.
        o.Create("Graphics\\Box", 8, 6, 1);
        EXPECT_EQ(o.width, 30.0f);
        EXPECT_EQ(o.height, 20.0f);
        EXPECT_EQ(o.halfWidth, 4.0f);  // half of the given size, even from the picture
        EXPECT_EQ(o.halfHeight, 3.0f);
        EXPECT_NE(o.texture, nullptr);
        EXPECT_EQ(o.color, 0xFFFFFFFFu);
        EXPECT_EQ(manager.References("Graphics\\Box"), 1);
        CDrawedObject missing(&scene);
        missing.Create("Graphics\\Nope", 8, 6, 1);
        EXPECT_EQ(missing.texture, nullptr);
        // With the size asked from a picture that does not exist, the width is 0 and not the 8
        // passed in.
        EXPECT_EQ(missing.width, 0.0f);
    }
    // Both objects ended with the block above, and the destructor gave the reference back. That
    // was the last one, so the device texture is gone as well.
    EXPECT_EQ(manager.References("Graphics\\Box"), 0);
    EXPECT_EQ(device.liveTextures, 0);
}

TEST_F(DrawedObjectTest, RenderSetsStatesTransformsAndHalfTexelCoordinates) {
    store.files["Graphics\\Sheet.tga"] = EncodeTgaBytes(SolidPicture(64, 32, 9, 9, 9));
    CDrawedObject o(&scene);
    // With 0 as last argument the object stays 16 by 8 although the sheet is 64 by 32, so it shows
    // a cutout that starts at sourceX, sourceY.
    o.Create("Graphics\\Sheet", 16, 8, 0);
    o.SetPosition(100, 50);
    o.sourceX = 4;
    o.sourceY = 8;
    o.viewOffsetX = 10;
    o.viewOffsetY = 10;
    EXPECT_EQ(o.Render(), 1);
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordedDraw& d = device.draws[0];
    EXPECT_EQ(d.state.Render(RenderState::BlendEnable), 1u);
    EXPECT_EQ(d.state.Render(RenderState::SrcBlend), BlendSrcAlpha);
    EXPECT_EQ(d.state.Render(RenderState::DestBlend), BlendInvSrcAlpha);
    EXPECT_EQ(d.state.Render(RenderState::CullMode), CullNone);
    EXPECT_EQ(d.state.Stage(0, StageState::ColorOp), OpModulate);
    EXPECT_EQ(d.state.Stage(0, StageState::ColorArg1), ArgTexture);
    EXPECT_EQ(d.state.Stage(0, StageState::AlphaArg2), ArgDiffuse);
    EXPECT_EQ(d.state.Stage(1, StageState::ColorOp), OpDisable);
    EXPECT_EQ(d.state.Stage(0, StageState::AddressU), AddressWrap);
    EXPECT_EQ(d.state.Stage(0, StageState::MagFilter), FilterLinear);
    EXPECT_EQ(d.state.texture[0], o.texture);
    ASSERT_EQ(d.triangleCount, 2);
    ASSERT_EQ(d.VertexCount(), 6);
    // Corner 0 (bottom left on screen) lands at screen (100 - 8 - 10, 50 + 4 + 10).
    const Matrix4 all = MatrixMultiply(MatrixMultiply(d.state.Transform(TransformKind::World),
                                                      d.state.Transform(TransformKind::View)),
                                       d.state.Transform(TransformKind::Projection));
    const VertexColorTex v0 = d.ColorTexVertex(0);
    const auto clip = MatrixTransform(all, v0.x, v0.y, v0.z, 1.0f);
    // Maps the clip range -1..1 to an 800 by 600 screen. The y line below is mirrored because clip
    // space points up and the screen counts down.
    EXPECT_NEAR((clip[0] + 1.0f) * 400.0f, 82.0f, 1e-3f);
    EXPECT_NEAR((1.0f - clip[1]) * 300.0f, 64.0f, 1e-3f);
    EXPECT_FLOAT_EQ(v0.u, 4.0f / 64 + 0.5f / 64);
    // The bottom edge of the cutout is 8 + 8 = 16, and half a texel is added, giving 16.5 / 32.
    // The right edge further down is 4 + 16 = 20 in the same way.
    EXPECT_FLOAT_EQ(v0.v, 16.0f / 32 + 0.5f / 32);
    const VertexColorTex v2 = d.ColorTexVertex(2);  // corner 2: top right
    EXPECT_FLOAT_EQ(v2.u, 20.0f / 64 + 0.5f / 64);
    EXPECT_FLOAT_EQ(v2.v, 8.0f / 32 + 0.5f / 32);
    EXPECT_EQ(v0.z, -50.0f);
    EXPECT_EQ(v0.color, 0xFFFFFFFFu);
    // The quad is two triangles that share corners 0 and 2, so vertex 3 repeats corner 0 and
    // vertex 4 repeats corner 2.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(d.ColorTexVertex(3).x, d.ColorTexVertex(order[3]).x);
    EXPECT_EQ(d.ColorTexVertex(4).y, v2.y);

    device.ClearLog();
    o.SetVisible(0);
    // A hidden object still returns 1; only the empty draw log shows that nothing was drawn.
    EXPECT_EQ(o.Render(), 1);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(DrawedObjectTest, UntexturedObjectDrawsItsColor) {
    CDrawedObject o(&scene);
    o.Create("", 10, 10, 0);
    o.SetColor(0x80FF0000u);
    o.Render();
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordedDraw& d = device.draws[0];
    // Without a texture the first stage takes the current color, which at that point is the vertex
    // color.
    EXPECT_EQ(d.state.Stage(0, StageState::ColorArg1), ArgCurrent);
    EXPECT_EQ(d.state.Stage(0, StageState::AlphaArg1), ArgCurrent);
    EXPECT_EQ(d.ColorTexVertex(0).color, 0x80FF0000u);
    // There is no picture size to divide by here, and the coordinates must still not become
    // infinite or undefined.
    EXPECT_TRUE(std::isfinite(d.ColorTexVertex(0).u));
}

TEST_F(DrawedObjectTest, FrameAnimationRunsAndStops) {
    // The clock of the smooth values is shared by all tests, so it is set back before this one
    // starts its own time.
    ResetSmoothValueClock();
    CDrawedObject o(&scene);
    o.Create("", 10, 36, 0);
    o.PlayFrames(20, 30);  // speed 2 per tick of 0.02 s
    EXPECT_EQ(o.frame.speed, 2.0f);
    FrameInput in;
    float lastSource = 0.0f;
    // The limit of 40 passes lets an animation that never stops fail at the check below instead of
    // hanging the test.
    for (int i = 0; i < 40 && o.frameAnimation; ++i) {
        in.time += 0.02f;
        // The smooth values move first and Update then turns the new frame number into sourceY;
        // the other order would lag one tick behind.
        TickSmoothValues(in.time);
        o.Update(&in);
        EXPECT_GE(o.sourceY, lastSource);
        // Frames lie 36 pixels apart, the height of the object. A value between two multiples
        // would show parts of two frames.
        EXPECT_EQ(std::fmod(o.sourceY, 36.0f), 0.0f);
        lastSource = o.sourceY;
    }
    EXPECT_EQ(o.frameAnimation, 0);
    // At 2 frames per tick the run may end up to one step before frame 20, so frame 18 or later is
    // accepted.
    EXPECT_GE(o.sourceY, 18 * 36.0f);
    o.PlayFramesBack(20, 30);
    for (int i = 0; i < 40 && o.frameAnimation; ++i) {
        // The time runs on from the first loop, so the shared clock never goes backwards.
        in.time += 0.02f;
        TickSmoothValues(in.time);
        o.Update(&in);
    }
    EXPECT_EQ(o.frameAnimation, 0);
    EXPECT_LE(o.sourceY, 36.0f);
}

TEST(VectorFunctions, Table) {
    EXPECT_FLOAT_EQ(Vec2Length({3, 4}), 5.0f);
    const Vec2 n = Vec2Normalize({0, -2});
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, -1.0f);
    // A zero vector has no direction; the result is zero and not the undefined value of 0 / 0.
    const Vec2 z = Vec2Normalize({0, 0});
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    const Vec2 r = RotateVector({1, 0}, 3.14159265f / 2);  // (cos, -sin)
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, -1.0f, 1e-6f);
}

}  // namespace

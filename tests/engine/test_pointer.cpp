// The pointer sprite follows the mouse with its tip on the pointer position and shows the
// frame of the launcher's ball colour; every mode creates it on the top layer.
#include <gtest/gtest.h>

#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "support/capture_device.h"

namespace {

TEST(PointerSprite, FollowsTheMouseAndShowsTheBallColor) {
    CScene scene{std::string()};
    CCursor c(&scene);
    c.Create("", kPointerWidth, kPointerHeight, 0);
    struct Case {
        int mouseX, mouseY, plain, ballColor;
        float x, y, sourceY;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 9, 15, 0},
        {400, 300, 1, 5, 409, 315, 0},  // plain arrow whatever the colour
        {10, 20, 0, 2, 19, 35, 108},    // frame 3
        {799, 599, 0, 0, 808, 614, 36},
    };
    FrameInput in;
    for (const Case& k : cases) {
        in.mouseX = k.mouseX;
        in.mouseY = k.mouseY;
        in.ballColor = k.ballColor;
        c.plain = k.plain;
        in.time += 0.1f;
        c.Update(&in);
        EXPECT_EQ(c.x, k.x);
        EXPECT_EQ(c.y, k.y);
        EXPECT_EQ(c.sourceY, k.sourceY);
    }
    EXPECT_EQ(c.age, 0.0f);  // no clock of its own
    EXPECT_EQ(c.message.sender, nullptr);
}

TEST(PointerSprite, CreatedOnTheTopLayerThroughTheFactory) {
    CCaptureDevice device;
    PictureStore store;
    CTextureManager manager(&device, store.Reader());
    SetTextureManager(&manager);
    SetGraphicsDevice(&device);
    {
        CScene scene{std::string()};
        CCursor* c = CreatePointer(&scene);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, TypeCursor);
        EXPECT_EQ(c->layer, kPointerLayer);
        EXPECT_EQ(c->width, 26.0f);
        EXPECT_EQ(c->height, 36.0f);
        EXPECT_EQ(c->pictureName, "Graphics\\Kursor.tga");
        FrameInput in;
        scene.Update(&in, 0);
        EXPECT_EQ(scene.Layer(kPointerLayer).size(), 1u);
        EXPECT_NE(dynamic_cast<CCursor*>(scene.CreateObject(3, TypeCursor, 0)), nullptr);
        EXPECT_NE(dynamic_cast<CFont*>(scene.CreateObject(3, TypeFont, 0)), nullptr);
    }
    SetGraphicsDevice(nullptr);
    SetTextureManager(nullptr);
}

}  // namespace

// The story: the thresholds of its file, the picture shown at each scroll position, the wheel,
// the end of the parchment, the victory variant and SKIP.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "frontend_fixture.h"
#include "support/data_file.h"
#include "widgets/button_id.h"

namespace {

TEST(StoryThresholds, CountsAndRunningSums) {
    struct Case {
        const char* text;
        std::vector<int> thresholds;
    };
    const Case cases[] = {
        {"3 100 200 50", {0, 100, 300, 350}},
        {"3\r\n100\r\n200\r\n50\r\n", {0, 100, 300, 350}},
        {"0", {0}},
        {"", {0}},
        {"three 1 2 3", {0}},            // no readable count: no pictures
        {"3 100 x 50", {0, 100}},        // a number that cannot be read ends the list
        {"5 10 20", {0, 10, 30}},        // fewer numbers than the count: only those
        {"-2 10 20", {0}},               // a negative count gives nothing
        {"2 10 20 30 40", {0, 10, 30}},  // numbers past the count are not read
    };
    for (const Case& c : cases) EXPECT_EQ(ParseStoryThresholds(c.text), c.thresholds) << c.text;
}

TEST(StoryThresholds, PictureByScrollPosition) {
    const std::vector<int> t = {0, 100, 300, 350};
    struct Case {
        float pos;
        int picture;
    };
    const Case cases[] = {{0.0f, -1},  {0.01f, 0},  {100.0f, 0}, {100.5f, 1},
                          {300.0f, 1}, {301.0f, 2}, {350.5f, 2}, {5000.0f, 2}};
    for (const Case& c : cases) EXPECT_EQ(StoryPictureAt(t, c.pos), c.picture) << c.pos;
    EXPECT_EQ(StoryPictureAt({0}, 10.0f), -1);
}

class StoryWindowTest : public CFrontendFixture {
protected:
    void SetUp() override {
        CFrontendFixture::SetUp();
        store.files["Graphics\\Story_pergament_01.jpg"] =
            EncodePngBytes(SolidPicture(362, kSheetHeight, 200, 180, 120));
        store.files["Graphics\\Story_pobeda.jpg"] =
            EncodePngBytes(SolidPicture(362, 374, 200, 180, 120));
        thresholds = ParseStoryThresholds(std::string([] {
            std::vector<uint8_t> b = ReadDataFile("Gonfig\\story.txt");
            return std::string(b.begin(), b.end());
        }()));
    }
    /// The parts on layer + 2 and + 3, in creation order: parchment, frame, pictures, wheel.
    std::vector<CDrawedObject*> Parts(CBaseMenuBig* w) {
        std::vector<CDrawedObject*> out;
        for (CDrawedObject* d : ChildrenOf<CDrawedObject>(w))
            if (!dynamic_cast<CItemMenu*>(d)) out.push_back(d);
        return out;
    }
    /// Index (0-based) of the one visible story picture, -1 for none, -2 for several.
    static int Visible(const std::vector<CDrawedObject*>& pictures) {
        int found = -1;
        for (size_t k = 0; k < pictures.size(); ++k) {
            if ((pictures[k]->color >> 24) == 0) continue;
            if (found != -1) return -2;
            found = static_cast<int>(k);
        }
        return found;
    }
    static constexpr int kSheetHeight = 900;
    std::vector<int> thresholds;
};

TEST_F(StoryWindowTest, PicturesFollowTheScrollUntilTheEnd) {
    ASSERT_GE(thresholds.size(), 3u) << "the demo story has pictures";
    CBaseMenuBig* w = OpenStoryMenu(&scene, 16, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(IsVictoryStory(w));
    std::vector<CDrawedObject*> parts = Parts(w);
    const size_t n = thresholds.size() - 1;
    ASSERT_EQ(parts.size(), n + 3);
    CDrawedObject* parchment = parts[0];
    CDrawedObject* wheel = parts.back();
    const std::vector<CDrawedObject*> pictures(parts.begin() + 2, parts.end() - 1);
    EXPECT_EQ(parchment->layer, 18);
    EXPECT_EQ(parts[1]->pictureName, "Graphics\\Story_pergament.gif");
    EXPECT_EQ(pictures[0]->pictureName, "Graphics\\Story_pict_01.jpg");
    EXPECT_EQ(wheel->layer, 19);

    // 5 texels a second: step through the whole parchment, checking the picture as we go.
    const float end = static_cast<float>(kSheetHeight) - 374.0f;
    float last = -1.0f;
    for (int f = 0; f < 60 * 130; ++f) {
        Frame();
        const float pos = parchment->sourceY;
        ASSERT_GE(pos, last);
        last = pos;
        if (f > 40) {  // faded in
            ASSERT_EQ(Visible(pictures), StoryPictureAt(thresholds, pos)) << pos;
            const float wheelRow = static_cast<float>(static_cast<long long>(pos * 10.0f) % 10);
            ASSERT_FLOAT_EQ(wheel->sourceY, wheelRow * 89.0f);
        }
    }
    EXPECT_GE(last, end);
    EXPECT_LT(last, end + 0.2f);  // stopped at the end (within one frame's step)
    Frames(60);
    EXPECT_FLOAT_EQ(parchment->sourceY, last);
    EXPECT_EQ(Visible(pictures), static_cast<int>(n) - 1);  // the last picture stays

    // An event restarts the scroll; at the end it stops again in the next frame.
    ObjectMessage any;
    ResumeStoryScroll(w, &any);
    Frames(3);
    EXPECT_LT(parchment->sourceY - last, 0.2f);

    CItemMenu* skip = ButtonWithCaption(w, L"SKIP");
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->param, ButtonSkip);
    EXPECT_EQ(ClicksOf(ClickButton(skip), skip), 1);
}

TEST_F(StoryWindowTest, VictoryShowsOnlyItsOwnPictureAndAShortSheetStaysPut) {
    CBaseMenuBig* w = OpenStoryMenu(&scene, 26, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsVictoryStory(w));
    std::vector<CDrawedObject*> parts = Parts(w);
    ASSERT_GE(parts.size(), 4u);
    EXPECT_EQ(parts[0]->pictureName, "Graphics\\Story_pobeda.jpg");
    const std::vector<CDrawedObject*> pictures(parts.begin() + 2, parts.end() - 1);
    EXPECT_EQ(pictures[0]->pictureName, "Graphics\\Story_pict_02_02.jpg");
    if (pictures.size() > 1) {
        EXPECT_EQ(pictures[1]->pictureName, "Graphics\\Story_pict_02.jpg");
    }
    Frames(600);
    EXPECT_EQ(Visible(pictures), 0);
    EXPECT_FLOAT_EQ(parts[0]->sourceY, 0.0f);  // 374 texels high: nothing to scroll
}

}  // namespace

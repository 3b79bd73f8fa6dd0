// The statistics wall: the clock's text, the thumbnail's reveal threshold, the counting order,
// a click that completes the counters, the wallpaper reward posted once, and hiding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/font.h"
#include "frontend/small_wall.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "frontend_fixture.h"
#include "level/level_table.h"
#include "widgets/button_id.h"

namespace {

TEST(WallRules, MinutesAndSeconds) {
    const struct {
        float seconds;
        const wchar_t* text;
    } cases[] = {{0.0f, L"0:00"},          {9.0f, L"0:09"},
                 {59.99f, L"0:59"},        {65.9f, L"1:05"},
                 {600.0f, L"10:00"},       {750.0f, L"12:30"},
                 {3600.0f, L"60:00"},      {-3.0f, L"0:00"},
                 {std::nanf(""), L"0:00"}, {std::numeric_limits<float>::infinity(), L"0:00"}};
    for (const auto& c : cases) EXPECT_EQ(FormatMinutesSeconds(c.seconds), c.text) << c.seconds;
}

TEST(WallRules, RevealThresholdByLevel) {
    const struct {
        float reveal;
        int level;
        int threshold;
    } cases[] = {{0.01f, 1, 0},  {1.0f, 1, 25},   {0.5f, 3, 62},   {0.01f, 5, 100},
                 {1.0f, 5, 125}, {1.0f, 10, 250}, {1.0f, 11, 255},  // never past the mask's range
                 {0.01f, 0, 0},  {1.0f, 0, 25},   {1.0f, -4, 25}};  // level 0 starts at 0
    for (const auto& c : cases)
        EXPECT_EQ(WallRevealThreshold(c.reveal, c.level), c.threshold)
            << c.level << " " << c.reveal;
}

class WallTest : public CFrontendFixture {
protected:
    void SetUp() override {
        CFrontendFixture::SetUp();
        snapshot.score.value = snapshot.score.target = 1000.0f;
        snapshot.shotsFired = 10;
        snapshot.crystals = 1;
        snapshot.maxCombo = 2;
        snapshot.chainsSent = 3;
        snapshot.currentLevel = LevelKey{1, 2, 0};
        CPlayerProfile& p = GetPlayerProfile();
        p = snapshot;
        p.score.value = p.score.target = 1600.0f;
        p.shotsFired = 40;
        p.crystals = 6;
        p.maxCombo = 5;
        p.chainsSent = 9;
        p.playTime = 65.9f;
    }
    CFont* ValueAt(CDrawedObject*, float fx, float fy) {
        for (int l = 0; l < kLayerCount; ++l)
            for (CGameObject* o : scene.Layer(l))
                if (auto* f = dynamic_cast<CFont*>(o))
                    if (f->x == fx && f->y == fy && !f->IsDead()) return f;
        return nullptr;
    }
    std::wstring Text(CDrawedObject* w, float fx, float fy) {
        CFont* f = ValueAt(w, fx, fy);
        return f ? f->GetText() : L"?";
    }
    CSmallWall* Thumbnail() {
        for (int l = 0; l < kLayerCount; ++l)
            for (CGameObject* o : scene.Layer(l))
                if (auto* s = dynamic_cast<CSmallWall*>(o))
                    if (!s->IsDead()) return s;
        return nullptr;
    }
    int Rewards(const std::vector<ObjectMessage*>& events) {
        int n = 0;
        for (const ObjectMessage* m : events)
            if (m->messageClass == WallpaperReward) {
                EXPECT_EQ(m->extra, 1);
                ++n;
            }
        return n;
    }
    CPlayerProfile snapshot;
};

TEST_F(WallTest, CountsBottomUpThenMarksTheScoreAndReveals) {
    CDrawedObject* w = OpenWallStatistica(&scene, 20, snapshot);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pictureName, "Graphics\\wall_statistika.jpg");
    Frames(2);
    // The start values.
    EXPECT_EQ(Text(w, 610, 294), L"10");
    EXPECT_EQ(Text(w, 610, 365), L"3");
    EXPECT_EQ(Text(w, 610, 390), L"0:00");
    EXPECT_EQ(Text(w, 566, 257), L"1000");
    CSmallWall* thumb = Thumbnail();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->pictureName, "Graphics\\wallpaper_1");
    EXPECT_EQ(thumb->maskOnly, 1);
    EXPECT_EQ(thumb->revealThreshold, 25);  // the level before this one is open

    // Frame by frame: which counters have moved. Each starts only once the one before is done.
    const float rows[] = {390, 365, 340, 317, 294};  // time, chains, combo, crystals, shots
    const std::wstring finals[] = {L"1:05", L"9", L"5", L"6", L"40"};
    int doneAt[5] = {-1, -1, -1, -1, -1};
    int movedAt[5] = {-1, -1, -1, -1, -1};
    const std::wstring starts[] = {L"0:00", L"3", L"2", L"1", L"10"};
    int scoreMarkedAt = -1;
    for (int f = 0; f < 600; ++f) {
        Frame();
        for (int k = 0; k < 5; ++k) {
            const std::wstring t = Text(w, 610, rows[k]);
            if (movedAt[k] < 0 && t != starts[k]) movedAt[k] = f;
            if (doneAt[k] < 0 && t == finals[k]) doneAt[k] = f;
        }
        if (scoreMarkedAt < 0 && !sounds.empty() && sounds.back() == "MENU_STAT_SCORE")
            scoreMarkedAt = f;
    }
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        ASSERT_GE(doneAt[k], 0);
        // A label shows whole numbers, so a counter within 1 of its end may still show one less.
        if (k > 0) {
            EXPECT_GE(movedAt[k], doneAt[k - 1] - 1);
        }
    }
    EXPECT_GT(movedAt[0], 20);  // not before the fade-in and settling
    EXPECT_EQ(Text(w, 566, 257), L"1600");
    EXPECT_GE(scoreMarkedAt, doneAt[4] - 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "MENU_STAT_SCORE"), 1);
    // Level 2 of world 1 is no boss level: the reveal ends with a sound, no reward.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "MENU_STAT_IMAGE"), 1);
    EXPECT_EQ(thumb->revealThreshold, 50);
    EXPECT_EQ(thumb->maskOnly, 0);

    // OK posts the file item's id; the level mode hides the wall, which goes in about 1 s.
    std::vector<CItemMenu*> buttons;
    for (int l = 0; l < kLayerCount; ++l)
        for (CGameObject* o : scene.Layer(l))
            if (auto* b = dynamic_cast<CItemMenu*>(o)) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->param, ButtonFileItem);
    EXPECT_EQ(ClicksOf(ClickButton(buttons[0]), buttons[0]), 1);
    CWeakHandle<CGameObject> handle(w);
    StartWallHiding(w);
    Frame();
    EXPECT_EQ(thumb->maskOnly, 1);
    Frames(50);
    EXPECT_TRUE(handle);
    Frames(20);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Thumbnail(), nullptr);
    EXPECT_EQ(ValueAt(w, 610, 294), nullptr);
}

TEST_F(WallTest, AClickCompletesTheCountersAndTheRewardComesOnce) {
    GetPlayerProfile().currentLevel = LevelKey{2, 2, 1};
    snapshot.currentLevel = LevelKey{2, 2, 1};
    ASSERT_TRUE(GetCurrentLevel().isSnakeLevel) << "the demo's boss level";
    CDrawedObject* w = OpenWallStatistica(&scene, 20, snapshot);
    ASSERT_NE(w, nullptr);
    Frames(2);
    Frame({10, 10, false, true});  // during the fade-in
    EXPECT_EQ(Text(w, 610, 390), L"1:05");
    EXPECT_EQ(Text(w, 610, 365), L"9");
    EXPECT_EQ(Text(w, 610, 294), L"40");
    EXPECT_EQ(Text(w, 566, 257), L"1600");
    EXPECT_TRUE(sounds.empty() || sounds.back() != "MENU_STAT_SCORE");  // not settled yet
    int rewards = 0;
    int frameOfReward = -1;
    for (int f = 0; f < 600; ++f) {
        const int n = Rewards(Frame());
        if (n && frameOfReward < 0) frameOfReward = f;
        rewards += n;
    }
    EXPECT_EQ(rewards, 1);
    EXPECT_GT(frameOfReward, 25);  // after the settling and the reveal
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "MENU_STAT_IMAGE"), 0);
    ASSERT_NE(Thumbnail(), nullptr);
    EXPECT_EQ(Thumbnail()->pictureName, "Graphics\\wallpaper_2");
    EXPECT_EQ(Thumbnail()->revealThreshold, 50);
}

}  // namespace

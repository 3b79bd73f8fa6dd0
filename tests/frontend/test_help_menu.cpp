// The help pages: what each page shows, the page toggle and its caption, the mouse
// demonstration step by step, and closing with the glitter ended at once.
#include <gtest/gtest.h>

#include "engine/font.h"
#include "engine/object_type.h"
#include "frontend/windows.h"
#include "frontend_fixture.h"
#include "game/ball.h"
#include "particles/particle_system.h"
#include "player/ball_kind.h"
#include "widgets/button_id.h"

namespace {

// Opens the help window in the fixture's scene, finds its children by position or picture name,
// then runs frames and compares what they show. Clicks are made through the fixture, and the test
// itself hands the resulting events to HelpToggleClick. Children that move must be looked up
// before frames run, since the position lookups compare exactly.
class HelpMenuTest : public CFrontendFixture {
protected:
    // Returns the first ball at exactly this point, or null. The demonstration ball rises during
    // some steps, so its pointer is fetched once, before the first frame, and kept.
    CBall* BallAt(CBaseMenuBig* w, float bx, float by) {
        for (CBall* b : ChildrenOf<CBall>(w))
            if (b->x == bx && b->y == by) return b;
        return nullptr;
    }
    CDrawedObject* PictureNamed(CBaseMenuBig* w, const std::string& name) {
        for (CDrawedObject* d : ChildrenOf<CDrawedObject>(w))
            if (d->pictureName == name) return d;
        return nullptr;
    }
    CFont* TextAt(CBaseMenuBig* w, float fx, float fy) {
        for (CFont* f : ChildrenOf<CFont>(w))
            if (f->x == fx && f->y == fy) return f;
        return nullptr;
    }
    // Counts particle systems over all layers of the scene. One that is dead but still listed in
    // its layer is left out, so an ended effect drops from the count without a frame having to
    // run.
    int LiveEffects() {
        int n = 0;
        for (int l = 0; l < kLayerCount; ++l)
            for (CGameObject* o : scene.Layer(l))
                if (dynamic_cast<CParticleSystem*>(o) && !o->IsDead()) ++n;
        return n;
    }
};

TEST_F(HelpMenuTest, PagesToggleAndTheDemonstrationRuns) {
    CBaseMenuBig* w = OpenHelpMenu(&scene, 16);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type, TypeHelpMenu1);
    EXPECT_EQ(w->pictureName, "Graphics\\help_page_01.jpg");
    EXPECT_EQ(w->effectName, "Particles\\Menu_help.prs");
    CItemMenu* page = ButtonWithCaption(w, L"BONUSES");
    CItemMenu* cont = ButtonWithCaption(w, L"CONTINUE");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(page->param, 1);
    EXPECT_EQ(cont->param, ButtonHelpContinue);

    CBall* demo = BallAt(w, 173.0f, 144.0f);
    CBall* sample = BallAt(w, 517.0f, 442.0f);
    CDrawedObject* bonusPicture = PictureNamed(w, "Graphics\\help_page_02.jpg");
    CDrawedObject* mouse = PictureNamed(w, "Graphics\\help_mouse.tga");
    CDrawedObject* next = PictureNamed(w, "Graphics\\begun_shar.tga");
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(bonusPicture, nullptr);
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(sample->kind, BallKind::FIREBALL);

    // The eight bonus balls in two columns of four, in their order.
    const std::uint32_t kinds[8] = {BallKind::FREEZE,  BallKind::FIREBALL, BallKind::PRICEL,
                                    BallKind::RECOLOR, BallKind::LIGHTING, BallKind::BACK,
                                    BallKind::STOP,    BallKind::DESTROY};
    std::vector<CBall*> bonus;
    for (int i = 0; i < 8; ++i) {
        // i / 4 picks the column and i % 4 the row: ball 5 is in column 1, row 1, at (495, 203).
        CBall* b = BallAt(w, 75.0f + 420.0f * (i / 4), 162.0f + 41.0f * (i % 4));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->kind, kinds[i]) << i;
        EXPECT_EQ(b->param, i);
        bonus.push_back(b);
    }

    Frames(2);
    EXPECT_EQ(demo->visible, 1);
    EXPECT_EQ(bonusPicture->visible, 0);
    EXPECT_EQ(bonus[3]->visible, 0);
    EXPECT_EQ(TextAt(w, 331.0f, 145.0f)->GetText(), L"Left mouse button");
    EXPECT_EQ(TextAt(w, 331.0f, 170.0f)->GetText(), L"will shoot the ball");

    // Step by step: kind, the next ball's row, the mouse's pressed column and the caption.
    struct Expect {
        std::uint32_t kind;
        // Row of the next-ball picture, 16 pixels high: row 3 means sourceY 48.
        int nextRow;
        // Column of the mouse picture, 23 pixels wide: 1 gives sourceX 23, 2 gives 46, and 0 is
        // the released mouse.
        float column;
        // Whether the ball flies up and fades during the step; otherwise it stays at y 144.
        bool rises;
        const wchar_t* caption;
    };
    const Expect steps[8] = {{BallKind::Colour1, 1, 1, true, L"Left mouse button"},
                             {BallKind::Colour2, 2, 1, true, L"Left mouse button"},
                             {BallKind::Colour3, 3, 1, true, L"Left mouse button"},
                             {BallKind::Colour4, 4, 1, true, L"Left mouse button"},
                             {BallKind::Colour1, 1, 2, false, L"Right mouse button"},
                             {BallKind::Colour2, 0, 2, false, L"Right mouse button"},
                             {BallKind::Colour1, 1, 2, false, L"Right mouse button"},
                             {BallKind::Colour2, 0, 2, false, L"Right mouse button"}};
    // Steps 4 and 6 look the same here, as do 5 and 7, but neighbouring steps always differ, step
    // 7 and step 0 included. That is enough to notice each change.
    auto matches = [&](const Expect& e) {
        return demo->kind == e.kind && next->sourceY == 16.0f * e.nextRow &&
               TextAt(w, 331.0f, 145.0f)->GetText() == e.caption;
    };
    // Run through two rounds, watching each step from its first frame.
    int s = 0;
    while (!matches(steps[1])) Frame();  // the start of step 1
    s = 1;
    for (int seen = 0; seen < 16; ++seen) {
        SCOPED_TRACE(s);
        const Expect& e = steps[s];
        int frames = 0;
        // The limit of 100 ends the loop if a step never changes; the frame count check after it
        // then fails.
        while (matches(e) && frames < 100) {
            if (frames == 6) {  // 0.1 s into the step
                EXPECT_FLOAT_EQ(mouse->sourceX, 23.0f * e.column);
                if (e.rises) {
                    EXPECT_NEAR(demo->y, 144.0f - 10.0f, 2.0f);
                    // The top byte of the colour is alpha: after 0.1 s the ball is 10 pixels up
                    // and a tenth faded.
                    EXPECT_NEAR((demo->color >> 24) / 255.0f, 0.9f, 0.04f);
                } else {
                    EXPECT_FLOAT_EQ(demo->y, 144.0f);
                }
            }
            if (frames == 18) {
                EXPECT_FLOAT_EQ(mouse->sourceX, 0.0f);  // 0.3 s: released
            }
            if (frames == 20 && seen == 1) {
                // The bonus page: the demonstration goes on behind it.
                for (const ObjectMessage* m : ClickButton(page)) HelpToggleClick(w, m);
                Frame();
                EXPECT_EQ(page->Caption()->GetText(), L"GAME");
                EXPECT_EQ(bonusPicture->visible, 1);
                EXPECT_EQ(bonus[7]->visible, 1);
                EXPECT_EQ(demo->visible, 0);
                // ClickButton ran five frames and the Frame after it a sixth. Without adding them
                // the step would seem six frames short of 61.
                frames += 6;
            }
            // Step 5, three step changes after the page was turned in step 2: the steps kept
            // matching while the ball was hidden.
            if (frames == 20 && seen == 4) {
                for (const ObjectMessage* m : ClickButton(page)) HelpToggleClick(w, m);
                Frame();
                EXPECT_EQ(page->Caption()->GetText(), L"BONUSES");
                EXPECT_EQ(demo->visible, 1);
                EXPECT_EQ(bonus[0]->visible, 0);
                frames += 6;
            }
            Frame();
            ++frames;
        }
        EXPECT_NEAR(frames, 61, 1);  // one step a second
        s = (s + 1) % 8;
    }
    // A long frame (0.9 s) after half a step moves on by one step only.
    Frames(30);
    const int before = s;
    // Half a second into the step, 0.9 s more makes about 1.4 s. The 0.4 s left over must be
    // dropped: if carried into the new step, the 55 frames below would bring it past one second
    // and on to the next.
    in.time += 0.9f - kFrame;
    Frame();
    EXPECT_TRUE(matches(steps[(before + 1) % 8]));
    Frames(55);  // and that step starts from its beginning
    EXPECT_TRUE(matches(steps[(before + 1) % 8]));

    // Another button's click flips nothing.
    ObjectMessage other;
    // A genuine click code with the wrong sender, so the toggle has to check who sent it.
    other.code = ItemClick;
    other.sender = cont;
    HelpToggleClick(w, &other);
    Frame();
    EXPECT_EQ(page->Caption()->GetText(), L"BONUSES");
}

TEST_F(HelpMenuTest, IconsAnimateAndClosingEndsTheGlitterAtOnce) {
    CBaseMenuBig* w = OpenHelpMenu(&scene, 16, TypeHelpMenu1b);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type, TypeHelpMenu1b);
    CDrawedObject* recolor = PictureNamed(w, "Graphics\\sb_recolor.jpg");
    CDrawedObject* scorpion = PictureNamed(w, "Graphics\\sb_Skorpion.jpg");
    ASSERT_NE(recolor, nullptr);
    ASSERT_NE(scorpion, nullptr);
    // Both count frames at 30 a second, the recolour icon in 15 rows, the others in 30.
    int changes = 0;
    float last = scorpion->sourceY;
    for (int i = 0; i < 50; ++i) {
        Frame();
        // Rows are 32 pixels high here and 34 in the other icon, so dividing sourceY gives the
        // row.
        const int r = static_cast<int>(recolor->sourceY / 32.0f);
        const int k = static_cast<int>(scorpion->sourceY / 34.0f);
        ASSERT_LT(r, 15);
        ASSERT_LT(k, 30);
        // Both icons follow one frame count: when the scorpion is at row 17, the recolour icon is
        // at row 2.
        EXPECT_EQ(r, k % 15);
        if (scorpion->sourceY != last) ++changes;
        last = scorpion->sourceY;
    }
    // 50 frames at 30 rows a second give about 25 changes; 20 leaves some slack.
    EXPECT_GE(changes, 20);
    Frames(1);
    // The window is deleted once it has closed, so w may not be used after that; the handle reads
    // null instead.
    CWeakHandle<CGameObject> handle(w);
    const int before = LiveEffects();
    CloseHelp(w);
    // No frame runs between CloseHelp and this count, so the effect must end inside the call and
    // not with the window's fade.
    EXPECT_EQ(LiveEffects(), before - 1)
        << before;  // the glitter; the balls' sparkles fade with them
    Frames(60);
    EXPECT_FALSE(handle);
}

}  // namespace

// The base of the modal windows: the fade timeline of opening and closing, the dimming quad,
// children that fade and die with the window, enabling and disabling of its buttons, the hover
// effect per entry and the dialog sounds.
#include <gtest/gtest.h>

#include "engine/object_type.h"
#include "level/scenery.h"
#include "particles/particle_manager.h"
#include "widget_fixture.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/edit.h"
#include "widgets/item_menu.h"

namespace {

constexpr int kLayer = 20;

class BaseMenuBigTest : public CWidgetFixture {
protected:
    void SetUp() override {
        CWidgetFixture::SetUp();
        GetParticleManager()->SetScene(&scene);
        Frames(2);  // the smoothed values' clock runs
    }
    void TearDown() override {
        scene.Clear();
        GetParticleManager()->SetScene(nullptr);
        CWidgetFixture::TearDown();
    }
    /// A window on kLayer, in its layer, not yet opened.
    CBaseMenuBig* Window() {
        auto* w = new CBaseMenuBig(&scene);
        scene.AddObject(w, kLayer, TypeDrawedObject, 0);
        w->Create("", 200.0f, 100.0f, 0);
        w->SetPosition(400.0f, 300.0f);
        Frame();
        return w;
    }
    CItemMenu* ButtonOf(CBaseMenuBig* w, float left, float top) {
        CItemMenu* b = w->CreateChildAs<CItemMenu>(kLayer + 1, TypeItemMenu, ButtonOk);
        ItemDesc d;
        d.textureFile = "Graphics\\bn_middle.tga";
        d.width = 50.0f;
        d.height = 20.0f;
        d.left = left;
        d.top = top;
        d.caption = L"OK";
        b->Setup(d);
        return b;
    }
    static uint32_t AlphaOf(const CDrawedObject* o) { return o->color >> 24; }
    int ObjectsOfType(int layer, int type) {
        int n = 0;
        for (CGameObject* o : scene.Layer(layer)) n += o->type == type ? 1 : 0;
        return n;
    }
};

TEST_F(BaseMenuBigTest, OpensWithSoundDimmingQuadAndFadeIn) {
    CBaseMenuBig* w = Window();
    EXPECT_EQ(w->Dim(), nullptr);
    w->ApplyFade();  // no quad yet: nothing to dim, nothing breaks
    w->KillChildren();
    EXPECT_EQ(w->IsOpen(), 0);

    EXPECT_EQ(w->Open(), 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"DIALOG_INTRO"});
    CBackGround* dim = w->Dim();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->layer, kLayer - 1);
    EXPECT_EQ(dim->texture, nullptr);
    EXPECT_FLOAT_EQ(dim->width, 800.0f);
    EXPECT_EQ(dim->color, 0u);
    EXPECT_EQ(w->IsOpen(), 1);

    // 0.1 per 0.02 s of game time: 1/12 a frame, full (0.99) after 12 frames.
    std::vector<float> fade;
    for (int i = 0; i < 13; ++i) {
        Frame();
        fade.push_back(w->FadeValue());
        EXPECT_EQ(AlphaOf(dim), static_cast<uint32_t>(w->FadeValue() * 0.5f * 255.0f));
        EXPECT_EQ(AlphaOf(w), static_cast<uint32_t>(w->FadeValue() * 255.0f));
    }
    EXPECT_NEAR(fade[0], 1.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(fade[5], 0.5f, 1e-5f);
    EXPECT_LT(fade[10], 0.99f);
    EXPECT_FLOAT_EQ(fade[11], 0.99f);
    EXPECT_FLOAT_EQ(fade[12], 0.99f);
    EXPECT_EQ(AlphaOf(dim), 126u);  // at most 0.495 black over the scene
    EXPECT_EQ(scene.Layer(kLayer - 1).size(), 1u);
}

TEST_F(BaseMenuBigTest, ClosedMidFadeInFadesOutFromThereAndGoesBelowFivePercent) {
    CBaseMenuBig* w = Window();
    CItemMenu* b = ButtonOf(w, 380.0f, 290.0f);
    w->Open();
    Frames(4);
    EXPECT_NEAR(w->FadeValue(), 4.0f / 12.0f, 1e-5f);
    sounds.clear();
    w->Close();
    EXPECT_EQ(sounds, std::vector<std::string>{"DIALOG_EXTRO"});
    EXPECT_EQ(w->IsOpen(), 0);

    CWeakHandle<CGameObject> window(w), button(b), dim(w->Dim());
    std::vector<float> fade;
    while (window && fade.size() < 10) {
        fade.push_back(w->FadeValue());
        Frame();
    }
    // From 4/12 down by 1/12 a frame; still there at 1/12, gone in the update that finds 0.
    ASSERT_EQ(fade.size(), 4u);
    EXPECT_NEAR(fade[0], 4.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(fade[3], 1.0f / 12.0f, 1e-5f);
    EXPECT_FALSE(window);
    EXPECT_FALSE(button);
    EXPECT_FALSE(dim);
    EXPECT_TRUE(scene.Layer(kLayer - 1).empty());
    EXPECT_TRUE(scene.Layer(kLayer + 1).empty());
}

TEST_F(BaseMenuBigTest, ClosedInTheFrameItOpenedGoesAtItsNextUpdate) {
    CBaseMenuBig* w = Window();
    w->Open();
    w->Close();
    CWeakHandle<CGameObject> window(w);
    Frame();
    EXPECT_FALSE(window);
}

TEST_F(BaseMenuBigTest, ChildrenFadeWithTheWindowAndDimOffLeavesTheSceneAlone) {
    CBaseMenuBig* w = Window();
    CItemMenu* b = ButtonOf(w, 380.0f, 290.0f);
    CFont* text = w->CreateChildAs<CFont>(kLayer + 1, TypeFont, 0);
    ASSERT_NE(text, nullptr);
    text->Init(10.0f, 10.0f, 0, 0);
    w->dimOn = 0;
    w->Open();
    EXPECT_FLOAT_EQ(b->highlight.value, 0.0f);  // Open applies the fade: all start at 0
    EXPECT_EQ(AlphaOf(text), 0u);
    Frames(6);
    const float a = w->FadeValue();
    EXPECT_LE(b->highlight.value, a);  // a button is never more opaque than its window
    EXPECT_EQ(AlphaOf(b->Caption()), static_cast<uint32_t>(a * 255.0f));
    EXPECT_EQ(AlphaOf(text), static_cast<uint32_t>(a * 255.0f));
    EXPECT_EQ(AlphaOf(w->Dim()), 0u);
    EXPECT_EQ(w->Children().size(), 2u);

    // A child that dies on its own leaves the list.
    text->Kill();
    Frame();
    EXPECT_EQ(w->Children().size(), 1u);

    w->KillChildren();
    EXPECT_EQ(w->Dim(), nullptr);
    EXPECT_TRUE(w->Children().empty());
    w->ApplyFade();  // the quad is gone: checked, not used
    Frame();
    EXPECT_TRUE(scene.Layer(kLayer + 1).empty());
}

TEST_F(BaseMenuBigTest, EnableAndDisableTouchOnlyButtons) {
    CBaseMenuBig* w = Window();
    CItemMenu* b1 = ButtonOf(w, 100.0f, 100.0f);
    CItemMenu* b2 = ButtonOf(w, 200.0f, 100.0f);
    CEdit* edit = w->CreateChildAs<CEdit>(kLayer + 1, TypeEdit, 0);
    edit->Setup(400.0f, 400.0f, 160.0f, 40.0f);
    w->Open();
    Frame();
    w->DisableButtons();
    EXPECT_EQ(b1->inputEnabled, 0);
    EXPECT_EQ(b2->inputEnabled, 0);
    // The edit box keeps reacting.
    Frame({400, 410, false, true});
    EXPECT_EQ(edit->active, 1);
    w->EnableButtons();
    EXPECT_EQ(b1->inputEnabled, 1);
    EXPECT_EQ(b2->inputEnabled, 1);
}

TEST_F(BaseMenuBigTest, EveryEntryIntoOneOfItsButtonsStartsTheEffect) {
    CBaseMenuBig* w = Window();
    CItemMenu* b[3] = {ButtonOf(w, 100.0f, 100.0f), ButtonOf(w, 200.0f, 100.0f),
                       ButtonOf(w, 300.0f, 100.0f)};
    w->effectName = "Particles\\menu_button_over.prs";
    w->Open();
    Frames(2);
    // The pointer visits the three buttons in turn, then the first again.
    int entries = 0;
    for (int x : {125, 225, 325, 125}) {
        for (ObjectMessage* m : Frame({x, 110, false})) {
            w->OnButtonHover(m);
            entries += m->code == ItemMouseEnter ? 1 : 0;
        }
        Frame({x, 110, false});
    }
    EXPECT_EQ(entries, 4);
    Frame();
    EXPECT_EQ(ObjectsOfType(kLayer + 3, TypeParticleSystem), 4);
    (void)b;

    // Events that are no entry, or come from another window's button, start nothing.
    CBaseMenuBig* other = Window();
    CItemMenu* foreign = ButtonOf(other, 500.0f, 500.0f);
    ObjectMessage enter;
    enter.code = ItemMouseEnter;
    enter.sender = foreign;
    w->OnButtonHover(&enter);
    ObjectMessage held;
    held.code = ItemHeld;
    held.sender = b[0];
    w->OnButtonHover(&held);
    w->OnButtonHover(nullptr);
    // Without an effect name an entry starts nothing.
    w->effectName.clear();
    enter.sender = b[1];
    w->OnButtonHover(&enter);
    Frame();
    EXPECT_EQ(ObjectsOfType(kLayer + 3, TypeParticleSystem), 4);
}

TEST_F(BaseMenuBigTest, NothingOfAClosingWindowCanBeClicked) {
    CBaseMenuBig* w = Window();
    CItemMenu* b = ButtonOf(w, 380.0f, 290.0f);
    w->Open();
    Frames(12);
    Frame({400, 300, false});
    Frame({400, 300, true});
    w->Close();
    // The press ends on the button, but the window is on its way out: no click.
    int posted = 0;
    for (int i = 0; i < 3; ++i)
        for (ObjectMessage* m : Frame({400, 300, i == 0})) posted += m->sender == b ? 1 : 0;
    EXPECT_EQ(posted, 0);
}

}  // namespace

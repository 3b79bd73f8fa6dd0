// The four message windows: the pause box's lines by how many are in use, the help picture,
// the name window with its edit box and OK button, and the final window.
#include <gtest/gtest.h>

#include "engine/object_type.h"
#include "platform/input_keys.h"
#include "support/capture_device.h"
#include "support/pictures.h"
#include "widget_fixture.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/edit.h"
#include "widgets/item_menu.h"
#include "widgets/message_windows.h"

namespace {

// Opens the message windows and checks the widgets they are made of: pictures, text lines, an edit
// box and buttons. The fixture puts a capturing graphics device and a texture manager over an
// in-memory picture store in place of the global ones, and gives the device back afterwards. Tests
// open a window, pick its children by type in the order they were added, and run frames where
// lines have to be placed or keys read. The last test asks the scene's factory for each widget
// type directly.
constexpr int kLayer = 20;

// The global device and texture manager point into this object while a test runs, so both have to
// be replaced before its members are destroyed.
class MessageWindowTest : public CWidgetFixture {
protected:
    // The device in use is remembered before it is replaced, because TearDown has to put the same
    // one back.
    void SetUp() override {
        CWidgetFixture::SetUp();
        previous_ = GetGraphicsDevice();
        SetGraphicsDevice(&device);
        SetTextureManager(&manager);
    }
    // The base class cleans up first, while the device and the manager are still in place for
    // anything it releases.
    void TearDown() override {
        CWidgetFixture::TearDown();
        SetTextureManager(nullptr);
        SetGraphicsDevice(previous_);
    }
    // Keeps the order of Children, which the tests rely on when they take lines[0] as the first
    // line. A child of another class is passed over.
    template <class T>
    std::vector<T*> ChildrenOf(CBaseMenuBig* w) {
        std::vector<T*> out;
        for (CGameObject* o : w->Children())
            if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }

    CCaptureDevice device;
    PictureStore store;
    // Declared after the device and the store because it is built from both; it is therefore also
    // destroyed before them.
    CTextureManager manager{&device, store.Reader()};

private:
    CGraphicsDevice* previous_ = nullptr;
};

// The three lines exist from the start, and their places depend on which of them hold text. The
// cases run on one window, so each starts from the places the case before it left.
TEST_F(MessageWindowTest, PauseBoxCentresTheLinesInUse) {
    CBaseMenuBig* w = OpenNoButtonMenu(&scene, kLayer);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pictureName, "Graphics\\NoButton_menu.jpg");
    EXPECT_FLOAT_EQ(w->width, 376.0f);
    EXPECT_FLOAT_EQ(w->x, 400.0f);
    EXPECT_TRUE(w->effectName.empty());
    std::vector<CFont*> lines = ChildrenOf<CFont>(w);
    ASSERT_EQ(lines.size(), 3u);
    for (CFont* line : lines) {
        EXPECT_EQ(line->layer, kLayer + 1);
        // The top byte of the colour is its alpha, so the lines are invisible at first.
        EXPECT_EQ(line->color >> 24, 0u);  // they start at the window's fade
    }
    EXPECT_EQ(lines[0]->altRow, 0);
    EXPECT_EQ(lines[1]->altRow, 1);
    EXPECT_EQ(lines[2]->altRow, 1);

    // Never set: "CAPTION" (no text for it here) on all three lines, in the three-line places.
    Frames(2);
    for (CFont* line : lines) EXPECT_EQ(line->GetText(), L"CAPTION");
    EXPECT_FLOAT_EQ(lines[0]->y, 270.0f);
    EXPECT_FLOAT_EQ(lines[2]->y, 310.0f);
    EXPECT_FLOAT_EQ(lines[0]->x, 347.0f);  // 7 glyphs: 400 - 52.5, truncated

    struct Case {
        const wchar_t* l1;
        const wchar_t* l2;
        const wchar_t* l3;
        float y1, y2, y3;
    };
    // The places stay centred on 290: one line at 290, two at 275 and 305, three at 270, 290 and
    // 310. An unused line is not moved, which is why the third is still at 310 in the second case.
    // The last text in use decides, so "EF" alone gives three places.
    const Case cases[] = {
        {L"AB", L"", L"", 290, 290, 310},  // one line: line 1 at 290 (the others keep theirs)
        {L"AB", L"CD", L"", 275, 305, 310},
        {L"", L"", L"EF", 270, 290, 310},  // a third line alone still takes three places
        {L"AB", L"CD", L"EF", 270, 290, 310},
    };
    for (const Case& c : cases) {
        // The places are compared only after a frame has run with the new texts.
        SetNoButtonLines(w, c.l1, c.l2, c.l3);
        Frame();
        EXPECT_FLOAT_EQ(lines[0]->y, c.y1) << c.l1 << "|" << c.l2 << "|" << c.l3;
        EXPECT_FLOAT_EQ(lines[1]->y, c.y2) << c.l1 << "|" << c.l2 << "|" << c.l3;
        EXPECT_FLOAT_EQ(lines[2]->y, c.y3) << c.l1 << "|" << c.l2 << "|" << c.l3;
        // An empty first line has no width to centre, so its x is left out. "AB" is 2 * 15 = 30
        // wide, and 400 - 15 gives 385.
        if (*c.l1) {
            EXPECT_FLOAT_EQ(lines[0]->x, 385.0f);  // "AB": 30 pixels
        }
    }
    EXPECT_EQ(lines[2]->GetText(), L"EF");

    // Lines of another window are left alone.
    CBaseMenuBig* other = OpenFinalMenu(&scene, kLayer);
    // The final window has no such lines; the call has to return without needing them.
    SetNoButtonLines(other, L"X", L"Y", L"Z");
}

TEST_F(MessageWindowTest, HelpPictureAtItsOwnSizeOrNone) {
    // An uneven size, 120 x 80, so that a swap of width and height would show. The window has to
    // take its size from the picture, as the call passes only a name and a place.
    store.files["Graphics\\help_1.png"] = EncodePngBytes(SolidPicture(120, 80, 200, 200, 0));
    CBaseMenuBig* w = OpenDynamicHelp(&scene, kLayer, "Graphics\\help_1.png", 300.0f, 200.0f);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->texture, nullptr);
    EXPECT_FLOAT_EQ(w->width, 120.0f);
    EXPECT_FLOAT_EQ(w->height, 80.0f);
    EXPECT_FLOAT_EQ(w->x, 300.0f);
    EXPECT_FLOAT_EQ(w->y, 200.0f);
    EXPECT_EQ(w->IsOpen(), 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"DIALOG_INTRO"});

    // A picture that is not there: no picture, but the dimming quad still comes.
    CBaseMenuBig* none = OpenDynamicHelp(&scene, kLayer, "Graphics\\no_help.png", 300.0f, 200.0f);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->texture, nullptr);
    EXPECT_FLOAT_EQ(none->width, 0.0f);
    EXPECT_NE(none->Dim(), nullptr);
    EXPECT_TRUE(none->Children().empty());
}

// The edit box is active as soon as the window opens, so keys reach it without a click. The test
// types one letter, empties the box and reads the name after each.
TEST_F(MessageWindowTest, NameWindowTakesTheKeyboardAtOnce) {
    CBaseMenuBig* w = OpenEnterNameMenu(&scene, kLayer);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pictureName, "Graphics\\Enter_name.jpg");
    EXPECT_FLOAT_EQ(w->width, 410.0f);
    EXPECT_FLOAT_EQ(w->height, 213.0f);
    EXPECT_EQ(w->effectName, "Particles\\Menu_enter_name.prs");

    std::vector<CFont*> prompts = ChildrenOf<CFont>(w);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0]->GetText(), L"PLEASE ENTER");
    EXPECT_FLOAT_EQ(prompts[0]->y, 237.0f);
    // 11 * 15 + 5 = 170, and 400 - 85 gives 315.
    EXPECT_FLOAT_EQ(prompts[0]->x, 315.0f);  // 11 glyphs and a blank: 170 pixels, centred
    EXPECT_EQ(prompts[1]->GetText(), L"YOUR NAME");
    EXPECT_FLOAT_EQ(prompts[1]->y, 260.0f);
    EXPECT_EQ(prompts[0]->altRow, 1);

    CEdit* edit = NameEditOf(w);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), L"PLAYER1");
    EXPECT_EQ(edit->active, 1);
    EXPECT_FLOAT_EQ(edit->x, 400.0f);
    EXPECT_FLOAT_EQ(edit->y, 290.0f);
    EXPECT_FLOAT_EQ(edit->width, 160.0f);

    std::vector<CItemMenu*> buttons = ChildrenOf<CItemMenu>(w);
    ASSERT_EQ(buttons.size(), 1u);
    CItemMenu* ok = buttons[0];
    EXPECT_EQ(ok->param, ButtonOk);
    EXPECT_EQ(ok->style, ItemStyle::StyleNormal);
    // The button's x and y are its centre, so half the size is taken off to get the corner at
    // (342, 351).
    EXPECT_FLOAT_EQ(ok->x - ok->width / 2.0f, 342.0f);
    EXPECT_FLOAT_EQ(ok->y - ok->height / 2.0f, 351.0f);
    EXPECT_FLOAT_EQ(ok->width, 113.0f);
    EXPECT_EQ(ok->Caption()->GetText(), L"OK");
    for (CGameObject* child : w->Children()) EXPECT_EQ(child->layer, kLayer + 1);

    // Typing goes straight into the box; an emptied box gives an empty name.
    Frames(2);
    // Each key is held for one frame and released for one, which gives a single letter, in lower
    // case as no shift is held.
    SetKey(KeyX, true);
    Frame();
    SetKey(KeyX, false);
    Frame();
    EXPECT_EQ(EnteredName(w), L"PLAYER1x");
    // "PLAYER1x" has 8 characters, so 8 separate presses empty the box. The release between them
    // makes each a new press.
    for (int i = 0; i < 8; ++i) {
        SetKey(KeyBackspace, true);
        Frame();
        SetKey(KeyBackspace, false);
        Frame();
    }
    EXPECT_EQ(EnteredName(w), L"");

    CBaseMenuBig* other = OpenFinalMenu(&scene, kLayer);
    // A window without an edit box gives null here, while EnteredName turns that case, a null
    // window and an emptied box alike into an empty string.
    EXPECT_EQ(NameEditOf(other), nullptr);
    EXPECT_EQ(EnteredName(other), L"");
    EXPECT_EQ(EnteredName(nullptr), L"");
}

// The picture fills the whole 800 x 600 screen, and the one button carries the same param as the
// OK button of the name window. Its caption stands 8 below the button's top: 567 + 8 = 575.
TEST_F(MessageWindowTest, FinalWindowWithItsOneButton) {
    CBaseMenuBig* w = OpenFinalMenu(&scene, kLayer);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pictureName, "Graphics\\Final_image.jpg");
    EXPECT_FLOAT_EQ(w->width, 800.0f);
    EXPECT_FLOAT_EQ(w->height, 600.0f);
    EXPECT_TRUE(w->effectName.empty());
    std::vector<CItemMenu*> buttons = ChildrenOf<CItemMenu>(w);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->param, ButtonOk);
    EXPECT_EQ(buttons[0]->style, ItemStyle::StyleLong);
    EXPECT_FLOAT_EQ(buttons[0]->x - buttons[0]->width / 2.0f, 246.0f);
    EXPECT_FLOAT_EQ(buttons[0]->y - buttons[0]->height / 2.0f, 567.0f);
    EXPECT_EQ(buttons[0]->Caption()->GetText(), L"THE END");
    EXPECT_FLOAT_EQ(buttons[0]->captionY, 575.0f);
}

// Creates the widgets by type number alone, without their Open functions. Comparing the type
// afterwards catches a number that is tied to the wrong class, which a check for null would miss.
TEST_F(MessageWindowTest, FactoryBuildsEveryWidgetType) {
    for (int type : {TypeItemMenu, TypeBaseMenu, TypeNoButtonMenu, TypeEdit, TypeEnterNameMenu,
                     TypeMenuFromFile, TypeDynamicHelp, TypeFinalMenu}) {
        CGameObject* o = scene.CreateObject(kLayer, type, 0);
        ASSERT_NE(o, nullptr) << type;
        EXPECT_EQ(o->type, type);
    }
}

}  // namespace

// The button: its look chosen by picture name, the press counter and the events and sounds of
// scripted pointer frames, the option sliders and check boxes, and the looks it draws.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/application_window.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "platform/window.h"
#include "support/capture_device.h"
#include "support/headless_app.h"
#include "support/pictures.h"
#include "widget_fixture.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

TEST(ItemStyleTest, PictureNameAndCaptionChooseTheLook) {
    struct Case {
        const char* picture;
        const wchar_t* caption;
        ItemStyle style;
    };
    const Case cases[] = {
        {"Graphics\\Main_menu_base_bn.tga", L"START", ItemStyle::StyleMainMenu},
        {"", L"TITLE", ItemStyle::StyleTextOnly},
        {"Graphics\\bn_normal.tga", L"OK", ItemStyle::StyleNormal},
        {"Graphics\\bn_long.tga", L"THE END", ItemStyle::StyleLong},
        {"Graphics\\menu_options_slider.tga", L"MUSIC", ItemStyle::StyleSlider},
        {"Graphics\\menu_options_chbox.tga", L"FULLSCREEN", ItemStyle::StyleCheckBox},
        {"Graphics\\bn_help.tga", L"", ItemStyle::StyleHelp},
        {"Graphics\\bn_play.tga", L"PLAY", ItemStyle::StylePlay},
        {"Graphics\\menu_down_button.tga", L"MENU", ItemStyle::StyleBarButton},
        {"Graphics\\menu_options_fon.jpg", L"", ItemStyle::StyleOptionsBack},
        {"Graphics\\Click_here_bn.tga", L"", ItemStyle::StyleClickHere},
        {"Graphics\\map_menu_strelka.tga", L"", ItemStyle::StyleMapArrow},
        {"Graphics\\Menu_upgrade+-.tga", L"+", ItemStyle::StylePlus},
        {"Graphics\\Menu_upgrade+-.tga", L"-", ItemStyle::StyleMinus},
        {"Graphics\\Menu_upgrade+-.tga", L"++", ItemStyle::StyleMinus},
        {"Graphics\\Strelki_up_down.tga", L"+", ItemStyle::StyleArrowUp},
        {"Graphics\\Strelki_up_down.tga", L"", ItemStyle::StyleArrowDown},
        {"Graphics\\bn_middle.tga", L"CANCEL", ItemStyle::StyleMiddle},
        // Any other name, letter case included: the same picture, but a button that never
        // reacts.
        {"Graphics\\BN_NORMAL.tga", L"OK", ItemStyle::StylePlain},
        {"Graphics\\bn_normal", L"OK", ItemStyle::StylePlain},
        {"bn_normal.tga", L"OK", ItemStyle::StylePlain},
        {"Graphics\\panel.jpg", L"", ItemStyle::StylePlain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleOfPicture(c.picture, c.caption), c.style) << c.picture;
}

class ItemMenuTest : public CWidgetFixture {
protected:
    /// A button of the picture with its top-left corner at (100, 100), set up and placed in its
    /// layer (one frame with the pointer away).
    CItemMenu* Button(const std::string& picture, const std::wstring& caption, float w = 100.0f,
                      float h = 30.0f, int id = ButtonOk) {
        auto* b = dynamic_cast<CItemMenu*>(scene.CreateObject(20, TypeItemMenu, id));
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        ItemDesc d;
        d.textureFile = picture;
        d.width = w;
        d.height = h;
        d.left = 100.0f;
        d.top = 100.0f;
        d.caption = caption;
        d.captionDx = -1.0f;
        d.captionDy = 6.0f;
        d.pressShift = 2;
        EXPECT_EQ(b->Setup(d), 1);
        Frame(kAway);
        sounds.clear();
        return b;
    }
    /// The code of the one message the button posted in the frame, or 0.
    int PostedCode(const std::vector<ObjectMessage*>& posted, CItemMenu* b) {
        int code = 0;
        for (ObjectMessage* m : posted) {
            if (m->sender != b) continue;
            EXPECT_EQ(code, 0) << "two events in one frame";
            code = m->code;
        }
        return code;
    }

    static constexpr PointerStep kAway{10, 10, false};
    static constexpr PointerStep kOver{150, 115, false};
    static constexpr PointerStep kOverDown{150, 115, true};
    static constexpr PointerStep kAwayDown{10, 10, true};
};

TEST_F(ItemMenuTest, SetupPlacesQuadAndCaption) {
    CItemMenu* b = Button("Graphics\\bn_normal.tga", L"OK");
    EXPECT_EQ(b->style, ItemStyle::StyleNormal);
    EXPECT_FLOAT_EQ(b->x, 150.0f);
    EXPECT_FLOAT_EQ(b->y, 115.0f);
    EXPECT_FLOAT_EQ(b->width, 100.0f);
    EXPECT_EQ(b->Caption()->GetText(), L"OK");
    // "OK": two glyphs of 15 pixels, centred on x 150.
    EXPECT_FLOAT_EQ(b->captionX, 135.0f);
    EXPECT_FLOAT_EQ(b->captionY, 106.0f);
    EXPECT_EQ(b->state, 0);

    b->PlaceCaption(10.0f, 3.0f);
    EXPECT_FLOAT_EQ(b->captionX, 110.0f);
    EXPECT_FLOAT_EQ(b->captionY, 103.0f);
    b->SetCaption(L"OKAY");
    b->PlaceCaption(-1.0f, 3.0f);
    EXPECT_FLOAT_EQ(b->captionX, 120.0f);

    // The shop's minus and plus never show their caption.
    EXPECT_TRUE(Button("Graphics\\Menu_upgrade+-.tga", L"+")->Caption()->GetText().empty());
}

// One frame of a press script: the pointer, what the button posts and its counter afterwards.
struct PressStep {
    PointerStep pointer;
    int posted;   // ItemEvent posted in the frame, 0 for none
    int counter;  // the press counter after the frame
    int enable;   // -1 leaves inputEnabled alone, else sets it before the frame
};

struct PressScript {
    const char* name;
    std::vector<PressStep> steps;
    std::vector<std::string> sounds;
};

TEST_F(ItemMenuTest, PressCounterScripts) {
    const PointerStep over = kOver, overDown = kOverDown, away = kAway, awayDown = kAwayDown;
    const PressScript scripts[] = {
        {"hover, press, release: a click",
         {{over, ItemMouseEnter, 9, -1},
          {over, 0, 8, -1},  // resting over it: 9 and 8 by turns
          {over, 0, 9, -1},
          {overDown, ItemHeld, 10, -1},
          {overDown, ItemHeld, 11, -1},
          {over, ItemClick, 8, -1},
          {away, 0, 7, -1},
          {away, 0, 6, -1}},
         {"BUTTON_OVER", "BUTTON_UP"}},
        {"pressed elsewhere and dragged in: pressed look, no events",
         {{awayDown, 0, 0, -1},
          {overDown, 0, 10, -1},
          {overDown, 0, 11, -1},
          {over, 0, 8, -1},  // the release is no click
          {over, ItemMouseEnter, 9, -1}},
         {"BUTTON_OVER"}},
        {"left while pressed: no click, the hover look fades",
         {{over, ItemMouseEnter, 9, -1},
          {overDown, ItemHeld, 10, -1},
          {awayDown, 0, 8, -1},
          {awayDown, 0, 7, -1},
          {away, 0, 6, -1},
          {over, ItemMouseEnter, 9, -1},
          {over, 0, 8, -1}},
         {"BUTTON_OVER", "BUTTON_UP", "BUTTON_OVER"}},
        {"held past 20 frames: the counter stops at 20",
         {{over, ItemMouseEnter, 9, -1},
          {overDown, ItemHeld, 10, -1},
          {overDown, ItemHeld, 11, -1},
          {overDown, ItemHeld, 12, -1},
          {overDown, ItemHeld, 13, -1},
          {overDown, ItemHeld, 14, -1},
          {overDown, ItemHeld, 15, -1},
          {overDown, ItemHeld, 16, -1},
          {overDown, ItemHeld, 17, -1},
          {overDown, ItemHeld, 18, -1},
          {overDown, ItemHeld, 19, -1},
          {overDown, ItemHeld, 20, -1},
          {overDown, ItemHeld, 20, -1},
          {over, ItemClick, 8, -1}},
         {"BUTTON_OVER", "BUTTON_UP"}},
        {"disabled while hovered: the counter stands still until enabled again",
         {{over, ItemMouseEnter, 9, -1},
          {overDown, 0, 9, 0},
          {away, 0, 9, -1},
          {over, 0, 8, 1},
          {over, 0, 9, -1}},
         {"BUTTON_OVER"}},
    };
    for (const PressScript& script : scripts) {
        SCOPED_TRACE(script.name);
        CItemMenu* b = Button("Graphics\\bn_normal.tga", L"OK");
        int frame = 0;
        for (const PressStep& step : script.steps) {
            if (step.enable >= 0) b->inputEnabled = step.enable;
            const std::vector<ObjectMessage*> posted = Frame(step.pointer);
            EXPECT_EQ(PostedCode(posted, b), step.posted) << "frame " << frame;
            EXPECT_EQ(b->state, step.counter) << "frame " << frame;
            ++frame;
        }
        EXPECT_EQ(sounds, script.sounds);
        b->Kill();
        Frame(kAway);
    }
}

TEST_F(ItemMenuTest, PostedWordsOfAClick) {
    CItemMenu* b = Button("Graphics\\bn_middle.tga", L"GO", 100.0f, 30.0f, ButtonShopMenu);
    Frame(kOver);
    Frame({150, 115, true});
    std::vector<ObjectMessage*> posted = Frame({151, 116, false});
    ASSERT_EQ(posted.size(), 1u);
    const ObjectMessage& m = *posted[0];
    EXPECT_EQ(m.posted, 1);
    EXPECT_EQ(m.enabled, 1);
    EXPECT_EQ(m.messageClass, WidgetEvent);
    EXPECT_EQ(m.code, ItemClick);
    EXPECT_EQ(m.senderParam, ButtonShopMenu);
    EXPECT_EQ(m.value, 116 * 65536 + 151);
    EXPECT_EQ(m.sender, b);
    EXPECT_EQ(sounds, (std::vector<std::string>{"BUTTON_OVER", "BUTTON_UP"}));

    // Between events the message is not posted; senderParam then reads 1.
    posted = Frame(kOver);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(b->message.senderParam, 1);
}

// Clicks of every length, however short (a tap can be pressed and released between two
// frames, so the button sees the press for one frame only), and on either beat of the resting
// counter: a press and a release over the button click it exactly once; a press that began
// elsewhere or a release away from it does not.
TEST_F(ItemMenuTest, EveryClickOverTheButtonClicksOnceWhateverItsTiming) {
    struct Case {
        const char* name;
        PointerStep before;  // where the pointer rests before the press
        int restFrames;      // frames resting there (an odd and an even count meet both beats)
        PointerStep press;   // where the press is
        int pressFrames;     // frames the button is seen down
        PointerStep release;
        int clicks;
    };
    const Case cases[] = {
        {"one-frame tap after one frame over", kOver, 1, kOverDown, 1, kOver, 1},
        {"one-frame tap after two frames over", kOver, 2, kOverDown, 1, kOver, 1},
        {"one-frame tap after three frames over", kOver, 3, kOverDown, 1, kOver, 1},
        {"one-frame tap after a long rest", kOver, 40, kOverDown, 1, kOver, 1},
        {"one-frame tap after a long odd rest", kOver, 41, kOverDown, 1, kOver, 1},
        {"two-frame click after two frames over", kOver, 2, kOverDown, 2, kOver, 1},
        {"two-frame click after three frames over", kOver, 3, kOverDown, 2, kOver, 1},
        {"held click", kOver, 4, kOverDown, 12, kOver, 1},
        {"held click on the other beat", kOver, 5, kOverDown, 12, kOver, 1},
        {"tap pressed elsewhere, released over", kAway, 3, kAwayDown, 1, kOver, 0},
        {"tap pressed over, released away", kOver, 2, kOverDown, 1, kAway, 0},
        {"tap pressed over on the other beat, released away", kOver, 3, kOverDown, 1, kAway, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItemMenu* b = Button("Graphics\\bn_normal.tga", L"OK");
        int clicks = 0;
        auto count = [&](const std::vector<ObjectMessage*>& posted) {
            if (PostedCode(posted, b) == ItemClick) ++clicks;
        };
        for (int i = 0; i < c.restFrames; ++i) count(Frame(c.before));
        for (int i = 0; i < c.pressFrames; ++i) count(Frame(c.press));
        // The release, then the pointer rests where it was let go.
        for (int i = 0; i < 6; ++i) count(Frame(c.release));
        EXPECT_EQ(clicks, c.clicks);
        b->Kill();
        Frame(kAway);
    }

    // Taps one after another, a frame or two apart: each one clicks.
    CItemMenu* b = Button("Graphics\\bn_normal.tga", L"OK");
    Frame(kOver);
    for (int gap = 1; gap <= 4; ++gap) {
        SCOPED_TRACE(gap);
        int clicks = 0;
        for (int i = 0; i < gap; ++i) clicks += PostedCode(Frame(kOver), b) == ItemClick;
        clicks += PostedCode(Frame(kOverDown), b) == ItemClick;
        clicks += PostedCode(Frame(kOver), b) == ItemClick;
        EXPECT_EQ(clicks, 1);
    }
}

// The same through the game's main loop: the window's messages of a click as the window posts
// them (a press posts the pointer position first), worked off one a pass with a frame before
// each. A tap's press and release come in one burst; the button must still click once.
TEST_F(ItemMenuTest, ClicksThroughTheMainLoopClickOnceHoweverShort) {
    using M = WindowMessage;
    const M over{M::MouseMove, 150, 115}, away{M::MouseMove, 10, 10};
    const M downOver{M::LeftDown, 150, 115}, upOver{M::LeftUp, 150, 115};
    const M downAway{M::LeftDown, 10, 10}, upAway{M::LeftUp, 10, 10};
    // One burst of messages: the pass it is posted before and what it holds.
    struct Burst {
        int pass;
        std::vector<M> messages;
    };
    struct Case {
        const char* name;
        std::vector<Burst> bursts;
        int clicks;
    };
    const Case cases[] = {
        {"tap a while after the pointer came", {{0, {over}}, {6, {over, downOver, upOver}}}, 1},
        {"tap on the other beat", {{0, {over}}, {7, {over, downOver, upOver}}}, 1},
        {"tap moved there and pressed at once",
         {{0, {away}}, {5, {over, over, downOver, upOver}}},
         1},
        {"two taps", {{0, {over}}, {6, {downOver, upOver}}, {13, {downOver, upOver}}}, 2},
        {"two taps a beat apart",
         {{0, {over}}, {6, {downOver, upOver}}, {12, {downOver, upOver}}},
         2},
        {"held click", {{0, {over}}, {6, {downOver}}, {20, {upOver}}}, 1},
        {"held click on the other beat", {{0, {over}}, {7, {downOver}}, {20, {upOver}}}, 1},
        {"pressed elsewhere, released over", {{0, {away}}, {6, {downAway, over, upOver}}}, 0},
        {"pressed over, released elsewhere", {{0, {over}}, {6, {downOver, away, upAway}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWindow window;  // never opened: only its message queue is used
        CTestApp app(nullptr, &window);
        ASSERT_TRUE(app.initialised);
        auto* b =
            dynamic_cast<CItemMenu*>(app.app->scene->CreateObject(20, TypeItemMenu, ButtonOk));
        ASSERT_NE(b, nullptr);
        ItemDesc d;
        d.textureFile = "Graphics\\bn_normal.tga";
        d.width = 100.0f;
        d.height = 30.0f;
        d.left = 100.0f;
        d.top = 100.0f;
        d.caption = L"OK";
        ASSERT_EQ(b->Setup(d), 1);
        CMainLoop loop(app.app.get(), &window, &app.input);
        int clicks = 0;
        for (int pass = 0; pass < 40; ++pass) {
            for (const Burst& burst : c.bursts)
                if (burst.pass == pass)
                    for (const M& m : burst.messages) window.PostMessage(m);
            app.now += 16;
            loop.RunPass();
            if (b->message.posted && b->message.code == ItemClick) ++clicks;
        }
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(ItemMenuTest, SoundClassesAndStylesThatNeverReact) {
    struct Case {
        const char* picture;
        std::vector<std::string> sounds;
        bool reacts;
    };
    const Case cases[] = {
        {"Graphics\\Main_menu_base_bn.tga", {"BUTTON_OVER", "BUTTON_UP"}, true},
        {"Graphics\\bn_long.tga", {"BUTTON_OVER", "BUTTON_UP"}, true},
        {"Graphics\\menu_options_slider.tga", {"BUTTON_SMALL_OVER", "BUTTON_SMALL_UP"}, true},
        {"Graphics\\Menu_upgrade+-.tga", {"BUTTON_SMALL_OVER", "BUTTON_SMALL_UP"}, true},
        {"Graphics\\bn_help.tga", {}, true},
        {"Graphics\\Strelki_up_down.tga", {}, true},
        {"Graphics\\map_menu_strelka.tga", {}, false},
        {"Graphics\\some_picture.tga", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        CItemMenu* b = Button(c.picture, L"X");
        int events = 0;
        for (const PointerStep& p : {kOver, kOverDown, kOverDown, kOver})
            events += PostedCode(Frame(p), b) != 0 ? 1 : 0;
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(events, c.reacts ? 4 : 0);  // entry, held twice, click
        b->Kill();
        Frame(kAway);
    }
}

TEST_F(ItemMenuTest, HiddenButtonStillReportsButWithEnabledZero) {
    CItemMenu* b = Button("Graphics\\bn_normal.tga", L"OK");
    b->enabled = 0;
    const std::vector<ObjectMessage*> posted = Frame(kOver);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->code, ItemMouseEnter);
    EXPECT_EQ(posted[0]->enabled, 0);
    EXPECT_EQ(b->visible, 0);
    EXPECT_EQ(b->Caption()->visible, 0);
}

TEST_F(ItemMenuTest, PointerBlockedButtonPostsNothingAndFades) {
    CItemMenu* b = Button("Graphics\\bn_normal.tga", L"OK");
    Frame(kOver);
    b->pointerBlocked = 1;
    for (const PointerStep& p : {kOverDown, kOverDown, kOver})
        EXPECT_EQ(PostedCode(Frame(p), b), 0);
    EXPECT_EQ(b->state, 6);  // fading as if the pointer had left
}

TEST_F(ItemMenuTest, CheckBoxTogglesAtPressAndStoresOnClick) {
    UseFont(kAscii, L"FULLSCREEN=Full_screen\nSOUND_OFF=Sound_off");
    CPlayerProfile& profile = GetPlayerProfile();
    profile.fullScreen = 0;
    profile.soundOff = 1;

    CItemMenu* full = Button("Graphics\\menu_options_chbox.tga", L"FULLSCREEN");
    EXPECT_EQ(full->checkState, 0);
    EXPECT_FLOAT_EQ(full->highlight.value, 0.01f);
    Frame(kOver);
    Frame(kOverDown);
    EXPECT_EQ(full->checkState, 1);  // the mark changes when the press starts
    EXPECT_EQ(profile.fullScreen, 0);
    Frame(kOverDown);
    EXPECT_EQ(full->checkState, 1);  // once a press
    Frame(kOver);
    EXPECT_EQ(profile.fullScreen, 1);  // stored on the click

    // A press that leaves the box: the mark stays toggled, the profile keeps its value.
    Frame(kOver);
    Frame(kOverDown);
    Frame(kOverDown);
    EXPECT_EQ(full->checkState, 0);
    Frame(kAwayDown);
    Frame(kAway);
    EXPECT_EQ(full->checkState, 0);
    EXPECT_EQ(profile.fullScreen, 1);
    full->Kill();
    Frame(kAway);

    CItemMenu* mute = Button("Graphics\\menu_options_chbox.tga", L"SOUND OFF");
    EXPECT_EQ(mute->checkState, 1);
    EXPECT_FLOAT_EQ(mute->highlight.value, 1.0f);
    for (const PointerStep& p : {kOver, kOverDown, kOverDown, kOver}) Frame(p);
    EXPECT_EQ(profile.soundOff, 0);
}

TEST_F(ItemMenuTest, OptionsWithoutTextEntryNeverWriteAndTheTableStaysAsItWas) {
    // No entries for the option keys: the start values still come from the profile.
    UseFont(kAscii, L"OTHER=Other");
    CPlayerProfile& profile = GetPlayerProfile();
    profile.fullScreen = 1;
    profile.musicVolume = 0.75f;
    CItemMenu* full = Button("Graphics\\menu_options_chbox.tga", L"FULLSCREEN");
    CItemMenu* music = Button("Graphics\\menu_options_slider.tga", L"MUSIC", 200.0f, 20.0f);
    EXPECT_EQ(full->checkState, 1);
    EXPECT_FLOAT_EQ(music->sliderOffset, 50.0f);

    for (const PointerStep& p : {kOver, kOverDown, kOverDown, kOver}) Frame(p);
    EXPECT_EQ(full->checkState, 0);
    EXPECT_EQ(profile.fullScreen, 1);
    EXPECT_FLOAT_EQ(profile.musicVolume, 0.75f);

    // Looking the keys up added nothing: a later caption still shows the key itself.
    EXPECT_EQ(GetFontTables().texts.count(L"FULLSCREEN"), 0u);
    EXPECT_EQ(GetFontTables().texts.count(L"MUSIC"), 0u);
    EXPECT_EQ(Button("Graphics\\bn_normal.tga", L"FULLSCREEN")->Caption()->GetText(),
              L"FULLSCREEN");
}

TEST_F(ItemMenuTest, SlidersWriteTheVolumesWhileHeldClampedToTheirTrack) {
    UseFont(kAscii, L"MUSIC=Music\nSOUND=Sound");
    CPlayerProfile& profile = GetPlayerProfile();
    profile.musicVolume = 0.5f;
    profile.soundVolume = 0.5f;

    // A 200-pixel slider from x 100 to 300 (centre 200): the volume is (x - 100) / 200.
    CItemMenu* music = Button("Graphics\\menu_options_slider.tga", L"MUSIC", 200.0f, 20.0f);
    EXPECT_FLOAT_EQ(music->sliderOffset, 0.0f);
    Frame({150, 110, false});
    Frame({150, 110, true});
    Frame({150, 110, true});
    EXPECT_FLOAT_EQ(music->sliderOffset, -50.0f);
    EXPECT_FLOAT_EQ(profile.musicVolume, 0.25f);
    Frame({290, 110, true});
    EXPECT_FLOAT_EQ(profile.musicVolume, 0.95f);
    EXPECT_FLOAT_EQ(profile.soundVolume, 0.5f);
    Frame({290, 110, false});
    music->Kill();
    Frame(kAway);

    // A slider wider than its 200-pixel track: the knob stops at the ends and the volume stays
    // within 0 to 1.
    CItemMenu* wide = Button("Graphics\\menu_options_slider.tga", L"SOUND", 300.0f, 20.0f);
    struct Case {
        int x;
        float offset, volume;
    };
    const Case cases[] = {{390, 100.0f, 1.0f}, {105, -100.0f, 0.0f}, {260, 10.0f, 0.55f}};
    Frame({250, 110, false});
    for (const Case& c : cases) {
        Frame({c.x, 110, true});
        Frame({c.x, 110, true});
        EXPECT_FLOAT_EQ(wide->sliderOffset, c.offset) << c.x;
        EXPECT_FLOAT_EQ(profile.soundVolume, c.volume) << c.x;
    }

    // A start value outside 0 to 1 puts the knob at the end of its track.
    profile.musicVolume = 1.7f;
    EXPECT_FLOAT_EQ(
        Button("Graphics\\menu_options_slider.tga", L"MUSIC", 200.0f, 20.0f)->sliderOffset, 100.0f);
}

TEST_F(ItemMenuTest, SetAlphaCapsTheHighlightAndFadesTheCaption) {
    CItemMenu* b = Button("Graphics\\bn_middle.tga", L"OK");
    b->highlight.value = b->highlight.target = 0.9f;
    b->SetAlpha(0.4f);
    EXPECT_FLOAT_EQ(b->highlight.value, 0.4f);
    EXPECT_FLOAT_EQ(b->highlight.target, 0.4f);
    EXPECT_EQ(b->Caption()->color >> 24, 102u);
    b->SetAlpha(0.8f);  // never raises it
    EXPECT_FLOAT_EQ(b->highlight.value, 0.4f);
    EXPECT_EQ(b->Caption()->color >> 24, 204u);
}

TEST_F(ItemMenuTest, CaptionMovesAndTurnsGoldWhilePressed) {
    CItemMenu* b = Button("Graphics\\bn_normal.tga", L"OK");
    Frame(kOver);
    Frame(kOverDown);
    EXPECT_EQ(b->Caption()->altRow, 1);
    EXPECT_FLOAT_EQ(b->Caption()->x, 137.0f);  // pressShift 2
    EXPECT_FLOAT_EQ(b->Caption()->y, 108.0f);
    Frame(kOver);
    EXPECT_EQ(b->Caption()->altRow, 0);
    EXPECT_FLOAT_EQ(b->Caption()->x, 135.0f);
    // Text-only captions always use the alternate row.
    CItemMenu* text = Button("", L"TITLE");
    Frame(kAway);
    EXPECT_EQ(text->Caption()->altRow, 1);
}

// Draws on a recording device: the looks of the styles, what a frame changes for the next one.
class ItemMenuDrawTest : public ItemMenuTest {
protected:
    void SetUp() override {
        ItemMenuTest::SetUp();
        previous_ = GetGraphicsDevice();
        SetGraphicsDevice(&device);
        SetTextureManager(&manager);
        // A font picture, so that captions draw.
        store.files["Graphics\\Font_small.tga"] =
            EncodeTgaBytes(SolidPicture(448, 300, 255, 255, 255));
    }
    void TearDown() override {
        ItemMenuTest::TearDown();
        SetTextureManager(nullptr);
        SetGraphicsDevice(previous_);
    }

    CCaptureDevice device;
    PictureStore store;
    CTextureManager manager{&device, store.Reader()};

private:
    CGraphicsDevice* previous_ = nullptr;
};

TEST_F(ItemMenuDrawTest, LookAfterADrawByStyleCounterAndInput) {
    struct Case {
        const char* picture;
        const wchar_t* caption;
        int counter;
        int inputEnabled;
        int world;
        int row;       // source row afterwards
        float target;  // highlight target afterwards
    };
    const Case cases[] = {
        {"Graphics\\bn_normal.tga", L"OK", 0, 1, 2, 0, 0.0f},
        {"Graphics\\bn_normal.tga", L"OK", 9, 1, 2, 0, 0.97f},
        {"Graphics\\bn_normal.tga", L"OK", 0, 0, 2, 1, 0.97f},  // disabled stays in sight
        {"Graphics\\bn_long.tga", L"OK", 0, 0, 2, 0, 0.0f},
        {"Graphics\\bn_long.tga", L"OK", 5, 0, 2, 1, 0.97f},
        {"Graphics\\bn_long.tga", L"OK", 12, 1, 2, 0, 0.97f},
        {"Graphics\\bn_middle.tga", L"OK", 0, 1, 2, 0, 0.97f},
        {"Graphics\\bn_middle.tga", L"OK", 3, 1, 2, 1, 0.97f},
        {"Graphics\\bn_play.tga", L"PLAY", 0, 1, 2, 0, 0.01f},
        {"Graphics\\bn_play.tga", L"PLAY", 9, 1, 2, 1, 1.0f},
        {"Graphics\\bn_play.tga", L"PLAY", 15, 1, 2, 0, 1.0f},
        {"Graphics\\Click_here_bn.tga", L"", 0, 1, 2, 0, 0.01f},
        {"Graphics\\Click_here_bn.tga", L"", 4, 1, 2, 0, 0.97f},
        {"Graphics\\Click_here_bn.tga", L"", 10, 1, 2, 1, 0.97f},
        {"Graphics\\bn_help.tga", L"", 0, 1, 2, 0, 0.0f},
        {"Graphics\\bn_help.tga", L"", 2, 1, 2, 0, 0.97f},
        {"Graphics\\menu_down_button.tga", L"MENU", 0, 1, 2, 0, 0.01f},
        {"Graphics\\menu_down_button.tga", L"MENU", 8, 1, 2, 0, 0.97f},
        {"Graphics\\map_menu_strelka.tga", L"", 14, 1, 2, 1, 1.0f},
        {"Graphics\\map_menu_strelka.tga", L"", 0, 1, 2, 0, 1.0f},
        {"Graphics\\Main_menu_base_bn.tga", L"WALLPAPERS", 0, 1, 1, 1, 0.01f},
        {"Graphics\\Main_menu_base_bn.tga", L"WALLPAPERS", 9, 1, 2, 0, 0.97f},
        {"Graphics\\Main_menu_base_bn.tga", L"START", 9, 1, 1, 0, 0.97f},
        {"Graphics\\Strelki_up_down.tga", L"+", 0, 1, 2, 0, 1.0f},
        {"Graphics\\Strelki_up_down.tga", L"-", 0, 1, 2, 1, 1.0f},
        {"Graphics\\Menu_upgrade+-.tga", L"-", 12, 1, 2, 1, 1.0f},
        {"Graphics\\Menu_upgrade+-.tga", L"+", 0, 1, 2, 2, 1.0f},
        {"Graphics\\Menu_upgrade+-.tga", L"+", 11, 1, 2, 3, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " counter " + std::to_string(c.counter));
        GetPlayerProfile().currentLevel.world = c.world;
        CItemMenu* b = Button(c.picture, c.caption, 40.0f, 20.0f);
        b->state = c.counter;
        b->inputEnabled = c.inputEnabled;
        b->highlight.value = 0.5f;
        b->Render();
        EXPECT_FLOAT_EQ(b->sourceY, 20.0f * static_cast<float>(c.row));
        EXPECT_FLOAT_EQ(b->highlight.target, c.target);
        b->Kill();
        Frame(kAway);
    }
}

TEST_F(ItemMenuDrawTest, PassesOfTheArrowsTheOptionsBackAndTheCaption) {
    struct Case {
        const char* picture;
        int counter;
        int quads;     // draws of the button's own quad
        bool caption;  // the caption is drawn too
    };
    const Case cases[] = {
        {"Graphics\\Strelki_up_down.tga", 0, 2, false},
        {"Graphics\\Strelki_up_down.tga", 9, 3, false},
        {"Graphics\\Strelki_up_down.tga", 12, 3, false},
        {"Graphics\\menu_options_fon.jpg", 0, 2, true},
        {"Graphics\\bn_normal.tga", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " counter " + std::to_string(c.counter));
        CItemMenu* b = Button(c.picture, L"X", 40.0f, 20.0f);
        b->state = c.counter;
        device.ClearLog();
        b->Render();
        // The caption's glyphs come as one draw after the quads.
        const int quads = static_cast<int>(device.draws.size()) - (c.caption ? 1 : 0);
        EXPECT_EQ(quads, c.quads);
        b->Kill();
        Frame(kAway);
    }
}

TEST_F(ItemMenuDrawTest, QuadAlphaIsTheHighlightAndTheSliderKnobFollowsItsOffset) {
    CItemMenu* b = Button("Graphics\\menu_options_slider.tga", L"MUSIC", 200.0f, 20.0f);
    b->sliderOffset = -40.0f;
    b->highlight.value = 0.3f;
    device.ClearLog();
    b->Render();
    ASSERT_GE(device.draws.size(), 1u);
    const RecordedDraw& knob = device.draws.front();
    EXPECT_EQ(knob.ColorTexVertex(0).color >> 24, 76u);
    // The quad is moved right by the offset + 98 from the centre (x 200).
    EXPECT_FLOAT_EQ(knob.state.Transform(TransformKind::World).m[3][0], 258.0f);
    // A slider's highlight is then held at 1: the next frame draws it whole, unless a
    // window's fade caps it again before.
    device.ClearLog();
    b->Render();
    ASSERT_GE(device.draws.size(), 1u);
    EXPECT_EQ(device.draws.front().ColorTexVertex(0).color >> 24, 255u);
    b->SetAlpha(0.5f);
    device.ClearLog();
    b->Render();
    ASSERT_GE(device.draws.size(), 1u);
    EXPECT_EQ(device.draws.front().ColorTexVertex(0).color >> 24, 127u);

    CItemMenu* n = Button("Graphics\\bn_middle.tga", L"OK", 40.0f, 20.0f);
    n->highlight.value = 0.5f;
    device.ClearLog();
    n->Render();
    ASSERT_GE(device.draws.size(), 1u);
    EXPECT_EQ(device.draws.front().ColorTexVertex(0).color >> 24, 127u);
    EXPECT_EQ(device.draws.front().state.Stage(0, StageState::AddressU), AddressBorder);
}

}  // namespace

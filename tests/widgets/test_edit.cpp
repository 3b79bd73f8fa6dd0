// The edit box: the US English key table, typing with shift and Caps Lock, the characters it
// refuses, its own key repeat at 60 frames a second, the width limit, the names the profile
// storage can keep, activation by a click and the blinking cursor.
#include <gtest/gtest.h>

#include "engine/object_type.h"
#include "platform/input_keys.h"
#include "widget_fixture.h"
#include "widgets/edit.h"

namespace {

TEST(UsEnglishLayoutTest, KeysShiftAndCapsLock) {
    struct Case {
        int key;
        bool shift, caps;
        char typed;
    };
    const Case cases[] = {
        {KeyA, false, false, 'a'},
        {KeyA, true, false, 'A'},
        {KeyA, false, true, 'A'},
        {KeyA, true, true, 'a'},  // shift undoes Caps Lock
        {Key1, false, false, '1'},
        {Key1, true, false, '!'},
        {Key1, false, true, '1'},  // Caps Lock leaves digits and signs alone
        {KeyMinus, true, false, '_'},
        {KeySemicolon, true, false, ':'},
        {KeyApostrophe, true, false, '"'},
        {KeyGrave, false, false, '`'},
        {KeySlash, false, false, '/'},
        {KeyBackslash, true, false, '|'},
        {KeyComma, true, false, '<'},
        {KeyPadMultiply, false, false, '*'},
        {KeyPadPlus, true, false, '+'},
        {KeySpace, false, false, ' '},
        // Keys that type nothing: keypad digits and point, Enter, function, arrow and every
        // other extended key.
        {KeyPad7, false, false, 0},
        {KeyPad0, true, false, 0},
        {KeyPadPeriod, false, false, 0},
        {KeyEnter, false, false, 0},
        {KeyPadEnter, false, false, 0},
        {KeyPadDivide, false, false, 0},
        {KeyF1, false, false, 0},
        {KeyLeft, false, false, 0},
        {KeyEscape, false, false, 0},
        {KeyTab, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsEnglishCharacter(c.key, c.shift, c.caps), c.typed)
            << "key " << c.key << " shift " << c.shift << " caps " << c.caps;
}

class EditTest : public CWidgetFixture {
protected:
    void SetUp() override {
        CWidgetFixture::SetUp();
        edit = MakeEdit(160.0f);
    }
    CEdit* MakeEdit(float w) {
        auto* e = dynamic_cast<CEdit*>(scene.CreateObject(20, TypeEdit, 0));
        EXPECT_NE(e, nullptr);
        e->Setup(400.0f, 290.0f, w, 40.0f);
        e->capsLockSource = [this] { return capsLock; };
        e->active = 1;
        Frame();
        return e;
    }
    /// Presses and releases a key (with the left shift held when asked), one frame each.
    void Type(int key, bool shift = false) {
        SetKey(KeyLeftShift, shift);
        SetKey(key, true);
        Frame();
        SetKey(key, false);
        SetKey(KeyLeftShift, false);
        Frame();
    }
    void TypeWord(const char* letters) {
        for (const char* c = letters; *c; ++c) Type(KeyOf(*c));
    }
    static int KeyOf(char c) {
        static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        static const int kFirst[] = {KeyQ, KeyA, KeyZ};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; kRows[r][i]; ++i)
                if (kRows[r][i] == c) return kFirst[r] + i;
        if (c >= '1' && c <= '9') return Key1 + (c - '1');
        if (c == '0') return Key0;
        if (c == '.') return KeyPeriod;
        return KeyNone;
    }

    CEdit* edit = nullptr;
    bool capsLock = false;
};

TEST_F(EditTest, TypesWithShiftAndCapsLock) {
    edit->SetText(L"");
    Type(KeyH, true);
    TypeWord("i");
    Type(Key2, true);
    EXPECT_EQ(edit->GetText(), L"Hi@");
    capsLock = true;
    TypeWord("ab");
    Type(KeyC, true);
    EXPECT_EQ(edit->GetText(), L"Hi@ABc");
    // The right shift counts as well.
    capsLock = false;
    SetKey(KeyRightShift, true);
    SetKey(KeyZ, true);
    Frame();
    EXPECT_EQ(edit->GetText(), L"Hi@ABcZ");
}

TEST_F(EditTest, RefusedCharactersTypeNothing) {
    UseFont(L"abcdefghijklmnoprstuvwxyz0123456789\\/:!", L"");  // no 'q' in this font
    edit->SetText(L"");
    struct Case {
        int key;
        bool shift;
    };
    const Case refused[] = {
        {KeyBackslash, false}, {KeySlash, false}, {KeySemicolon, true},  // ':'
        {Key1, true},                                                    // '!'
        {KeyEnter, false},     {KeySpace, false},                        // the font has no blank
        {KeyQ, false},                                                   // nor a 'q'
        {KeyPad5, false},      {KeyTab, false},   {KeyF5, false},
    };
    for (const Case& c : refused) Type(c.key, c.shift);
    EXPECT_EQ(edit->GetText(), L"");
    // With Ctrl held letters give control codes: nothing.
    SetKey(KeyLeftCtrl, true);
    Type(KeyA);
    SetKey(KeyLeftCtrl, false);
    Frame();
    EXPECT_EQ(edit->GetText(), L"");
    TypeWord("a1");
    EXPECT_EQ(edit->GetText(), L"a1");
}

TEST_F(EditTest, HeldKeyRepeatsAfterItsDelayAt60FramesASecond) {
    edit->SetText(L"");
    // Frame by frame with the key held, the frames in which a character arrives.
    std::vector<int> typedAt;
    SetKey(KeyA, true);
    for (int frame = 0; frame < 30; ++frame) {
        const std::size_t before = edit->GetText().size();
        Frame();
        if (edit->GetText().size() > before) typedAt.push_back(frame);
    }
    // At once; then after the delay falls below 0.5 (12 ticks of 50/60: 0.2 s); then whenever
    // the gap, reset by each character and restarted a frame later, rises above 9.5 (4 ticks
    // of 150/60): every 5 frames.
    EXPECT_EQ(typedAt, (std::vector<int>{0, 12, 17, 22, 27}));

    // Releasing every key resets the delay: the next held key waits the whole delay again.
    SetKey(KeyA, false);
    Frame();
    EXPECT_FLOAT_EQ(edit->repeatDelay.value, 10.0f);
    typedAt.clear();
    SetKey(KeyB, true);
    for (int frame = 0; frame < 13; ++frame) {
        const std::size_t before = edit->GetText().size();
        Frame();
        if (edit->GetText().size() > before) typedAt.push_back(frame);
    }
    EXPECT_EQ(typedAt, (std::vector<int>{0, 12}));
}

TEST_F(EditTest, KeysOfOneFrameInScanCodeOrderAndBackspaceOnTheFramesText) {
    edit->SetText(L"");
    TypeWord("xy");
    // 'a' (30) and backspace (14) in one frame: the backspace comes first and works on "xy".
    SetKey(KeyA, true);
    SetKey(KeyBackspace, true);
    Frame();
    EXPECT_EQ(edit->GetText(), L"xa");
    SetKey(KeyA, false);
    SetKey(KeyBackspace, false);
    Frame();
    // '1' (2) before backspace: the backspace still takes the frame's text less one.
    SetKey(Key1, true);
    SetKey(KeyBackspace, true);
    Frame();
    EXPECT_EQ(edit->GetText(), L"x");
    SetKey(Key1, false);
    SetKey(KeyBackspace, false);
    Frame();
    // Two letters pressed together arrive in scan-code order (q 16 before a 30).
    SetKey(KeyA, true);
    SetKey(KeyQ, true);
    Frame();
    EXPECT_EQ(edit->GetText(), L"xqa");
    SetKey(KeyA, false);
    SetKey(KeyQ, false);
    Frame();
    // Backspace on an empty text does nothing.
    edit->SetText(L"");
    Type(KeyBackspace);
    EXPECT_EQ(edit->GetText(), L"");
}

TEST_F(EditTest, TextStopsAtTheBoxWidthAndBackspaceStillWorks) {
    edit->SetText(L"");
    for (int i = 0; i < 14; ++i) TypeWord("m");
    // 15 pixels a glyph: at 10 characters (150) the text is still narrower than 160, so an
    // 11th comes; then it is full.
    EXPECT_EQ(edit->GetText(), std::wstring(11, L'm'));
    Type(KeyBackspace);
    Type(KeyBackspace);
    EXPECT_EQ(edit->GetText(), std::wstring(9, L'm'));
    // A backspace works on a full text even while its other keys are refused.
    TypeWord("mm");
    EXPECT_EQ(edit->GetText(), std::wstring(11, L'm'));
}

TEST_F(EditTest, OnlyNamesTheProfileStorageCanKeep) {
    edit->Kill();
    edit = MakeEdit(2000.0f);  // wide enough that only the name rule limits it
    edit->SetText(L"");
    for (int i = 0; i < 40; ++i) TypeWord("k");
    EXPECT_EQ(edit->GetText().size(), 31u);  // a stream name holds 31 UTF-16 units

    edit->SetText(L"");
    TypeWord("common.us");
    TypeWord("r");  // "common.usr" names the storage's own stream, in any case
    EXPECT_EQ(edit->GetText(), L"common.us");
    TypeWord("x");
    EXPECT_EQ(edit->GetText(), L"common.usx");

    edit->SetText(L"COMMON.US");
    EXPECT_FALSE(edit->AppendChar('R'));
    EXPECT_EQ(edit->GetText(), L"COMMON.US");
    EXPECT_FALSE(edit->AppendChar(':'));
    EXPECT_TRUE(edit->AppendChar('E'));
}

TEST_F(EditTest, EveryChangeGoesThroughTheTextTable) {
    UseFont(kAscii, L"YES=Yes\nPLAYER1=Hero\nLONG=a:b");
    edit->SetText(L"PLAYER1");
    EXPECT_EQ(edit->GetText(), L"Hero");
    edit->SetText(L"YE");
    Type(KeyS, true);
    EXPECT_EQ(edit->GetText(), L"Yes");
    // A key whose text no player name may be is not taken in.
    edit->SetText(L"LON");
    Type(KeyG, true);
    EXPECT_EQ(edit->GetText(), L"LON");
}

TEST_F(EditTest, ClickInTheLowerHalfActivatesAndTheCursorBlinks) {
    edit->active = 0;
    struct Case {
        int x, y;
        int active;
    };
    // The strip from the centre (400, 290) 20 pixels down, 160 wide, borders excluded.
    const Case cases[] = {{400, 285, 0}, {400, 300, 1}, {100, 100, 0}, {400, 290, 0},
                          {321, 309, 1}, {480, 300, 0}, {400, 310, 0}};
    for (const Case& c : cases) {
        Frame({c.x, c.y, false, true});
        EXPECT_EQ(edit->active, c.active) << c.x << "," << c.y;
        EXPECT_EQ(edit->Caret()->visible, c.active);
    }

    // Inactive: keys do nothing.
    edit->SetText(L"ab");
    Type(KeyC);
    EXPECT_EQ(edit->GetText(), L"ab");

    edit->active = 1;
    Frame();
    // "ab" is 30 pixels wide: the text starts at 385 and the cursor stands 2 pixels after it.
    EXPECT_FLOAT_EQ(edit->TextFont()->x, 385.0f);
    EXPECT_FLOAT_EQ(edit->Caret()->x, 417.0f);
    EXPECT_FLOAT_EQ(edit->Caret()->y, 298.0f);
    // A quarter second on, a quarter second off.
    in.time = 10.0f;
    Frame();  // 10 + 1/60: n = 40
    EXPECT_EQ(edit->Caret()->color >> 24, 252u);
    in.time = 10.26f;
    Frame();
    EXPECT_EQ(edit->Caret()->color >> 24, 2u);
}

}  // namespace

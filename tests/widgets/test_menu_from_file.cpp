// Windows built from menu files: items, base points and layers, the records that set press
// shift and spacing, SCREEN records with and without their skipped value, live captions, the
// EVENT text of a click, a missing file and a byte-order mark; and the game's own menu files.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/archive.h"
#include "engine/object_type.h"
#include "engine/streams.h"
#include "support/compound_fixture.h"
#include "widget_fixture.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"

namespace {

// Tests windows built from menu text in two settings. The first fixture writes a small UTF-16 menu
// into a data.dat of its own, makes that folder current, loads the file into a window and inspects
// the resulting buttons, captions and messages. The second opens the game's own files and compares
// their events, pictures, texts and option controls with the expected ones. Both work through one
// global archive, so it is reset around the tests; a menu has to be written before it is loaded,
// and frames have to run before a click can be reported.
constexpr int kLayer = 20;

/// A test folder of its own with a data.dat holding the given menu files.
class MenuFileTest : public CWidgetFixture {
protected:
    // The current folder moves to the temporary one because the archive is written there as
    // data.dat. The reset comes first, so an archive left open by an earlier test is not read in
    // its place.
    void SetUp() override {
        CWidgetFixture::SetUp();
        ResetArchive();
        cwd_ = std::make_unique<CScopedCurrentDir>(temp_.Path());
    }
    // The base class cleans up while the test folder is still current; only then is the folder
    // left. The last reset keeps this test's archive from reaching the next one.
    void TearDown() override {
        CWidgetFixture::TearDown();
        cwd_.reset();
        ResetArchive();
    }
    /// Writes the archive with one menu file "Gonfig\\m.txt" of the text (UTF-16), with the
    /// bytes put before it.
    void WriteMenu(const std::wstring& text, const std::string& before = "") {
        // A test may write several menus under the same name, so the archive read before has to be
        // dropped before data.dat is replaced.
        ResetArchive();
        // The bytes in front go in raw, while the text is encoded, which lets a test place a
        // byte-order mark itself. A failed ASSERT leaves this helper only, not the test that
        // called it.
        ASSERT_TRUE(WriteCompoundFixture(temp_.File("data.dat"),
                                         {{"Gonfig\\m.txt", before + Utf16LeFixture(text)}}));
    }
    // Each call adds another window to the scene; earlier ones stay. A failed creation is reported
    // with EXPECT, since ASSERT cannot be used in a function that returns a value, and the caller
    // gets null.
    CMenuFromFile* Load(float x = 0.0f, float y = 0.0f) {
        auto* w = dynamic_cast<CMenuFromFile*>(scene.CreateObject(kLayer, TypeMenuFromFile, 0));
        EXPECT_NE(w, nullptr);
        if (w) w->Load("Gonfig\\m.txt", x, y);
        Frame();
        return w;
    }
    // Items without an EVENT give an empty string, so a position in this list is also the index
    // for ItemButton.
    std::vector<std::string> Events(const CMenuFromFile* w) {
        std::vector<std::string> out;
        for (const MenuFileItem& item : w->Items()) out.push_back(item.event);
        return out;
    }
    // Null stands both for an index past the end and for a button whose handle is empty.
    CItemMenu* ItemButton(const CMenuFromFile* w, std::size_t i) {
        return i < w->Items().size() ? w->Items()[i].button.Get() : nullptr;
    }
    /// Hover, press and release at (x, y); the messages of the release frame.
    std::vector<ObjectMessage*> ClickAt(int x, int y) {
        // The pointer has to arrive with the button up before it presses. What the first three
        // frames post, such as the entry into the item, is dropped, so a caller sees the click
        // without it.
        Frame({x, y, false});
        Frame({x, y, true});
        Frame({x, y, true});
        return Frame({x, y, false});
    }

private:
    // Declared before cwd_, so it is destroyed after it: the folder must outlive the object that
    // made it current.
    CTempFolder temp_;
    std::unique_ptr<CScopedCurrentDir> cwd_;
};

// Five items that cover the base points: one before any base, the FON, one after it, the BASE and
// one after that. The shift and spacing records stand in the middle, so items on both sides of
// them can be compared. An unknown record, a repeated EVENT and a leading comment check that the
// reader carries on past them.
const wchar_t* const kLayout =
    L"; a comment before the first record\r\n"
    L"*PS \"Particles\\glow.prs\"\r\n"
    L"*SCREEN 0 {\r\n"
    L"\t*BUTTON {\r\n"
    L"\t\t*FILENAME \"bn_middle.tga\"\r\n"
    L"\t\t*COORD 10 20\r\n"
    L"\t\t*SIZE 100 30\r\n"
    L"\t\t*TEXT \"OK\"\r\n"
    L"\t\t*EVENT \"FIRST\"\r\n"
    L"\t\t*POS_TEXT -1 8\r\n"
    L"\t}\r\n"
    L"\t*FON {\r\n"
    L"\t\t*FILENAME \"panel.jpg\"\r\n"
    L"\t\t*COORD 100 50\r\n"
    L"\t\t*SIZE 400 300\r\n"
    L"\t}\r\n"
    L"\t*SHIFT_DOWN_TEXT 3\r\n"
    L"\t*SHIFT_SYMBOL 2\r\n"
    L"\t*ITEM {\r\n"
    L"\t\t*COORD 5 6\r\n"
    L"\t\t*SIZE 50 10\r\n"
    L"\t\t*UNKNOWN 4\r\n"
    L"\t\t*EVENT \"SECOND\"\r\n"
    L"\t\t*TEXT \"HELLO\"\r\n"
    L"\t}\r\n"
    L"\t*BASE {\r\n"
    L"\t\t*COORD 200 100\r\n"
    L"\t\t*SIZE 10 10\r\n"
    L"\t}\r\n"
    L"\t*ITEM {\r\n"
    L"\t\t*COORD 1 2\r\n"
    L"\t\t*EVENT \"THIRD\"\r\n"
    L"\t\t*EVENT \"THIRD AGAIN\"\r\n"
    L"\t}\r\n"
    L"}\r\n";

// Loads the layout at (30, 40), which serves as the base point until the FON replaces it, and
// compares each item with one row of the table.
TEST_F(MenuFileTest, ItemsPositionsLayersAndRecordsOfAScreen) {
    WriteMenu(kLayout);
    CMenuFromFile* w = Load(30.0f, 40.0f);
    ASSERT_NE(w, nullptr);
    // The intro sound starts twice: once by Load, once by Open.
    EXPECT_EQ(sounds, (std::vector<std::string>{"DIALOG_INTRO", "DIALOG_INTRO"}));
    EXPECT_EQ(w->IsOpen(), 1);
    EXPECT_EQ(w->effectName, "Particles\\glow.prs");
    EXPECT_FLOAT_EQ(w->width, 30.0f);  // the window's own quad is x by y: nothing at 0, 0
    // The FON and the BASE have no EVENT but still take a place in the list. Of two EVENT records
    // in one item the last one counts, and the unknown record before "SECOND" does not disturb it.
    EXPECT_EQ(Events(w), (std::vector<std::string>{"FIRST", "", "SECOND", "", "THIRD AGAIN"}));

    struct Want {
        float left, top;
        int layer;
        ItemStyle style;
        float pressShift;
        float spacing;
        const char* picture;
    };
    // Positions are base plus COORD: 30 + 10 and 40 + 20 give (40, 60); after the FON 100 + 5 and
    // 50 + 6 give (105, 56); after the BASE 200 + 1 and 100 + 2 give (201, 102). The FON lies on
    // the window's layer, the BASE one above, and the other items two above. Shift 3 and spacing 2
    // reach only the items that follow their records.
    const Want want[] = {
        {40, 60, kLayer + 2, ItemStyle::StyleMiddle, 0, 0, "Graphics\\bn_middle.tga"},
        {100, 50, kLayer, ItemStyle::StylePlain, 0, 0, "Graphics\\panel.jpg"},  // FON: absolute
        {105, 56, kLayer + 2, ItemStyle::StyleTextOnly, 3, 2, ""},   // relative to the FON
        {200, 100, kLayer + 1, ItemStyle::StyleTextOnly, 3, 2, ""},  // BASE: absolute
        {201, 102, kLayer + 2, ItemStyle::StyleTextOnly, 3, 2, ""},  // relative to the BASE
    };
    ASSERT_EQ(w->Items().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CItemMenu* b = ItemButton(w, i);
        ASSERT_NE(b, nullptr);
        // A widget's x and y are its centre, while the file gives the top left corner, so half the
        // size is taken off before comparing.
        EXPECT_FLOAT_EQ(b->x - b->width / 2.0f, want[i].left);
        EXPECT_FLOAT_EQ(b->y - b->height / 2.0f, want[i].top);
        EXPECT_EQ(b->layer, want[i].layer);
        EXPECT_EQ(b->style, want[i].style);
        EXPECT_FLOAT_EQ(b->pressShift, want[i].pressShift);
        EXPECT_FLOAT_EQ(b->Caption()->spacing, want[i].spacing);
        EXPECT_EQ(b->pictureName, want[i].picture);
        // All items share one param, so a click cannot be told apart by it; that is why
        // GetClickedEvent goes by the sending button.
        EXPECT_EQ(b->param, ButtonFileItem);
        EXPECT_EQ(b->enabled, 1);
    }
    EXPECT_EQ(ItemButton(w, 2)->Caption()->GetText(), L"HELLO");
    // The second POS_TEXT value counts from the item's top: 40 + 20 + 8 = 68.
    EXPECT_FLOAT_EQ(ItemButton(w, 0)->captionY, 68.0f);
    EXPECT_EQ(w->Children().size(), 5u);
}

// GetClickedEvent has three kinds of answer: "-" for null or a message that is no click, an empty
// string for a click on a button it does not list, and otherwise the item's EVENT text. Two open
// windows are needed to see the middle case.
TEST_F(MenuFileTest, ClickedEventByItem) {
    WriteMenu(kLayout);
    CMenuFromFile* w = Load();
    // A second window with a button where the first has none.
    WriteMenu(
        L"*SCREEN 0 {\r\n\t*B {\r\n\t\t*FILENAME \"bn_middle.tga\"\r\n\t\t*COORD 600 500\r\n"
        L"\t\t*SIZE 100 30\r\n\t\t*EVENT \"OTHER\"\r\n\t}\r\n}\r\n");
    // The first window was built before the archive was replaced and keeps its items, so both
    // menus are on the screen together.
    CMenuFromFile* other = Load();
    Frames(12);

    // The first item lies at (10, 20), 100 x 30.
    const std::vector<ObjectMessage*> enter = Frame({60, 35, false});
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(w->GetClickedEvent(enter[0]), "-");  // an entry is no click
    std::vector<ObjectMessage*> click = ClickAt(60, 35);
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0]->code, ItemClick);
    EXPECT_EQ(click[0]->senderParam, ButtonFileItem);
    EXPECT_EQ(w->GetClickedEvent(click[0]), "FIRST");
    EXPECT_EQ(other->GetClickedEvent(click[0]), "");  // a button of another window

    // The centre of the second window's button: 600 + 100 / 2 and 500 + 30 / 2.
    click = ClickAt(650, 515);
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(other->GetClickedEvent(click[0]), "OTHER");
    EXPECT_EQ(w->GetClickedEvent(click[0]), "");
    EXPECT_EQ(w->GetClickedEvent(nullptr), "-");
}

// Without a number after SCREEN the skip eats into the body instead, and the first item is lost
// with it. A menu file therefore has to give SCREEN a value even though the value is not used.
TEST_F(MenuFileTest, TheFirstValueOfAScreenIsAlwaysSkipped) {
    WriteMenu(
        L"*SCREEN {\r\n"
        L"\t*A {\r\n\t\t*EVENT \"LOST\"\r\n\t}\r\n"
        L"\t*B {\r\n\t\t*EVENT \"KEPT\"\r\n\t}\r\n"
        L"}\r\n");
    EXPECT_EQ(Events(Load()), std::vector<std::string>{"KEPT"});
}

// Buttons of both SCREEN records become children of the window, but Items holds those of the last
// record only. A click on a button of the first is still posted, yet finds no EVENT text.
TEST_F(MenuFileTest, TwoScreensShowBothButOnlyTheSecondReports) {
    WriteMenu(
        L"*SCREEN 1 {\r\n"
        L"\t*SHIFT_DOWN_TEXT 4\r\n"
        L"\t*A {\r\n\t\t*FILENAME \"bn_middle.tga\"\r\n\t\t*COORD 0 0\r\n\t\t*SIZE 100 30\r\n"
        L"\t\t*EVENT \"ONE\"\r\n\t}\r\n"
        L"}\r\n"
        L"*OTHER 5\r\n"
        L"*SCREEN 2 {\r\n"
        L"\t*B {\r\n\t\t*FILENAME \"bn_middle.tga\"\r\n\t\t*COORD 0 100\r\n\t\t*SIZE 100 30\r\n"
        L"\t\t*EVENT \"TWO\"\r\n\t}\r\n"
        L"\t*SHIFT_DOWN_TEXT 2\r\n"
        L"\t*C {\r\n\t\t*EVENT \"THREE\"\r\n\t}\r\n"
        L"}\r\n");
    CMenuFromFile* w = Load();
    EXPECT_EQ(w->Children().size(), 3u);
    EXPECT_EQ(Events(w), (std::vector<std::string>{"TWO", "THREE"}));
    // Press shift starts at 0 in every SCREEN and changes only the items after it.
    EXPECT_FLOAT_EQ(ItemButton(w, 0)->pressShift, 0.0f);
    // The 4 set in the first SCREEN does not carry over: "TWO" stands before the new record and
    // keeps 0, "THREE" stands after it and gets 2.
    EXPECT_FLOAT_EQ(ItemButton(w, 1)->pressShift, 2.0f);
    Frames(12);
    // (50, 15) is the middle of the 100 x 30 button at (0, 0), which belongs to the first SCREEN.
    const std::vector<ObjectMessage*> click = ClickAt(50, 15);
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(w->GetClickedEvent(click[0]), "");
    // Only the first SCREEN sets a shift of 4, so this proves which button sent the click.
    EXPECT_EQ(dynamic_cast<CItemMenu*>(click[0]->sender)->pressShift, 4.0f);
}

// Certain caption keys are replaced by a text made from the player's profile, and such a caption
// is centred on the 800 wide screen whatever x the file gives. The profile has to be filled before
// the window is loaded here, as the captions are read right after it.
TEST_F(MenuFileTest, LiveCaptionsAreComposedAndCentred) {
    UseFont(kAscii, L"LEVEL=Level\nDIFFICULTY=Difficulty\nNORMAL=Normal\nSCORE=Score");
    CPlayerProfile& profile = GetPlayerProfile();
    profile.currentLevel = LevelKey{3, 7, 0};
    profile.difficulty = 1;
    // The fraction shows that the score is cut, not rounded: 1234.9 is drawn as 1234.
    profile.score.value = 1234.9f;
    WriteMenu(
        L"*SCREEN 0 {\r\n"
        L"\t*A {\r\n\t\t*TEXT \"LEVEL\"\r\n\t\t*COORD 50 100\r\n\t}\r\n"
        L"\t*B {\r\n\t\t*TEXT \"DIFFICULTY\"\r\n\t\t*COORD 0 130\r\n\t}\r\n"
        L"\t*C {\r\n\t\t*TEXT \"SCORE\"\r\n\t\t*COORD 0 160\r\n\t}\r\n"
        L"\t*D {\r\n\t\t*TEXT \"Niveau\"\r\n\t\t*COORD 0 190\r\n\t}\r\n"
        L"\t*E {\r\n\t\t*TEXT \"SCORES\"\r\n\t\t*COORD 7 220\r\n\t}\r\n"
        L"}\r\n");
    CMenuFromFile* w = Load();
    struct Want {
        const wchar_t* caption;
        float width;  // 15 a glyph, 5 a blank
    };
    // Widths follow from the glyphs: "Level 3-7" has 8 glyphs and a blank, 8 * 15 + 5 = 125, so
    // its x is 400 - 62.5 = 337.5 in place of the file's 50. "Niveau" is treated as a level key
    // too, hence the level number behind its missing word.
    const Want want[] = {
        {L"Level 3-7", 125.0f},
        {L"Difficulty: Normal", 260.0f},
        {L"Score: 1234", 155.0f},
        {L" 3-7", 50.0f},  // no entry for "Niveau": only the live part
    };
    for (std::size_t i = 0; i < 4; ++i) {
        CItemMenu* b = ItemButton(w, i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Caption()->GetText(), want[i].caption);
        EXPECT_FLOAT_EQ(b->x, 400.0f - want[i].width / 2.0f) << i;  // centred on the screen
    }
    EXPECT_FLOAT_EQ(ItemButton(w, 0)->y, 100.0f);  // the top stays as the file has it
    // The key has to match as a whole: "SCORES" begins with "SCORE" but is shown as it stands and
    // keeps the x from the file.
    EXPECT_EQ(ItemButton(w, 4)->Caption()->GetText(), L"SCORES");  // not a live caption
    EXPECT_FLOAT_EQ(ItemButton(w, 4)->x, 7.0f);
}

// Looking up a key that has no text must leave the table as it was. An empty entry added while the
// difficulty caption is composed could make a later item show nothing instead of its key, which is
// why an "EASY" item follows.
TEST_F(MenuFileTest, LiveCaptionsWithoutEntriesAddNothingToTheTable) {
    UseFont(kAscii, L"");
    GetPlayerProfile().difficulty = 0;
    WriteMenu(
        L"*SCREEN 0 {\r\n"
        L"\t*A {\r\n\t\t*TEXT \"DIFFICULTY\"\r\n\t}\r\n"
        L"\t*B {\r\n\t\t*TEXT \"EASY\"\r\n\t}\r\n"
        L"}\r\n");
    CMenuFromFile* w = Load();
    // Both the label and the difficulty word are missing, so just the separator is left.
    EXPECT_EQ(ItemButton(w, 0)->Caption()->GetText(), L": ");
    EXPECT_TRUE(GetFontTables().texts.empty());
    EXPECT_EQ(ItemButton(w, 1)->Caption()->GetText(), L"EASY");  // still shows its key

    GetPlayerProfile().difficulty = 7;  // no word for a difficulty outside 0 to 2
    std::wstring caption;
    // The result tells whether the key is a live one, not whether its words were found: an unknown
    // difficulty still gives true, an ordinary key such as "OK" gives false.
    ASSERT_TRUE(ComposeLiveCaption(L"DIFFICULTY", &caption));
    EXPECT_EQ(caption, L": ");
    EXPECT_FALSE(ComposeLiveCaption(L"OK", &caption));
}

// The archive itself exists and holds another menu, so it is the single file that is missing. The
// window must still open and dim the scene, only without items or an effect.
TEST_F(MenuFileTest, MissingFileOpensAnEmptyWindow) {
    WriteMenu(L"");
    CMenuFromFile* w = OpenMenuFromFile(&scene, kLayer, "Gonfig\\not_there.txt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->IsOpen(), 1);
    EXPECT_TRUE(w->Items().empty());
    EXPECT_TRUE(w->Children().empty());
    EXPECT_TRUE(w->effectName.empty());
    EXPECT_NE(w->Dim(), nullptr);
}

TEST_F(MenuFileTest, AByteOrderMarkDoesNotBreakTheFirstRecord) {
    const std::wstring body =
        L"*PS \"Particles\\glow.prs\"\r\n"
        L"*SCREEN 0 {\r\n\t*A {\r\n\t\t*EVENT \"A\"\r\n\t}\r\n}\r\n";
    // The mark is tried in front of either record that can open a file: first *PS, then *SCREEN.
    // The *PS line is 24 characters plus the line end, so substr(26) starts exactly at *SCREEN.
    for (const std::wstring& text : {std::wstring(1, wchar_t(0xFEFF)) + body,
                                     std::wstring(1, wchar_t(0xFEFF)) + body.substr(26)}) {
        WriteMenu(text);
        CMenuFromFile* w = Load();
        EXPECT_EQ(Events(w), std::vector<std::string>{"A"});
        // The window and its buttons are killed by separate calls, and a frame runs before the
        // next text is loaded, so the two windows are not open together.
        w->Kill();
        w->KillChildren();
        Frame();
    }
    // The same mark as raw bytes, FF FE, in front of the encoded text; here the effect name is
    // checked as well, since *PS is the record next to it.
    WriteMenu(body, "\xFF\xFE");
    CMenuFromFile* w = Load();
    EXPECT_EQ(w->effectName, "Particles\\glow.prs");
    EXPECT_EQ(Events(w), std::vector<std::string>{"A"});
}

// The game's menu files in data.dat: each opens with the EVENT texts its handlers compare,
// captions with texts and pictures that exist, all on the screen.
class DemoMenuFileTest : public CWidgetFixture {
protected:
    // No temporary folder here: data.dat is the one found from the folder the tests run in. The
    // tables are emptied before loading, so texts a fixture or an earlier test put there cannot
    // hide a missing one.
    void SetUp() override {
        CWidgetFixture::SetUp();
        ResetArchive();
        GetFontTables() = FontTables{};
        LoadFontTables();
    }
    void TearDown() override {
        CWidgetFixture::TearDown();
        ResetArchive();
    }
};

// Goes through the files twice: first as opened windows, for events, pictures and places, then as
// plain text, for the caption keys, since a built button holds its caption text rather than the
// key.
TEST_F(DemoMenuFileTest, EveryMenuFileHasTheEventsItsHandlersCompare) {
    struct Case {
        const char* file;
        std::set<std::string> events;
    };
    const Case cases[] = {
        {"Gonfig\\menu.txt",
         {"START", "QUIT", "HISCORE", "OPTION", "WALLPAPERS", "CHANGENAME", "HELP"}},
        {"Gonfig\\options.txt", {"OK1", "CREDITS"}},
        {"Gonfig\\credits.txt", {"OK1"}},
        {"Gonfig\\exit.txt", {"CANCEL", "EXIT"}},
        {"Gonfig\\menuesc.txt", {"CONTINUE", "HELP", "LEAVE", "OPTION"}},
        {"Gonfig\\optionsInMenu.txt", {"OK1", "CREDITS"}},
        {"Gonfig\\leave.txt", {"CANCEL", "EXIT"}},
        {"Gonfig\\selectHard.txt", {"CANCEL", "EASY", "NORMAL", "HARD"}},
        {"Gonfig\\ifYouWant.txt", {"GAME", "GAMENO", "OK"}},
        {"Gonfig\\doYouWantDelete.txt", {"NO", "YES"}},
        {"Gonfig\\alreadyExist.txt", {"OK"}},
        {"Gonfig\\notProfile.txt", {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CMenuFromFile* w = OpenMenuFromFile(&scene, kLayer, c.file);
        ASSERT_NE(w, nullptr);
        std::set<std::string> events;
        for (const MenuFileItem& item : w->Items()) {
            CItemMenu* b = item.button.Get();
            ASSERT_NE(b, nullptr);
            if (!item.event.empty()) {
                // insert reports false for a text already present, so two items of one file with
                // the same EVENT fail here; the set comparison below would not notice them.
                EXPECT_TRUE(events.insert(item.event).second) << "twice: " << item.event;
                // Clickable: a picture that reacts, with room to click.
                EXPECT_NE(b->style, ItemStyle::StylePlain) << item.event;
                EXPECT_NE(b->style, ItemStyle::StyleTextOnly) << item.event;
                EXPECT_GT(b->width * b->height, 0.0f) << item.event;
            }
            if (!b->pictureName.empty()) {
                std::vector<unsigned char> bytes;
                EXPECT_TRUE(ReadArchiveFile(b->pictureName.c_str(), bytes)) << b->pictureName;
            }
            EXPECT_GE(b->x - b->width / 2.0f, 0.0f);
            EXPECT_LE(b->x + b->width / 2.0f, 800.0f);
            EXPECT_GE(b->y - b->height / 2.0f, 0.0f);
            EXPECT_LE(b->y + b->height / 2.0f, 600.0f);
        }
        // The sets have to be equal, so an event the list does not know fails just as a missing
        // one does.
        EXPECT_EQ(events, c.events);
        w->Kill();
        w->KillChildren();
        Frame();
    }
    // Every caption key of the files has its text (the live ones have theirs as well); the
    // main menu's wallpapers button shows its key as it stands.
    for (const Case& c : cases) {
        CWStrStream stream;
        ASSERT_TRUE(stream.Open(c.file)) << c.file;
        const std::wstring text = stream.str();
        for (std::size_t at = text.find(L"*TEXT \""); at != std::wstring::npos;
             at = text.find(L"*TEXT \"", at + 1)) {
            const std::size_t start = at + 7;
            // The search text is 7 characters long, so the key starts at at + 7 and runs to the
            // next quote. For *TEXT "OK" at 0 the key starts at 7, the quote is at 9, and the
            // length is 2.
            const std::wstring key = text.substr(start, text.find(L'"', start) - start);
            if (key == L"WALLPAPERS") continue;
            EXPECT_EQ(GetFontTables().texts.count(key), 1u) << c.file << ": no text for key";
        }
    }
}

// Reads each file by the name used in the archive; an entry that is there but has no bytes fails
// as well. The last one is a particle effect, not a picture.
TEST_F(DemoMenuFileTest, EveryPictureTheWidgetsNameIsThere) {
    const char* const pictures[] = {
        "Graphics\\Main_menu_base_bn.tga",
        "Graphics\\bn_normal.tga",
        "Graphics\\bn_long.tga",
        "Graphics\\menu_options_slider.tga",
        "Graphics\\menu_options_chbox.tga",
        "Graphics\\bn_help.tga",
        "Graphics\\bn_play.tga",
        "Graphics\\menu_down_button.tga",
        "Graphics\\menu_options_fon.jpg",
        "Graphics\\Click_here_bn.tga",
        "Graphics\\map_menu_strelka.tga",
        "Graphics\\Menu_upgrade+-.tga",
        "Graphics\\Strelki_up_down.tga",
        "Graphics\\bn_middle.tga",
        "Graphics\\Kursor_edit.tga",
        "Graphics\\NoButton_menu.jpg",
        "Graphics\\Enter_name.jpg",
        "Graphics\\Final_image.jpg",
        "Particles\\Menu_enter_name.prs",
    };
    for (const char* name : pictures) {
        std::vector<unsigned char> bytes;
        EXPECT_TRUE(ReadArchiveFile(name, bytes)) << name;
        EXPECT_FALSE(bytes.empty()) << name;
    }
}

// Each option is recognised by its control and its caption together. The wanted captions go
// through LookupText, so the test follows the text table and not one fixed wording.
TEST_F(DemoMenuFileTest, OptionFilesBindTheFourOptions) {
    for (const char* file : {"Gonfig\\options.txt", "Gonfig\\optionsInMenu.txt"}) {
        SCOPED_TRACE(file);
        CMenuFromFile* w = OpenMenuFromFile(&scene, kLayer, file);
        std::set<std::pair<int, std::wstring>> bound;
        for (const MenuFileItem& item : w->Items()) {
            CItemMenu* b = item.button.Get();
            // Other items, such as the buttons and the background, are left out, but a further
            // slider or check box with another caption would make the sets differ.
            if (b->style == ItemStyle::StyleSlider || b->style == ItemStyle::StyleCheckBox)
                bound.insert({static_cast<int>(b->style), b->Caption()->GetText()});
        }
        const std::set<std::pair<int, std::wstring>> want = {
            {static_cast<int>(ItemStyle::StyleSlider), LookupText(L"MUSIC")},
            {static_cast<int>(ItemStyle::StyleSlider), LookupText(L"SOUND")},
            {static_cast<int>(ItemStyle::StyleCheckBox), LookupText(L"FULLSCREEN")},
            {static_cast<int>(ItemStyle::StyleCheckBox), LookupText(L"SOUND OFF")}};
        EXPECT_EQ(bound, want);
        w->Kill();
        w->KillChildren();
        Frame();
    }
}

}  // namespace

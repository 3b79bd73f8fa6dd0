// Player selection over a real "data.usr": listing, scrolling, row clicks at the list's bounds,
// deleting, CANCEL's player, SELECT's "COMMON.USR", refused names and the fatal storage error.
// What the window leaves in the file is read back by olefile, an independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/font.h"
#include "frontend/windows.h"
#include "frontend_fixture.h"
#include "platform/compound_file.h"
#include "platform/text_codec.h"
#include "player/profile_manager.h"
#include "player/profile_stream.h"
#include "support/compound_fixture.h"
#include "widgets/button_id.h"
#include "widgets/edit.h"

namespace {

std::string ScriptPath(const std::string& name) {
    if (const char* source = std::getenv("VL_SOURCE_DIR"))
        return std::string(source) + "/tests/support/compound_scripts/" + name;
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "support" /
            "compound_scripts" / name)
        .string();
}

std::string PythonWithOlefile() {
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (RunProgramFixture({candidate, "-c", "import olefile"}) == 0) return candidate;
    return std::string();
}

std::wstring FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    std::wstring out;
    for (size_t i = 0; i < bytes.size();) {  // UTF-8 of the test's names (ASCII and Latin-1)
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
        }
    }
    return out;
}

/// What olefile finds in the file.
struct PlayersOnDisk {
    std::wstring common;
    bool commonOk = true;
    std::vector<std::wstring> players;  // sorted
};

class SelectNameTest : public CFrontendFixture {
protected:
    void SetUp() override {
        CFrontendFixture::SetUp();
        python_ = PythonWithOlefile();
    }
    /// A storage with the given players, the first one current.
    void MakePlayers(const std::vector<std::wstring>& names) {
        ASSERT_FALSE(names.empty());
        CProfileManager manager;
        ASSERT_TRUE(manager.CreateProfileStorage(names[0]));
        for (size_t i = 1; i < names.size(); ++i) ASSERT_TRUE(manager.CreatePlayer(names[i]));
        GetProfileManager().LoadCurrentProfile();
        ASSERT_EQ(GetPlayerProfile().name, names[0]);
    }
    /// A storage with "COMMON.USR" only (every player deleted elsewhere).
    void MakeEmptyStorage() {
        std::filesystem::create_directories(home_->GameFolder());
        CCompoundFile file;
        ASSERT_TRUE(Succeeded(file.Create(ProfileStoragePath())));
        CCompoundStream common;
        ASSERT_TRUE(Succeeded(file.Root().CreateStream(u"COMMON.USR", common)));
        const auto bytes = EncodeCommonRecord(u"Gone");
        common.Write(bytes.data(), bytes.size());
        common.Release();
        ASSERT_TRUE(Succeeded(file.Commit()));
    }
    static std::vector<std::wstring> Numbered(int n) {
        std::vector<std::wstring> out;
        for (int i = 0; i < n; ++i) out.push_back(L"P" + std::to_wstring(100 + i));
        return out;
    }
    PlayersOnDisk ReadBack() {
        PlayersOnDisk out;
        if (python_.empty()) return out;
        std::string text;
        EXPECT_EQ(
            RunProgramFixture({python_, ScriptPath("ole_players.py"), ProfileStoragePath()}, &text),
            0);
        std::istringstream lines(text);
        std::string kind, hex, flag;
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            words >> kind >> hex;
            flag.clear();
            words >> flag;
            if (kind == "common") {
                out.common = FromHex(hex);
                out.commonOk = flag.empty();
            } else if (kind == "player") {
                out.players.push_back(FromHex(hex));
            }
        }
        std::sort(out.players.begin(), out.players.end());
        return out;
    }
    bool HaveOlefile() const { return !python_.empty(); }

    CBaseMenuBig* Open() {
        CBaseMenuBig* w = OpenSelectNameMenu(&scene, 16);
        if (w) Settle();
        return w;
    }
    /// Clicks a button and hands the window its share, as the menu mode does.
    void Click(CBaseMenuBig* w, CItemMenu* b) {
        ASSERT_NE(b, nullptr);
        const std::vector<ObjectMessage*> events = ClickButton(b);
        ASSERT_EQ(ClicksOf(events, b), 1);
        for (const ObjectMessage* e : events)
            if (e->posted && e->enabled && e->code == ItemClick) SelectNameClick(w, e);
        Frame();
    }
    /// The texts of the five rows and the row drawn lit (-1 none).
    std::vector<std::wstring> Rows(CBaseMenuBig* w, int* lit = nullptr) {
        std::vector<std::wstring> out(5);
        if (lit) *lit = -1;
        for (CFont* f : ChildrenOf<CFont>(w)) {
            if (f->x != 78.0f) continue;
            const int r = static_cast<int>((f->y - 280.0f) / 27.0f);
            if (r < 0 || r > 4) continue;
            out[static_cast<size_t>(r)] = f->GetText();
            if (lit && f->altRow) *lit = r;
        }
        return out;
    }
    CEdit* Edit(CBaseMenuBig* w) {
        std::vector<CEdit*> e = ChildrenOf<CEdit>(w);
        return e.empty() ? nullptr : e[0];
    }
    std::vector<CItemMenu*> Arrows(CBaseMenuBig* w) {  // up, down
        std::vector<CItemMenu*> out;
        for (CItemMenu* b : ChildrenOf<CItemMenu>(w))
            if (b->param == 1) out.push_back(b);
        return out;
    }

private:
    std::string python_;
};

TEST_F(SelectNameTest, ListsUpToAHundredPlayers) {
    struct Case {
        int players;
        int listed;
        int downEnabled;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {5, 5, 0}, {7, 7, 1}, {101, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        std::filesystem::remove_all(home_->GameFolder());
        if (c.players == 0)
            MakeEmptyStorage();
        else
            MakePlayers(Numbered(c.players));
        CBaseMenuBig* w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(SelectedNameCount(w), c.listed);
        const std::vector<std::wstring> rows = Rows(w);
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(rows[static_cast<size_t>(r)],
                      r < c.listed ? L"P" + std::to_wstring(100 + r) : L" ");
        const std::vector<CItemMenu*> arrows = Arrows(w);
        ASSERT_EQ(arrows.size(), 2u);
        EXPECT_EQ(arrows[0]->inputEnabled, 0);
        EXPECT_EQ(arrows[1]->inputEnabled, c.downEnabled);
        EXPECT_EQ(SelectNameEnteredName(w), L"PLAYER1");
        scene.Clear();
    }
}

TEST_F(SelectNameTest, ArrowsAndRowClicksAtTheBounds) {
    MakePlayers(Numbered(7));
    CBaseMenuBig* w = Open();
    ASSERT_NE(w, nullptr);
    const std::vector<CItemMenu*> arrows = Arrows(w);
    ASSERT_EQ(arrows.size(), 2u);
    CItemMenu* up = arrows[0];
    CItemMenu* down = arrows[1];
    int lit = 0;
    Rows(w, &lit);
    EXPECT_EQ(lit, 0);  // the first name starts selected

    // Down is enabled at firstRow 0 and 1, disabled at 2; up from 1.
    const struct {
        int upEnabled, downEnabled;
        const wchar_t* top;
    } afterDown[] = {{1, 1, L"P101"}, {1, 0, L"P102"}};
    for (const auto& a : afterDown) {
        Click(w, down);
        EXPECT_EQ(up->inputEnabled, a.upEnabled);
        EXPECT_EQ(down->inputEnabled, a.downEnabled);
        EXPECT_EQ(Rows(w)[0], a.top);
    }
    // A further click (as if it came through) does not scroll past the end.
    ObjectMessage extra;
    extra.code = ItemClick;
    extra.sender = down;
    SelectNameClick(w, &extra);
    Frame();
    EXPECT_EQ(Rows(w)[0], L"P102");

    // Row clicks: strictly inside x 78..270 and y 280..404.
    const struct {
        int x, y;
        int selectedRow;  // lit row afterwards, -1 when the selection is not in view
    } clicks[] = {
        {79, 281, 0},   // row 0 of the view: name 2
        {78, 350, 0},   // on the left edge: nothing
        {270, 350, 0},  // on the right edge: nothing
        {150, 280, 0},  // on the top edge: nothing
        {150, 334, 2},  // the third row: name 4
        {269, 403, 4},  // the last pixel of row 4: name 6
        {150, 404, 4},  // below the list: nothing
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        Frame({c.x, c.y, false, true});
        Frame();
        Rows(w, &lit);
        EXPECT_EQ(lit, c.selectedRow);
    }
    // Up again: name 6 stays selected, below the view.
    Click(w, up);
    Rows(w, &lit);
    EXPECT_EQ(Rows(w)[0], L"P101");
    EXPECT_EQ(lit, -1);  // name 6 is below the view

    // DELETE is disabled while the selection is the current player.
    CItemMenu* del = ButtonWithCaption(w, L"DELETE");
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->inputEnabled, 1);
    Click(w, up);                   // firstRow 0
    Frame({80, 285, false, true});  // P100, the current player
    Frame();
    EXPECT_EQ(del->inputEnabled, 0);
    // With the mode's buttons disabled (a question is up), the window keeps them so.
    w->DisableButtons();
    Frame({80, 312, false, true});
    Frame();
    EXPECT_EQ(del->inputEnabled, 0);
    EXPECT_EQ(down->inputEnabled, 0);
}

TEST_F(SelectNameTest, DeletingLastMiddleAndOnly) {
    MakePlayers({L"Ann", L"Bob", L"Cid", L"Dee"});
    GetPlayerProfile().name = L"Nobody";  // every row may be deleted here
    CBaseMenuBig* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(SelectedNameCount(w), 4);
    int lit = -1;

    Frame({80, 280 + 27 * 3 + 5, false, true});  // Dee, the last
    Frame();
    DeleteSelectedPlayer(w);
    Frame();
    EXPECT_EQ(SelectedNameCount(w), 3);
    std::vector<std::wstring> rows = Rows(w, &lit);
    EXPECT_EQ(lit, 2);  // the selection moves to the new last name, Cid
    EXPECT_EQ(rows[3], L" ");

    Frame({80, 280 + 27 * 1 + 5, false, true});  // Bob, in the middle
    Frame();
    DeleteSelectedPlayer(w);
    Frame();
    rows = Rows(w, &lit);
    EXPECT_EQ(rows[0], L"Ann");
    EXPECT_EQ(rows[1], L"Cid");
    EXPECT_EQ(lit, 1);  // the next name takes the place

    if (HaveOlefile()) {
        const PlayersOnDisk disk = ReadBack();
        EXPECT_EQ(disk.players, (std::vector<std::wstring>{L"Ann", L"Cid"}));
        EXPECT_EQ(disk.common, L"Ann");
    }
    DeleteSelectedPlayer(w);
    DeleteSelectedPlayer(w);
    Frame();
    EXPECT_EQ(SelectedNameCount(w), 0);
    rows = Rows(w, &lit);
    EXPECT_EQ(lit, -1);       // no selection left
    DeleteSelectedPlayer(w);  // nothing to delete: nothing happens
    if (HaveOlefile()) {
        EXPECT_TRUE(ReadBack().players.empty());
    }
}

TEST_F(SelectNameTest, TheCurrentPlayerIsNeverDeleted) {
    MakePlayers({L"Ann", L"Bob"});
    CBaseMenuBig* w = Open();
    ASSERT_NE(w, nullptr);
    DeleteSelectedPlayer(w);  // Ann, selected at the start, is the current player
    EXPECT_EQ(SelectedNameCount(w), 2);
    if (HaveOlefile()) {
        EXPECT_EQ(ReadBack().players, (std::vector<std::wstring>{L"Ann", L"Bob"}));
    }
}

TEST_F(SelectNameTest, CancelCreatesOnlyAcceptedNewPlayers) {
    MakePlayers({L"Bob"});
    const struct {
        std::wstring typed;
        int listedAfter;
        std::vector<std::wstring> onDisk;
    } cases[] = {
        {L"", 1, {L"Bob"}},                         // nothing typed: nothing made
        {std::wstring(32, L'x'), 1, {L"Bob"}},      // 32 units: refused
        {L"common.usr", 1, {L"Bob"}},               // the storage's own stream
        {L"BOB", 1, {L"Bob"}},                      // the same player to the storage
        {L"PLAYER1", 2, {L"Bob", L"PLAYER1"}},      // made
        {L"PLAYER1", 1 + 1, {L"Bob", L"PLAYER1"}},  // exists now: not listed twice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        CBaseMenuBig* w = Open();
        ASSERT_NE(w, nullptr);
        Edit(w)->SetText(c.typed);
        const std::string bytesBefore = ReadFileFixture(ProfileStoragePath());
        Click(w, ButtonWithCaption(w, L"CANCEL"));
        EXPECT_EQ(SelectedNameCount(w), c.listedAfter);
        if (c.onDisk.size() == 1) {
            EXPECT_EQ(ReadFileFixture(ProfileStoragePath()), bytesBefore);  // untouched
        }
        if (HaveOlefile()) {
            EXPECT_EQ(ReadBack().players, c.onDisk);
        }
        scene.Clear();
    }
}

TEST_F(SelectNameTest, CreateMovesTheSelectionToTheFirstName) {
    MakePlayers({L"Ann", L"Bob", L"Cid"});
    CBaseMenuBig* w = Open();
    ASSERT_NE(w, nullptr);
    Frame({80, 280 + 27 * 2 + 5, false, true});
    Frame();
    Edit(w)->SetText(L"Dee");
    Click(w, ButtonWithCaption(w, L"CREATE"));
    // What the menu mode does on CREATE.
    ASSERT_TRUE(GetProfileManager().CreatePlayer(SelectNameEnteredName(w)));
    AddPlayerName(w, SelectNameEnteredName(w));
    Frame();
    int lit = -1;
    const std::vector<std::wstring> rows = Rows(w, &lit);
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(rows[3], L"Dee");
    EXPECT_FALSE(GetProfileManager().CreatePlayer(L"dee"));  // one player to the storage
}

TEST_F(SelectNameTest, SelectWritesCommonAndAShorterNameStaysReadable) {
    MakePlayers({L"Maximilian", L"Al", L"Zoe"});
    GetPlayerProfile().coins = 0;
    for (const wchar_t* pick : {L"Zoe", L"Al"}) {
        CBaseMenuBig* w = Open();
        ASSERT_NE(w, nullptr);
        const std::vector<std::wstring> rows = Rows(w);
        const auto at = std::find(rows.begin(), rows.end(), pick) - rows.begin();
        ASSERT_LT(at, 3);
        Frame({80, static_cast<int>(280 + 27 * at + 5), false, true});
        Frame();
        Click(w, ButtonWithCaption(w, L"SELECT"));
        EXPECT_EQ(GetPlayerProfile().name, pick);
        EXPECT_EQ(GetProfileManager().PlayerName(), pick);
        if (HaveOlefile()) {
            const PlayersOnDisk disk = ReadBack();
            EXPECT_EQ(disk.common, pick);
            EXPECT_TRUE(disk.commonOk);
            EXPECT_EQ(disk.players.size(), 3u);
        }
        scene.Clear();
    }
    // Our own reader agrees after the longer name was overwritten by a shorter one.
    CProfileManager again;
    EXPECT_EQ(again.PlayerName(), L"Al");
}

TEST_F(SelectNameTest, NoStorageIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenSelectNameMenu(&scene, 16), ::testing::ExitedWithCode(1),
                "Can't create storage");
}

TEST_F(SelectNameTest, SelectWithoutCommonIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(home_->GameFolder());
    {
        CCompoundFile file;
        ASSERT_TRUE(Succeeded(file.Create(ProfileStoragePath())));
        CCompoundStream player;
        ASSERT_TRUE(Succeeded(file.Root().CreateStream(u"Ann", player)));
        GetPlayerProfile().Write(player);
        player.Release();
        ASSERT_TRUE(Succeeded(file.Commit()));
    }
    CBaseMenuBig* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(SelectedNameCount(w), 1);
    CItemMenu* select = ButtonWithCaption(w, L"SELECT");
    ASSERT_NE(select, nullptr);
    ObjectMessage click;
    click.code = ItemClick;
    click.sender = select;
    EXPECT_EXIT(SelectNameClick(w, &click), ::testing::ExitedWithCode(1), "Can't create stream");
}

}  // namespace

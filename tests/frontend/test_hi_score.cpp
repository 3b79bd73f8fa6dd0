// The high-score window: the merge of the built-in entries with the stored records, the order
// of equal scores, the lit row, the player's own line and CLEAR's refill.
#include <gtest/gtest.h>

#include "engine/font.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "frontend_fixture.h"
#include "platform/compound_file.h"
#include "player/hi_score_record.h"
#include "player/profile_manager.h"
#include "widgets/button_id.h"

namespace {

/// Text tables of the test's own for the scope's lifetime.
class ScopedTexts {
public:
    explicit ScopedTexts(const std::wstring& lines) : saved_(GetFontTables()) {
        FontTables t;
        ParseTextTable(lines, &t);
        SetFontTables(t);
    }
    ~ScopedTexts() { GetFontTables() = saved_; }

private:
    FontTables saved_;
};

TEST(HiScoreList, DefaultsTakeThePlayerPrefix) {
    std::vector<HiScoreRecord> d;
    {
        ScopedTexts texts(L"PLAYER_=Hero_\r\n");
        d = DefaultHighScores();
    }
    ASSERT_EQ(d.size(), 10u);
    EXPECT_EQ(d[0], (HiScoreRecord{L"Hero 1", 1000, 0, 1, 1}));
    EXPECT_EQ(d[9], (HiScoreRecord{L"Hero 10", 1000000, 0, 10, 1}));
}

TEST(HiScoreList, MergeOrdersByScoreAndKeepsTiesInListOrder) {
    ScopedTexts texts(L"");
    const std::vector<HiScoreRecord> stored = {{L"Ann", 3000, 1, 4, 2},
                                               {L"Bob", 5000, 2, 3, 1},
                                               {L"Cid", 3000, 0, 2, 2},
                                               {L"Dee", -5, 0, 1, 1},
                                               {L"Eve", 2000000, 1, 12, 5}};
    const std::vector<HiScoreRecord> m = MergeHighScores(stored);
    ASSERT_EQ(m.size(), 15u);
    std::vector<std::wstring> names;
    for (const HiScoreRecord& r : m) names.push_back(r.name);
    // "PLAYER " has no text here, so the defaults are named by their number alone.
    const std::vector<std::wstring> expected = {L"Eve", L"10",  L"9", L"8", L"7",
                                                L"6",   L"5",   L"4", L"3", L"Bob",
                                                L"Ann", L"Cid", L"2", L"1", L"Dee"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(m[10], stored[0]);  // the stored record keeps its level and difficulty
}

TEST(HiScoreList, DifficultyKeys) {
    EXPECT_EQ(DifficultyKey(0), L"EASY");
    EXPECT_EQ(DifficultyKey(1), L"NORMAL");
    EXPECT_EQ(DifficultyKey(2), L"HARD");
    EXPECT_EQ(DifficultyKey(3), L"");
    EXPECT_EQ(DifficultyKey(-1), L"");
}

class HiScoreWindowTest : public CFrontendFixture {
protected:
    void Store(const std::u16string& name, int score, int difficulty, int world, int level,
               size_t bytes = kHiScoreRecordSize) {
        CCompoundFile file;
        const std::string path = HiScoreStoragePath();
        if (!Succeeded(file.Open(path, CompoundMode::ReadWrite))) {
            ASSERT_TRUE(Succeeded(file.Create(path)));
        }
        CCompoundStream s;
        ASSERT_TRUE(Succeeded(file.Root().CreateStream(name, s)));
        const auto rec = EncodeHiScoreRecord(name, score, difficulty, world, level);
        s.Write(rec.data(), bytes);
        s.Release();
        ASSERT_TRUE(Succeeded(file.Commit()));
    }
    void SetUp() override {
        CFrontendFixture::SetUp();
        CProfileManager manager;  // makes the per-user folders
        ASSERT_TRUE(manager.CreateProfileStorage(L"Owner"));
    }
    /// The texts of row h (rank, name, score, level, difficulty), read from the fonts at their
    /// columns.
    struct RowTexts {
        std::wstring rank, name, score, level, difficulty;
        int lit = 0;
    };
    static RowTexts Row(CBaseMenuBig* w, float y) {
        RowTexts r;
        for (CFont* f : ChildrenOf<CFont>(w)) {
            if (f->y != y) continue;
            const std::wstring t = f->GetText();
            if (f->x == 81.0f) r.rank = t, r.lit = f->altRow;
            if (f->x == 201.0f) r.name = t;
            if (f->x == 398.0f) r.score = t;
            if (f->x == 540.0f) r.level = t;
            if (f->x == 638.0f) r.difficulty = t;
        }
        return r;
    }
    static float RowY(int h) { return 97.0f + 34.0f * static_cast<float>(h); }
};

TEST_F(HiScoreWindowTest, StoredGameStandsAmongTheDefaults) {
    Store(u"Nathaniel", 3000, 2, 4, 6);  // longer than seven units: shown in full
    CPlayerProfile& p = GetPlayerProfile();
    p.name = L"Nathaniel";
    p.score.value = 3000.0f;
    p.difficulty = 1;
    p.currentLevel = LevelKey{5, 2, 0};
    CBaseMenuBig* w = OpenHiScore(&scene, 16);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pictureName, "Graphics\\menu_hiscore.jpg");
    EXPECT_EQ(w->effectName, "Particles\\Menu_hiscore.prs");
    Settle();

    const RowTexts rank9 = Row(w, RowY(8));
    EXPECT_EQ(rank9.rank, L"9");
    EXPECT_EQ(rank9.name, L"Nathaniel");
    EXPECT_EQ(rank9.score, L"3000");
    EXPECT_EQ(rank9.level, L"4-6");
    EXPECT_EQ(rank9.difficulty, L"HARD");
    EXPECT_EQ(rank9.lit, 1);
    EXPECT_EQ(Row(w, RowY(7)).score, L"5000");
    EXPECT_EQ(Row(w, RowY(9)).score, L"2000");
    EXPECT_EQ(Row(w, RowY(0)).score, L"1000000");
    EXPECT_EQ(Row(w, RowY(0)).lit, 0);
    // The player's own line comes from the profile, in the alternate glyph row.
    const RowTexts own = Row(w, 480.0f);
    EXPECT_EQ(own.name, L"Nathaniel");
    EXPECT_EQ(own.score, L"3000");
    EXPECT_EQ(own.level, L"5-2");
    EXPECT_EQ(own.difficulty, L"NORMAL");
}

TEST_F(HiScoreWindowTest, RowLightsOnlyForNameAndPresentScore) {
    struct Case {
        const wchar_t* name;
        float score;
        int lit;
    };
    const Case cases[] = {
        {L"Zoe", 5000.0f, 1},  // ties with the default 5000: the default stays first
        {L"Zoe", 4999.0f, 0},  // another score
        {L"Zed", 5000.0f, 0},  // another player with the same score
        {L"Zoe", 5000.5f, 0},  // the present score exactly
    };
    Store(u"Zoe", 5000, 0, 2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        GetPlayerProfile().name = c.name;
        GetPlayerProfile().score.value = c.score;
        CBaseMenuBig* w = OpenHiScore(&scene, 16);
        ASSERT_NE(w, nullptr);
        Frames(2);
        EXPECT_EQ(Row(w, RowY(7)).score, L"5000");
        EXPECT_EQ(Row(w, RowY(7)).name, L"3");
        EXPECT_EQ(Row(w, RowY(7)).lit, 0);
        EXPECT_EQ(Row(w, RowY(8)).name, L"Zoe");
        EXPECT_EQ(Row(w, RowY(8)).lit, c.lit);
        scene.Clear();
    }
}

TEST_F(HiScoreWindowTest, ShortRecordReadsAsAbsent) {
    Store(u"Cut", 900000, 1, 1, 1, 40);  // four bytes short of a record
    Store(u"Fine", 900000, 1, 1, 1);
    CBaseMenuBig* w = OpenHiScore(&scene, 16);
    ASSERT_NE(w, nullptr);
    Frames(2);
    EXPECT_EQ(Row(w, RowY(1)).name, L"Fine");
    for (int h = 0; h < 10; ++h) EXPECT_NE(Row(w, RowY(h)).name, L"Cut");
}

TEST_F(HiScoreWindowTest, ClearThenRefillShowsTheDefaults) {
    Store(u"Owner", 777777, 2, 9, 9);
    GetPlayerProfile().name = L"Owner";
    GetPlayerProfile().score.value = 777777.0f;
    CBaseMenuBig* w = OpenHiScore(&scene, 16);
    ASSERT_NE(w, nullptr);
    Settle();
    EXPECT_EQ(Row(w, RowY(1)).name, L"Owner");
    CItemMenu* clear = ButtonWithCaption(w, L"CLEAR");
    CItemMenu* ok = ButtonWithCaption(w, L"OK");
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(clear->param, ButtonClear);
    EXPECT_EQ(ok->param, ButtonBack);
    EXPECT_EQ(ClicksOf(ClickButton(clear), clear), 1);
    CPlayerProfile::ClearHighScores();  // what the mode does on CLEAR
    RefillHiScore(w);
    for (int h = 0; h < 10; ++h) {
        const RowTexts r = Row(w, RowY(h));
        EXPECT_EQ(r.name, std::to_wstring(10 - h));
        EXPECT_EQ(r.lit, 0);
    }
    EXPECT_EQ(Row(w, 480.0f).score, L"777777");  // the player's line keeps the profile's values
    EXPECT_EQ(ClicksOf(ClickButton(ok), ok), 1);
}

}  // namespace

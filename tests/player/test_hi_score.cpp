// The high-score storage "data.hi" and its 44-byte records.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/compound_file.h"
#include "platform/text_codec.h"
#include "player/hi_score_storage.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"
#include "support/player_home.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies four bytes instead of casting the pointer, so an offset needs no alignment. The value
// comes out in the machine's own byte order, and the caller must keep at + 4 within the buffer.
std::uint32_t WordAt(const std::uint8_t* b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b + at, 4);
    return v;
}

// Seven units are the longest name kept inside the record. The capacity in each row equals units |
// 7: 3 gives 7, 8 and 12 give 15, 16 gives 23, and 31 stays 31.
TEST(HiScoreRecord, NameBlockByLength) {
    const struct {
        std::size_t units;
        bool inlineName;
        std::uint32_t capacity;
    } cases[] = {{0, true, 7},    {3, true, 7},    {7, true, 7},   {8, false, 15},
                 {12, false, 15}, {16, false, 23}, {31, false, 31}};
    for (const auto& c : cases) {
        std::u16string name;
        // The second unit gets 0x100 added, so it becomes 0x142 rather than 0x42. Its non-zero
        // high byte shows whether both bytes of a unit are stored, low byte first.
        for (std::size_t i = 0; i < c.units; ++i)
            name.push_back(char16_t(u'A' + i % 26 + (i == 1 ? 0x100 : 0)));
        const auto rec = EncodeHiScoreRecord(name, 250, 1, 3, 7);
        SCOPED_TRACE(c.units);
        // All eight units are checked, not just the used ones: the rest of a short name must be
        // zero. For a name of eight units or more the whole block is zero, while its length and
        // capacity are still recorded below.
        for (std::size_t i = 0; i < 8; ++i) {
            const std::uint16_t unit = std::uint16_t(rec[2 * i] | rec[2 * i + 1] << 8);
            EXPECT_EQ(unit, c.inlineName && i < c.units ? name[i] : 0) << i;
        }
        EXPECT_EQ(WordAt(rec.data(), 16), c.units);
        EXPECT_EQ(WordAt(rec.data(), 20), c.capacity);
        EXPECT_EQ(WordAt(rec.data(), 24), 0u);
        EXPECT_EQ(WordAt(rec.data(), 28), 250u);
        EXPECT_EQ(WordAt(rec.data(), 32), 1u);
        EXPECT_EQ(WordAt(rec.data(), 36), 3u);
        EXPECT_EQ(WordAt(rec.data(), 40), 7u);
    }
}

// The first 28 bytes are filled with 0xC3 to 0xDE, none of them zero, and the name is set
// beforehand. Decoding must leave that name alone and take only the four numbers. One byte less
// than the full 44 is refused.
TEST(HiScoreRecord, ReaderIgnoresTheNameBlock) {
    auto rec = EncodeHiScoreRecord(u"Ann", -12, 2, 4, 0);
    for (std::size_t i = 0; i < 28; ++i) rec[i] = std::uint8_t(0xC3 + i);
    HiScoreRecord read;
    read.name = L"from the stream";
    ASSERT_TRUE(DecodeHiScoreRecord(rec.data(), rec.size(), read));
    EXPECT_EQ(read, (HiScoreRecord{L"from the stream", -12, 2, 4, 0}));
    EXPECT_FALSE(DecodeHiScoreRecord(rec.data(), 43, read));
}

class HiScoreStorage : public ::testing::Test {
protected:
    // A score is saved only when the game folder exists, so a failure here has to stop the test
    // before its own checks mislead.
    void SetUp() override {
        CProfileManager manager;  // the profile storage makes the folders
        ASSERT_TRUE(manager.CreateProfileStorage(L"Owner"));
    }
    // Of the level key {2, 3, 1} only the first two parts reach a high-score record. With
    // difficulty 1, the expected records therefore end in 1, 2, 3.
    CPlayerProfile Player(const std::wstring& name, float score) {
        CPlayerProfile p;
        p.name = name;
        p.score.value = score;
        p.difficulty = 1;
        p.currentLevel = LevelKey{2, 3, 1};
        return p;
    }
    CTempPlayerHome home_;
};

// The name is the key: Ann's second save replaces her first, which leaves two records from three
// saves. Rounding would give 121 and 251 here; cutting off the fraction gives 120 and 250.
TEST_F(HiScoreStorage, LastGameWinsAndScoresTruncate) {
    Player(L"Ann", 900.0f).SaveHighScore();
    Player(L"Bob", 250.75f).SaveHighScore();
    Player(L"Ann", 120.9f).SaveHighScore();  // lower than before, and still kept
    std::vector<HiScoreRecord> records = ReadHighScores();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (HiScoreRecord{L"Ann", 120, 1, 2, 3}));
    EXPECT_EQ(records[1], (HiScoreRecord{L"Bob", 250, 1, 2, 3}));
}

// The lengths lie on both sides of the inline limit, 7 and 8, and go up to 31, the longest name
// accepted.
TEST_F(HiScoreStorage, StoredNamesOfEveryLength) {
    for (std::size_t units : {3u, 7u, 8u, 31u}) {
        const std::wstring name(units, L'q');
        Player(name, float(units)).SaveHighScore();
        CCompoundFile file;
        ASSERT_TRUE(Succeeded(file.Open(home_.File("data.hi"), CompoundMode::Read)));
        CCompoundStream stream;
        ASSERT_TRUE(Succeeded(file.Root().OpenStream(name, CompoundMode::Read, stream)));
        // The buffer is larger than a record, so a stream with extra bytes would show as a longer
        // vector instead of being cut to a match.
        Bytes bytes(64);
        bytes.resize(stream.Read(bytes.data(), bytes.size()));
        const auto expected = EncodeHiScoreRecord(WideToUtf16(name), int(units), 1, 2, 3);
        EXPECT_EQ(bytes, Bytes(expected.begin(), expected.end())) << units;
    }
    Player(L"", 5.0f).SaveHighScore();  // a name the storage refuses writes nothing
    EXPECT_EQ(ReadHighScores().size(), 4u);
}

TEST_F(HiScoreStorage, ReaderSkipsCommonAndUsesStreamNames) {
    {
        CCompoundFile file;
        ASSERT_TRUE(Succeeded(file.Create(home_.File("data.hi"))));
        // Both streams hold a full-length record with a usable score, so COMMON.USR can be left
        // out only because of its name. The name block is overwritten with 0xFF, which leaves the
        // stream name as the one source for "Zed".
        for (const char16_t* name : {u"COMMON.USR", u"Zed"}) {
            CCompoundStream s;
            ASSERT_TRUE(Succeeded(file.Root().CreateStream(std::u16string(name), s)));
            auto rec = EncodeHiScoreRecord(u"Garbage", 77, 0, 1, 2);
            std::memset(rec.data(), 0xFF, 28);
            s.Write(rec.data(), rec.size());
        }
        // Three bytes are too few for a record. The reader must pass over this stream and still
        // return Zed.
        CCompoundStream shortOne;
        ASSERT_TRUE(Succeeded(file.Root().CreateStream(u"Cut", shortOne)));
        shortOne.Write("abc", 3);
        ASSERT_TRUE(Succeeded(file.Commit()));
    }
    const std::vector<HiScoreRecord> records = ReadHighScores();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (HiScoreRecord{L"Zed", 77, 0, 1, 2}));
}

// One call removes 100 of the 120 streams and leaves 20; the second call takes the rest.
TEST_F(HiScoreStorage, ClearRemovesAtMostAHundred) {
    {
        CCompoundFile file;
        ASSERT_TRUE(Succeeded(file.Create(home_.File("data.hi"))));
        for (int i = 0; i < 120; ++i) {
            CCompoundStream s;
            std::u16string name = u"P";  // appended, not "P" + ...: GCC 12 warns falsely there
            name += WideToUtf16(std::to_wstring(i));
            ASSERT_TRUE(Succeeded(file.Root().CreateStream(name, s)));
            const auto rec = EncodeHiScoreRecord(u"", i, 0, 1, 1);
            s.Write(rec.data(), rec.size());
        }
        ASSERT_TRUE(Succeeded(file.Commit()));
    }
    CPlayerProfile::ClearHighScores();
    CCompoundFile file;
    ASSERT_TRUE(Succeeded(file.Open(home_.File("data.hi"), CompoundMode::Read)));
    EXPECT_EQ(file.Root().Enumerate().size(), 20u);
    file.Close();
    CPlayerProfile::ClearHighScores();
    EXPECT_TRUE(ReadHighScores().empty());
}

// Without the fixture no profile storage is created, so the folder is absent too. Reading,
// clearing and saving must each cope with that quietly, and saving must not create the file.
TEST(HiScoreStorageMissing, NothingWithoutTheFile) {
    CTempPlayerHome home;
    EXPECT_TRUE(ReadHighScores().empty());
    CPlayerProfile::ClearHighScores();
    CPlayerProfile p;
    p.name = L"Ann";
    p.SaveHighScore();  // no folder: nothing is written, nothing is reported
    EXPECT_FALSE(PathExists(home.File("data.hi")));
}

}  // namespace

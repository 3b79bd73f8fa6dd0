// The player stream and "COMMON.USR" byte layouts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/compound_file.h"
#include "player/player_profile.h"
#include "player/profile_stream.h"
#include "support/level_services_scope.h"
#include "support/player_home.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutWord(Bytes& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
void PutFloat(Bytes& b, std::size_t at, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutWord(b, at, v);
}

// The eight upgrade levels in stream order (backLevel .. freezeLevel).
using UpgradeLevels = std::array<int, 8>;
// Upgrade levels that differ from each other and from every other stored value: a golden image
// with them fails when any two fields trade places in the encoder.
constexpr UpgradeLevels kDistinctLevels = {41, 42, 43, 44, 45, 46, 47, 48};
// The decoder brings upgrade levels into 0..3, so eight of them cannot all differ in one
// record; between them these two patterns tell every pair apart.
constexpr UpgradeLevels kReadableLevels[] = {{0, 1, 2, 3, 0, 1, 2, 3}, {0, 0, 1, 1, 2, 2, 3, 3}};

// A profile with a value of its own in every stored field (the upgrade levels as given), two
// balls in chain 0 and one in chain 1.
CPlayerProfile DistinctProfile(const UpgradeLevels& levels = kDistinctLevels) {
    CPlayerProfile p;
    p.progressCounter.value = 11.5f;
    p.score.value = 1234.25f;
    p.crystals = 31;
    p.maxCombo = 32;
    p.coins = 33;
    int* const fields[] = {&p.backLevel,    &p.stopLevel,     &p.pricelLevel,   &p.destroyLevel,
                           &p.recolorLevel, &p.fireballLevel, &p.lightingLevel, &p.freezeLevel};
    for (std::size_t i = 0; i < levels.size(); ++i) *fields[i] = levels[i];
    p.shotsFired = 77;
    p.playTime = 65.75f;
    p.lives = 9;
    p.currentLevel = LevelKey{52, 7, 2};
    p.lavaPending = 61;
    p.recolorPending = 62;
    p.goldPending = 63;
    p.difficulty = 1;
    p.fullScreen = 64;
    p.musicVolume = 0.25f;
    p.soundVolume = 0.75f;
    p.soundOff = 65;
    p.newGame = 66;
    p.bossBeaten = 67;
    p.hintFlags = 0xA5A5F00Fu;
    p.gameCompleted = 68;
    // SavedBall's own order: kind, pendingBonus, distance, segmentStart, paintColour, ...
    p.savedChains[0] = {SavedBall{0x02, 81, 100.5f, 8, 82, 1, 1},
                        SavedBall{0x2000, 83, 132.5f, 12, 84, 0, 0}};
    p.savedChains[1] = {SavedBall{0x40, 85, -64.0f, 16, 86, 0, 1}};
    return p;
}

// The same profile laid out by hand from the stream's offsets.
Bytes DistinctImage(const UpgradeLevels& levels = kDistinctLevels) {
    Bytes b;
    PutFloat(b, 0, 11.5f);
    PutFloat(b, 4, 1234.25f);
    PutWord(b, 8, 31);
    PutWord(b, 12, 32);
    PutWord(b, 16, 33);
    for (std::size_t i = 0; i < levels.size(); ++i) PutWord(b, 20 + 4 * i, levels[i]);  // 20..48
    PutWord(b, 52, 77);
    PutFloat(b, 56, 65.75f);
    PutWord(b, 60, 9);
    PutWord(b, 64, 52);
    PutWord(b, 68, 7);
    PutWord(b, 72, 2);
    PutWord(b, 76, 61);
    PutWord(b, 80, 62);
    PutWord(b, 84, 63);
    PutWord(b, 88, 1);
    PutWord(b, 92, 64);
    PutFloat(b, 96, 0.25f);
    PutFloat(b, 100, 0.75f);
    PutWord(b, 104, 65);
    PutWord(b, 108, 66);
    PutWord(b, 112, 67);
    PutWord(b, 116, 0xA5A5F00Fu);
    PutWord(b, 120, 2);  // chain 0: kind, segmentStart, distance, pendingBonus, paintColour
    PutWord(b, 124, 0x02);
    PutWord(b, 128, 8);
    PutFloat(b, 132, 100.5f);
    PutWord(b, 136, 81);
    PutWord(b, 140, 82);
    PutWord(b, 144, 0x2000);
    PutWord(b, 148, 12);
    PutFloat(b, 152, 132.5f);
    PutWord(b, 156, 83);
    PutWord(b, 160, 84);
    PutWord(b, 164, 1);  // chain 1
    PutWord(b, 168, 0x40);
    PutWord(b, 172, 16);
    PutFloat(b, 176, -64.0f);
    PutWord(b, 180, 85);
    PutWord(b, 184, 86);
    PutWord(b, 188, 68);  // gameCompleted
    PutWord(b, 192, 66);  // newGame again
    return b;
}

// Field-by-field comparison of the stored fields.
void ExpectStoredFieldsEqual(const CPlayerProfile& a, const CPlayerProfile& b) {
    EXPECT_EQ(a.progressCounter.value, b.progressCounter.value);
    EXPECT_EQ(a.score.value, b.score.value);
    EXPECT_EQ(a.crystals, b.crystals);
    EXPECT_EQ(a.maxCombo, b.maxCombo);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.backLevel, b.backLevel);
    EXPECT_EQ(a.stopLevel, b.stopLevel);
    EXPECT_EQ(a.pricelLevel, b.pricelLevel);
    EXPECT_EQ(a.destroyLevel, b.destroyLevel);
    EXPECT_EQ(a.recolorLevel, b.recolorLevel);
    EXPECT_EQ(a.fireballLevel, b.fireballLevel);
    EXPECT_EQ(a.lightingLevel, b.lightingLevel);
    EXPECT_EQ(a.freezeLevel, b.freezeLevel);
    EXPECT_EQ(a.shotsFired, b.shotsFired);
    EXPECT_EQ(a.playTime, b.playTime);
    EXPECT_EQ(a.lives, b.lives);
    EXPECT_EQ(a.currentLevel.world, b.currentLevel.world);
    EXPECT_EQ(a.currentLevel.level, b.currentLevel.level);
    EXPECT_EQ(a.currentLevel.kind, b.currentLevel.kind);
    EXPECT_EQ(a.lavaPending, b.lavaPending);
    EXPECT_EQ(a.recolorPending, b.recolorPending);
    EXPECT_EQ(a.goldPending, b.goldPending);
    EXPECT_EQ(a.difficulty, b.difficulty);
    EXPECT_EQ(a.fullScreen, b.fullScreen);
    EXPECT_EQ(a.musicVolume, b.musicVolume);
    EXPECT_EQ(a.soundVolume, b.soundVolume);
    EXPECT_EQ(a.soundOff, b.soundOff);
    EXPECT_EQ(a.newGame, b.newGame);
    EXPECT_EQ(a.bossBeaten, b.bossBeaten);
    EXPECT_EQ(a.hintFlags, b.hintFlags);
    EXPECT_EQ(a.gameCompleted, b.gameCompleted);
}

// Balls as the storage gives them back: recoloured and scripted are not stored.
std::vector<SavedBall> AsStored(std::vector<SavedBall> balls) {
    for (SavedBall& b : balls) b.recoloured = b.scripted = 0;
    return balls;
}

TEST(ProfileStream, WritesTheLayoutByteForByte) {
    const Bytes image = DistinctImage();
    ASSERT_EQ(image.size(), kProfileRecordBaseSize + 3 * kSavedBallSize);
    EXPECT_EQ(EncodeProfileRecord(DistinctProfile()), image);
}

TEST(ProfileStream, ReadsTheLayoutBack) {
    for (const UpgradeLevels& levels : kReadableLevels) {
        SCOPED_TRACE(levels[1] * 10 + levels[2]);
        const CPlayerProfile original = DistinctProfile(levels);
        const Bytes image = DistinctImage(levels);
        CPlayerProfile read;
        read.cheatMode = 7;  // not stored: must survive a read
        read.chainsSent = 12;
        DecodeProfileRecord(read, image.data(), image.size());
        ExpectStoredFieldsEqual(read, original);
        EXPECT_EQ(read.savedChains[0], AsStored(original.savedChains[0]));
        EXPECT_EQ(read.savedChains[1], AsStored(original.savedChains[1]));
        // Stored smoothed values come back as both value and target.
        EXPECT_EQ(read.score.target, 1234.25f);
        EXPECT_EQ(read.progressCounter.target, 11.5f);
        EXPECT_EQ(read.cheatMode, 7);
        EXPECT_EQ(read.chainsSent, 12);
    }
}

TEST(ProfileStream, ChainLengthsGiveTheStreamLength) {
    const struct {
        std::size_t first, second, bytes;
    } cases[] = {{0, 0, 136}, {3, 0, 196}, {0, 3, 196}, {2, 5, 276}};
    for (const auto& c : cases) {
        CPlayerProfile p;
        p.savedChains[0].resize(c.first);
        p.savedChains[1].resize(c.second);
        const Bytes bytes = EncodeProfileRecord(p);
        EXPECT_EQ(bytes.size(), c.bytes) << c.first << "+" << c.second;
        // The count of chain 1 follows chain 0's balls.
        std::uint32_t count = 0;
        std::memcpy(&count, &bytes[124 + 20 * c.first], 4);
        EXPECT_EQ(count, c.second);
    }
}

TEST(ProfileStream, SecondNewGameWins) {
    CPlayerProfile p;
    Bytes bytes = EncodeProfileRecord(p);
    PutWord(bytes, 108, 1);
    PutWord(bytes, 132, 0);
    CPlayerProfile read;
    DecodeProfileRecord(read, bytes.data(), bytes.size());
    EXPECT_EQ(read.newGame, 0);
}

// A stream cut anywhere keeps what it lacks at the values the record had; a chain whose count
// is missing counts as empty.
TEST(ProfileStream, TruncatedStreamsKeepMissingFields) {
    const Bytes image = DistinctImage();
    const struct {
        std::size_t length;
        int coins;           // offset 16
        int lives;           // offset 60
        std::size_t chain0;  // balls read into chain 0
        int gameCompleted;   // offset 188
    } cases[] = {
        {0, -1, -1, 0, -1},   // nothing at all
        {3, -1, -1, 0, -1},   // not even the first field whole
        {18, -1, -1, 0, -1},  // coins cut in the middle: kept
        {20, 33, -1, 0, -1}, {64, 33, 9, 0, -1},  {124, 33, 9, 0, -1},  // count 2, no ball
        {143, 33, 9, 0, -1},  // one ball short of its last byte
        {144, 33, 9, 1, -1}, {188, 33, 9, 2, -1}, {192, 33, 9, 2, 68},
    };
    for (const auto& c : cases) {
        CPlayerProfile read;
        read.coins = -1;
        read.lives = -1;
        read.gameCompleted = -1;
        read.savedChains[0] = {SavedBall{0x80, 0, 1.0f, 0, 0, 0, 0}};
        DecodeProfileRecord(read, image.data(), c.length);
        SCOPED_TRACE(c.length);
        EXPECT_EQ(read.coins, c.coins);
        EXPECT_EQ(read.lives, c.lives);
        ASSERT_EQ(read.savedChains[0].size(), c.chain0);
        if (c.chain0 > 0) {
            EXPECT_EQ(read.savedChains[0][0].kind, 0x02u);
        }
        EXPECT_EQ(read.gameCompleted, c.gameCompleted);
    }
}

// Counts that promise more than the stream holds are believed only for the balls present.
TEST(ProfileStream, CorruptChainCountsStayWithinTheData) {
    const struct {
        std::uint32_t count;
        std::size_t ballsPresent;
        std::size_t balls;
    } cases[] = {
        {0x7FFFFFFF, 0, 0}, {0x7FFFFFFF, 3, 3}, {0xFFFFFFFF, 2, 0},  // -1
        {0x80000000, 1, 0},                                          // most negative
        {5, 5, 5},
    };
    for (const auto& c : cases) {
        Bytes bytes = EncodeProfileRecord(CPlayerProfile{});
        bytes.resize(124);
        PutWord(bytes, 120, c.count);
        for (std::size_t i = 0; i < c.ballsPresent; ++i) PutWord(bytes, 124 + 20 * i, 0x04);
        bytes.resize(124 + 20 * c.ballsPresent);
        CPlayerProfile read;
        read.gameCompleted = 5;
        DecodeProfileRecord(read, bytes.data(), bytes.size());
        EXPECT_EQ(read.savedChains[0].size(), c.balls) << c.count;
        // a count beyond the data uses the stream up: nothing after it is read
        if (int(c.count) > 0 && c.count > c.ballsPresent) {
            EXPECT_TRUE(read.savedChains[1].empty());
            EXPECT_EQ(read.gameCompleted, 5);
        }
    }
}

TEST(ProfileStream, OversizedStreamReadsOnlyTheLayout) {
    Bytes bytes = DistinctImage(kReadableLevels[0]);
    bytes.resize(bytes.size() + 5000, 0xEE);
    CPlayerProfile read;
    DecodeProfileRecord(read, bytes.data(), bytes.size());
    ExpectStoredFieldsEqual(read, DistinctProfile(kReadableLevels[0]));
}

// Values that index tables elsewhere are brought into range.
TEST(ProfileStream, IndicesFromTheFileAreClamped) {
    const struct {
        std::size_t offset;
        std::int32_t stored;
        int CPlayerProfile::*field;
        int expected;
    } cases[] = {
        {88, 7, &CPlayerProfile::difficulty, 2},   {88, -3, &CPlayerProfile::difficulty, 0},
        {20, 99, &CPlayerProfile::backLevel, 3},   {48, -1, &CPlayerProfile::freezeLevel, 0},
        {36, 4, &CPlayerProfile::recolorLevel, 3}, {24, 2, &CPlayerProfile::stopLevel, 2},
    };
    for (const auto& c : cases) {
        Bytes bytes = EncodeProfileRecord(CPlayerProfile{});
        PutWord(bytes, c.offset, std::uint32_t(c.stored));
        CPlayerProfile read;
        DecodeProfileRecord(read, bytes.data(), bytes.size());
        EXPECT_EQ(read.*c.field, c.expected) << c.offset << " " << c.stored;
    }
    const struct {
        std::int32_t world, level, kind;
        LevelKey expected;
    } levels[] = {{3, 12, 9, {3, 9, 3}},
                  {0, -1, -2, {1, 0, 0}},
                  {2147483647, 5, 1, {9999, 5, 1}},
                  {2, 4, 2, {2, 4, 2}}};
    for (const auto& c : levels) {
        Bytes bytes = EncodeProfileRecord(CPlayerProfile{});
        PutWord(bytes, 64, std::uint32_t(c.world));
        PutWord(bytes, 68, std::uint32_t(c.level));
        PutWord(bytes, 72, std::uint32_t(c.kind));
        CPlayerProfile read;
        DecodeProfileRecord(read, bytes.data(), bytes.size());
        EXPECT_EQ(read.currentLevel.world, c.expected.world);
        EXPECT_EQ(read.currentLevel.level, c.expected.level);
        EXPECT_EQ(read.currentLevel.kind, c.expected.kind);
    }
}

// A record read from a stream goes to the level services once its fields are decoded (in the
// game, the start-level rule of the level table); without them it keeps its stored level.
TEST(ProfileStream, ReadHandsTheRecordToTheLevelServices) {
    struct Case {
        const char* name;
        bool installed;
        LevelKey expected;
    };
    const Case cases[] = {
        {"no services", false, LevelKey{52, 7, 2}},
        {"a service that moves the player", true, LevelKey{5, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int seenWorld = 0;
        LevelServices services;
        if (c.installed) {
            services.profileRead = [&seenWorld](CPlayerProfile& profile) {
                seenWorld = profile.currentLevel.world;
                profile.currentLevel = LevelKey{5, 1, 0};
            };
        }
        CLevelServicesScope scope(std::move(services));
        CCompoundStream stream = CCompoundStream::FromBytes(EncodeProfileRecord(DistinctProfile()));
        CPlayerProfile read;
        read.Read(stream);
        EXPECT_EQ(read.currentLevel.world, c.expected.world);
        EXPECT_EQ(read.currentLevel.level, c.expected.level);
        EXPECT_EQ(read.currentLevel.kind, c.expected.kind);
        EXPECT_EQ(seenWorld, c.installed ? 52 : 0);  // the stored fields came first
        EXPECT_EQ(read.coins, DistinctProfile().coins);
    }
}

TEST(CommonStream, NameImages) {
    EXPECT_EQ(EncodeCommonRecord(u"Ann"), (Bytes{3, 0, 0, 0, 'A', 0, 'n', 0, 'n', 0, 0, 0}));
    EXPECT_EQ(EncodeCommonRecord(u""), (Bytes{0, 0, 0, 0, 0, 0}));

    Bytes long_(4 + 2 * 150, 0);
    PutWord(long_, 0, 150);
    for (int i = 0; i < 150; ++i) long_[4 + 2 * i] = 'a';
    const struct {
        Bytes bytes;
        std::u16string name;
    } cases[] = {
        {{}, u""},
        {{3, 0, 0}, u""},  // shorter than 4 bytes
        {{3, 0, 0, 0, 'B', 0, 'o', 0, 'b', 0, 0, 0, 'x', 0},
         u"Bob"},                                            // old longer name's tail after
        {{5, 0, 0, 0, 'B', 0, 'o', 0}, u"Bo"},               // length beyond the data
        {{4, 0, 0, 0, 'A', 0, 0, 0, 'C', 0, 'D', 0}, u"A"},  // ends at the zero unit
        {{2, 0, 0, 0, 0xE9, 0x00, 0x14, 0x04, 0, 0}, u"\u00E9\u0414"},
        {long_, std::u16string(99, u'a')},  // cut to 99 units
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeCommonRecord(c.bytes.data(), c.bytes.size()), c.name);
}

// Writing a record with fewer balls over a longer one keeps the old tail in the stream; reading
// it back gives the new record.
TEST(ProfileStream, ShorterRewriteKeepsTheOldTail) {
    CTempPlayerHome home;
    const std::string path = home.Root() + "/stream.test";
    CCompoundFile file;
    ASSERT_TRUE(Succeeded(file.Create(path)));
    CCompoundStream stream;
    ASSERT_TRUE(Succeeded(file.Root().CreateStream(u"Ann", stream)));

    CPlayerProfile longer = DistinctProfile();
    longer.savedChains[0].resize(6, SavedBall{0x10, 0, 5.0f, 0, 1, 0, 0});
    longer.Write(stream);
    const Bytes longImage = EncodeProfileRecord(longer);
    ASSERT_EQ(stream.Size(), longImage.size());

    CPlayerProfile shorter = DistinctProfile();
    shorter.savedChains[0].clear();
    shorter.savedChains[1].clear();
    shorter.coins = 42;
    ASSERT_TRUE(Succeeded(stream.Seek(0, CompoundSeek::Set)));
    shorter.Write(stream);
    EXPECT_EQ(stream.Size(), longImage.size());

    Bytes content(std::size_t(stream.Size()));
    ASSERT_TRUE(Succeeded(stream.Seek(0, CompoundSeek::Set)));
    stream.Read(content.data(), content.size());
    const Bytes shortImage = EncodeProfileRecord(shorter);
    EXPECT_TRUE(std::equal(shortImage.begin(), shortImage.end(), content.begin()));
    EXPECT_TRUE(std::equal(longImage.begin() + shortImage.size(), longImage.end(),
                           content.begin() + shortImage.size()));

    CPlayerProfile read;
    DecodeProfileRecord(read, content.data(), content.size());
    EXPECT_EQ(read.coins, 42);
    EXPECT_TRUE(read.savedChains[0].empty());
    EXPECT_TRUE(read.savedChains[1].empty());
    EXPECT_EQ(read.gameCompleted, 68);
    EXPECT_EQ(read.newGame, 66);
}

}  // namespace

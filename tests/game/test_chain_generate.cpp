// Runs of balls, carriers, ball-code strings of special levels, saved chains and the bonus
// override file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "chain_fixture.h"
#include "engine/random.h"
#include "game/bonus_overrides.h"
#include "player/profile_stream.h"

namespace {

// Offers two ways to a chain. NewChain goes through the real run generation with a set number of
// balls, while the inherited MakeChain lays out given balls at given places. Pending reads back
// what the generation hid in them.
class ChainGenerate : public ChainTest {
protected:
    /// A chain of `count` balls a run, from a run of its own (no saved chain).
    CCoolChain* NewChain(int count, int index = 0) {
        // A saved chain at this index would be restored in place of a new run, so it is emptied
        // first.
        GetPlayerProfile().savedChains[static_cast<size_t>(index)].clear();
        // The rear starts at -32 for each ball. With balls 32 apart the front one then stands at
        // -32, and the whole run lies before the start of the path.
        return scene.CreateChain<CCoolChain>(index, &path, index, count, 55.0f,
                                             -32.0f * static_cast<float>(count), index);
    }
    // Lists the codes from rear to lead and leaves out the balls that carry 0, which means no
    // bonus.
    static std::vector<int> Pending(const CCoolChain* chain) {
        std::vector<int> out;
        for (const CBall* b = chain->rear; b; b = b->next)
            if (b->pendingBonus) out.push_back(b->pendingBonus);
        return out;
    }
};

}  // namespace

// The text is read as words, each followed by a number if it is a known one, and the result goes
// to two places: the overrides and the profile. The order of the words matters, because ADD_COLOR
// and UPGRADE take effect only after REPLACE has been read with a value other than 0.
TEST_F(ChainGenerate, BonusOverrideFile) {
    struct Case {
        const char* text;
        int replace, bonus, addBonus;
        int profileOverride, colour, fireballLevel;
    };
    // At most five words are read, and a number taken by its word does not count. In the row with
    // x and y the five are REPLACE, x, BONUS, y and ADDBONUS, so ADD_COLOR comes too late and the
    // colour stays 0. A REPLACE without a number leaves the default, 0, in place, and line ends
    // separate words as spaces do.
    const Case cases[] = {
        {"", 0, 16, 0, 0, 0, 0},
        {"REPLACE 1 BONUS 8", 1, 8, 0, 1, 0, 0},
        {"ADDBONUS 2", 0, 16, 2, 0, 0, 0},
        {"REPLACE 1 ADD_COLOR 3", 1, 16, 0, 1, 3, 0},
        {"ADD_COLOR 3", 0, 16, 0, 0, 0, 0},                 // only while REPLACE is on
        {"REPLACE 1 BONUS 4 UPGRADE 3", 1, 4, 0, 1, 0, 3},  // BONUS numbers the upgrade
        {"BONUS 4 UPGRADE 3 REPLACE 1", 1, 4, 0, 1, 0, 0},
        {"REPLACE 1 BONUS 16 UPGRADE 3", 1, 16, 0, 1, 0, 0},       // no such upgrade
        {"one two three four five REPLACE 1", 0, 16, 0, 0, 0, 0},  // five reads used up
        {"REPLACE 1 x BONUS 2 y ADDBONUS 5 ADD_COLOR 4", 1, 2, 5, 1, 0, 0},
        {"REPLACE", 0, 16, 0, 0, 0, 0},
        {"REPLACE\r\n2\r\n", 2, 16, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both are made anew for each text, so a value set by one row cannot help the next.
        BonusOverrides o;
        CPlayerProfile profile;
        ReadBonusOverrides(c.text, o, profile);
        EXPECT_EQ(o.replace, c.replace);
        EXPECT_EQ(o.bonus, c.bonus);
        EXPECT_EQ(o.addBonus, c.addBonus);
        EXPECT_EQ(profile.bonusOverride, c.profileOverride);
        EXPECT_EQ(profile.overrideColour, c.colour);
        EXPECT_EQ(profile.fireballLevel, c.fireballLevel);
    }
}

TEST_F(ChainGenerate, TheShippedOverrideFileChangesNothing) {
    // A value left from before must be gone afterwards, because making a chain reads the file
    // again and starts from the defaults.
    ChainBonusOverrides().replace = 1;
    NewChain(5);
    EXPECT_EQ(ChainBonusOverrides().replace, 0);
    EXPECT_EQ(ChainBonusOverrides().bonus, 16);
    EXPECT_EQ(GetPlayerProfile().bonusOverride, 0);
}

// The part of an average behind the point is the chance of one more carrier, so 1.5 gives one or
// two, equally often. Over 2000 draws each should come up about 1000 times with a spread of about
// 22, which makes the tolerance of 120 a wide one.
TEST_F(ChainGenerate, CarriersFollowTheAverages) {
    RandomSeed(3);
    int ones = 0, twos = 0;
    for (int i = 0; i < 2000; ++i) {
        const CarrierSets s = DistributeCarriers(20, 1.5f, 0.0f, 0.0f);
        ASSERT_TRUE(s.bonus.size() == 1 || s.bonus.size() == 2);
        (s.bonus.size() == 1 ? ones : twos) += 1;
        EXPECT_TRUE(s.coins.empty());
    }
    EXPECT_NEAR(ones, 1000, 120);
    EXPECT_NEAR(twos, 1000, 120);
    // Averages beyond the run stay within it; coins and crystals never share a ball.
    for (int i = 0; i < 50; ++i) {
        // Asks for more than there is room for. Nine bonuses are cut to the five balls, and coins
        // and crystals, which would come to at least seven, must share the same five.
        const CarrierSets s = DistributeCarriers(5, 9.0f, 3.5f, 4.0f);
        EXPECT_EQ(s.bonus.size(), 5u);
        EXPECT_LE(s.coins.size() + s.crystals.size(), 5u);
        std::set<int> picks(s.coins.begin(), s.coins.end());
        // The set already holds the balls with coins, so an insert that adds nothing means that a
        // crystal chose a ball twice or one with a coin.
        for (int c : s.crystals) EXPECT_TRUE(picks.insert(c).second);
        for (int v : s.bonus) EXPECT_TRUE(v >= 0 && v < 5);
        for (int v : picks) EXPECT_TRUE(v >= 0 && v < 5);
    }
    // No balls, or averages of zero and below, give empty sets and not an error.
    EXPECT_TRUE(DistributeCarriers(0, 3.0f, 3.0f, 3.0f).bonus.empty());
    EXPECT_TRUE(DistributeCarriers(6, -2.0f, -1.0f, 0.0f).bonus.empty());
}

// The averages are whole numbers, so the counts of coins and crystals are exact and not a matter
// of chance. The colours stay random, so for them only limits are checked: an index below
// COLOR_BALL and at most two equal colours in a row with EQUAL_BALL at 1.
TEST_F(ChainGenerate, ANewRunOfRandomColours) {
    params.COLOR_BALL = 3;
    params.EQUAL_BALL = 1;
    params.COIN_AVERAGE = 1.0f;
    params.CRYSTALS_AVERAGE = 2.0f;
    UseLevel();
    RandomSeed(11);
    CCoolChain* chain = NewChain(30);
    ASSERT_EQ(chain->BallCount(), 30);
    // Thirty balls of 32 units, counted back from the start of the path.
    EXPECT_EQ(chain->rear->distance, -960.0f);
    EXPECT_EQ(chain->rear->speed, 55.0f);
    EXPECT_TRUE(chain->rear->segmentStart);
    EXPECT_TRUE(chain->rear->driven);
    int coins = 0, crystals = 0, longest = 0, run = 0;
    int previous = -2;
    for (const CBall* b = chain->rear; b; b = b->next) {
        EXPECT_EQ(b->chain, chain);
        EXPECT_FALSE(b->scripted);
        if (b->kind == BallKind::Coin) {
            ++coins;
            // A coin has no colour and breaks a run. The value -2 equals no colour index, so the
            // ball after the coin starts again at 1.
            previous = -2;
            run = 0;
            continue;
        }
        EXPECT_LT(b->ColourIndex(), 3);
        run = b->ColourIndex() == previous ? run + 1 : 1;
        longest = std::max(longest, run);
        previous = b->ColourIndex();
        crystals += b->crystalCarrier ? 1 : 0;
        EXPECT_GE(b->rollPhase, 0.0f);
        EXPECT_LE(b->rollPhase, 6.0f);
    }
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(crystals, 2);
    EXPECT_LE(longest, 2);
    // The whole list is compared, so the run must roll in with this one sound and no other.
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"VIKAT"});
    Frame();
    ExpectInvariants(chain, "first frame");
}

// The same level gives no carriers while the profile has no hint flag and all five once the first
// flag is set. The first half is tried five times, so that a lucky draw cannot hide a carrier.
TEST_F(ChainGenerate, CarriersOnlyAfterTheFirstHint) {
    params.BONUS_AVERAGE = 5.0f;
    UseLevel();
    GetPlayerProfile().hintFlags = 0;
    for (int i = 0; i < 5; ++i) {
        CCoolChain* chain = NewChain(10);
        EXPECT_TRUE(Pending(chain).empty());
        scene.Clear();
    }
    GetPlayerProfile().hintFlags = 1;
    CCoolChain* chain = NewChain(10);
    EXPECT_EQ(Pending(chain).size(), 5u);
}

// The bonuses are dealt without repeats until all eight kinds are out. The codes are powers of two
// and are sorted first, because which ball gets which one is random. With nine carriers there are
// nine codes but still eight different ones.
TEST_F(ChainGenerate, EightCarriersHoldEightBonusesThenOneRepeats) {
    params.BONUS_AVERAGE = 8.0f;
    UseLevel();
    GetPlayerProfile().hintFlags = 1;
    std::vector<int> codes = Pending(NewChain(8));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128}));
    scene.Clear();
    params.BONUS_AVERAGE = 9.0f;
    UseLevel();
    codes = Pending(NewChain(9));
    ASSERT_EQ(codes.size(), 9u);
    EXPECT_EQ(std::set<int>(codes.begin(), codes.end()).size(), 8u);
}

// Overrides in force when a run is spawned replace the drawn bonus of each of its carriers, and
// the chosen colour shows once the carrier bursts. The carriers already in the chain keep what
// they had.
TEST_F(ChainGenerate, ForcedBonusesAndTheirColour) {
    params.BONUS_AVERAGE = 4.0f;
    UseLevel();
    GetPlayerProfile().hintFlags = 1;
    CCoolChain* chain = NewChain(6);
    // Set after the chain is made, since making one reads the file and would undo this. The
    // profile's copies are set by hand as well, because no file fills them here.
    ChainBonusOverrides() = BonusOverrides{1, PendingBonus::RECOLOR, 0};
    GetPlayerProfile().bonusOverride = 1;
    GetPlayerProfile().overrideColour = 3;
    chain->SpawnRun();
    const std::vector<int> codes = Pending(chain);
    ASSERT_EQ(codes.size(), 8u);  // four of the old run, four of the new
    int painted = 0;
    for (CBall* b = chain->rear; b; b = b->next) {
        if (b->pendingBonus != PendingBonus::RECOLOR) continue;
        // The burst turns the carrier into its bonus ball where it stands. The loop goes on
        // through next afterwards, so the ball must keep its links.
        b->Burst(BurstMatch);
        EXPECT_EQ(b->kind, BallKind::RECOLOR);
        EXPECT_EQ(b->paintColour, 3);
        ++painted;
        if (painted == 4) break;  // the new run's carriers
    }
    EXPECT_EQ(painted, 4);
}

// SpawnRun joins the new balls on at the rear end: the lead stays the same and the old rear moves
// from index 0 to 4. It remains the start of its own segment, since there is a gap between the two
// parts.
TEST_F(ChainGenerate, ANewRunLiesBehindTheOldChain) {
    CCoolChain* chain = MakeChain({{"RGB", 300.0f}});
    Frame();
    CBall* oldRear = chain->rear;
    CBall* oldLead = chain->lead;
    // A stop is left running so that the check below can tell that the spawn ended it.
    chain->StartStop(5.0f);
    // ballCount sets the size of the next run, so three balls become seven.
    chain->ballCount = 4;
    chain->SpawnRun();
    EXPECT_EQ(chain->BallCount(), 7);
    EXPECT_EQ(chain->lead, oldLead);
    EXPECT_EQ(BallAt(chain, 4), oldRear);
    EXPECT_TRUE(oldRear->segmentStart);
    EXPECT_TRUE(oldRear->driven);  // both parts follow the path until they meet
    EXPECT_TRUE(chain->rear->driven);
    EXPECT_FALSE(chain->stopTimer.active);
    ExpectLinks(chain, "spawned");
    Frame();
    ExpectInvariants(chain, "spawned");
}

// A count of 0 leaves both ends null on a new chain and makes no sound. On a chain that has balls
// it must leave them and their links as they were.
TEST_F(ChainGenerate, AnEmptyRunAddsNothing) {
    CCoolChain* chain = NewChain(0);
    EXPECT_EQ(chain->rear, nullptr);
    EXPECT_EQ(chain->lead, nullptr);
    EXPECT_TRUE(PlayedSounds().empty());
    CCoolChain* other = MakeChain({{"RG", 300.0f}}, 1);
    other->ballCount = 0;
    other->SpawnRun();
    EXPECT_EQ(Describe(other), "RG");
    ExpectLinks(other, "nothing spawned");
}

// On a special level the string decides the length, so the 20 asked for is ignored and the first
// run has three balls. A string counts as used even when it is empty, so the third call moves
// runsUsed to 3 without adding a ball, and the fourth changes nothing.
TEST_F(ChainGenerate, SpecialLevelsPlayTheirStringsInOrder) {
    UseLevel(static_cast<int>(LevelKind::Combo), false, {"012", "0a9", ""});
    CCoolChain* chain = NewChain(20);
    EXPECT_EQ(chain->runCount, 3);
    EXPECT_EQ(chain->runsUsed, 1);
    EXPECT_EQ(Describe(chain), "RGB");
    for (const CBall* b = chain->rear; b; b = b->next) EXPECT_TRUE(b->scripted);
    EXPECT_TRUE(Pending(chain).empty());  // no carriers on special levels
    chain->SpawnRun();
    EXPECT_EQ(chain->runsUsed, 2);
    ASSERT_EQ(chain->BallCount(), 6);
    // The newest run lies at the rear, so index 1 is the second character of "0a9". The one ball
    // made before it has colour 0, which leaves 0 as the only paint colour to choose.
    EXPECT_EQ(BallAt(chain, 1)->kind, BallKind::FIREBALL);
    EXPECT_EQ(BallAt(chain, 1)->paintColour, 0);  // from the run's own balls so far
    EXPECT_EQ(BallAt(chain, 2)->kind, 0x200u);
    chain->SpawnRun();  // the empty third string
    EXPECT_EQ(chain->runsUsed, 3);
    EXPECT_EQ(chain->BallCount(), 6);
    chain->SpawnRun();  // asked for beyond the last string: nothing
    EXPECT_EQ(chain->runsUsed, 3);
    EXPECT_EQ(chain->BallCount(), 6);
    ExpectLinks(chain, "strings");
    // A special level without strings makes no run at all.
    UseLevel(static_cast<int>(LevelKind::Destroy));
    CCoolChain* none = NewChain(20, 1);
    EXPECT_EQ(none->runCount, 0);
    EXPECT_EQ(none->rear, nullptr);
}

// The state is set to 6 first so that the return to 0 can be seen: a new run starts the boss cycle
// from the beginning. The front ball of the boss chain is turned into its head.
TEST_F(ChainGenerate, ABossChainsLeadIsItsHead) {
    UseLevel(static_cast<int>(LevelKind::Snake), true, {"0123", "45"});
    CCoolChain* chain = NewChain(4);
    chain->bossState = 6;
    chain->SpawnRun();
    EXPECT_TRUE(chain->isBossChain);
    EXPECT_EQ(chain->lead->kind, BallKind::BossHead);
    EXPECT_EQ(chain->bossState, 0);
    EXPECT_TRUE(PlayedSounds().empty());  // a boss does not roll in with a sound
}

// Saves a chain of two segments, restores it at another index and saves it again. Bonus, paint
// colour and the recoloured mark are set on different balls, so that a field lost on the way shows
// up in the comparison.
TEST_F(ChainGenerate, SaveRestoreSaveGivesTheSameBalls) {
    CCoolChain* chain = MakeChain({{"RGBY", 100.0f}, {"$PC", 400.0f}});
    Frame();
    BallAt(chain, 1)->pendingBonus = PendingBonus::BACK;
    BallAt(chain, 2)->paintColour = 5;
    BallAt(chain, 3)->recoloured = true;
    std::vector<SavedBall> first;
    chain->Save(first);
    ASSERT_EQ(first.size(), 7u);
    std::vector<SavedBall> again = {SavedBall{}, SavedBall{}};
    chain->Save(again);  // saving twice replaces, never doubles
    EXPECT_EQ(again, first);
    EXPECT_EQ(first[4].segmentStart, 1);
    EXPECT_EQ(first[4].distance, 400.0f);

    GetPlayerProfile().savedChains[1] = first;
    CCoolChain* restored = scene.CreateChain<CCoolChain>(1, &path, 1, 10, 55.0f, -320.0f, 1);
    EXPECT_TRUE(GetPlayerProfile().savedChains[1].empty());  // the saved chain is used up
    EXPECT_EQ(Describe(restored), "RGBY|$PC");
    // A restored chain starts at rest, unlike a new run, which takes the speed of 55 passed in.
    // The rear must be driven all the same, or nothing would move the chain.
    EXPECT_EQ(restored->rear->speed, 0.0f);
    EXPECT_TRUE(restored->rear->driven);
    // The restored chain gets one frame before it is saved, as the first chain did, so the two
    // saves are taken at the same point.
    Frame();
    std::vector<SavedBall> second;
    restored->Save(second);
    EXPECT_EQ(second, first);
}

// Some things are dropped in Save and others only in the profile record. Save stores a frozen ball
// as its plain colour and a gold one as Colour1; the record then leaves out the recoloured and
// scripted marks, which come back as 0.
TEST_F(ChainGenerate, SavedKindsAndWhatTheStorageKeeps) {
    CCoolChain* chain = MakeChain({{"RGB", 100.0f}});
    Frame();
    BallAt(chain, 0)->kind |= BallKind::Frozen;
    BallAt(chain, 1)->kind = BallKind::Gold;
    BallAt(chain, 2)->recoloured = true;
    BallAt(chain, 2)->scripted = true;
    // A reference into the profile, so what Save writes is what EncodeProfileRecord stores further
    // down.
    std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[0];
    chain->Save(saved);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].kind, BallKind::Colour1);  // thawed
    EXPECT_EQ(saved[1].kind, BallKind::Colour1);  // the gold ball as what it turns into
    // Through the profile storage: recoloured and scripted are not stored.
    const std::vector<uint8_t> bytes = EncodeProfileRecord(GetPlayerProfile());
    CPlayerProfile read;
    DecodeProfileRecord(read, bytes.data(), bytes.size());
    ASSERT_EQ(read.savedChains[0].size(), 3u);
    EXPECT_EQ(read.savedChains[0][2].recoloured, 0);
    EXPECT_EQ(read.savedChains[0][2].scripted, 0);
    EXPECT_EQ(read.savedChains[0][2].kind, BallKind::Colour3);
}

// A chain with nothing but $ balls left counts as cleared. The list starts with one entry to show
// that Save empties it and does not just add nothing.
TEST_F(ChainGenerate, AClearedChainSavesNothing) {
    CCoolChain* chain = MakeChain({{"$$", 100.0f}});
    Frame();
    std::vector<SavedBall> out = {SavedBall{}};
    chain->Save(out);
    EXPECT_TRUE(out.empty());
}

// The number of strings used has to travel with the saved balls, or a restored level would play
// its first string again. It is kept in the rear ball's segmentStart, which is 1 for a start that
// has used no string.
TEST_F(ChainGenerate, ARestoredSpecialLevelGoesOnWithItsNextString) {
    UseLevel(static_cast<int>(LevelKind::Combo), false, {"01", "23", "45"});
    CCoolChain* chain = NewChain(2);
    chain->SpawnRun();
    EXPECT_EQ(chain->runsUsed, 2);
    std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[0];
    chain->Save(saved);
    EXPECT_EQ(saved.front().segmentStart, 3);  // a segment start that used two strings
    scene.Clear();
    // The stored words survive the profile storage.
    const std::vector<uint8_t> bytes = EncodeProfileRecord(GetPlayerProfile());
    DecodeProfileRecord(GetPlayerProfile(), bytes.data(), bytes.size());
    CCoolChain* restored = scene.CreateChain<CCoolChain>(0, &path, 0, 2, 55.0f, -64.0f, 0);
    EXPECT_EQ(restored->runsUsed, 2);
    EXPECT_TRUE(restored->rear->segmentStart);
    restored->SpawnRun();
    // The third string, "45", reads as PC and lies at the rear as the newest run. Had the count
    // been lost, RG would stand here.
    EXPECT_EQ(Describe(restored).substr(0, 2), "PC");  // the third string, not the first
}

// Paint colours from storage are brought into 0 to 6 when the chain is restored: -1 becomes 0 and
// 9 becomes 6.
TEST_F(ChainGenerate, RestoredPaintColoursStayInRange) {
    std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[0];
    saved = {SavedBall{BallKind::DESTROY, 0, 100.0f, 1, -1, 0, 0},
             SavedBall{BallKind::RECOLOR, 0, 132.0f, 0, 9, 0, 0}};
    CCoolChain* chain = scene.CreateChain<CCoolChain>(0, &path, 0, 2, 55.0f, -64.0f, 0);
    EXPECT_EQ(BallAt(chain, 0)->paintColour, 0);
    EXPECT_EQ(BallAt(chain, 1)->paintColour, 6);
}

// Comparisons with NaN are false, so a plain range check could let it through, and infinity would
// put the ball beyond any path. The rear falls back on the start distance of -64 that is passed
// in, and the next ball takes its place 32 further on.
TEST_F(ChainGenerate, ADistanceThatIsNoNumberIsRestoredBehindItsNeighbour) {
    std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[0];
    saved = {SavedBall{BallKind::Colour1, 1, std::nanf(""), 0, 0, 0, 0},
             SavedBall{BallKind::Colour2, 1, INFINITY, 0, 0, 0, 0}};
    CCoolChain* chain = scene.CreateChain<CCoolChain>(0, &path, 0, 2, 55.0f, -64.0f, 0);
    EXPECT_EQ(BallAt(chain, 0)->distance, -64.0f);
    EXPECT_EQ(BallAt(chain, 1)->distance, -32.0f);
    // A few frames are run because a bad distance would spread to the neighbours once the balls
    // move.
    Frames(3);
    ExpectInvariants(chain, "restored");
}

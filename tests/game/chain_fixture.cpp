/*
 * These helpers put balls into a real chain object and read the result back as text, so a test can
 * state a position as "RRG|BB" and check it after some frames. SetUp puts fakes and recorders into
 * process-wide slots (graphics device, texture and sound managers, object makers, level table,
 * player profile), and TearDown puts the old contents back or empties them. MakeChain writes balls
 * into the profile's saved chain and lets the chain object load them, so it needs the level that
 * UseLevel made current. Frame then moves the clock, the smooth values and the scene together, and
 * the Expect functions check what the chain looks like afterwards.
 */
#include "chain_fixture.h"

#include <cmath>

#include "engine/object_type.h"
#include "engine/smooth_value.h"
#include "game/bonus_overrides.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"

std::vector<PopupRecord> g_popups;
std::vector<PickupRecord> g_pickups;

namespace {

// The position in this string is the bit number of the kind: B is at index 2, so its kind is 1 <<
// 2 = 4, and $ at index 7 gives 0x80.
const char kLetters[] = "RGBYPCO$";

class CRecordingPopup : public CScorePopup {
public:
    using CScorePopup::CScorePopup;
    int Init(float px, float py, int value, CDrawedObject*) override {
        g_popups.push_back(PopupRecord{px, py, value});
        state = -1;
        return 1;
    }
};

class CRecordingPickup : public CPickup {
public:
    using CPickup::CPickup;
    void Init(float, float, float vx, float vy, int arg) override {
        // One class stands in for both coins and small crystals, so the record needs the object's
        // type to tell them apart.
        g_pickups.push_back(PickupRecord{type, vx, vy, arg});
        state = -1;
    }
};

// The index here matches the slot in previousMakers_; saving and restoring both walk this array,
// so a newly replaced type needs a larger previousMakers_ and matching loop bounds.
const int kStandInTypes[3] = {TypeHint, TypeCoin, TypeSmallCrystal};

}  // namespace

std::uint32_t KindOf(char letter) {
    // The bound is the eight letters without the terminating null, so a '\0' is unknown as well
    // and gives 0.
    for (int i = 0; i < 8; ++i)
        if (kLetters[i] == letter) return 1u << i;
    return 0;
}

char LetterOf(std::uint32_t kind) {
    // The frozen flag sits on top of a colour bit and is dropped first: 0x402 becomes 2 and reads
    // as G. What remains must be exactly one of the eight bits.
    kind &= ~static_cast<std::uint32_t>(BallKind::Frozen);
    for (int i = 0; i < 8; ++i)
        if (kind == (1u << i)) return kLetters[i];
    return '?';
}

void BuildStraightPath(CBezierPath* p, Vec2 a, Vec2 b, float value) {
    PathSegment s;
    s.P0 = a;
    // Control points at one and two thirds make the cubic run evenly from a to b: for x from 0 to
    // 800 they lie at about 266.7 and 533.3.
    s.P1 = Vec2{a.x + (b.x - a.x) / 3.0f, a.y + (b.y - a.y) / 3.0f};
    s.P2 = Vec2{a.x + 2.0f * (b.x - a.x) / 3.0f, a.y + 2.0f * (b.y - a.y) / 3.0f};
    s.P3 = b;
    s.value = value;
    p->Build({s});
}

void ChainTest::SetUp() {
    previousDevice_ = GetGraphicsDevice();
    SetGraphicsDevice(&device);
    textures = std::make_unique<CTextureManager>(&device, store.Reader());
    SetTextureManager(textures.get());
    GetParticleManager()->SetScene(&scene);
    GetParticleManager()->ClearCache();
    savedProfile_ = GetPlayerProfile();
    ChainBonusOverrides() = BonusOverrides{};

    auto fake = std::make_unique<CFakeAudio>();
    // The sound manager takes ownership of the fake on the next line, so this raw pointer is good
    // for as long as that manager lives.
    audio = fake.get();
    sounds = std::make_unique<CSoundManager>(std::move(fake));
    // Static, so the lambda below can read the names without a capture and after SetUp has
    // returned.
    static const char* const kNames[] = {
        "BALL_EXPLODE1", "BALL_EXPLODE2", "BALL_EXPLODE3", "BALL_EXPLODE4", "BALL_EXPLODE5",
        "COMBO",         "VIKAT",         "LAVA",          "RECOLOR",       "GOLD",
        "GOLD_CRASH",    "BOSS_SHAR",     "BOSS_SHOT_1",   "BOSS_SHOT_4",   "FREEZE_CRASH",
        "MONETA",        "MONETA_ENTER",  "CRYSTAL",       "CRYSTAL_ENTER", "STOPBALLUPG0",
        "FREEZEBALL0"};
    SoundFileSource files;
    files.readText = [](const std::string&) {
        std::string list = "{SOUNDS}";
        for (const char* n : kNames) list += std::string(" ") + n + " " + n + ".wav 0 0 0 90";
        return list;
    };
    // A name without a backslash passes whole, because npos + 1 wraps round to 0.
    files.readBytes = [](const std::string& name, std::vector<uint8_t>* bytes) {
        // Each sound's bytes are its name, so a channel tells which sound it plays.
        std::string n = name.substr(name.find('\\') + 1);
        // Cuts the four characters of ".wav", so "COMBO.wav" yields the bytes "COMBO".
        n = n.substr(0, n.size() - 4);
        bytes->assign(n.begin(), n.end());
        return true;
    };
    sounds->SetFileSource(files);
    sounds->Init(nullptr);
    // The list loads in steps; a negative result ends it, so the sounds are ready before a test
    // starts.
    while (sounds->LoadSoundList() >= 0) {}
    SetSoundManager(sounds.get());

    g_popups.clear();
    g_pickups.clear();
    // The old makers must be read before the registrations below replace them, or TearDown would
    // put the recorders back.
    for (int i = 0; i < 3; ++i) previousMakers_[i] = RegisteredObjectMaker(kStandInTypes[i]);
    ASSERT_TRUE(RegisterObjectClass<CRecordingPopup>(TypeHint));
    ASSERT_TRUE(RegisterObjectClass<CRecordingPickup>(TypeCoin));
    ASSERT_TRUE(RegisterObjectClass<CRecordingPickup>(TypeSmallCrystal));

    BuildStraightPath(&path, Vec2{0.0f, 300.0f}, Vec2{800.0f, 300.0f});
    ResetSmoothValueClock();
    // The smooth values get their first tick at the same time the input carries, and Frame keeps
    // the two in step from there.
    input.time = 10.0f;
    TickSmoothValues(input.time);
    params = DifficultyParams{};
    params.COLOR_BALL = 4;
    params.INC_KOLBA = 100.0f;
    params.SCORE_LEVEL = 1.0f;
    // UseLevel copies params into the level record, so a test that changes params later has to
    // call it again for the change to count.
    UseLevel();
}

void ChainTest::TearDown() {
    // The scene's objects go first, while the sound, texture and device slots still point at live
    // objects; the fixture's own members outlive this function.
    scene.Clear();
    GetParticleManager()->SetScene(nullptr);
    SetSoundManager(nullptr);
    for (int i = 0; i < 3; ++i) (void)RegisterObjectType(kStandInTypes[i], previousMakers_[i]);
    GetLevelTable().levels.erase(kLevel);
    GetLevelTable().bossChains.erase(kLevel);
    GetPlayerProfile() = savedProfile_;
    ChainBonusOverrides() = BonusOverrides{};
    SetTextureManager(nullptr);
    SetGraphicsDevice(previousDevice_);
}

void ChainTest::UseLevel(int kind, bool loopedPath, std::vector<std::string> strings) {
    LevelRecord& record = GetLevelTable().Record(kLevel);
    // The record is stored under kLevel, whose kind is 0, while its own key carries the requested
    // kind; the profile is pointed at the latter.
    record.key = LevelKey{kLevel.world, kLevel.level, kind};
    record.isSnakeLevel = loopedPath;
    for (DifficultyParams& d : record.difficulties) d = params;
    // Drops the strings of an earlier call, so an empty list really means a level without ball
    // codes.
    GetLevelTable().bossChains.erase(kLevel);
    if (!strings.empty()) {
        BossChain chains;
        // The lengths are added up before the strings are moved away: "0123" and "456" give 7.
        for (const std::string& s : strings) chains.totalLength += static_cast<int>(s.size());
        chains.chains = std::move(strings);
        GetLevelTable().bossChains[kLevel] = chains;
    }
    CPlayerProfile& profile = GetPlayerProfile();
    profile.currentLevel = record.key;
    profile.difficulty = 0;
}

CCoolChain* ChainTest::MakeChain(const std::vector<SegmentBalls>& segments, int index,
                                 CBezierPath* onPath) {
    // The slot must already exist in savedChains; nothing here makes the list longer.
    std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[static_cast<size_t>(index)];
    saved.clear();
    for (const SegmentBalls& seg : segments) {
        for (size_t i = 0; i < seg.balls.size(); ++i) {
            SavedBall b;
            b.kind = KindOf(seg.balls[i]);
            // Balls stand 32 units apart from the segment's rear: "GGGRG" at 100 puts them at 100,
            // 132, 164, 196 and 228.
            b.distance = seg.distance + 32.0f * static_cast<float>(i);
            b.segmentStart = i == 0 ? 1 : 0;
            saved.push_back(b);
        }
    }
    // The chain is created after its slot has been filled, since that is where it takes its balls
    // from.
    return scene.CreateChain<CCoolChain>(index, onPath ? onPath : &path, index, 10, 0.0f, -320.0f,
                                         index);
}

void ChainTest::Frame(float dt) {
    // The time moves first, so the smooth values and the scene both see the new time in this pass.
    input.time += dt;
    TickSmoothValues(input.time);
    scene.Update(&input, 0);
}

void ChainTest::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

void ChainTest::Settle(CCoolChain* chain) {
    for (int i = 0; i < 120; ++i) {
        Frame();
        bool sliding = false;
        for (CBall* b = chain->rear; b; b = b->next) sliding |= b->IsSliding() || b->inserting;
        if (!sliding) {
            // One more pass after the first one without a slide, so the caller sees a chain placed
            // entirely at rest.
            Frame();
            return;
        }
    }
    ADD_FAILURE() << "balls still sliding";
}

std::string ChainTest::Describe(const CCoolChain* chain) {
    std::string out;
    for (const CBall* b = chain->rear; b; b = b->next) {
        if (b != chain->rear && b->segmentStart) out += '|';
        char c = LetterOf(b->kind);
        // Lower case exists for letters alone: $ and ? look the same for dead and live balls.
        if (!b->IsAlive()) c = static_cast<char>(std::tolower(c));
        out += c;
    }
    return out;
}

CBall* ChainTest::BallAt(const CCoolChain* chain, int i) {
    // An index past the lead ball, or an empty chain, gives null.
    CBall* b = chain->rear;
    while (b && i-- > 0) b = b->next;
    return b;
}

InsertResult ChainTest::Shoot(CCoolChain* chain, CBall* hit, bool front, std::uint32_t kind,
                              CBall** shotOut) {
    auto* shot = static_cast<CBall*>(scene.CreateObject(kBallLayer, TypeBall, 0));
    // Touching the hit ball at 45 degrees off the path, on the side asked for.
    const Vec2 t = hit->tangent;
    const Vec2 n{-t.y, t.x};
    // With the tangent (1, 0) the shot lies about 22.6 units along and 22.6 beside the hit ball,
    // which is 32 between centres.
    const float along = front ? 0.7071f : -0.7071f;
    shot->Init(hit->x + 32.0f * (along * t.x + 0.7071f * n.x),
               hit->y + 32.0f * (along * t.y + 0.7071f * n.y), kind, nullptr);
    if (shotOut) *shotOut = shot;
    const InsertResult r = chain->Insert(shot, hit);
    // A refused shot belongs to no chain, so it is ended here instead of staying in the scene;
    // shotOut still points to it.
    if (r != InsertResult::Inserted) shot->state = -1;
    return r;
}

void ChainTest::ExpectInvariants(const CCoolChain* chain, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(chain->rear == nullptr, chain->lead == nullptr);
    if (!chain->rear) return;
    EXPECT_EQ(chain->rear->prev, nullptr);
    EXPECT_EQ(chain->lead->next, nullptr);
    EXPECT_TRUE(chain->rear->segmentStart);
    const CBall* before = nullptr;
    for (const CBall* b = chain->rear; b; b = b->next) {
        EXPECT_EQ(b->prev, before);
        EXPECT_EQ(b->chain, chain);
        EXPECT_TRUE(b->IsAlive());
        if (!b->next) {
            EXPECT_EQ(b, chain->lead);
        }
        if (b->next) {
            const CBall* n = b->next;
            const float spacing = n->distance - b->distance;
            // A gap is the free space between two segments: rear ball at 100 and next at 160 give
            // 60 - 32 = 28, stored in the ball behind the gap.
            if (n->segmentStart) {
                EXPECT_NEAR(b->gap, spacing - 32.0f, 1e-3f) << "gap at ball " << b->param;
                if (!b->IsSliding() && !n->IsGold() && !b->IsGold()) {
                    EXPECT_GE(b->gap, -1e-3f) << "segments overlap";
                }
            } else {
                EXPECT_EQ(b->gap, 0.0f);
                // Settled neighbours may stand up to one unit too far apart; during a slide they
                // may overlap but not change order.
                if (!n->IsSliding() && !b->IsSliding()) {
                    EXPECT_GE(spacing, 32.0f - 1e-3f) << "balls overlap";
                    EXPECT_LE(spacing, 33.0f) << "balls drift apart within a segment";
                } else {
                    EXPECT_GE(spacing, -1e-3f);
                }
            }
        }
        before = b;
    }
}

void ChainTest::ExpectLinks(const CCoolChain* chain, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(chain->rear == nullptr, chain->lead == nullptr);
    if (!chain->rear) return;
    EXPECT_TRUE(chain->rear->segmentStart);
    const CBall* before = nullptr;
    for (const CBall* b = chain->rear; b; b = b->next) {
        EXPECT_EQ(b->prev, before);
        EXPECT_EQ(b->chain, chain);
        before = b;
    }
    // The walk has to end on the lead ball, which catches a lead pointer left behind by an
    // insertion or a removal.
    EXPECT_EQ(before, chain->lead);
}

std::vector<std::string> ChainTest::PlayedSounds() const {
    std::vector<std::string> names;
    // Sample numbers start at 1 and 0 means the channel holds none, hence the - 1 below.
    for (const CFakeAudio::Channel& c : audio->channels)
        if (c.sample > 0 && c.sample <= audio->samples.size())
            names.push_back(audio->samples[c.sample - 1]);
    return names;
}

std::vector<std::string> ChainTest::EffectsOnLayer(int layer) const {
    std::vector<std::string> names;
    // The particle manager is shared, so effects of other scenes and those already finished are
    // filtered out.
    for (const CParticleSystem* s : GetParticleManager()->liveSystems)
        if (s->layer == layer && s->scene == &scene && s->state >= 0) names.push_back(s->name);
    return names;
}

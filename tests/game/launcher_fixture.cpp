/*
 * These helpers extend the chain tests' scene with a launcher and a hit target that writes down
 * what it is asked to do instead of doing it. The target turns a call into a line of text and
 * keeps the ball beside it, so a test can compare the whole sequence through Joined.
 * LauncherTest::SetUp runs the base set-up and then swaps in a sound manager with its own list of
 * names. Hold writes the pointer and buttons into the shared input and runs frames, which is how a
 * test drives the launcher made by MakeLauncher.
 */
#include "launcher_fixture.h"

#include <cstdio>

#include "engine/object_type.h"

namespace {

// Formats the name, the ball's param and the arguments, as in "StartStop 9 1.5"; a null ball shows
// as -1. The text is cut at 95 characters.
std::string Line(const char* name, const CBall* hit, const std::string& rest = std::string()) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d%s", name, hit ? hit->param : -1, rest.c_str());
    return buf;
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %g", v);
    return buf;
}

}  // namespace

InsertResult CRecordingHitTarget::Insert(CBall*, CBall* hit) {
    ops.push_back(Line("Insert", hit));
    hits.push_back(hit);
    if (!refusals.empty()) {
        // Queued answers are used up from the front, one per call; the call itself has been
        // recorded by then whatever the answer is.
        const InsertResult r = refusals.front();
        refusals.erase(refusals.begin());
        return r;
    }
    return insertResult;
}
void CRecordingHitTarget::MakeGold(CBall* hit, float s) {
    ops.push_back(Line("MakeGold", hit, Num(s)));
    hits.push_back(hit);
}
void CRecordingHitTarget::ShatterFrozen(CBall* hit) {
    ops.push_back(Line("ShatterFrozen", hit));
    hits.push_back(hit);
}
void CRecordingHitTarget::AddFreezeSource(CBall* hit, int reach, float s) {
    // Integers go through Num as floats: reach 2 and 3.5 seconds on ball 5 read "AddFreezeSource 5
    // 2 3.5".
    ops.push_back(Line("AddFreezeSource", hit, Num(static_cast<float>(reach)) + Num(s)));
    hits.push_back(hit);
}
void CRecordingHitTarget::DestroyColour(CBall* hit, std::uint32_t bit, int level) {
    ops.push_back(
        Line("DestroyColour", hit, Num(static_cast<float>(bit)) + Num(static_cast<float>(level))));
    hits.push_back(hit);
}
void CRecordingHitTarget::PaintAround(CBall* hit, std::uint32_t bit, int reach) {
    ops.push_back(
        Line("PaintAround", hit, Num(static_cast<float>(bit)) + Num(static_cast<float>(reach))));
    hits.push_back(hit);
}
void CRecordingHitTarget::KillBallInPlace(CBall* hit) {
    ops.push_back(Line("KillBallInPlace", hit));
    hits.push_back(hit);
}
void CRecordingHitTarget::BlastAround(CBall* hit, int reach) {
    ops.push_back(Line("BlastAround", hit, Num(static_cast<float>(reach))));
    hits.push_back(hit);
}
void CRecordingHitTarget::KillBall(CBall* hit) {
    ops.push_back(Line("KillBall", hit));
    hits.push_back(hit);
}
void CRecordingHitTarget::StartStop(CBall* hit, float s) {
    ops.push_back(Line("StartStop", hit, Num(s)));
    hits.push_back(hit);
}
void CRecordingHitTarget::StartBack(CBall* hit, float s, float speed) {
    ops.push_back(Line("StartBack", hit, Num(s) + Num(speed)));
    hits.push_back(hit);
}

std::string CRecordingHitTarget::Joined() const {
    std::string out;
    // The separator goes in front of an operation once there is text: "Insert 3; StartStop 9 2".
    for (const std::string& op : ops) out += (out.empty() ? "" : "; ") + op;
    return out;
}

void LauncherTest::SetUp() {
    ChainTest::SetUp();
    // A sound list that also knows what the launcher plays.
    launcherSounds = {"BALL_SHOT",    "MOUSE_SWAP",    "VSMAH",    "BALL_CLICK_01", "FREEZE_CRASH",
                      "FREEZEBALL1",  "LIGHTUPG2",     "DESTUPG1", "PAINTBUPG2",    "FIREBUPG3",
                      "STOPBALLUPG1", "PRICELUPG2",    "BACKUPG3", "RECOLOR_ENTER", "LAVA_ENTER",
                      "GOLD_ENTER",   "BALL_EXPLODE1", "COMBO"};
    auto fake = std::make_unique<CFakeAudio>();
    audio = fake.get();
    // The base fixture's manager is destroyed by the assignment below, so the global pointer is
    // cleared first.
    SetSoundManager(nullptr);
    sounds = std::make_unique<CSoundManager>(std::move(fake));
    SoundFileSource files;
    // The lambda captures its own copy, so later changes to launcherSounds do not reach the sound
    // list.
    const std::vector<std::string> names = launcherSounds;
    files.readText = [names](const std::string&) {
        std::string list = "{SOUNDS}";
        for (const std::string& n : names) list += " " + n + " " + n + ".wav 0 0 0 90";
        return list;
    };
    files.readBytes = [](const std::string& name, std::vector<uint8_t>* bytes) {
        std::string n = name.substr(name.find('\\') + 1);
        n = n.substr(0, n.size() - 4);
        bytes->assign(n.begin(), n.end());
        return true;
    };
    sounds->SetFileSource(files);
    sounds->Init(nullptr);
    while (sounds->LoadSoundList() >= 0) {}
    SetSoundManager(sounds.get());
    input.mouseX = 400;
    input.mouseY = 300;
}

void LauncherTest::TearDown() {
    // The base version is enough: it unregisters whichever sound manager is current, and the new
    // one dies with the fixture.
    ChainTest::TearDown();
}

CTraveler* LauncherTest::MakeLauncher() {
    // The cast gives null when the factory makes nothing or another type, and the caller then gets
    // null.
    auto* t = dynamic_cast<CTraveler*>(scene.CreateObject(kTravelerLayer, TypeTraveler, 0));
    if (!t) return nullptr;
    t->Setup();
    // The input must know the launcher before the pass below.
    input.launcher = t;
    Frame();
    return t;
}

CBall* LauncherTest::StandingBall(float px, float py, std::uint32_t kind, int onLayer) {
    auto* b = static_cast<CBall*>(scene.CreateObject(onLayer, TypeBall, 0));
    b->Init(px, py, kind, nullptr);
    b->ApplyKindLook();
    b->hittable = true;
    b->visible = 1;
    // The counter runs on across tests in the process, so recorded lines tell balls apart; compare
    // with the ball's param, not a fixed number.
    static int serial = 100;
    b->param = ++serial;
    return b;
}

void LauncherTest::Hold(int n, int px, int py, int left, int right) {
    // The input keeps these values after the call, so a button stays down until a later call
    // releases it.
    input.mouseX = px;
    input.mouseY = py;
    input.leftDown = left;
    input.rightClick = right;
    Frames(n);
}

/*
 * Runs a level mode frame by frame on a scene, device and sound manager of the fixture's own.
 * SetUp replaces the global device, managers and player profile, and TearDown detaches or restores
 * them and removes the test levels from the shared level table. A test adjusts params, calls
 * UseLevel, which copies them into a level record and makes it current, and then EnterAndPlay.
 * From there Frame moves the clock and the mode, while queued messages reach the mode through a
 * poster object in the scene. What was heard is read back from the channels of the fake audio
 * backend.
 */
#include "level_fixture.h"

#include <algorithm>
#include <sstream>

#include "engine/keyword_reader.h"
#include "engine/smooth_value.h"
#include "particles/particle_manager.h"
#include "player/profile_manager.h"
#include "support/headless.h"

const std::vector<std::string> kLevelSounds = {
    "LEVEL1",     "LEVEL2",    "DIALOG",       "VIKAT",       "LEVEL_START",   "LEVEL_START_BONUS",
    "LEVEL_END",  "LIFELOST",  "GAME_OVER",    "WARNING",     "WARNING_HEART", "KOLBA_FULL",
    "BOSS_POPAL", "BOSS_SHAR", "DIALOG_INTRO", "DIALOG_EXTRO"};

ObjectMessage* CPoster::Update(FrameInput* in) {
    CGameObject::Update(in);
    // The same message object is returned each frame, so the flag is lowered first; otherwise the
    // last message would be posted again once the queue is empty. Three queued messages take three
    // updates.
    message.posted = 0;
    if (!queue.empty()) {
        // Copied, because pop_front destroys the element. The sender is not passed on.
        const ObjectMessage next = queue.front();
        queue.pop_front();
        message.posted = 1;
        message.enabled = 1;
        message.messageClass = next.messageClass;
        message.value = next.value;
        message.code = next.code;
        message.senderParam = next.senderParam;
    }
    return &message;
}

std::vector<KeywordNode> StraightShapes(const std::vector<ShapeLine>& lines) {
    // Export space: screen x - 400, and 300 - screen y as z.
    std::ostringstream text;
    // Each line becomes a shape block of its own. A path from (0, 300) to (800, 300) is written as
    // knots at x -400 and 400, both with z 0.
    int n = 0;
    for (const ShapeLine& l : lines) {
        text << "*SHAPEOBJECT {\n*NODE_NAME \"Path" << ++n << "\"\n*SHAPE_LINECOUNT 1\n"
             << "*SHAPE_LINE 0 {\n*SHAPE_VERTEXCOUNT 2\n"
             << "*SHAPE_VERTEX_KNOT 0 " << l.x0 - 400.0f << " 0 " << 300.0f - l.y0 << "\n"
             << "*SHAPE_VERTEX_KNOT 1 " << l.x1 - 400.0f << " 0 " << 300.0f - l.y1 << "\n"
             << "}\n}\n";
    }
    CKeywordReader reader(KeywordSource::Text, text.str());
    return ReadLevelShapes(reader);
}

void LevelModeTest::UseSounds(const std::vector<std::string>& names) {
    // The global pointer is cleared before the assignment to sounds destroys the manager it may
    // point to.
    SetSoundManager(nullptr);
    auto fake = std::make_unique<CFakeAudio>();
    // The sound manager takes ownership of the backend, so this plain pointer is good only as long
    // as sounds holds that manager. A second call starts with a fresh backend and forgets what was
    // played.
    audio = fake.get();
    sounds = std::make_unique<CSoundManager>(std::move(fake));
    SoundFileSource files;
    // The names are captured by value, so the reader does not depend on the caller's list.
    files.readText = [names](const std::string&) {
        std::string list = "{SOUNDS}";
        for (const std::string& n : names) list += " " + n + " " + n + ".wav 0 0 0 90";
        return list;
    };
    files.readBytes = [](const std::string& name, std::vector<uint8_t>* bytes) {
        // Each sound's bytes are its name, so a channel tells which sound it plays.
        std::string n = name.substr(name.find('\\') + 1);
        // Cuts off the four characters of ".wav": a path ending in "\LEVEL1.wav" leaves "LEVEL1".
        // A name without a backslash is kept from its start, since npos + 1 wraps to 0.
        n = n.substr(0, n.size() - 4);
        bytes->assign(n.begin(), n.end());
        return true;
    };
    sounds->SetFileSource(files);
    sounds->Init(nullptr);
    // Loading goes in steps, and a negative result ends it.
    while (sounds->LoadSoundList() >= 0) {}
    SetSoundManager(sounds.get());
}

void LevelModeTest::SetUp() {
    UseTemporaryUserFolder();
    previousDevice_ = GetGraphicsDevice();
    SetGraphicsDevice(&device);
    textures = std::make_unique<CTextureManager>(&device, store.Reader());
    SetTextureManager(textures.get());
    GetParticleManager()->SetScene(&scene);
    // Cached effects hold pictures of the texture manager they were read with.
    GetParticleManager()->ClearCache();
    // The profile and the start level are global, so their values are kept here for TearDown to
    // put back.
    savedProfile_ = GetPlayerProfile();
    savedStart_ = GetLevelTable().startLevel;
    GetPlayerProfile() = CPlayerProfile{};
    // The first-time hints are tested on their own; elsewhere they would interrupt the play.
    GetPlayerProfile().hintFlags = 0xFFFFFFFFu;
    UseSounds(kLevelSounds);

    // The smoothing clock and the input both start at 10 s, so the first Frame advances them by
    // its dt and not by a jump from zero.
    ResetSmoothValueClock();
    input = FrameInput{};
    input.time = 10.0f;
    // The input points at the fixture's array, so Press and Release take effect without copying.
    input.keys = keys;
    TickSmoothValues(input.time);
    params = DifficultyParams{};
    params.COUNT_BALL = 10;
    params.COLOR_BALL = 4;
    params.BEGIN_SPEED = 100.0f;
    params.NORMAL_SPEED = 40.0f;
    params.END_SPEED = 40.0f;
    params.INC_KOLBA = 100.0f;
    params.SCORE_LEVEL = 1.0f;
    mode = std::make_unique<CLevelMode>(&scene, &device);
}

void LevelModeTest::TearDown() {
    if (mode) {
        // The mode is left while the scene and the managers still exist; only then is the scene
        // cleared and the mode destroyed.
        mode->nextMode = ModeMap;
        mode->Leave();
    }
    scene.Clear();
    mode.reset();
    GetParticleManager()->SetScene(nullptr);
    GetParticleManager()->ClearCache();
    SetSoundManager(nullptr);
    // The table is shared by the whole process, so only entries of the test world are erased. The
    // loops continue from the iterator erase returns, because the erased one is no longer valid.
    CLevelTable& table = GetLevelTable();
    for (auto it = table.levels.begin(); it != table.levels.end();)
        it = it->first.world == kWorld ? table.levels.erase(it) : std::next(it);
    for (auto it = table.bossChains.begin(); it != table.bossChains.end();)
        it = it->first.world == kWorld ? table.bossChains.erase(it) : std::next(it);
    table.levelList.erase(std::remove_if(table.levelList.begin(), table.levelList.end(),
                                         [](const LevelKey& k) { return k.world == kWorld; }),
                          table.levelList.end());
    table.startLevel = savedStart_;
    GetPlayerProfile() = savedProfile_;
    SetTextureManager(nullptr);
    SetGraphicsDevice(previousDevice_);
}

LevelRecord& LevelModeTest::UseLevel(int level, int kind, const std::vector<ShapeLine>& lines,
                                     int sceneNumber, std::vector<std::string> strings) {
    const LevelKey key{kWorld, level, kind};
    CLevelTable& table = GetLevelTable();
    LevelRecord& record = table.Record(key);
    record.key = key;
    record.isSnakeLevel = kind == static_cast<int>(LevelKind::Snake);
    record.scene = sceneNumber;
    record.backgroundImage.clear();
    record.shapes = StraightShapes(lines);
    // The values are copied, so a later change to params does not reach this record until UseLevel
    // is called again.
    for (DifficultyParams& d : record.difficulties) d = params;
    // A level number used before may have left strings behind; without this a call with no strings
    // would inherit them.
    table.bossChains.erase(key);
    if (!strings.empty()) {
        BossChain chains;
        // Adds up the lengths before the strings are moved away: "AAB" and "BC" give 5.
        for (const std::string& s : strings) chains.totalLength += static_cast<int>(s.size());
        chains.chains = std::move(strings);
        table.bossChains[key] = chains;
    }
    if (std::find(table.levelList.begin(), table.levelList.end(), key) == table.levelList.end())
        table.levelList.push_back(key);
    // A repeated call adds no second key, and sorting puts the test level at its place in the
    // level order.
    std::stable_sort(table.levelList.begin(), table.levelList.end());
    GetPlayerProfile().currentLevel = key;
    return record;
}

void LevelModeTest::Frame(float dt) {
    input.time += dt;
    // The smoothed values move before the mode, so the mode sees them at this frame's time.
    // Clearing the click afterwards makes one Click last for exactly one update.
    TickSmoothValues(input.time);
    mode->Update(&input);
    input.leftClick = 0;
}

void LevelModeTest::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

bool LevelModeTest::RunUntil(int s, int n) {
    // The state is looked at before each frame, so no frame runs if it is already s.
    for (int i = 0; i < n && mode->state != s; ++i) Frame();
    return mode->state == s;
}

void LevelModeTest::MakePoster() {
    // The scene holds the object and the fixture only a weak handle, so a new poster is made once
    // the old one is gone.
    if (!poster) poster = static_cast<CPoster*>(scene.AddObject(new CPoster(&scene), 30, 0, 0));
}

void LevelModeTest::Post(int messageClass, int value, int code, int senderParam) {
    MakePoster();
    ObjectMessage m;
    m.messageClass = messageClass;
    m.value = value;
    m.code = code;
    m.senderParam = senderParam;
    poster->queue.push_back(m);
}

bool LevelModeTest::EnterAndPlay() {
    mode->Enter();
    // Made after Enter, so that the poster joins the scene the mode has already set up.
    MakePoster();
    // The intro's box comes up in the third frame; a click sends it away.
    for (int i = 0; i < 10 && !mode->pauseRequest; ++i) Frame();
    if (!mode->pauseRequest) return false;
    Click();
    Frame();
    // The default limit of 600 frames is 10 seconds of level time at 1/60 s a frame.
    return RunUntil(LevelState::Playing);
}

std::vector<std::string> LevelModeTest::PlayedSounds() const {
    std::vector<std::string> out;
    // Sample numbers start at 1, so sample 3 is samples[2]. Channels with 0 or a number past the
    // end are left out.
    for (const CFakeAudio::Channel& c : audio->channels)
        if (c.sample >= 1 && c.sample <= audio->samples.size())
            out.push_back(audio->samples[c.sample - 1]);
    return out;
}

// Counts channels whether they still sound or not; SoundPlaying is the one that asks for a channel
// started and neither stopped nor paused.
int LevelModeTest::CountPlayed(const std::string& name) const {
    const std::vector<std::string> all = PlayedSounds();
    return static_cast<int>(std::count(all.begin(), all.end(), name));
}

bool LevelModeTest::SoundPlaying(const std::string& name) const {
    for (const CFakeAudio::Channel& c : audio->channels)
        if (c.sample >= 1 && c.sample <= audio->samples.size() &&
            audio->samples[c.sample - 1] == name && c.started && !c.stopped && !c.paused)
            return true;
    return false;
}

// The level mode: entering, leaving and building the level, and its chains.
#include "modes/level_mode.h"

#include <cmath>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "game/cool_chain.h"
#include "game/down_menu.h"
#include "game/scale.h"
#include "game/traveler.h"
#include "level/bezier_path.h"
#include "level/level_elements.h"
#include "level/level_table.h"
#include "level/scenery.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "player/profile_manager.h"
#include "widgets/base_menu_big.h"

namespace {

/// Layers of the level scene.
constexpr int kBackgroundLayer = 3;
constexpr int kWarningLayer = 9;
constexpr int kMaskLayer = 10;
constexpr int kShadowLayer = 15;
constexpr int kFadeLayer = 16;
/// The warning effects stand this far before the end of their path.
constexpr float kWarningOffset = 48.0f;

// The dot goes with the extension: "a.b.jpg" with "_shadow" becomes "a.b_shadow".
std::string ReplaceExtension(const std::string& name, const std::string& suffix) {
    const std::size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + suffix;
}

}  // namespace

std::string ShadowPictureName(const std::string& background) {
    if (background.empty()) return std::string();
    return ReplaceExtension(background, "_shadow");
}

std::string InGameHelpPicture(int page) {
    return "Graphics\\menu_ingame_help_" + std::to_string(page + 1);
}

CLevelMode::CLevelMode(CScene* owner, CGraphicsDevice* dev) : CDialogMode(owner, dev) {
    dim.speed = 0.02f;       // 1 per second
    endTimer.speed = 0.01f;  // 0.5 per second
    runDelay.speed = 0.01f;
    introStep = 1;
}

CLevelMode::~CLevelMode() = default;

// An index outside the built paths gives null. The path stays owned by the mode, and the pointer
// is good until paths is cleared.
CBezierPath* CLevelMode::Path(int i) const {
    if (i < 0 || i >= PathCount()) return nullptr;
    return paths[static_cast<std::size_t>(i)].get();
}

int CLevelMode::Kind() const {
    return levelRecord ? levelRecord->key.kind : 0;
}

bool CLevelMode::IsSnakeLevel() const {
    return levelRecord && levelRecord->isSnakeLevel;
}

void CLevelMode::BuildPaths() {
    paths.clear();
    if (!levelRecord) return;
    // The map loads the shapes of the level it starts; a level reached another way (a test, a
    // record whose shapes were never read) reads them here.
    if (levelRecord->shapes.empty()) GetLevelTable().LoadLevelShapes(levelRecord->key);
    // Leave empties pathSegments, so every entry has to convert the shapes again before the loop
    // reads them.
    levelRecord->ConvertShapes();
    for (const std::vector<PathSegment>& line : levelRecord->pathSegments) {
        // Further lines are ignored. This keeps a path index within chainTimers and
        // endPathSystems, which have kMaxLevelPaths slots.
        if (PathCount() >= kMaxLevelPaths) break;
        auto path = std::make_unique<CBezierPath>();
        path->Build(line);
        paths.push_back(std::move(path));
    }
}

void CLevelMode::BuildScenery() {
    // With no record the name is empty and the pictures and level elements are skipped, but the
    // fade overlay below is still made.
    const std::string& background = levelRecord ? levelRecord->backgroundImage : std::string();
    if (!background.empty()) {
        if (auto* big = dynamic_cast<CBackGroundBig*>(
                scene->CreateObject(kBackgroundLayer, TypeBackGroundBig, 0)))
            big->SetImage(background);
        if (auto* mask = dynamic_cast<CBackGroundMask*>(
                scene->CreateObject(kMaskLayer, TypeBackGroundMask, 0)))
            mask->SetImage(background);
        if (auto* shadow = dynamic_cast<CCommonShadow*>(
                scene->CreateObject(kShadowLayer, TypeCommonShadow, 0)))
            shadow->SetImage(ShadowPictureName(background));
        LoadLevelElements(LevelElementFileName(background));
    }
    fadeOverlay = dynamic_cast<CBackGround*>(scene->CreateObject(kFadeLayer, TypeBackGround, 0));
    if (CBackGround* fade = fadeOverlay.Get()) {
        fade->Create(std::string(), 800.0f, 600.0f, 0);
        fade->SetPosition(400.0f, 300.0f);
        fade->SetColor(0);
    }
}

// Places three effects near the end of each path, not yet emitting. It reads the built paths, so
// BuildPaths has to come first.
void CLevelMode::CreateWarningEffects() {
    // All handles are emptied first, so a slot without a path or with an effect that could not be
    // made stays empty.
    for (auto& row : endPathSystems)
        for (auto& e : row) e.Reset();
    for (int i = 0; i < PathCount(); ++i) {
        const CBezierPath* path = Path(i);
        // A path 1000 long gets its effects at 952.
        const float at = path->TotalLength() - kWarningOffset;
        const Vec2 p = path->PointAt(at);
        const Vec2 t = path->TangentAt(at);
        for (int k = 0; k < 3; ++k) {
            CParticleSystem* e = GetParticleManager()->CreateParticleSystem(
                "Particles\\EndPath" + std::to_string(k + 1) + ".prs", kWarningLayer, p.x, p.y);
            if (!e) continue;
            e->StopEmitting();
            e->SetPosition(p.x, p.y);
            e->SetOrigin(p.x, p.y);
            // With x as the first argument, atan2 measures from the y axis, and a quarter turn is
            // added. A tangent of (0, 1) gives pi/2 and one of (1, 0) gives pi.
            e->angle = std::atan2(t.x, t.y) + 3.14159265f / 2.0f;
            endPathSystems[i][k] = e;
        }
    }
}

// Resets what an earlier visit left and builds the scene. The order matters: the record is needed
// by the music, paths and scenery, and the paths by the warning effects.
int CLevelMode::Enter() {
    levelWon = 0;
    warningSound.Reset();
    warningActive = 0;
    // Value and target are equal, so the timer has no distance to run until another target is set.
    endTimer.value = endTimer.target = 2.0f;
    endTimer.Start();
    runDelay.value = runDelay.target = 0.5f;
    runDelay.Start();

    // A copy by value, taken before newGame is cleared below, so the snapshot keeps the flag as it
    // was on entry.
    profileSnapshot = GetPlayerProfile();
    levelRecord = &GetCurrentLevel();

    CDialogMode::Enter();

    if (soundManager) {
        // This local hides the member scene inside the block. Even numbers play LEVEL1 and odd
        // ones LEVEL2: 4 % 2 + 1 is 1, 3 % 2 + 1 is 2.
        const int scene = levelRecord->scene;
        modeMusic = soundManager->PlayLoop("LEVEL" + std::to_string(scene % 2 + 1), 1);
    }
    dim.value = dim.target = 0.0f;

    BuildPaths();
    state = LevelState::Intro;
    BuildScenery();

    profile = &GetPlayerProfile();
    profile->newGame = 0;

    bar = dynamic_cast<CDownMenu*>(scene->CreateObject(kDownMenuLayer, TypeDownMenu, 0));
    flask = dynamic_cast<CScale*>(scene->CreateObject(kScaleLayer, TypeScale, kScaleParam));
    if (CScale* f = flask.Get()) f->Init();
    if (CDownMenu* b = bar.Get()) b->Setup(kDownMenuPicture);
    // The dialog states open a window only when its handle is empty, so handles from an earlier
    // visit must not survive into this one.
    escMenuWindow.Reset();
    helpUp = 0;
    pauseBox.Reset();
    statsWall.Reset();
    wallpaperView.Reset();
    shop.Reset();
    helpPicture.Reset();
    finalWindow.Reset();

    traveler = dynamic_cast<CTraveler*>(scene->CreateObject(kTravelerLayer, TypeTraveler, 0));
    if (CTraveler* t = traveler.Get()) t->Setup();

    drainedMask = 0;
    pauseRequest = 0;
    dialogOpen = 0;
    introStep = 1;
    // Is 1 only when both slots are empty; one saved chain is enough to make it 0.
    noSavedChains = profile->savedChains[0].empty() && profile->savedChains[1].empty() ? 1 : 0;
    cheatWon = 0;
    noWallpaper = 0;
    flaskFullLatch = 0;

    CreateWarningEffects();

    runPathIndex = 0;
    runParticle.Reset();
    runActive = 0;
    SetPlainCursor(1);
    return 1;
}

// Settles the level's progress, then saves the profile. The save has to follow the reset or
// StoreChains, or the file would miss their changes.
int CLevelMode::Leave() {
    ClosePauseBox();
    dialogOpen = 0;

    paths.clear();
    if (levelRecord) levelRecord->pathSegments.clear();

    if (!profile) profile = &GetPlayerProfile();
    if (levelWon) profile->ResetLevelProgress();
    // Leaving for any mode but the menu resets the progress. An ordinary level left unwon for the
    // menu gets neither a reset nor stored chains here, so its progress stays as the profile has
    // it.
    if (nextMode != ModeMenu) {
        profile->ResetLevelProgress();
    } else if (IsSnakeLevel() && !levelWon && state != LevelState::GameOver) {
        // A boss level left for the menu resumes with its chains; a won one, or one whose game
        // is over, leaves none.
        StoreChains();
    }

    if (soundManager) {
        modeMusic = soundManager->Stop(modeMusic.Get());
        dialogMusic = soundManager->Stop(dialogMusic.Get());
    }
    GetProfileManager().SaveProfile();
    StopWarning();
    // The launcher goes with the scene; the other modes are not paused.
    if (input) {
        input->launcher = nullptr;
        input->paused = 0;
    }

    CDialogMode::Leave();
    return 1;
}

// Writes each present chain into the profile slot of its index. A slot whose chain is absent keeps
// what it held before.
void CLevelMode::StoreChains() {
    if (!profile) return;
    // Runs over the fixed slot count, not PathCount(): Leave has already cleared paths when it
    // calls this, and the loop would store nothing.
    for (int i = 0; i < kMaxLevelPaths; ++i)
        if (CCoolChain* chain = GetCoolChain(scene, i))
            chain->Save(profile->savedChains[static_cast<std::size_t>(i)]);
}

void CLevelMode::StartChains() {
    if (!levelRecord) return;
    const DifficultyParams& p = levelRecord->GetDifficultyParams();
    for (int i = 0; i < PathCount(); ++i) {
        // The start distance is negative, 32 for each ball, so a longer chain begins further
        // before the path's start: 30 balls give -960.
        scene->CreateChain<CCoolChain>(i, Path(i), i, p.COUNT_BALL, p.BEGIN_SPEED,
                                       -32.0f * static_cast<float>(p.COUNT_BALL), i);
        chainTimers[static_cast<std::size_t>(i)] = 0.0f;
        // Counted per chain, so a level with two paths adds 2.
        if (profile) profile->chainsSent += 1;
    }
}

bool CLevelMode::AllChainsCleared() {
    for (int i = 0; i < PathCount(); ++i) {
        CCoolChain* chain = GetCoolChain(scene, i);
        // An absent chain does not hold the level up; a single uncleared one does.
        if (chain && !chain->IsCleared()) return false;
    }
    return true;
}

int CLevelMode::LauncherBallColor() const {
    const CTraveler* t = traveler.Get();
    // Without a launcher the result is 0, which a caller cannot tell from a launcher that reports
    // index 0.
    return t ? t->ShotColourIndex() : 0;
}

CTraveler* CLevelMode::LauncherObject() const {
    return traveler.Get();
}

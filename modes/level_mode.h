// The level mode (mode 2): plays one level. Enter builds the level scene (backgrounds, paths,
// scenery, the in-level bar and flask, the launcher and the warning effects at the wells),
// Update runs the level's state machine frame by frame (intro, the bonus runs at the start and
// the end, play, pause, the chain at the well, the lost life, game over, the boss's end, the
// windows after a won level and the dialogs), and Leave stores or resets the level's progress.
//
// The work is split by phase: level_mode.cpp (entering, leaving, building the level, the chains),
// level_mode_play.cpp (the frame, the pause box, play, waves, the danger warning and the hints),
// level_mode_dialogs.cpp (the dialogs and the states around them) and level_mode_results.cpp
// (the rewards and the windows after a won level).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/smooth_value.h"
#include "engine/weak_handle.h"
#include "modes/dialog_mode.h"
#include "player/player_profile.h"

class CBezierPath;
class CBackGround;
class CParticleSystem;
class CCoolChain;
class CTraveler;
class CDownMenu;
class CScale;
class CDrawedObject;
struct LevelRecord;

/// The level mode's state word. The dialog states share their numbers with the other modes.
namespace LevelState {
enum : int {
    ExitDialog = 0,
    EscMenu = 1,
    Options = 2,
    Credits = 3,
    Help = 4,
    HelpPlain = 5,
    Story = 6,
    FinalWindow = 7,
    HighScores = 9,
    OptionsAfterCredits = 13,
    UpgradeShop = 14,
    LeaveDialog = 15,
    Intro = 16,
    StartBonusRun = 17,
    Paused = 18,
    Playing = 19,
    EndBonusRun = 20,
    LevelEndFade = 21,
    Statistics = 22,
    WellReached = 23,
    LifeLost = 24,
    BossLevelEnd = 25,
    BossLevelEndMusic = 26,
    BossHit = 27,
    GameOver = 28,
    InGameHelp = 29,
};
}  // namespace LevelState

/// The shadow picture of a level background: everything from the last "." replaced by
/// "_shadow" (a name without a point gets the suffix); empty for an empty name.
std::string ShadowPictureName(const std::string& background);
/// At most this many paths of a level carry chains (the scene has two chain slots).
constexpr int kMaxLevelPaths = 2;

/// The in-game help picture of a page: "Graphics\menu_ingame_help_" + (page + 1).
std::string InGameHelpPicture(int page);

class CLevelMode : public CDialogMode {
public:
    CLevelMode(CScene* scene, CGraphicsDevice* device);
    ~CLevelMode() override;

    int Update(FrameInput* input) override;
    int Enter() override;
    int Leave() override;
    int InGameHelpUp() const override { return helpUp; }

    /// One chain per path (at most two), with the level's parameters at the player's
    /// difficulty; each path's wave timer restarts and the profile counts a chain sent.
    void StartChains();
    /// True when every path's chain is cleared (or absent); true when the level has no path.
    bool AllChainsCleared();

    // --- the frame (level_mode_play.cpp) ---------------------------------------------------
    void UpdatePause();
    void ShowPauseBox();
    void ClosePauseBox();
    /// The frame's game events: the chains at the well, drained chains, boss shots and the
    /// bar's MENU button. Called in Playing and WellReached.
    void HandleMessages(const MessageList& events);
    void UpdateChainWaves();
    void UpdateDanger();
    /// Tests the first-time hints in their order; the last that holds shows its picture.
    void CheckHints();

    // --- results (level_mode_results.cpp) --------------------------------------------------
    void RewardChains();
    void ChainExplosion(float x, float y, int n);
    void BossExplosion(float x, float y, int n, int effects);
    void HandleStatisticsEvents(const MessageList& events);
    void HandleShopEvents(const MessageList& events);
    void HandleFinalEvents(const MessageList& events);
    /// The shop's CONTINUE: the next level of the order and the map, or the story after the
    /// last level (and for a level the order does not hold).
    void ContinueAfterShop();

    /// The paths of the level (at most two), built at Enter and freed at Leave.
    int PathCount() const { return static_cast<int>(paths.size()); }
    CBezierPath* Path(int i) const;
    /// The level's kind (LevelKind as int) of the current record.
    int Kind() const;
    bool IsSnakeLevel() const;

    // --- own fields ------------------------------------------------------------------------
    LevelRecord* levelRecord = nullptr;
    int introStep = 1;
    int helpUp = 0;  ///< 1 while an in-game help picture is up
    int levelEndSoundPlayed = 0;
    CWeakHandle<CBaseMenuBig> helpPicture;  ///< the in-game help picture (CDynamicHelp)
    int helpPage = 0;
    float helpX = 0.0f;
    float helpY = 0.0f;
    std::array<float, kMaxLevelPaths> chainTimers{};  ///< seconds since each path's last wave
    CWeakHandle<CTraveler> traveler;                  ///< the launcher
    CWeakHandle<CBackGround> fadeOverlay;
    CSmoothValue dim;
    CSmoothValue endTimer;
    CSmoothValue runDelay;
    CWeakHandle<CDownMenu> bar;  ///< the in-level bar
    CWeakHandle<CScale> flask;   ///< the progress flask
    CWeakHandle<CDrawedObject> statsWall;
    CWeakHandle<CBaseMenuBig> finalWindow;
    CWeakHandle<CBaseMenuBig> shop;
    CPlayerProfile profileSnapshot;
    CWeakHandle<CParticleSystem> runParticle;
    int runPathIndex = 0;
    float runDistance = 0.0f;
    float coinDistance = 0.0f;
    /// The bonus run along the paths is under way (also when its particle could not be made).
    int runActive = 0;
    CWeakHandle<CParticleSystem> endPathSystems[kMaxLevelPaths][3];
    uint8_t escLatch = 0;
    uint8_t lifeKeyLatch = 0;
    uint8_t spaceLatch = 0;
    uint8_t cheatKeyLatch = 0;
    uint8_t winKeyLatch = 0;
    CWeakHandle<SoundInstance> warningSound;
    /// A danger warning is on (kept apart from the heartbeat, which may be missing).
    int warningActive = 0;
    CWeakHandle<CBaseMenuBig> pauseBox;
    std::wstring pauseLines[3];
    int noSavedChains = 0;
    unsigned drainedMask = 0;
    std::vector<std::unique_ptr<CBezierPath>> paths;
    int flaskFullLatch = 0;
    /// A boss level's wallpaper reward came without a view to show it (a world past the last
    /// wallpaper): the wall's OK leads on.
    int noWallpaper = 0;
    /// The cheat won the level in this frame (no waves then).
    int cheatWon = 0;

private:
    void BuildPaths();
    void BuildScenery();
    void CreateWarningEffects();
    void SetPauseLines(const std::wstring& a, const std::wstring& b, const std::wstring& c);
    void SetIntroLines();
    CParticleSystem* Effect(const std::string& file, int layer, float x, float y);
    /// An effect at the centre of the screen on the layer 12 above the modal base.
    void CentreEffect(const std::string& file);
    void PlaySound(const std::string& name);
    void StopWarning();
    /// Shows help page at (x, y) over the level: the state becomes InGameHelp.
    void ShowInGameHelp(int page, float x, float y);
    /// Every path (of the two used) whose chain has drained, is empty or is gone.
    bool AllPathsDrained() const;
    void PauseMusicForDialog();
    void ResumeMusicAfterDialog();
    void SetPlainCursor(int plain);
    bool KeyDown(int key) const;
    /// Stores every chain in the profile's saved chain of its slot.
    void StoreChains();

    // The states.
    void RunState(const MessageList& events);
    void RunIntro();
    void RunStartBonusRun();
    void RunPlaying(const MessageList& events);
    void RunCheat();
    void RunEndBonusRun();
    void RunLevelEndFade();
    void RunWellReached(const MessageList& events);
    void RunLifeLost();
    void RunGameOver();
    void RunBossHit();
    void RunBossLevelEnd();
    void RunBossLevelEndMusic();
    void RunInGameHelp();
    void RunPaused();
    // Dialogs (level_mode_dialogs.cpp).
    void RunExitDialog(const MessageList& events);
    void RunEscMenu(const MessageList& events);
    void RunOptions(const MessageList& events);
    void RunCredits(const MessageList& events);
    void RunHelp(const MessageList& events, bool withMusic);
    void RunStory(const MessageList& events);
    void RunFinalWindow(const MessageList& events);
    void RunHighScores(const MessageList& events);
    void RunLeaveDialog(const MessageList& events);
    CBaseMenuBig* OpenHelpWindow(int layer);
    CBaseMenuBig* OpenStoryWindow(int layer);
    CBaseMenuBig* OpenHiScoreWindow(int layer);
    /// The colour index of the launcher's loaded ball, and the launcher for the frame input.
    int LauncherBallColor() const;
    CTraveler* LauncherObject() const;
    // Results (level_mode_results.cpp).
    void RunStatistics(const MessageList& events);
    void RunUpgradeShop(const MessageList& events);
    void SetShopButtons(bool enabled);
    CDrawedObject* OpenStatisticsWall();
    void StartWallHiding();
    CGameObject* OpenWallpaperView(int index);
    void ForwardToWallpaperView(const ObjectMessage* event);
    void CloseWallpaperView();
    CBaseMenuBig* OpenShopWindow();
    void ShopClick(ObjectMessage* event);
};

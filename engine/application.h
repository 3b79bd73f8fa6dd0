// The program's one application object: it owns the render device and the scene, holds the
// five modes and the frame input, and runs one frame each time the main loop calls it. The
// frame is where the time rules live: game time runs at 0.75 of real time and every consumer
// works out its own step from FrameInput::time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base_mode.h"
#include "engine/frame_input.h"
#include "platform/render_device.h"

class CScene;
class CWindow;
class CInput;

/// The application's five modes, each at its ModeIndex.
using ModeTable = std::array<std::unique_ptr<CBaseMode>, ModeCount>;

/// Builds the five modes with the scene and the drawing device, in the order splash, menu,
/// map, level, particle editor, and stores each at its ModeIndex.
using ModeFactory = std::function<void(CScene* scene, CGraphicsDevice* device, ModeTable& modes)>;

/// Game time gained by one frame: a real step below 0 or above 1 s counts as 0 (exactly 0
/// and 1 count as they are), and the game runs at 0.75 of real time.
float GameTimeStep(double realSeconds);

class CApplication {
public:
    /// Empty player name, the render device (nothing set up yet) and the scene; paused := 0.
    /// Creates no mode.
    CApplication();
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    /// Start-up: frame input cleared, the last player's full-screen option read, the render
    /// device made on the window (or the given device when one is passed), the random
    /// generator seeded, the modes made, the splash mode entered. 1 on success; 0 when the
    /// device cannot be made or a mode is missing.
    int Init(CWindow* window, CInput* input, const ModeFactory& createModes,
             std::unique_ptr<CGraphicsDevice> device = nullptr);
    /// One frame, in this order: the time step; the previous picture presented; the display
    /// mode applied (the rest waits while the device is lost); the smoothed values; a 20 ms
    /// sleep while paused; keyboard and mouse read; the timer updater; the mode's Update and a
    /// switch it asks for; the click cleared; a new scene begun and drawn. Always 1.
    int Frame();
    /// Applies the wanted display mode and recovers a lost device; 0 when the rest of the
    /// frame must be skipped.
    int ApplyDisplayMode(int fullScreen);
    /// Focus loss (1) or regain (0): paused := value; in the level mode without an in-game help
    /// picture, its pause request too.
    void SetPaused(int value);
    /// The window's close button: the current mode's OnCloseRequest. Returns 1.
    int RequestClose();
    /// Pointer position in logical pixels (the window procedure).
    void SetMousePosition(int x, int y);
    /// Left button press (1) or release (0); a release after a press makes a one-frame click.
    void SetLeftButton(int down);
    /// The left button released outside the window: it is up, and no click comes of it.
    void ReleaseLeftButtonOutside();
    /// Text sent by another program: the particle editor takes it as its file name.
    void ForwardCopyData(const std::string& text);

    /// The window as the sound manager wants it.
    void* WindowHandle() const { return window; }
    CGraphicsDevice* Device() const { return renderDevice ? renderDevice->Device() : nullptr; }
    int IsPaused() const { return paused; }
    double GameTimeSeconds() const { return gameTime_; }

    // Seams. The counter and the sleeper default to the system's; what the frame takes from the
    // player (a layer above the engine) is handed in by the top of the program
    // (ConnectApplication, modes/game_modes.h) and is absent by default.
    /// The high-resolution counter (default: GetPerformanceCounter / GetPerformanceFrequency).
    void SetCounter(std::function<int64_t()> now, int64_t frequency);
    /// What the frame sleeps while paused (default: SleepMilliseconds).
    void SetSleeper(std::function<void(int ms)> sleeper) { sleeper_ = std::move(sleeper); }
    /// The current player's full-screen option, applied every frame (the game: the player
    /// profile's fullScreen). Without it the display mode stays as Init set it.
    void SetFullScreenSource(std::function<int()> source) { fullScreenSource_ = std::move(source); }
    /// Told the mode really in force when a switch to the other one failed (the game: the
    /// player's option is set back to it, so that the options show what the screen does).
    void SetFullScreenRefusedHandler(std::function<void(int applied)> handler) {
        fullScreenRefused_ = std::move(handler);
    }
    /// The start-up read of the last player's option (the game: ReadLastPlayerFullScreen).
    /// Without it the game starts full screen, as without a player.
    void SetStoredFullScreenReader(std::function<int()> reader) {
        storedFullScreenReader_ = std::move(reader);
    }
    /// Called with the frame input once a frame before the mode's Update (the game: the
    /// player profile's UpdateTimers). Without it nothing runs there.
    void SetTimerUpdater(std::function<void(const FrameInput&)> updater) {
        timerUpdater_ = std::move(updater);
    }
    /// Run around a display-mode change: release before it, restore after a successful one
    /// (the particle systems' device buffers; set by whoever builds the modes).
    void SetResetHooks(std::function<void()> release, std::function<void()> restore) {
        releaseHook_ = std::move(release);
        restoreHook_ = std::move(restore);
    }

    // Fields, in the original's order.
    std::wstring playerName;
    CBaseMode* currentMode = nullptr;
    int currentIndex = 0;
    ModeTable modes;
    MouseState mouseState;
    CWindow* window = nullptr;
    CScene* scene = nullptr;
    std::unique_ptr<CRenderDevice> renderDevice;
    FrameInput frameInput;
    std::mutex mouseLock;  ///< guards the mouse fields of frameInput
    int paused = 0;
    int appliedFullScreen = 1;
    int deviceLost = 0;
    int64_t previousCounter = 0;

private:
    int ResetDevice(int fullScreen);

    std::unique_ptr<CScene> ownedScene_;
    double gameTime_ = 0.0;  // game time kept in double, so that FrameInput::time never stalls
    int failedFullScreen_ =
        -1;  // a display mode that could not be set, not retried until asked anew
    std::function<int64_t()> counter_;
    int64_t frequency_ = 1;
    std::function<void(int)> sleeper_;
    std::function<int()> fullScreenSource_;
    std::function<void(int)> fullScreenRefused_;
    std::function<int()> storedFullScreenReader_;
    std::function<void(const FrameInput&)> timerUpdater_;
    std::function<void()> releaseHook_;
    std::function<void()> restoreHook_;
};

/// The one application object, created on first use and never destroyed.
CApplication* GetApplication();

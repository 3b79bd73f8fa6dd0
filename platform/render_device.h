// The render device of the application: it owns the drawing device (platform/graphics_device.h),
// the keyboard state and the buffered mouse events, and is called by the application at fixed
// points of every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/graphics_device.h"
#include "platform/input.h"

class CWindow;

/// The reading of the buffered mouse events; only right is used by the game.
struct MouseState {
    int dx = 0;
    int dy = 0;
    int left = 0;
    int right = 0;
    int moved = 0;
    int buttons = 0;
};

constexpr int kMouseBufferSize = 64;

/// The render device of the application: the drawing device, the display mode and the
/// keyboard and mouse readings.
class CRenderDevice {
public:
    /// Nothing is set up yet.
    CRenderDevice();
    ~CRenderDevice();
    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

    /// Makes the OpenGL device on the window in the given display mode, clears to black and
    /// presents. 0 when no device can be made.
    int Init(CWindow* window, CInput* input, int fullScreen);
    /// Same with a device made elsewhere (tests: the recording device). Takes ownership.
    int Init(std::unique_ptr<CGraphicsDevice> device, CWindow* window, CInput* input,
             int fullScreen);

    /// Switches between window and full screen. 0 only when the device is lost during the
    /// change; a failed change gives -1 (the caller keeps its old mode and tries again).
    int SetDisplayMode(int fullScreen);
    /// Back to the desktop's own display mode (leaves full screen).
    void RestoreDesktopMode();
    /// Start of a frame: resets the device when it asks for it, ends the scene begun by the
    /// previous frame and presents it. Returns 1.
    int EndFrame();
    /// End of a frame: polls the keyboard, begins the scene and clears it black, blue while
    /// Left is held, green while Right is held. 0 when there is no device.
    int BeginFrame();
    /// Focus change: the keyboard reads only while the window is active (in a window).
    void SetActive(int active);
    /// Copies the keyboard's state into the key state. 1 when it was read.
    int PollKeyboard();
    /// Takes up to 64 buffered mouse events. 0 when there is no mouse.
    int FetchMouseData();
    /// Applies the fetched batch, or fetches one when none is waiting (see the .cpp).
    MouseState GetMouseState(const MouseState& previous);

    /// The 256-byte key state in the game's key codes (bit 7 = down).
    uint8_t* KeyState() { return keyState_.data(); }
    CGraphicsDevice* Device() const { return device_.get(); }
    int IsInitialised() const { return initialised_; }
    int IsFullScreen() const { return fullScreen_; }
    int MouseEventCount() const { return mouseEventCount_; }

private:
    int initialised_ = 0;
    CWindow* window_ = nullptr;
    CInput* input_ = nullptr;
    std::unique_ptr<CGraphicsDevice> device_;
    std::array<uint8_t, 256> keyState_{};
    int mouseEventCount_ = 0;
    std::array<MouseEvent, kMouseBufferSize> mouseEvents_{};
    int fullScreen_ = 0;
    bool inScene_ = false;
};

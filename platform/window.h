// The game's one window on SDL2: an 800 x 600 client area, no system cursor over it, the SDL
// events turned into the window messages the game handles (mouse move, left press and release,
// pointer leaving, close, destroy) plus key and mouse events for CInput. Also picks the video
// driver: the one SDL_VIDEODRIVER names (the tests name "offscreen"), else the desktop's.
#pragma once

#include <deque>
#include <string>

class CInput;

/// One window message, mouse positions in logical screen pixels (800 x 600).
struct WindowMessage {
    /// LeftUpOutside: the left button was released with the pointer outside the screen (the
    /// button is up, but that is no click).
    enum Type : int { MouseMove, LeftDown, LeftUp, MouseLeave, Close, Destroy, LeftUpOutside };
    int type = MouseMove;
    int x = 0;
    int y = 0;
};

/// The part of an outW x outH output that shows the 800 x 600 picture, scaled to fit and
/// centred (letterbox or pillarbox).
struct ViewRect {
    int x = 0;
    int y = 0;
    int w = 800;
    int h = 600;
};
ViewRect LetterboxRect(int outW, int outH);

/// Starts SDL's video (and events) once: the driver SDL_VIDEODRIVER names when it is set, else
/// the desktop's (Wayland, then X). False when none runs: there is no display. Audio is
/// started elsewhere and may fail.
bool StartVideo();
/// Name of the running video driver ("" before StartVideo).
std::string VideoDriverName();
/// True for the drivers that have no display (offscreen, dummy): such a window always counts
/// as focused.
bool IsHeadlessVideo();

class CWindow {
public:
    CWindow() = default;
    ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    /// Creates the (OpenGL-capable) window with a w x h client area at (x, y), title UTF-8.
    /// Starts the video first. False when no window can be made.
    bool Create(const std::string& title, int x, int y, int w, int h);
    /// Makes the window anew on the desktop's other driver (a Wayland session's X server),
    /// tried after a failed GL context; false when there is none.
    bool RecreateOnFallbackDriver();
    void SetTitle(const std::string& title);

    /// Reads every waiting SDL event: keys and mouse events to input (may be null), window
    /// messages into the queue. Consecutive mouse moves are merged (only the newest position
    /// matters); positions outside the logical screen give a MouseLeave, not a move.
    void PumpEvents(CInput* input);
    /// Takes the oldest queued message. False when none waits.
    bool TakeMessage(WindowMessage* out);
    /// Queues a message (the exit dialog posts Destroy this way).
    void PostMessage(const WindowMessage& message);
    int QueuedMessages() const { return static_cast<int>(messages_.size()); }

    /// True while the window holds the keyboard focus (always in a headless driver).
    bool HasFocus() const;
    /// Brings the window to the front and asks for the focus.
    void Raise();
    /// Full screen at the desktop's resolution, or the window with its client size. False when
    /// the switch failed; a full screen that nobody carries out (no window manager) counts as
    /// failed, and the window then stays as it was.
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return fullScreen_; }
    void SetPosition(int x, int y);
    void GetPosition(int* x, int* y) const;
    /// Size in pixels of what the device draws into (the whole screen in full screen).
    void GetDrawableSize(int* w, int* h) const;
    /// Maps a point of the window (SDL's window coordinates) to the logical 800 x 600 screen.
    void WindowToLogical(int wx, int wy, int* lx, int* ly) const;
    /// Hides or shows the system cursor while over the window.
    void ShowSystemCursor(bool show);

    /// The SDL_Window (as void*, so that only platform code needs SDL's headers).
    void* Handle() const { return window_; }

private:
    bool CreateOnCurrentDriver();

    void* window_ = nullptr;
    std::string title_;
    int x_ = 10;
    int y_ = 10;
    int w_ = 800;
    int h_ = 600;
    bool fullScreen_ = false;
    bool pointerOutside_ = false;
    std::deque<WindowMessage> messages_;
};

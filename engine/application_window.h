// The top of the program: the caption, the guard against a second copy, the one window, the
// handling of its messages and the main loop that runs one application frame per pass.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "platform/window.h"

class CInput;

/// The caption from the text of "Gonfig\caption.txt": every line (up to a line feed, which is
/// dropped; a carriage return stays) followed by one blank. No line at all gives " ".
std::wstring CaptionFromText(const std::wstring& text);
/// Reads "Gonfig\caption.txt" from the data archive (its first use opens the archive) and
/// makes the caption of it; a missing file gives " ".
std::wstring ReadCaption();
/// The caption as UTF-8 for the window system.
std::string CaptionToUtf8(const std::wstring& caption);

/// Name of the single-instance lock.
inline constexpr const char* kSingleInstanceName = "VorlendaraEventStart";

/// The window procedure and the main loop's focus check, with the process-wide flags they keep.
class CMainLoop {
public:
    CMainLoop(CApplication* app, CWindow* window, CInput* input);

    /// One window message, by the game's rules.
    void HandleMessage(const WindowMessage& message);
    /// After each frame of a pass: runs the focus-loss or focus-regain actions once per change.
    void CheckFocus(bool windowHasFocus);
    /// One pass: a frame, the focus check, the window's events, at most one message.
    void RunPass();

    /// What a Destroy message does (default: ShutdownGame, which ends the process).
    std::function<void()> onDestroy;
    /// Called when another copy asks for the window (default: raise it); polled each pass.
    std::function<bool()> raiseRequested;
    /// The texts other programs handed over since the last pass (a copied-data message each);
    /// polled each pass and passed on to the application's ForwardCopyData.
    std::function<std::vector<std::string>()> copyDataReceived;

    int focus = 1;          ///< whether the window held the focus at the last check
    int pointerInside = 1;  ///< set by recorded mouse moves, cleared when the pointer leaves

private:
    CApplication* app_;
    CWindow* window_;
    CInput* input_;
};

/// The files the game opens with the desktop's opener when it ends: "play.url", when it can be
/// read in the current folder. ("fscommand\wgame.exe" of the original is a Windows program and
/// is not started here.)
std::vector<std::string> ShutdownOpenList();
/// The link of an Internet-shortcut file's text (its "URL=" line), when it is an http or
/// https address; empty otherwise.
std::string ShortcutUrl(const std::string& text);
/// Back to the desktop's display mode, open what ShutdownOpenList names, end the process
/// with exit code 0. Nothing is saved, released or closed.
[[noreturn]] void ShutdownGame(CApplication* app);

/// The window that PostDestroyMessage posts to (RunGame sets it; null posts nothing).
void SetMainWindow(CWindow* window);

/// Asks the main window to end the game (what the exit dialog's EXIT button does): a Destroy
/// message is queued for the next pass.
void PostDestroyMessage();

/// What the top of the program sets on the application before its Init (the seams that read
/// the player and the particle effects).
using ApplicationSetup = std::function<void(CApplication& app)>;

/// The program: caption, single instance, window, the application (set up by `setup`, then
/// initialised with `createModes`), main loop. Returns 0 on every early exit; otherwise the
/// process ends in ShutdownGame.
int RunGame(const ModeFactory& createModes, const ApplicationSetup& setup);

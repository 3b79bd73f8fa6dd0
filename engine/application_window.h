// The top of the program: the caption, the guard against a second copy, the one window, the
// handling of its messages and the main loop that runs one application frame per pass.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "platform/window.h"

class CInput;

/// Longest caption, in units: window systems refuse (or choke on) titles of megabytes.
inline constexpr std::size_t kMaxCaptionUnits = 255;

/// The caption from the text of "Gonfig\caption.txt": every line (up to a line feed, which is
/// dropped; a carriage return stays) followed by one blank, cut to kMaxCaptionUnits units. No
/// line at all gives " ".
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

/// Why the data archive cannot be used, in words for the player (which file, why, what to do);
/// "" when it is open.
std::string ArchiveProblem();

/// The program: single instance, caption, window, the application (set up by `setup`, then
/// initialised with `createModes`), main loop. A "data.dat" that is missing or refused is
/// reported (a message box and standard error) and gives exit code 1; without a display it says
/// "no display found" and returns 1; a second copy returns 0; otherwise the process ends in
/// ShutdownGame.
int RunGame(const ModeFactory& createModes, const ApplicationSetup& setup);

// Input as a person gives it: mouse and key events put into SDL's event queue for a window,
// which the window then reads like the system's own.
#pragma once

class CWindow;

enum class HandKey : int { Backspace, Escape, Space, LeftShift, Enter, LeftCtrl, F10, F11, F12 };

/// The pointer moved to (x, y) of the window (SDL's window coordinates), by (dx, dy).
void PushMouseMove(const CWindow& window, int x, int y, int dx, int dy);
/// The left (or right) button pressed or released at (x, y) of the window.
void PushMouseButton(const CWindow& window, bool left, bool down, int x, int y);
/// A key pressed or released.
void PushKey(const CWindow& window, HandKey key, bool down);
/// The key that types a letter or digit (either case); false for other characters.
bool PushCharacterKey(const CWindow& window, char c, bool down);
/// The window's close button (SDL's quit event).
void PushQuit();

// Keyboard and mouse as the game reads them: a live 256-byte key state in the game's key codes
// (platform/input_keys.h), fed from SDL's key events through one scan-code table, and a queue
// of buffered mouse events (motion and the two buttons) that the render device reads in
// batches.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "platform/input_keys.h"

/// One buffered mouse event as the device delivers it.
struct MouseEvent {
    enum Kind : int { AxisX, AxisY, Button0, Button1 };
    int kind = AxisX;
    int data = 0;  ///< axis: motion in pixels; button: 0x80 when pressed, 0 when released
};

/// The game's key code of an SDL scan code; KeyNone for keys the game does not know.
uint8_t KeyCodeFromScancode(int sdlScancode);

/// True while the keyboard's Caps Lock is on (the system's modifier state, not a key held).
bool IsCapsLockOn();

class CInput {
public:
    /// How many mouse events the queue keeps; beyond it the oldest are dropped.
    static constexpr int kMouseQueueLimit = 1024;

    /// A key event in SDL scan codes (unknown keys are ignored).
    void OnScancode(int sdlScancode, bool down);
    /// A key event in the game's key codes.
    void SetKey(uint8_t code, bool down);
    /// The keyboard reads only while active (a window without the focus reads nothing).
    void SetKeyboardActive(bool active);
    bool IsKeyboardActive() const { return keyboardActive_; }
    /// Copies the 256-byte state into out. False (out unchanged) while not active.
    bool ReadKeyboard(uint8_t* out) const;

    /// Queues a mouse event (oldest first).
    void AddMouseEvent(const MouseEvent& event);
    /// Moves up to max of the oldest queued events into out, oldest first; returns the count.
    int ReadMouseEvents(MouseEvent* out, int max);
    int QueuedMouseEvents() const { return static_cast<int>(mouse_.size()); }
    void ClearMouseEvents() { mouse_.clear(); }
    bool hasMouse = true;

private:
    std::array<uint8_t, 256> keys_{};
    bool keyboardActive_ = true;
    std::deque<MouseEvent> mouse_;
};

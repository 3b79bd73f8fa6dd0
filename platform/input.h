// Keyboard and mouse as the game reads them: a live 256-byte key state in the game's key codes
// (platform/input_keys.h), fed from SDL's key events through one scan-code table, and a queue
// of buffered mouse events that the render device reads in batches. The queue keeps the button
// events one by one; motion is summed beside it, so that no amount of movement can hold a button
// event back or push it out of the queue.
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
    /// How many button events the queue keeps; beyond it the oldest are dropped.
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

    /// Queues a button event (oldest first); motion is added to the motion not yet read.
    void AddMouseEvent(const MouseEvent& event);
    /// Moves up to max of the oldest queued button events into out, oldest first, then, room
    /// permitting, the motion gathered since the last read as one AxisX and one AxisY event
    /// (each only when there was motion on that axis); returns the count.
    int ReadMouseEvents(MouseEvent* out, int max);
    /// Button events waiting plus the axes with motion waiting.
    int QueuedMouseEvents() const {
        return static_cast<int>(mouse_.size()) + (motionX_ ? 1 : 0) + (motionY_ ? 1 : 0);
    }
    void ClearMouseEvents() {
        mouse_.clear();
        motionX_ = motionY_ = false;
        dx_ = dy_ = 0;
    }
    bool hasMouse = true;

private:
    std::array<uint8_t, 256> keys_{};
    bool keyboardActive_ = true;
    std::deque<MouseEvent> mouse_;  // button events only
    bool motionX_ = false;
    bool motionY_ = false;
    long long dx_ = 0;
    long long dy_ = 0;
};

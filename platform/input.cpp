// Keyboard state and buffered mouse events.
#include "platform/input.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// One row of the table below: scancode becomes the index and code the value when ScancodeLookup
// spreads the rows into an array.
struct ScancodeKey {
    SDL_Scancode scancode;
    uint8_t code;
};

// The one table from SDL's scan codes (USB usage numbers) to the game's key codes.
constexpr ScancodeKey kScancodeTable[] = {
    {SDL_SCANCODE_ESCAPE, KeyEscape},
    {SDL_SCANCODE_1, Key1},
    {SDL_SCANCODE_2, Key2},
    {SDL_SCANCODE_3, Key3},
    {SDL_SCANCODE_4, Key4},
    {SDL_SCANCODE_5, Key5},
    {SDL_SCANCODE_6, Key6},
    {SDL_SCANCODE_7, Key7},
    {SDL_SCANCODE_8, Key8},
    {SDL_SCANCODE_9, Key9},
    {SDL_SCANCODE_0, Key0},
    {SDL_SCANCODE_MINUS, KeyMinus},
    {SDL_SCANCODE_EQUALS, KeyEquals},
    {SDL_SCANCODE_BACKSPACE, KeyBackspace},
    {SDL_SCANCODE_TAB, KeyTab},
    {SDL_SCANCODE_Q, KeyQ},
    {SDL_SCANCODE_W, KeyW},
    {SDL_SCANCODE_E, KeyE},
    {SDL_SCANCODE_R, KeyR},
    {SDL_SCANCODE_T, KeyT},
    {SDL_SCANCODE_Y, KeyY},
    {SDL_SCANCODE_U, KeyU},
    {SDL_SCANCODE_I, KeyI},
    {SDL_SCANCODE_O, KeyO},
    {SDL_SCANCODE_P, KeyP},
    {SDL_SCANCODE_LEFTBRACKET, KeyLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, KeyRightBracket},
    {SDL_SCANCODE_RETURN, KeyEnter},
    {SDL_SCANCODE_LCTRL, KeyLeftCtrl},
    {SDL_SCANCODE_A, KeyA},
    {SDL_SCANCODE_S, KeyS},
    {SDL_SCANCODE_D, KeyD},
    {SDL_SCANCODE_F, KeyF},
    {SDL_SCANCODE_G, KeyG},
    {SDL_SCANCODE_H, KeyH},
    {SDL_SCANCODE_J, KeyJ},
    {SDL_SCANCODE_K, KeyK},
    {SDL_SCANCODE_L, KeyL},
    {SDL_SCANCODE_SEMICOLON, KeySemicolon},
    {SDL_SCANCODE_APOSTROPHE, KeyApostrophe},
    {SDL_SCANCODE_GRAVE, KeyGrave},
    {SDL_SCANCODE_LSHIFT, KeyLeftShift},
    {SDL_SCANCODE_BACKSLASH, KeyBackslash},
    {SDL_SCANCODE_Z, KeyZ},
    {SDL_SCANCODE_X, KeyX},
    {SDL_SCANCODE_C, KeyC},
    {SDL_SCANCODE_V, KeyV},
    {SDL_SCANCODE_B, KeyB},
    {SDL_SCANCODE_N, KeyN},
    {SDL_SCANCODE_M, KeyM},
    {SDL_SCANCODE_COMMA, KeyComma},
    {SDL_SCANCODE_PERIOD, KeyPeriod},
    {SDL_SCANCODE_SLASH, KeySlash},
    {SDL_SCANCODE_RSHIFT, KeyRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, KeyPadMultiply},
    {SDL_SCANCODE_LALT, KeyLeftAlt},
    {SDL_SCANCODE_SPACE, KeySpace},
    {SDL_SCANCODE_CAPSLOCK, KeyCapsLock},
    {SDL_SCANCODE_F1, KeyF1},
    {SDL_SCANCODE_F2, KeyF2},
    {SDL_SCANCODE_F3, KeyF3},
    {SDL_SCANCODE_F4, KeyF4},
    {SDL_SCANCODE_F5, KeyF5},
    {SDL_SCANCODE_F6, KeyF6},
    {SDL_SCANCODE_F7, KeyF7},
    {SDL_SCANCODE_F8, KeyF8},
    {SDL_SCANCODE_F9, KeyF9},
    {SDL_SCANCODE_F10, KeyF10},
    {SDL_SCANCODE_F11, KeyF11},
    {SDL_SCANCODE_F12, KeyF12},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyNumLock},
    {SDL_SCANCODE_SCROLLLOCK, KeyScrollLock},
    {SDL_SCANCODE_KP_7, KeyPad7},
    {SDL_SCANCODE_KP_8, KeyPad8},
    {SDL_SCANCODE_KP_9, KeyPad9},
    {SDL_SCANCODE_KP_MINUS, KeyPadMinus},
    {SDL_SCANCODE_KP_4, KeyPad4},
    {SDL_SCANCODE_KP_5, KeyPad5},
    {SDL_SCANCODE_KP_6, KeyPad6},
    {SDL_SCANCODE_KP_PLUS, KeyPadPlus},
    {SDL_SCANCODE_KP_1, KeyPad1},
    {SDL_SCANCODE_KP_2, KeyPad2},
    {SDL_SCANCODE_KP_3, KeyPad3},
    {SDL_SCANCODE_KP_0, KeyPad0},
    {SDL_SCANCODE_KP_PERIOD, KeyPadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, KeyNonUsBackslash},
    {SDL_SCANCODE_KP_ENTER, KeyPadEnter},
    {SDL_SCANCODE_RCTRL, KeyRightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, KeyPadDivide},
    {SDL_SCANCODE_PRINTSCREEN, KeyPrintScreen},
    {SDL_SCANCODE_RALT, KeyRightAlt},
    {SDL_SCANCODE_PAUSE, KeyPause},
    {SDL_SCANCODE_HOME, KeyHome},
    {SDL_SCANCODE_UP, KeyUp},
    {SDL_SCANCODE_PAGEUP, KeyPageUp},
    {SDL_SCANCODE_LEFT, KeyLeft},
    {SDL_SCANCODE_RIGHT, KeyRight},
    {SDL_SCANCODE_END, KeyEnd},
    {SDL_SCANCODE_DOWN, KeyDown},
    {SDL_SCANCODE_PAGEDOWN, KeyPageDown},
    {SDL_SCANCODE_INSERT, KeyInsert},
    {SDL_SCANCODE_DELETE, KeyDelete},
    {SDL_SCANCODE_LGUI, KeyLeftSuper},
    {SDL_SCANCODE_RGUI, KeyRightSuper},
    {SDL_SCANCODE_APPLICATION, KeyMenu},
};

// Turns the table of pairs into an array indexed by scan code, so translating a key is one read
// instead of a search. Scan codes without a row keep the 0 they are initialised with.
struct ScancodeLookup {
    uint8_t codes[SDL_NUM_SCANCODES] = {};
    ScancodeLookup() {
        // Rows are written in table order, so if a scan code were listed twice the later row would
        // win.
        for (const ScancodeKey& k : kScancodeTable) codes[k.scancode] = k.code;
    }
};

}  // namespace

// The lookup is built on the first call and shared by later ones.
uint8_t KeyCodeFromScancode(int sdlScancode) {
    static const ScancodeLookup lookup;
    // The array has SDL_NUM_SCANCODES entries, so that value itself is already out of range;
    // without this test a bad scan code would read outside the array.
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return KeyNone;
    return lookup.codes[sdlScancode];
}

// Keys the table does not know are dropped here and leave the key state as it was.
void CInput::OnScancode(int sdlScancode, bool down) {
    const uint8_t code = KeyCodeFromScancode(sdlScancode);
    if (code != KeyNone) SetKey(code, down);
}

void CInput::SetKey(uint8_t code, bool down) {
    if (code == KeyNone) return;
    // The state is overwritten, not counted, so repeated down events for a held key change nothing
    // and a single up event clears it.
    keys_[code] = down ? 0x80 : 0x00;
}

// Only the flag changes. SetKey goes on recording while the keyboard is inactive, so the first
// read after reactivation shows the keys as they were last set.
void CInput::SetKeyboardActive(bool active) {
    keyboardActive_ = active;
}

// Copies the whole key array, so out must have room for keys_.size() bytes. When the result is
// false, out is left untouched.
bool CInput::ReadKeyboard(uint8_t* out) const {
    if (!keyboardActive_ || !out) return false;
    std::memcpy(out, keys_.data(), keys_.size());
    return true;
}

// Movement is summed per axis instead of queued, so a burst of it cannot push other events out of
// the queue.
void CInput::AddMouseEvent(const MouseEvent& event) {
    if (event.kind == MouseEvent::AxisX) {
        dx_ += event.data;
        // The flag is kept apart from the sum because movements can cancel out: +5 then -5 gives
        // 0, yet an event is still reported.
        motionX_ = true;
        return;
    }
    if (event.kind == MouseEvent::AxisY) {
        dy_ += event.data;
        motionY_ = true;
        return;
    }
    // A full queue gives up its oldest event to make room for the new one.
    if (static_cast<int>(mouse_.size()) >= kMouseQueueLimit) mouse_.pop_front();
    mouse_.push_back(event);
}

namespace {
// Limits the sum before narrowing it to int: 3000000000 becomes 2147483647 instead of wrapping to
// a negative number.
int ClampedMotion(long long d) {
    return static_cast<int>(std::clamp<long long>(d, INT_MIN, INT_MAX));
}
}  // namespace

// Hands out queued events in arrival order, then at most one summed event for each axis, so
// movement comes last even if it happened first. What does not fit stays for the next call: with
// three queued events, both axes moved and max 4, the caller gets the three and X, and Y waits. A
// max of 0 or less takes nothing.
int CInput::ReadMouseEvents(MouseEvent* out, int max) {
    int n = 0;
    while (n < max && !mouse_.empty()) {
        out[n++] = mouse_.front();
        mouse_.pop_front();
    }
    if (motionX_ && n < max) {
        out[n++] = {MouseEvent::AxisX, ClampedMotion(dx_)};
        // Flag and sum are cleared together, and only once the event is delivered, so the next
        // read starts from zero and no movement is counted twice.
        motionX_ = false;
        dx_ = 0;
    }
    if (motionY_ && n < max) {
        out[n++] = {MouseEvent::AxisY, ClampedMotion(dy_)};
        motionY_ = false;
        dy_ = 0;
    }
    return n;
}

// Asks SDL for the lock's toggled state, which differs from keys_, where a key counts only while
// it is held down.
bool IsCapsLockOn() {
    return (SDL_GetModState() & KMOD_CAPS) != 0;
}

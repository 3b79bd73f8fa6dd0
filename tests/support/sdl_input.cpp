/*
 * Builds SDL events by hand and puts them into SDL's queue, where they wait until the program
 * polls for events. Mouse and key events carry the id of the target window, so a reader can tell
 * which window they are for. Each call queues a single event: a full click or key stroke needs one
 * call with down true and another with down false.
 */
#include "support/sdl_input.h"

#include <SDL.h>

#include <cctype>

#include "platform/window.h"

namespace {

uint32_t WindowId(const CWindow& window) {
    return SDL_GetWindowID(static_cast<SDL_Window*>(window.Handle()));
}

void PushScancode(const CWindow& window, SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Only the scancode is filled in; the key symbol and modifiers stay zero, so a reader has to
    // go by the physical key.
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

}  // namespace

void PushMouseMove(const CWindow& window, int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId(window);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

void PushMouseButton(const CWindow& window, bool left, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId(window);
    e.button.button = left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The position travels with the button event itself; no motion event is queued for it.
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushKey(const CWindow& window, HandKey key, bool down) {
    SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
    switch (key) {
        case HandKey::Backspace:
            code = SDL_SCANCODE_BACKSPACE;
            break;
        case HandKey::Escape:
            code = SDL_SCANCODE_ESCAPE;
            break;
        case HandKey::Space:
            code = SDL_SCANCODE_SPACE;
            break;
        case HandKey::LeftShift:
            code = SDL_SCANCODE_LSHIFT;
            break;
        case HandKey::Enter:
            code = SDL_SCANCODE_RETURN;
            break;
        case HandKey::LeftCtrl:
            code = SDL_SCANCODE_LCTRL;
            break;
        case HandKey::F10:
            code = SDL_SCANCODE_F10;
            break;
        case HandKey::F11:
            code = SDL_SCANCODE_F11;
            break;
        case HandKey::F12:
            code = SDL_SCANCODE_F12;
            break;
    }
    PushScancode(window, code, down);
}

bool PushCharacterKey(const CWindow& window, char c, bool down) {
    // Character functions such as isalpha need a non-negative value, and char may be signed.
    const auto u = static_cast<unsigned char>(c);
    SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
    if (std::isalpha(u))
        code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (std::tolower(u) - 'a'));
    else if (c == '0')
        code = SDL_SCANCODE_0;
    else if (c >= '1' && c <= '9')
        code = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    PushScancode(window, code, down);
    return true;
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// What the X server itself says of the game's window, where SDL's own record may differ.
#pragma once

struct SDL_Window;

/// The size of the window as the X server has it. SDL records the size it asked for at once,
/// but without a window manager (a bare X server, a kiosk) nobody carries a full-screen request
/// out and the window keeps its old size. False where there is no X window to ask.
bool ServerWindowSize(SDL_Window* window, int* w, int* h);

// Kept apart from the window's other code: the X headers define names (KeyCode, Button1)
// that the game's own headers use.
#include "platform/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

bool ServerWindowSize(SDL_Window* window, int* w, int* h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    using GetGeometry = int (*)(Display*, ::Window, ::Window*, int*, int*, unsigned*, unsigned*,
                                unsigned*, unsigned*);
    // The X library is the one SDL itself has loaded; it is asked, never linked.
    static void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    static auto getGeometry =
        library ? reinterpret_cast<GetGeometry>(dlsym(library, "XGetGeometry")) : nullptr;
    if (!getGeometry) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                     &border, &depth))
        return false;
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
#else
    (void)window;
    (void)w;
    (void)h;
    return false;
#endif
}

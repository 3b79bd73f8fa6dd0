// The game's window on SDL2 and the choice of a video driver that works.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graphics_device.h"
#include "platform/input.h"
#include "platform/window_x11.h"

namespace {

SDL_Window* Sdl(void* w) {
    return static_cast<SDL_Window*>(w);
}

bool g_videoStarted = false;

bool TryDriver(const char* name) {
    if (SDL_VideoInit(name) == 0) return true;
    return false;
}

bool HaveEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A driver named in SDL_VIDEODRIVER is the only one tried (the tests ask for "offscreen" so);
// otherwise the desktop's: Wayland, then X. Without a display nothing starts: a game that ran
// on the off-screen driver would show nothing and could not be ended by the player.
bool StartSomeDriver() {
    if (HaveEnv("SDL_VIDEODRIVER")) return TryDriver(nullptr);  // SDL reads the variable itself
    if (HaveEnv("WAYLAND_DISPLAY") && TryDriver("wayland")) return true;
    if (HaveEnv("DISPLAY") && TryDriver("x11")) return true;
    return false;
}

// The window's icon, carried by the program: three balls of a chain, red, green and blue, on a
// clear ground, each lit from the top left.
void SetGameIcon(SDL_Window* window) {
    constexpr int kSize = 32;
    struct Ball {
        float x, y;
        uint32_t rgb;
    };
    const Ball balls[] = {
        {9.0f, 23.0f, 0xD02020u}, {16.0f, 14.0f, 0x20B030u}, {23.0f, 23.0f, 0x2850E0u}};
    static uint32_t pixels[kSize * kSize];
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint32_t out = 0;  // clear
            for (const Ball& b : balls) {
                const float dx = x + 0.5f - b.x, dy = y + 0.5f - b.y;
                if (dx * dx + dy * dy > 7.5f * 7.5f) continue;
                // Brighter towards the light, darker at the far rim.
                const float lit =
                    1.15f - 0.045f * ((dx + 3.0f) * (dx + 3.0f) + (dy + 3.0f) * (dy + 3.0f)) / 7.5f;
                auto channel = [lit](uint32_t c) {
                    const float v = static_cast<float>(c) * std::clamp(lit, 0.35f, 1.0f) +
                                    (lit > 1.0f ? (lit - 1.0f) * 900.0f : 0.0f);
                    return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f));
                };
                out = 0xFF000000u | channel((b.rgb >> 16) & 0xFF) << 16 |
                      channel((b.rgb >> 8) & 0xFF) << 8 | channel(b.rgb & 0xFF);
            }
            pixels[y * kSize + x] = out;
        }
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, kSize, kSize, 32, kSize * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// After a switch: true once the window really has the size SDL gave it. A window manager takes
// a moment to carry a request out, so it is given up to half a second.
bool SizeTookHold(SDL_Window* window) {
    for (int tries = 0; tries < 50; ++tries) {
        SDL_PumpEvents();
        int sw = 0, sh = 0, rw = 0, rh = 0;
        SDL_GetWindowSize(window, &sw, &sh);
        if (!ServerWindowSize(window, &rw, &rh)) return true;  // nothing to check against
        if (rw == sw && rh == sh) return true;
        SDL_Delay(10);
    }
    return false;
}

}  // namespace

ViewRect LetterboxRect(int outW, int outH) {
    ViewRect r;
    if (outW <= 0 || outH <= 0) return r;
    // Largest 4:3 rectangle that fits, centred.
    if (static_cast<long long>(outW) * kScreenHeight >=
        static_cast<long long>(outH) * kScreenWidth) {
        r.h = outH;
        r.w = static_cast<int>(static_cast<long long>(outH) * kScreenWidth / kScreenHeight);
    } else {
        r.w = outW;
        r.h = static_cast<int>(static_cast<long long>(outW) * kScreenHeight / kScreenWidth);
    }
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

// The game's window class (what desktops group windows by, and the X resource name).
constexpr const char* kWindowClassName = "QUELMARBOUR";

bool StartVideo() {
    if (g_videoStarted) return true;
    // SDL reads the class when its video starts; a class the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClassName, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClassName, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Vorlendaria");
    // SIGINT and SIGTERM keep their usual meaning; closing the window only asks the game.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
    if (!StartSomeDriver()) return false;
    g_videoStarted = true;
    return true;
}

std::string VideoDriverName() {
    const char* name = g_videoStarted ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

bool IsHeadlessVideo() {
    const std::string name = VideoDriverName();
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

CWindow::~CWindow() {
    if (window_) SDL_DestroyWindow(Sdl(window_));
}

bool CWindow::CreateOnCurrentDriver() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* w =
        SDL_CreateWindow(title_.c_str(), x_, y_, w_, h_, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) return false;
    window_ = w;
    fullScreen_ = false;
    SetGameIcon(w);
    ShowSystemCursor(false);
    return true;
}

bool CWindow::Create(const std::string& title, int x, int y, int w, int h) {
    if (!StartVideo()) return false;
    title_ = title;
    x_ = x;
    y_ = y;
    w_ = w;
    h_ = h;
    if (CreateOnCurrentDriver()) return true;
    return RecreateOnFallbackDriver();
}

bool CWindow::RecreateOnFallbackDriver() {
    // Only a desktop has another driver to offer: a Wayland session's X server.
    if (VideoDriverName() != "wayland" || HaveEnv("SDL_VIDEODRIVER") || !HaveEnv("DISPLAY"))
        return false;
    if (window_) {
        SDL_DestroyWindow(Sdl(window_));
        window_ = nullptr;
    }
    SDL_VideoQuit();
    g_videoStarted = false;
    if (!TryDriver("x11")) return false;
    g_videoStarted = true;
    return CreateOnCurrentDriver();
}

void CWindow::SetTitle(const std::string& title) {
    title_ = title;
    if (window_) SDL_SetWindowTitle(Sdl(window_), title.c_str());
}

void CWindow::PumpEvents(CInput* input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                PostMessage({WindowMessage::Close, 0, 0});
                break;
            case SDL_WINDOWEVENT:
                if (window_ && e.window.windowID != SDL_GetWindowID(Sdl(window_))) break;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    PostMessage({WindowMessage::Close, 0, 0});
                } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                    pointerOutside_ = true;
                    PostMessage({WindowMessage::MouseLeave, 0, 0});
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (input) input->OnScancode(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION: {
                if (input) {
                    if (e.motion.xrel) input->AddMouseEvent({MouseEvent::AxisX, e.motion.xrel});
                    if (e.motion.yrel) input->AddMouseEvent({MouseEvent::AxisY, e.motion.yrel});
                }
                int lx = 0, ly = 0;
                WindowToLogical(e.motion.x, e.motion.y, &lx, &ly);
                const bool inside = lx >= 0 && ly >= 0 && lx < kScreenWidth && ly < kScreenHeight;
                if (inside) {
                    pointerOutside_ = false;
                    PostMessage({WindowMessage::MouseMove, lx, ly});
                } else if (!pointerOutside_) {
                    // Positions outside the screen (a held button keeps reporting them, negative
                    // ones included) are not pointer positions: the pointer has left.
                    pointerOutside_ = true;
                    PostMessage({WindowMessage::MouseLeave, 0, 0});
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    if (input) input->AddMouseEvent({MouseEvent::Button0, down ? 0x80 : 0});
                    int lx = 0, ly = 0;
                    WindowToLogical(e.button.x, e.button.y, &lx, &ly);
                    const bool inside =
                        lx >= 0 && ly >= 0 && lx < kScreenWidth && ly < kScreenHeight;
                    if (down && inside) {
                        // The press position is the pointer position (no move may have come yet).
                        pointerOutside_ = false;
                        PostMessage({WindowMessage::MouseMove, lx, ly});
                    }
                    if (down && inside)
                        PostMessage({WindowMessage::LeftDown, lx, ly});
                    else if (!down)
                        PostMessage({inside ? WindowMessage::LeftUp : WindowMessage::LeftUpOutside,
                                     lx, ly});
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    if (input) input->AddMouseEvent({MouseEvent::Button1, down ? 0x80 : 0});
                }
                break;
            }
            default:
                break;
        }
    }
}

bool CWindow::TakeMessage(WindowMessage* out) {
    if (messages_.empty()) return false;
    *out = messages_.front();
    messages_.pop_front();
    return true;
}

void CWindow::PostMessage(const WindowMessage& message) {
    // Mouse moves merge as the system's own moves do: only the newest position is kept.
    if (message.type == WindowMessage::MouseMove && !messages_.empty() &&
        messages_.back().type == WindowMessage::MouseMove) {
        messages_.back() = message;
        return;
    }
    messages_.push_back(message);
}

bool CWindow::HasFocus() const {
    if (!window_ || IsHeadlessVideo()) return true;
    return (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void CWindow::Raise() {
    if (!window_) return;
    SDL_RestoreWindow(Sdl(window_));
    SDL_RaiseWindow(Sdl(window_));
}

bool CWindow::SetFullScreen(bool fullScreen) {
    if (!window_) return false;
    SDL_Window* w = Sdl(window_);
    if (SDL_SetWindowFullscreen(w, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    if (fullScreen && !SizeTookHold(w)) {
        // Nobody made the window full screen: it stays a window, and the picture and the
        // pointer keep to the window that is really there.
        SDL_SetWindowFullscreen(w, 0);
        SDL_SetWindowSize(w, w_, h_);
        SDL_SetWindowPosition(w, x_, y_);
        fullScreen_ = false;
        return false;
    }
    fullScreen_ = fullScreen;
    if (!fullScreen) SDL_SetWindowSize(w, w_, h_);
    return true;
}

void CWindow::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
    if (window_ && !fullScreen_) SDL_SetWindowPosition(Sdl(window_), x, y);
}

void CWindow::GetPosition(int* x, int* y) const {
    if (window_) {
        SDL_GetWindowPosition(Sdl(window_), x, y);
    } else {
        *x = x_;
        *y = y_;
    }
}

void CWindow::GetDrawableSize(int* w, int* h) const {
    *w = w_;
    *h = h_;
    if (window_) SDL_GL_GetDrawableSize(Sdl(window_), w, h);
    if (*w <= 0 || *h <= 0) {
        *w = w_;
        *h = h_;
    }
}

void CWindow::WindowToLogical(int wx, int wy, int* lx, int* ly) const {
    int ww = w_, wh = h_;
    if (window_) SDL_GetWindowSize(Sdl(window_), &ww, &wh);
    if (ww == kScreenWidth && wh == kScreenHeight) {
        *lx = wx;
        *ly = wy;
        return;
    }
    const ViewRect r = LetterboxRect(ww, wh);
    // Floor division, so that points left of or above the picture stay negative.
    auto map = [](int p, int origin, int size, int logical) {
        const long long d = static_cast<long long>(p - origin) * logical;
        long long q = d / size;
        if (d < 0 && q * size != d) --q;
        return static_cast<int>(q);
    };
    *lx = r.w > 0 ? map(wx, r.x, r.w, kScreenWidth) : wx;
    *ly = r.h > 0 ? map(wy, r.y, r.h, kScreenHeight) : wy;
}

void CWindow::ShowSystemCursor(bool show) {
    // The game draws its own pointer sprite; SDL hides the system one only over our window.
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

/*
 * Chooses drivers that need no display, then builds a window and an OpenGL device whose drawing
 * can be read back as bytes. The constructor sets the environment before it creates the window,
 * because SDL looks at these variables when its video starts. Read refills the pixel buffer and At
 * looks only in that buffer, so later drawing stays invisible to At until the next Read.
 */
#include "support/headless.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/render_device_gl.h"

// Mesa's software driver keeps a few allocations until the process ends and is unloaded when
// the last display goes; the leak checker of the sanitizer build then cannot name the frames.
// Keeping the driver loaded lets the suppressions below name them; our own leaks still show.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:kms_swrast_dri.so\nleak:libEGL_mesa.so\nleak:libLLVM\nleak:"
           "libglapi.so\n";
}

void UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static const bool pinned = [] {
        const char* libraries[] = {"libEGL_mesa.so.0", "swrast_dri.so",
                                   "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                   "/usr/lib/dri/swrast_dri.so"};
        // The handles are dropped on purpose: RTLD_NODELETE keeps a library mapped anyway, and a
        // name that is not found just yields null.
        for (const char* name : libraries) dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        return true;
    }();
    (void)pinned;
}

void UseTemporaryUserFolder() {
    static const bool done = [] {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vl_user_XXXXXX";
        if (const char* dir = mkdtemp(pattern)) setenv("XDG_DATA_HOME", dir, 1);
        return true;
    }();
    (void)done;
}

CHeadlessDevice::CHeadlessDevice() {
    UseHeadlessDrivers();
    previous_ = GetGraphicsDevice();
    if (!window.Create("test", 10, 10, kScreenWidth, kScreenHeight)) return;
    device = CreateGlDevice(&window, false);
    if (device) SetGraphicsDevice(device.get());
}

CHeadlessDevice::~CHeadlessDevice() {
    // A device that someone else has set meanwhile stays current. This body runs before the
    // members are destroyed, so our device is still alive here.
    if (device && GetGraphicsDevice() == device.get()) SetGraphicsDevice(previous_);
}

bool CHeadlessDevice::Read() {
    return device && device->ReadPixels(&pixels);
}

Pixel CHeadlessDevice::At(int x, int y) const {
    Pixel p;
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return p;
    // Rows are stored bottom-up: with a height of 600, y = 0 reads row 599 and y = 599 reads row
    // 0.
    const size_t row = static_cast<size_t>(kScreenHeight - 1 - y);
    const size_t i = (row * kScreenWidth + static_cast<size_t>(x)) * 4;
    // Before the first successful Read the buffer is empty, and the result is the all-zero pixel.
    if (i + 3 >= pixels.size()) return p;
    p.r = pixels[i];
    p.g = pixels[i + 1];
    p.b = pixels[i + 2];
    p.a = pixels[i + 3];
    return p;
}

CDeviceTexture* CHeadlessDevice::SolidTexture(int w, int h, Pixel c) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    return device ? device->CreateTexture(w, h, rgba.data()) : nullptr;
}

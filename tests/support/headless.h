// A headless OpenGL device for tests: SDL's offscreen video driver on Mesa's software OpenGL,
// no display needed. Tests draw through the device and read the picture back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics_device.h"
#include "platform/input.h"
#include "platform/window.h"

/// One pixel of a read-back picture.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

class CHeadlessDevice {
public:
    /// Selects the offscreen driver (unless SDL_VIDEODRIVER is already set), makes an 800 x 600
    /// window and its OpenGL device, and makes it the drawing objects' device
    /// (SetGraphicsDevice). Check Ok() before use.
    CHeadlessDevice();
    /// Puts the previous drawing device back.
    ~CHeadlessDevice();
    CHeadlessDevice(const CHeadlessDevice&) = delete;
    CHeadlessDevice& operator=(const CHeadlessDevice&) = delete;

    bool Ok() const { return device != nullptr; }
    /// Reads the picture (flushing what was drawn); false when it cannot.
    bool Read();
    /// Pixel (x, y) of the last Read, y counted from the top of the screen.
    Pixel At(int x, int y) const;
    /// A texture from a w x h block of one RGBA colour.
    CDeviceTexture* SolidTexture(int w, int h, Pixel color);

    CWindow window;
    CInput input;
    std::unique_ptr<CGraphicsDevice> device;
    std::vector<uint8_t> pixels;  ///< rows bottom-up, as ReadPixels gives them

private:
    CGraphicsDevice* previous_ = nullptr;
};

/// Sets SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy unless already set.
void UseHeadlessDrivers();
/// Points XDG_DATA_HOME at a fresh temporary folder (once per process), so that nothing a
/// test runs reads or writes the real player's files.
void UseTemporaryUserFolder();

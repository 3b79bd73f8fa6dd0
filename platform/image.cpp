#include "platform/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {

bool StartsWith(const void* data, std::size_t size, const char* magic, std::size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

bool EnsureImageLibrary() {
    static bool started = false;
    if (!started) {
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
        started = true;
    }
    return true;
}

// Copies any surface into tightly packed RGBA bytes. SDL turns a colour key (a GIF's
// transparent index) into alpha 0 while converting to a format with alpha.
bool SurfaceToRgba(SDL_Surface* surface, DecodedImage* out) {
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return false;
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        return false;
    }
    out->width = rgba->w;
    out->height = rgba->h;
    out->rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4u);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4u;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out->rgba.data() + row * static_cast<std::size_t>(y), src + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace

bool IsGifData(const void* data, std::size_t size) {
    return StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6);
}

bool DecodeImage(const void* data, std::size_t size, DecodedImage* out, int flags) {
    if (!out) return false;
    *out = DecodedImage{};
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    if (IsGifData(data, size) && !(flags & ImageAllowGif)) return false;
    EnsureImageLibrary();

    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    const bool known = IMG_isJPG(rw) || IMG_isPNG(rw) || IMG_isGIF(rw) || IMG_isBMP(rw) ||
                       IMG_isWEBP(rw) || IMG_isTIF(rw) || IMG_isQOI(rw);
    SDL_Surface* surface = nullptr;
    if (known) {
        surface = IMG_Load_RW(rw, 0);
    } else {
        // TGA carries no signature: anything unrecognised is tried as TGA.
        surface = IMG_LoadTyped_RW(rw, 0, "TGA");
    }
    SDL_RWclose(rw);
    if (!SurfaceToRgba(surface, out)) {
        *out = DecodedImage{};
        return false;
    }
    return true;
}

std::vector<uint8_t> EncodeTga(const DecodedImage& image) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    out[12] = static_cast<uint8_t>(image.width & 0xFF);
    out[13] = static_cast<uint8_t>((image.width >> 8) & 0xFF);
    out[14] = static_cast<uint8_t>(image.height & 0xFF);
    out[15] = static_cast<uint8_t>((image.height >> 8) & 0xFF);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, top-left origin
    const std::size_t n = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    out.reserve(18 + n * 4);
    for (std::size_t i = 0; i < n && i * 4 + 3 < image.rgba.size(); ++i) {
        out.push_back(image.rgba[i * 4 + 2]);  // B
        out.push_back(image.rgba[i * 4 + 1]);  // G
        out.push_back(image.rgba[i * 4 + 0]);  // R
        out.push_back(image.rgba[i * 4 + 3]);  // A
    }
    return out;
}

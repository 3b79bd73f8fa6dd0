#include "platform/image.h"

#include "platform/gif_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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
    // A decoder may build a larger picture than its header said (a GIF frame, say).
    if (surface->w > static_cast<int>(kMaxImageSide) ||
        surface->h > static_cast<int>(kMaxImageSide)) {
        SDL_FreeSurface(surface);
        return false;
    }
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
        std::memcpy(out->rgba.data() + row * static_cast<std::size_t>(y),
                    src + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

uint32_t Le16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t Be16(const uint8_t* p) {
    return (p[0] << 8) | p[1];
}
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The size a picture's header claims, read before decoding so that a damaged or hostile
// header cannot make the decoder allocate gigabytes. False when the header is cut short.
bool PeekSize(const uint8_t* d, std::size_t n, int kind, uint32_t* w, uint32_t* h) {
    switch (kind) {
        case 'P':  // PNG: IHDR
            if (n < 24) return false;
            *w = Be32(d + 16);
            *h = Be32(d + 20);
            return true;
        case 'G': {  // GIF: the logical screen, and the larger of it and the first frame
            if (n < 13) return false;
            *w = Le16(d + 6);
            *h = Le16(d + 8);
            std::size_t i = 13;
            if (d[10] & 0x80) i += 3u << ((d[10] & 7) + 1);  // global colour table
            // The decoder skips stray bytes up to the first image descriptor (',') and steps
            // over extensions ('!': label, then sub-blocks), so the frame is found the same way.
            while (i < n && d[i] != 0x3B) {
                const uint8_t c = d[i++];
                if (c == 0x21) {
                    ++i;
                    while (i < n && d[i] != 0) i += 1u + d[i];
                    ++i;
                } else if (c == 0x2C) {
                    if (i + 8 > n) return false;
                    *w = std::max(*w, Le16(d + i + 4));
                    *h = std::max(*h, Le16(d + i + 6));
                    break;
                }
            }
            return true;
        }
        case 'B': {  // BMP: info header (height may be negative for top-down pictures)
            if (n < 26) return false;
            const int32_t bw = static_cast<int32_t>(Le16(d + 18) | (Le16(d + 20) << 16));
            const int32_t bh = static_cast<int32_t>(Le16(d + 22) | (Le16(d + 24) << 16));
            *w = bw < 0 ? 0u - static_cast<uint32_t>(bw) : static_cast<uint32_t>(bw);
            *h = bh < 0 ? 0u - static_cast<uint32_t>(bh) : static_cast<uint32_t>(bh);
            return true;
        }
        case 'J': {  // JPEG: the first start-of-frame marker
            std::size_t i = 2;
            while (i + 9 < n) {
                if (d[i] != 0xFF) return false;
                const uint8_t marker = d[i + 1];
                if (marker == 0xFF) {
                    ++i;
                    continue;
                }
                const uint32_t len = Be16(d + i + 2);
                if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                    marker != 0xCC) {
                    *h = Be16(d + i + 5);
                    *w = Be16(d + i + 7);
                    return true;
                }
                i += 2 + len;
            }
            return false;
        }
        default:  // TGA
            if (n < 18) return false;
            *w = Le16(d + 12);
            *h = Le16(d + 14);
            return true;
    }
}

// True when a picture of w x h can come out of `size` bytes of its format: at most
// kMaxImagePixels, and no more pixels than the format's best compression makes of that many
// bytes (deflate: 1032 to 1 of one-bit rows; JPEG: a bit or two per 8 x 8 block; GIF: a 12-bit
// code for up to 4096 pixels; BMP runs and skips; TGA runs of 128 pixels). So a header that
// claims thousands of pixels a side over a few bytes is refused before anything is decoded.
bool SizeFitsData(int kind, uint32_t w, uint32_t h, std::size_t size) {
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    if (pixels > kMaxImagePixels) return false;
    uint64_t perByte = 128;  // TGA
    switch (kind) {
        case 'P':
            perByte = 8 * 1032;
            break;
        case 'J':
            perByte = 1024;
            break;
        case 'G':
            perByte = 4096;
            break;
        case 'B':
            perByte = 16384;
            break;
        default:
            break;
    }
    return pixels <= uint64_t(size) * perByte;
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
    // The formats the game's pictures come in; anything else is tried as TGA.
    int kind = 'T';
    if (IMG_isJPG(rw))
        kind = 'J';
    else if (IMG_isPNG(rw))
        kind = 'P';
    else if (IMG_isGIF(rw))
        kind = 'G';
    else if (IMG_isBMP(rw))
        kind = 'B';
    const bool known = kind != 'T';
    uint32_t w = 0, h = 0;
    if (!PeekSize(static_cast<const uint8_t*>(data), size, kind, &w, &h) || w == 0 || h == 0 ||
        w > kMaxImageSide || h > kMaxImageSide || !SizeFitsData(kind, w, h, size)) {
        SDL_RWclose(rw);
        return false;
    }
    if (kind == 'G') {
        SDL_RWclose(rw);
        if (DecodeGif(static_cast<const unsigned char*>(data), size, out)) return true;
        *out = DecodedImage{};
        return false;
    }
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
    const std::size_t n =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    out.reserve(18 + n * 4);
    for (std::size_t i = 0; i < n && i * 4 + 3 < image.rgba.size(); ++i) {
        out.push_back(image.rgba[i * 4 + 2]);  // B
        out.push_back(image.rgba[i * 4 + 1]);  // G
        out.push_back(image.rgba[i * 4 + 0]);  // R
        out.push_back(image.rgba[i * 4 + 3]);  // A
    }
    return out;
}

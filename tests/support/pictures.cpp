/*
 * Turns RGBA pictures into complete image files held in byte vectors. PNG and JPEG share one path,
 * in which an SDL surface borrows the pixels and SDL2_image writes through a stream that grows a
 * vector. The GIF path maps each texel to a palette index, writes the headers and the palette, and
 * then packs the indices as LZW codes.
 */
#include "support/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <map>

DecodedImage SolidPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

namespace {

// The surface does not copy the pixels, so the image must outlive it. RGBA32 means the byte order
// R, G, B, A on either endianness, which matches the vector, and a row takes width * 4 bytes.
SDL_Surface* ToSurface(const DecodedImage& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                              image.height, 32, image.width * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

std::vector<uint8_t> Save(const DecodedImage& image, bool jpg) {
    std::vector<uint8_t> out;
    SDL_Surface* surface = ToSurface(image);
    if (!surface) return out;
    // A memory writer that grows.
    struct Sink {
        // SDL's answer for an unknown size.
        static Sint64 Size(SDL_RWops*) { return -1; }
        // Only moves the position, which may pass the end; the vector grows at the next write.
        static Sint64 Seek(SDL_RWops* ctx, Sint64 offset, int whence) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
            auto& pos = *static_cast<Sint64*>(ctx->hidden.unknown.data2);
            if (whence == RW_SEEK_SET)
                pos = offset;
            else if (whence == RW_SEEK_CUR)
                pos += offset;
            else
                pos = static_cast<Sint64>(v->size()) + offset;
            return pos;
        }
        static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
        static size_t Write(SDL_RWops* ctx, const void* p, size_t size, size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
            auto& pos = *static_cast<Sint64*>(ctx->hidden.unknown.data2);
            const size_t bytes = size * n;
            // Grows only for the part past the end: with 10 bytes stored, 3 bytes at position 4
            // overwrite in place, while 3 at position 9 make the size 12. A gap left by a seek is
            // filled with zeros.
            if (v->size() < static_cast<size_t>(pos) + bytes)
                v->resize(static_cast<size_t>(pos) + bytes);
            std::memcpy(v->data() + pos, p, bytes);
            pos += static_cast<Sint64>(bytes);
            return n;
        }
        static int Close(SDL_RWops* ctx) {
            // Frees only the stream structure; the vector and the position belong to Save.
            SDL_FreeRW(ctx);
            return 0;
        }
    };
    Sint64 pos = 0;
    SDL_RWops* sink = SDL_AllocRW();
    sink->size = Sink::Size;
    sink->seek = Sink::Seek;
    sink->read = Sink::Read;
    sink->write = Sink::Write;
    sink->close = Sink::Close;
    sink->hidden.unknown.data1 = &out;
    sink->hidden.unknown.data2 = &pos;
    // The argument 1 makes SDL2_image close the stream, so it must not be closed again here. JPEG
    // stores no alpha and is lossy even at quality 95, so exact colours may shift.
    if (jpg)
        IMG_SaveJPG_RW(surface, sink, 1, 95);
    else
        IMG_SavePNG_RW(surface, sink, 1);
    SDL_FreeSurface(surface);
    return out;
}

// LZW with the minimum code size 8 and a clear code often enough that codes stay 9 bits wide.
void WriteGifPixels(const std::vector<uint8_t>& indices, std::vector<uint8_t>* out) {
    // The minimum code size is 8, which makes 256 the clear code and 257 the end code.
    out->push_back(8);
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int nbits = 0;
    auto put = [&](uint32_t code) {
        // Codes are packed from the lowest bit up. Code 256 gives byte 0x00 and leaves one bit
        // set; index 5 then makes 1 | 5 << 1 = 11, so byte 0x0B follows and two bits wait. At most
        // 7 bits wait between calls, so 32 bits are ample.
        bits |= code << nbits;
        nbits += 9;
        while (nbits >= 8) {
            data.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            nbits -= 8;
        }
    };
    int sinceClear = 0;
    put(256);
    for (uint8_t index : indices) {
        // A decoder adds a table entry for each index after the first, starting at 258. After 250
        // indices the last entry is 506, still below 512, where codes would become 10 bits wide.
        if (sinceClear == 250) {
            put(256);
            sinceClear = 0;
        }
        put(index);
        ++sinceClear;
    }
    put(257);
    // The last partial byte is padded with zero bits.
    if (nbits > 0) data.push_back(static_cast<uint8_t>(bits & 0xFF));
    // A sub-block's length must fit one byte: 600 bytes become blocks of 255, 255 and 90.
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out->push_back(static_cast<uint8_t>(n));
        out->insert(out->end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                    data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    // An empty sub-block ends the pixel data.
    out->push_back(0);
}

}  // namespace

std::vector<uint8_t> EncodePngBytes(const DecodedImage& image) {
    return Save(image, false);
}
std::vector<uint8_t> EncodeJpgBytes(const DecodedImage& image) {
    return Save(image, true);
}
std::vector<uint8_t> EncodeTgaBytes(const DecodedImage& image) {
    return EncodeTga(image);
}

std::vector<uint8_t> EncodeGifBytes(const DecodedImage& image) {
    std::map<uint32_t, uint8_t> palette;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> colors;
    const std::size_t n =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        if (p[3] < 128) {
            indices.push_back(255);
            continue;
        }
        const uint32_t key = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        auto it = palette.find(key);
        if (it == palette.end()) {
            // Index 255 is kept for transparency, so colours get 0 to 254. Once 255 colours are
            // stored, each further new colour shares index 254.
            const uint8_t index = static_cast<uint8_t>(colors.size() < 255 ? colors.size() : 254);
            if (colors.size() < 255) colors.push_back(key);
            it = palette.emplace(key, index).first;
        }
        indices.push_back(it->second);
    }
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    // GIF numbers are little-endian: 800 is 0x0320 and goes out as 0x20, 0x03.
    auto put16 = [&](int v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    put16(image.width);
    put16(image.height);
    out.push_back(0xF7);  // global table of 256 colors
    out.push_back(0);
    out.push_back(0);
    // The header announces 256 entries, so unused ones are written as black to keep the table at
    // 768 bytes.
    for (int i = 0; i < 256; ++i) {
        const uint32_t c =
            i < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(i)] : 0;
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    // Graphic control extension: transparent index 255.
    const uint8_t gce[] = {0x21, 0xF9, 4, 0x01, 0, 0, 255, 0};
    out.insert(out.end(), gce, gce + sizeof gce);
    out.push_back(0x2C);
    put16(0);
    put16(0);
    put16(image.width);
    put16(image.height);
    // No local colour table and no interlacing, so the rows follow in order from the top.
    out.push_back(0);
    WriteGifPixels(indices, &out);
    out.push_back(0x3B);
    return out;
}

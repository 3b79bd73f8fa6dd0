#include "platform/gif_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

uint32_t Le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

// Steps over a chain of data sub-blocks (a length byte, then that many bytes, until a zero
// length). False when the chain runs past the end.
bool SkipSubBlocks(const unsigned char* d, std::size_t n, std::size_t* i) {
    while (*i < n && d[*i] != 0) *i += 1u + d[*i];
    if (*i >= n) return false;
    ++*i;
    return true;
}

// Variable-width LZW as GIF uses it: codes read from the least significant bit up, a clear
// code, an end code, and a table of at most 4096 entries. Writes at most indices.size() values
// and stops at the end code, at the end of the data or at the first impossible code.
void DecodeLzw(const std::vector<unsigned char>& data, int minCodeSize,
               std::vector<uint8_t>& indices) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    static thread_local uint16_t prefix[4096];
    static thread_local uint8_t suffix[4096];
    static thread_local uint8_t stack[4097];
    for (int c = 0; c < clear; ++c) {
        prefix[c] = 0;
        suffix[c] = static_cast<uint8_t>(c);
    }
    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    int first = 0;
    std::size_t written = 0;
    const std::size_t total = indices.size();
    const std::size_t bits = data.size() * 8;
    std::size_t bit = 0;
    while (written < total && bit + static_cast<std::size_t>(codeSize) <= bits) {
        int code = 0;
        for (int k = 0; k < codeSize; ++k, ++bit) code |= ((data[bit >> 3] >> (bit & 7)) & 1) << k;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) break;
        if (previous < 0) {
            if (code >= clear) break;
            indices[written++] = static_cast<uint8_t>(code);
            previous = first = code;
            continue;
        }
        const int incoming = code;
        int depth = 0;
        if (code >= next) {
            if (code > next) break;  // not yet in the table: damaged data
            stack[depth++] = static_cast<uint8_t>(first);
            code = previous;
        }
        while (code >= clear && depth < 4096) {
            stack[depth++] = suffix[code];
            code = prefix[code];
        }
        if (code >= clear) break;
        first = code;
        stack[depth++] = static_cast<uint8_t>(first);
        while (depth > 0 && written < total) indices[written++] = stack[--depth];
        if (next < 4096) {
            prefix[next] = static_cast<uint16_t>(previous);
            suffix[next] = static_cast<uint8_t>(first);
            ++next;
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        previous = incoming;
    }
}

}  // namespace

bool DecodeGif(const unsigned char* d, std::size_t n, DecodedImage* out) {
    if (!d || !out || n < 13 || !IsGifData(d, n)) return false;
    std::size_t i = 13;
    const unsigned char* palette = nullptr;
    std::size_t colors = 0;
    if (d[10] & 0x80) {
        colors = std::size_t{2} << (d[10] & 7);
        if (i + 3 * colors > n) return false;
        palette = d + i;
        i += 3 * colors;
    }
    int transparent = -1;
    for (;;) {
        if (i >= n) return false;
        const unsigned char c = d[i++];
        if (c == 0x2C) break;         // image descriptor
        if (c == 0x3B) return false;  // trailer before any frame
        if (c != 0x21) continue;      // stray byte
        if (i >= n) return false;
        const unsigned char label = d[i++];
        if (label == 0xF9 && i + 4 < n && d[i] >= 4) transparent = (d[i + 1] & 1) ? d[i + 4] : -1;
        if (!SkipSubBlocks(d, n, &i)) return false;
    }
    if (i + 9 > n) return false;
    const uint32_t w = Le16(d + i + 4), h = Le16(d + i + 6);
    const unsigned char flags = d[i + 8];
    i += 9;
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) return false;
    if (flags & 0x80) {
        colors = std::size_t{2} << (flags & 7);
        if (i + 3 * colors > n) return false;
        palette = d + i;
        i += 3 * colors;
    }
    if (!palette || i >= n) return false;
    const int minCodeSize = d[i++];
    if (minCodeSize < 2 || minCodeSize > 8) return false;
    std::vector<unsigned char> data;
    while (i < n && d[i] != 0) {
        const std::size_t length = d[i];
        const std::size_t available = std::min(length, n - i - 1);
        data.insert(data.end(), d + i + 1, d + i + 1 + available);
        i += 1 + length;
    }

    std::vector<uint8_t> indices(static_cast<std::size_t>(w) * h, 0);
    DecodeLzw(data, minCodeSize, indices);

    // Interlaced rows arrive in four passes: every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1.
    std::vector<uint32_t> rowOrder(h);
    if (flags & 0x40) {
        std::size_t k = 0;
        const uint32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (uint32_t y = starts[pass]; y < h; y += steps[pass]) rowOrder[k++] = y;
    } else {
        for (uint32_t y = 0; y < h; ++y) rowOrder[y] = y;
    }

    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (uint32_t r = 0; r < h; ++r) {
        const uint8_t* src = indices.data() + static_cast<std::size_t>(r) * w;
        uint8_t* dst = out->rgba.data() + static_cast<std::size_t>(rowOrder[r]) * w * 4;
        for (uint32_t x = 0; x < w; ++x, dst += 4) {
            const uint8_t index = src[x];
            if (index < colors) std::memcpy(dst, palette + 3 * index, 3);
            dst[3] = index == transparent ? 0 : 255;
        }
    }
    return true;
}

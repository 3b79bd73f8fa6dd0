// Picture decoding from memory (JPEG, GIF, TGA, PNG and what else SDL2_image reads) into
// 8-bit RGBA pixels, the form textures are created from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A decoded picture: width x height texels, four bytes each in the order R, G, B, A, rows
/// from the top.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

enum ImageDecodeFlags : int {
    /// Accept GIF pictures. The original read GIF only through its GIF path (names holding a
    /// lower-case ".gif"); its texture loader proper did not read GIF at all.
    ImageAllowGif = 1,
};

/// Pictures wider or higher than this are refused before decoding (a damaged header must not
/// make the decoder allocate gigabytes).
constexpr uint32_t kMaxImageSide = 8192;
/// Most pixels a picture may have (64 MB of RGBA): no picture of the game comes near it.
constexpr uint64_t kMaxImagePixels = 4096u * 4096u;

/// Decodes bytes into out. Pictures are recognised by their content; data without a known
/// signature is tried as TGA, which has none. A GIF's transparent colour becomes alpha 0.
/// Returns false (out left empty) when the bytes are no picture it can read, one larger than
/// kMaxImageSide on a side or kMaxImagePixels in all, or one whose header claims more pixels
/// than its bytes can hold in its format (checked before anything is decoded).
bool DecodeImage(const void* data, std::size_t size, DecodedImage* out, int flags = ImageAllowGif);

/// True when the bytes start with a GIF signature.
bool IsGifData(const void* data, std::size_t size);

/// Writes pixels as an uncompressed 32-bit TGA file image (top-left origin). Tools and tests
/// use it to make pictures.
std::vector<uint8_t> EncodeTga(const DecodedImage& image);

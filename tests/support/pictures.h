// Picture files made in memory for tests: PNG and JPEG through SDL2_image, GIF by a small
// encoder of our own (SDL2_image cannot write GIF), TGA through the platform's encoder.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"

/// A width x height picture filled with one RGBA colour.
DecodedImage SolidPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

std::vector<uint8_t> EncodePngBytes(const DecodedImage& image);
std::vector<uint8_t> EncodeJpgBytes(const DecodedImage& image);
std::vector<uint8_t> EncodeTgaBytes(const DecodedImage& image);
/// A GIF of at most 255 colours taken from the picture; texels whose alpha is below 128
/// become the transparent colour (index 255).
std::vector<uint8_t> EncodeGifBytes(const DecodedImage& image);

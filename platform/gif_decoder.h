// GIF pictures decoded by the game itself: the first frame, its colour table and its
// transparent index. SDL_image's GIF reader frees memory it never allocated on some damaged
// files, and the archive's pictures must never crash the game.
#pragma once

#include <cstddef>

#include "platform/image.h"

/// Decodes the first frame of a GIF into RGBA at the frame's own size; the transparent index
/// of its graphic control extension gets alpha 0. Stray bytes before the frame are stepped
/// over, as other readers do; data that ends early leaves the rest of the frame at colour 0.
/// False for anything that is no GIF frame, has no colour table or is larger than
/// kMaxImageSide on a side.
bool DecodeGif(const unsigned char* data, std::size_t size, DecodedImage* out);

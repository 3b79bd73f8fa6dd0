// The game's own GIF reader: the same pixels as SDL_image for well-formed files, and damaged
// files refused or read in part without touching memory outside the picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gif_decoder.h"
#include "support/data_file.h"
#include "support/pictures.h"

namespace {

// What SDL_image makes of the same bytes, as RGBA (the transparent index becomes alpha 0).
bool DecodeWithSdl(const std::vector<uint8_t>& bytes, DecodedImage* out) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, "GIF");
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return false;
    out->width = rgba->w;
    out->height = rgba->h;
    out->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            out->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

TEST(GifDecoder, GivesTheSamePixelsAsSdlImage) {
    DecodedImage withHole = SolidPicture(7, 5, 0, 0, 255, 255);
    withHole.rgba[3] = 0;             // texel 0 transparent
    withHole.rgba[4 * 12 + 0] = 200;  // one more colour
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"fixture with a transparent texel", EncodeGifBytes(withHole)},
        {"fixture of one colour", EncodeGifBytes(SolidPicture(300, 2, 9, 8, 7, 255))},
    };
    for (const char* name : {"Graphics\\Font_Number.gif", "Graphics\\Fon_01_mask.gif",
                             "Graphics\\Fon_Snake_01_mask.gif"})
        cases.push_back({name, ReadDataFile(name)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        DecodedImage ours, sdl;
        ASSERT_TRUE(DecodeGif(c.bytes.data(), c.bytes.size(), &ours));
        ASSERT_TRUE(DecodeWithSdl(c.bytes, &sdl));
        EXPECT_EQ(ours.width, sdl.width);
        EXPECT_EQ(ours.height, sdl.height);
        EXPECT_TRUE(ours.rgba == sdl.rgba);
    }
}

TEST(GifDecoder, DamagedFiles) {
    const std::vector<uint8_t> good = EncodeGifBytes(SolidPicture(6, 4, 1, 2, 3, 255));
    DecodedImage out;
    // Every cut of the file: refused, or read with the missing part left at colour 0.
    for (size_t n = 0; n < good.size(); ++n) {
        if (DecodeGif(good.data(), n, &out)) {
            EXPECT_EQ(out.rgba.size(), 6u * 4u * 4u) << n;
        }
    }
    struct Case {
        const char* name;
        size_t offset;  // from the image descriptor's ','
        uint8_t value;
    };
    const auto frame =
        static_cast<size_t>(std::find(good.begin() + 13, good.end(), 0x2C) - good.begin());
    ASSERT_LT(frame + 10, good.size());
    const Case refused[] = {
        {"zero width", 5, 0},
        {"width over the limit", 6, 0xFF},
        {"code size 0", 10, 0},
        {"code size 12", 10, 12},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        if (c.offset == 5) bad[frame + 6] = 0;  // the whole width word
        bad[frame + c.offset] = c.value;
        // A local table shifts the code size byte; the fixture has none.
        ASSERT_EQ(good[frame + 9] & 0x80, 0);
        EXPECT_FALSE(DecodeGif(bad.data(), bad.size(), &out));
    }
    // Codes that the table does not hold yet end the picture early instead of reading past it.
    std::vector<uint8_t> garbage = good;
    for (size_t i = frame + 12; i + 1 < garbage.size(); ++i) garbage[i] = 0xFF;
    if (DecodeGif(garbage.data(), garbage.size(), &out)) {
        EXPECT_EQ(out.rgba.size(), 6u * 4u * 4u);
    }
    // No frame at all.
    const uint8_t headerOnly[] = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x3B};
    EXPECT_FALSE(DecodeGif(headerOnly, sizeof headerOnly, &out));
}

}  // namespace

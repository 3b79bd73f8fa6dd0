// Picture decoding from memory: the formats the game reads, GIF transparency, TGA found by
// falling back (it has no signature), and bytes that are no picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/image.h"
#include "support/data_file.h"
#include "support/pictures.h"

namespace {

// Texel 0 differs from the rest in colour and in alpha. A decoder that swaps channels, flips the
// picture or drops alpha therefore gives a wrong first texel, while the last texel shows the plain
// colour.
DecodedImage TwoColorPicture() {
    DecodedImage p = SolidPicture(5, 3, 10, 200, 30, 255);
    p.rgba[0] = 250;  // texel 0: another colour, half transparent
    p.rgba[1] = 0;
    p.rgba[2] = 0;
    p.rgba[3] = 100;
    return p;
}

TEST(ImageDecode, Formats) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int tolerance;    // lossy formats come back near
        bool keepsAlpha;  // texel 0's alpha of 100
    };
    const DecodedImage source = TwoColorPicture();
    // JPEG stores no alpha, so its source is the plain picture and texel 0 is not checked for it.
    // Its colours may be off by up to 12 per channel; the other two formats must match exactly.
    const Case cases[] = {
        {"png", EncodePngBytes(source), 0, true},
        {"tga", EncodeTgaBytes(source), 0, true},
        {"jpg", EncodeJpgBytes(SolidPicture(5, 3, 10, 200, 30)), 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage out;
        ASSERT_TRUE(DecodeImage(c.bytes.data(), c.bytes.size(), &out));
        EXPECT_EQ(out.width, 5);
        EXPECT_EQ(out.height, 3);
        ASSERT_EQ(out.rgba.size(), 5u * 3u * 4u);
        // The last texel starts at 5 * 3 * 4 - 4 = 56. It has the plain colour in all three cases,
        // so one set of checks serves them.
        const std::size_t last = out.rgba.size() - 4;
        EXPECT_NEAR(out.rgba[last], 10, c.tolerance);
        EXPECT_NEAR(out.rgba[last + 1], 200, c.tolerance);
        EXPECT_NEAR(out.rgba[last + 2], 30, c.tolerance);
        EXPECT_EQ(out.rgba[last + 3], 255);
        if (c.keepsAlpha) {
            EXPECT_EQ(out.rgba[0], 250);
            EXPECT_EQ(out.rgba[3], 100);
        }
    }
}

TEST(ImageDecode, GifTransparencyBecomesAlphaZero) {
    DecodedImage source = SolidPicture(4, 4, 0, 0, 255, 255);
    source.rgba[3] = 0;  // texel 0 transparent
    const std::vector<uint8_t> gif = EncodeGifBytes(source);
    ASSERT_TRUE(IsGifData(gif.data(), gif.size()));
    DecodedImage out;
    ASSERT_TRUE(DecodeImage(gif.data(), gif.size(), &out));
    EXPECT_EQ(out.rgba[3], 0);
    // Texel 1 is next to the transparent one and must stay opaque blue: only the transparent index
    // loses its alpha.
    EXPECT_EQ(out.rgba[4 + 2], 255);
    EXPECT_EQ(out.rgba[4 + 3], 255);
    EXPECT_FALSE(DecodeImage(gif.data(), gif.size(), &out, 0));  // GIF not allowed
    // The picture from the successful call above must be gone: a refused decode leaves no old
    // pixels in the output.
    EXPECT_TRUE(out.rgba.empty());
}

TEST(ImageDecode, BytesThatAreNoPicture) {
    const std::vector<uint8_t> junk = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    std::vector<uint8_t> cutPng = EncodePngBytes(SolidPicture(8, 8, 1, 2, 3));
    cutPng.resize(cutPng.size() / 2);
    DecodedImage out;
    EXPECT_FALSE(DecodeImage(junk.data(), junk.size(), &out));
    EXPECT_FALSE(DecodeImage(cutPng.data(), cutPng.size(), &out));
    // A null buffer with a size, a size of zero and a null output each have to give false, not a
    // crash.
    EXPECT_FALSE(DecodeImage(nullptr, 10, &out));
    EXPECT_FALSE(DecodeImage(junk.data(), 0, &out));
    EXPECT_FALSE(DecodeImage(junk.data(), junk.size(), nullptr));

    // Headers claiming a huge picture are refused before anything is allocated for it.
    std::vector<uint8_t> hugeTga = EncodeTgaBytes(SolidPicture(2, 2, 1, 2, 3));
    hugeTga[12] = hugeTga[13] = hugeTga[14] = hugeTga[15] = 0xFF;  // 65535 x 65535
    EXPECT_FALSE(DecodeImage(hugeTga.data(), hugeTga.size(), &out));
    std::vector<uint8_t> hugeGif = EncodeGifBytes(SolidPicture(2, 2, 1, 2, 3));
    // Bytes 6 and 7 are the low and high byte of the logical screen width, which becomes 65535.
    hugeGif[6] = hugeGif[7] = 0xFF;
    EXPECT_FALSE(DecodeImage(hugeGif.data(), hugeGif.size(), &out));
    // A first frame far larger than its small logical screen, behind stray bytes that the
    // decoder steps over, is refused as well.
    std::vector<uint8_t> bigFrameGif = EncodeGifBytes(SolidPicture(2, 2, 1, 2, 3));
    // The search starts behind the 6-byte signature and the 7-byte logical screen descriptor. The
    // byte 0x2C opens an image descriptor.
    const auto frame =
        std::find(bigFrameGif.begin() + 13, bigFrameGif.end(), 0x2C) - bigFrameGif.begin();
    // The descriptor takes ten bytes from the 0x2C on: left, top, width and height of two bytes
    // each, then a flags byte at offset 9.
    ASSERT_LT(frame + 9, static_cast<long>(bigFrameGif.size()));
    bigFrameGif[frame + 5] = bigFrameGif[frame + 6] = 0xFF;  // width 65535
    // The stray bytes go in last, because they move the descriptor by two and would make the
    // offsets used above wrong.
    bigFrameGif.insert(bigFrameGif.begin() + frame, {0x00, 0x07});
    EXPECT_FALSE(DecodeImage(bigFrameGif.data(), bigFrameGif.size(), &out));
    std::vector<uint8_t> hugePng = EncodePngBytes(SolidPicture(2, 2, 1, 2, 3));
    // A PNG width is four bytes, high byte first, behind the 8-byte signature and the length and
    // type of the first chunk. Setting only the top byte turns 2 into 0x7F000002.
    hugePng[16] = 0x7F;  // width 2^30 and more
    EXPECT_FALSE(DecodeImage(hugePng.data(), hugePng.size(), &out));
    // A BMP header alone, with no pixel bytes: width and height are both 0x0FFFFFFF, or 268435455,
    // at 24 bits per pixel. The claim has to be judged from these fields.
    const uint8_t hugeBmp[] = {'B',  'M',  0x3A, 0, 0,  0, 0,    0,    0,    0,    0x36, 0,
                               0,    0,    0x28, 0, 0,  0, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF,
                               0xFF, 0x0F, 1,    0, 24, 0, 0,    0,    0,    0};
    EXPECT_FALSE(DecodeImage(hugeBmp, sizeof hugeBmp, &out));
    // This JPEG is well formed and has only 8200 pixels, fewer than the 640 x 480 one that the
    // next test accepts. So it is the long side that gets it refused, while 300 passes.
    std::vector<uint8_t> bigJpg = EncodeJpgBytes(SolidPicture(8200, 1, 1, 2, 3));
    EXPECT_FALSE(DecodeImage(bigJpg.data(), bigJpg.size(), &out));
    std::vector<uint8_t> wideJpg = EncodeJpgBytes(SolidPicture(300, 2, 1, 2, 3));
    EXPECT_TRUE(DecodeImage(wideJpg.data(), wideJpg.size(), &out));
    EXPECT_EQ(out.width, 300);
}

TEST(ImageDecode, HeadersThatClaimMorePixelsThanTheirBytesHoldAreRefused) {
    // A header claiming 8192 x 8192 over a thousand bytes decoded into 256 MB before: the
    // claimed size is checked against what the format can make of the bytes, and a limit.
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        // For cases that decode, these are checked against the result; for refused ones they only
        // state the claim.
        uint32_t width, height;
        bool decodes;
    };
    // Writes the claimed size into a real small PNG, high byte first: 8192 is 0x2000 and becomes
    // 00 00 20 00. The zeros added up to the wanted length make the file longer without adding
    // picture data.
    auto png = [](uint32_t w, uint32_t h, std::size_t size) {
        std::vector<uint8_t> b = EncodePngBytes(SolidPicture(2, 2, 1, 2, 3));
        for (int i = 0; i < 4; ++i) {
            b[16 + i] = uint8_t(w >> (24 - 8 * i));
            b[20 + i] = uint8_t(h >> (24 - 8 * i));
        }
        b.resize(size, 0);
        return b;
    };
    // TGA keeps its size in two 16-bit words, low byte first: 4000 is 0x0FA0 and becomes A0 0F.
    auto tga = [](uint32_t w, uint32_t h, std::size_t size) {
        std::vector<uint8_t> b = EncodeTgaBytes(SolidPicture(2, 2, 1, 2, 3));
        b[12] = uint8_t(w);
        b[13] = uint8_t(w >> 8);
        b[14] = uint8_t(h);
        b[15] = uint8_t(h >> 8);
        b.resize(size, 0);
        return b;
    };
    // The second PNG is long enough that its length alone does not rule it out: deflate can expand
    // 200000 bytes about a thousandfold, and 8192 x 4096 in RGBA needs 134 million bytes. That
    // case is left to the pixel limit. The TGA fails on its bytes: a run-length packet gives at
    // most 128 pixels for two bytes or more, so 1000 bytes hold at most 64000 of the 16 million
    // claimed.
    const Case cases[] = {
        {"PNG 8192 x 8192 in 1000 bytes", png(8192, 8192, 1000), 8192, 8192, false},
        {"PNG over the pixel limit", png(8192, 4096, 200000), 8192, 4096, false},
        {"TGA 4000 x 4000 in 1000 bytes", tga(4000, 4000, 1000), 4000, 4000, false},
        {"a real PNG", EncodePngBytes(SolidPicture(64, 64, 1, 2, 3)), 64, 64, true},
        {"a real JPEG", EncodeJpgBytes(SolidPicture(640, 480, 9, 8, 7)), 640, 480, true},
        {"a real TGA", EncodeTgaBytes(SolidPicture(100, 30, 1, 2, 3)), 100, 30, true},
    };
    for (const Case& c : cases) {
        DecodedImage out;
        EXPECT_EQ(DecodeImage(c.bytes.data(), c.bytes.size(), &out), c.decodes) << c.label;
        if (c.decodes) {
            EXPECT_EQ(uint32_t(out.width), c.width) << c.label;
            EXPECT_EQ(uint32_t(out.height), c.height) << c.label;
        }
    }
}

TEST(ImageDecode, TheDemoPicturesOfTheEngine) {
    struct Case {
        const char* path;
        int width, height;
    };
    const Case cases[] = {
        {"Graphics\\Font_small.tga", 448, 300},  // run-length encoded TGA
        {"Graphics\\Font_Number.gif", 161, 22},
        {"Graphics\\Kursor.tga", 26, 36 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<uint8_t> bytes = ReadDataFile(c.path);
        // Stops here when no bytes came back, so that a data file that could not be read is not
        // mistaken for a decoding failure.
        ASSERT_FALSE(bytes.empty());
        DecodedImage out;
        ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), &out));
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
    }
}

}  // namespace

// The texture manager: lookup order and cache keys, "_alpha" companions, reference counts, and
// releases that do not match a cached texture.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/texture_manager.h"
#include "support/capture_device.h"
#include "support/pictures.h"

namespace {

// Pictures are encoded in memory as TGA, JPEG or GIF and put in the store under chosen names; the
// manager is then asked for textures, and the record, the cache and the uploaded pixels are
// checked. The manager reads through the store, which also keeps the names asked for, and makes
// its textures on the capture device, which keeps their pixels and counts the live ones. Each test
// gets a fresh fixture, so caches and counts never carry over from one test to another.
class TextureManagerTest : public ::testing::Test {
protected:
    CCaptureDevice device;
    PictureStore store;
    // Declared last because its initializer uses the device and the store. Members are destroyed
    // in reverse order, so both still exist while the manager is torn down.
    CTextureManager manager{&device, store.Reader()};
};

TEST_F(TextureManagerTest, NameWithoutExtensionFindsTgaAtTheFourthTryAndCachesUnderTheName) {
    store.files["Graphics\\Ball.tga"] = EncodeTgaBytes(SolidPicture(6, 4, 10, 20, 30));
    TextureRecord* r = manager.GetTexture("Graphics\\Ball", 0, 0);
    ASSERT_NE(r, nullptr);
    // The picture names tried, in order (companion lookups come after a found picture).
    std::vector<std::string> pictures;
    for (const std::string& n : store.reads)
        if (n.find("_alpha") == std::string::npos) pictures.push_back(n);
    // Only the .tga bytes are in the store, so the bare name, .jpg and .gif must fail first, and
    // the search must stop at the first hit.
    const std::vector<std::string> expected = {"Graphics\\Ball", "Graphics\\Ball.jpg",
                                               "Graphics\\Ball.gif", "Graphics\\Ball.tga"};
    EXPECT_EQ(pictures, expected);
    EXPECT_EQ(r->imageWidth, 6);
    EXPECT_EQ(r->imageHeight, 4);
    EXPECT_EQ(r->textureWidth, 6);  // no power-of-two padding
    EXPECT_EQ(r->references, 1);
    EXPECT_EQ(manager.References("Graphics\\Ball"), 1);

    store.reads.clear();
    TextureRecord* again = manager.GetTexture("Graphics\\Ball", 0, 0);
    EXPECT_EQ(again->texture, r->texture);
    EXPECT_TRUE(store.reads.empty());  // a cache hit reads nothing
    EXPECT_EQ(manager.References("Graphics\\Ball"), 2);

    // The key is the name as asked for, not the file that was found: both names lead to the same
    // bytes, yet each gets its own entry.
    TextureRecord* withExt = manager.GetTexture("Graphics\\Ball.tga", 0, 0);
    ASSERT_NE(withExt, nullptr);
    EXPECT_NE(withExt->texture, r->texture);  // another cache entry, its own texture
    EXPECT_EQ(manager.CacheSize(), 2);
}

TEST_F(TextureManagerTest, MissingPictureIsNullAndNotCached) {
    EXPECT_EQ(manager.GetTexture("Graphics\\Nothing", 0, 0), nullptr);
    EXPECT_EQ(manager.CacheSize(), 0);
    // The .jpg name comes before .tga in the search, so these bytes are met first. The width of 2
    // below shows that the search went on to the .tga.
    store.files["Graphics\\Broken.jpg"] = {1, 2, 3, 4, 5};
    store.files["Graphics\\Broken.tga"] = EncodeTgaBytes(SolidPicture(2, 2, 1, 2, 3));
    // Undecodable bytes fail like a missing file; the next name of the list is tried.
    TextureRecord* r = manager.GetTexture("Graphics\\Broken", 0, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->imageWidth, 2);
}

TEST_F(TextureManagerTest, AlphaCompanionGivesItsBlueChannel) {
    struct Case {
        const char* name;
        const char* companion;  // null: none
        bool companionGif;
        uint8_t companionBlue;
        uint8_t expectedAlpha;
    };
    // The name serves as both store key and requested name. The pictures have red 250 and blue 10,
    // the companions only blue, so an alpha such as 77 can come from nowhere but the companion's
    // blue channel.
    const Case cases[] = {
        {"A.jpg", "A_alpha.gif", true, 77, 77},
        {"B.tga", "B_alpha.jpg", false, 200, 200},  // JPEG blue survives near its value
        {"C.jpg", nullptr, false, 0, 255},          // JPEG without companion: opaque
        {"D", "D_alpha.tga", false, 9, 9},          // name without a point: all of it + "_alpha"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        if (name.find(".jpg") != std::string::npos || name == "D")
            store.files[name] = EncodeJpgBytes(SolidPicture(8, 8, 250, 10, 10));
        else
            store.files[name] = EncodeTgaBytes(SolidPicture(8, 8, 250, 10, 10, 255));
        if (c.companion) {
            const DecodedImage comp = SolidPicture(8, 8, 0, 0, c.companionBlue);
            const std::string cn = c.companion;
            if (c.companionGif)
                store.files[cn] = EncodeGifBytes(comp);
            else if (cn.find(".jpg") != std::string::npos)
                store.files[cn] = EncodeJpgBytes(comp);
            else
                store.files[cn] = EncodeTgaBytes(comp);
        }
        TextureRecord* r = manager.GetTexture(name, 0, 0);
        ASSERT_NE(r, nullptr);
        // The mask is already merged into the texture's own alpha, so the record carries no
        // separate companion.
        EXPECT_EQ(r->alphaCompanion, nullptr);
        const std::vector<uint8_t>& px = device.pixels.at(r->texture);
        // Bytes 3 and size - 1 are the alpha of the first and last texel, so the mask must cover
        // the whole picture. The tolerance of 3 allows for JPEG loss.
        EXPECT_NEAR(px[3], c.expectedAlpha, 3);
        EXPECT_NEAR(px[px.size() - 1], c.expectedAlpha, 3);
    }
}

TEST_F(TextureManagerTest, SmallerCompanionIsNotReadPastItsEnd) {
    DecodedImage picture = SolidPicture(4, 4, 1, 2, 3, 255);
    const DecodedImage small = SolidPicture(2, 2, 0, 0, 50);
    CombineAlphaMask(&picture, small);  // ASan catches a read past the 16 bytes
    // Texels are paired by their index in memory, not by row and column: the 2x2 mask has four
    // texels, so it fills the whole first row of the 4x4 picture rather than a corner. Texels 4 to
    // 15 have no partner and keep 255.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(picture.rgba[static_cast<std::size_t>(i) * 4 + 3], 50);
    for (int i = 4; i < 16; ++i) EXPECT_EQ(picture.rgba[static_cast<std::size_t>(i) * 4 + 3], 255);

    // The same mismatch through a full load: 9 mask texels for 256 picture texels must still give
    // a texture.
    store.files["E.tga"] = EncodeTgaBytes(SolidPicture(16, 16, 1, 1, 1));
    store.files["E_alpha.tga"] = EncodeTgaBytes(SolidPicture(3, 3, 0, 0, 40));
    ASSERT_NE(manager.GetTexture("E.tga", 0, 0), nullptr);
}

TEST_F(TextureManagerTest, ReferenceCountsReachZero) {
    store.files["P.tga"] = EncodeTgaBytes(SolidPicture(2, 2, 1, 1, 1));
    // The records are copied because the last release drops the cache entry, after which a pointer
    // into it could not be relied on. Two requests share one texture, so only the second release
    // destroys it.
    const TextureRecord first = *manager.GetTexture("P.tga", 0, 0);
    const TextureRecord second = *manager.GetTexture("P.tga", 0, 0);
    EXPECT_EQ(device.liveTextures, 1);
    manager.ReleaseTexture(first);
    EXPECT_EQ(device.liveTextures, 1);
    EXPECT_EQ(manager.References("P.tga"), 1);
    manager.ReleaseTexture(second);
    EXPECT_EQ(device.liveTextures, 0);
    EXPECT_EQ(manager.CacheSize(), 0);
}

TEST_F(TextureManagerTest, SurplusOrStaleReleaseChangesNothing) {
    store.files["P.tga"] = EncodeTgaBytes(SolidPicture(2, 2, 1, 1, 1));
    store.files["Q.tga"] = EncodeTgaBytes(SolidPicture(2, 2, 2, 2, 2));
    const TextureRecord p = *manager.GetTexture("P.tga", 0, 0);
    manager.ReleaseTexture(p);
    const TextureRecord q = *manager.GetTexture("Q.tga", 0, 0);
    const int live = device.liveTextures;
    manager.ReleaseTexture(p);  // surplus: P is gone
    // The copy has Q's texture but P's serial, so a release has to match both. Matching the
    // texture alone would take Q's count from 1 to 0 and destroy a texture still in use.
    TextureRecord stale = q;
    stale.serial = p.serial;  // a copy of an older load that happens to name Q's texture
    manager.ReleaseTexture(stale);
    manager.ReleaseTexture(TextureRecord{});
    EXPECT_EQ(device.liveTextures, live);
    EXPECT_EQ(manager.References("Q.tga"), 1);
}

TEST_F(TextureManagerTest, GifNeedsALowerCaseExtensionAndKeepsItsTransparency) {
    DecodedImage pic = SolidPicture(4, 2, 200, 100, 50, 255);
    pic.rgba[3] = 0;  // texel 0 transparent
    store.files["G.gif"] = EncodeGifBytes(pic);
    store.files["H.GIF"] = EncodeGifBytes(pic);
    TextureRecord* g = manager.GetTexture("G.gif", 0, 0);
    ASSERT_NE(g, nullptr);
    const std::vector<uint8_t>& px = device.pixels.at(g->texture);
    EXPECT_EQ(px[3], 0);
    // Bytes 4 to 7 are texel 1: red 200 and alpha 255 show that transparency stays with texel 0.
    EXPECT_EQ(px[4], 200);
    EXPECT_EQ(px[7], 255);
    // The bytes equal those of G.gif, so the name alone makes this load fail.
    EXPECT_EQ(manager.GetTexture("H.GIF", 0, 0), nullptr);
    // Without an extension the ".gif" try finds it.
    store.files["I.gif"] = store.files["G.gif"];
    EXPECT_NE(manager.GetTexture("I", 0, 0), nullptr);
}

TEST_F(TextureManagerTest, MipFlagAsksForThreeLevels) {
    store.files["M.tga"] = EncodeTgaBytes(SolidPicture(8, 8, 1, 1, 1));
    TextureRecord* r = manager.GetTexture("M.tga", 1, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mipFlag, 1);
    // A full chain for 8x8 would have four levels (8, 4, 2, 1), so 3 is a fixed request.
    EXPECT_EQ(r->texture->mipLevels, 3);
}

}  // namespace

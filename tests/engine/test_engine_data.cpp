// The engine's demo data as packed into data.dat (the tests run in the build folder): the
// font and text tables, the shake presets, the sound list with its files, and the pointer.
#include <gtest/gtest.h>

#include "engine/font.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "engine/streams.h"
#include "support/capture_device.h"
#include "support/fake_audio.h"

namespace {

TEST(EngineData, FontAndTextTables) {
    CWStrStream font;
    ASSERT_GE(font.Open("Gonfig\\font.txt"), 0) << "data.dat in the current folder?";
    // Both parsers fill this one table, so the texts can be checked against the glyphs at the end.
    FontTables t;
    ParseFontTable(font.str(), &t);
    EXPECT_EQ(t.glyphs.size(), 94u);  // printable ASCII without the blank
    EXPECT_EQ(t.widths.size(), t.glyphs.size());
    EXPECT_FALSE(t.kerningPairs.empty());
    // A byte order mark at the start of the file must not be taken for a character of the font.
    EXPECT_EQ(t.glyphs.find(L'\xFEFF'), std::wstring::npos);

    CWStrStream texts;
    ASSERT_GE(texts.Open("Gonfig\\texts.tex"), 0);
    ParseTextTable(texts.str(), &t);
    ASSERT_EQ(t.texts.count(L"START"), 1u);
    EXPECT_EQ(t.texts.at(L"SOUND OFF"), L"Sound off");
    for (const auto& [key, text] : t.texts) {
        EXPECT_EQ(text.find(L'\r'), std::wstring::npos) << "stray CR in " << key.size();
        // Every character of a text is in the font (or a blank).
        for (wchar_t c : text) EXPECT_TRUE(c == L' ' || t.glyphs.find(c) != std::wstring::npos);
    }
}

TEST(EngineData, ShakePresetsOfTheScene) {
    CScene scene;
    const auto& presets = scene.ShakePresets();
    for (const char* name :
         {"CHAINEXPLOID", "BOSSEXPLOID", "FIREBALL0", "FIREBALL3", "DESTROY_FREEZE2", "PRICEL1"})
        EXPECT_EQ(presets.count(name), 1u) << name;
    // Only the relation between the two is checked, so the values themselves can be tuned freely.
    EXPECT_GT(presets.at("BOSSEXPLOID").amplitude, presets.at("CHAINEXPLOID").amplitude);
}

TEST(EngineData, EverySoundOfTheListLoads) {
    auto fake = std::make_unique<CFakeAudio>();
    // Taken before the move below hands the fake to the manager; the pointer is good only while
    // the manager lives.
    CFakeAudio* audio = fake.get();
    CSoundManager manager(std::move(fake));
    manager.Init(nullptr);
    // Loading goes step by step until the result is negative, and the step limit ends a list that
    // never finishes.
    int steps = 0;
    while (manager.LoadSoundList() >= 0) ASSERT_LT(++steps, 1000);
    CStrStream list;
    ASSERT_GE(list.Open("Gonfig\\sounds.lst"), 0);
    int entries = 0;
    std::string token;
    while (list >> token) entries += token[0] != '{';
    // Each sample takes six words of the list, not counting those that begin with a brace: two
    // samples would make 12. A repeated name would break the equality, since it adds words but no
    // sample.
    EXPECT_EQ(static_cast<int>(manager.Samples().size()) * 6, entries);
    EXPECT_EQ(audio->samples.size(), manager.Samples().size());
    for (const char* name : {"MENU", "DIALOG", "LEVEL1", "LEVEL2"})
        EXPECT_EQ(manager.Samples().at(name).music, 1);
    EXPECT_EQ(manager.Samples().at("BUTTON_OVER").music, 0);
}

TEST(EngineData, PointerPictureFromTheArchive) {
    CCaptureDevice device;
    CTextureManager manager(&device);
    // Manager and device are registered globally although they are locals of this test, so they
    // have to be in place before the cursor loads its picture.
    SetTextureManager(&manager);
    SetGraphicsDevice(&device);
    {
        CScene scene(std::string{});
        CCursor cursor(&scene);
        cursor.Init();
        ASSERT_NE(cursor.texture, nullptr);
        EXPECT_EQ(cursor.drawRecord.imageWidth, 26);
        EXPECT_EQ(cursor.drawRecord.imageHeight, 36 * 8);
        EXPECT_EQ(cursor.x, 121.0f);
        EXPECT_EQ(cursor.y, 121.0f);
        EXPECT_EQ(cursor.plain, 1);
    }
    // The block above has already destroyed the cursor and the scene, so nothing of theirs needs
    // the globals any more. They are cleared before the locals they point to disappear.
    SetGraphicsDevice(nullptr);
    SetTextureManager(nullptr);
}

}  // namespace

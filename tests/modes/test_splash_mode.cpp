// The splash sequence: which pictures, in which order, how long each lasts, what a click does,
// and the logo link button of the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "engine/texture_manager.h"
#include "frontend/url_button.h"
#include "modes/splash_mode.h"
#include "platform/render_device_recording.h"
#include "support/compound_fixture.h"
#include "support/pictures.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

/// A texture manager on a recording device for one test.
struct TextureScope {
    TextureScope() { SetTextureManager(&textures); }
    ~TextureScope() { SetTextureManager(nullptr); }
    CRecordingDevice device;
    CTextureManager textures{&device};
};

/// A current directory of the test's own, so that its loose "fsdata" folder and link file
/// meet no other test's (ctest runs them side by side). It has no archive: the logos are
/// only names here.
struct FsDataFolder {
    FsDataFolder() {
        ResetArchive();
        cwd = std::make_unique<CScopedCurrentDir>(temp.Path());
    }
    ~FsDataFolder() {
        cwd.reset();
        ResetArchive();
    }
    void Picture(const std::string& name, int w, int h) {
        WriteBytes("fsdata/" + name, EncodePngBytes(SolidPicture(w, h, 200, 40, 40)));
    }
    CTempFolder temp;
    std::unique_ptr<CScopedCurrentDir> cwd;
};

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSmoothValueClock();
        SetTextureManager(&textures);
    }
    void TearDown() override {
        splash.Leave();
        SetTextureManager(nullptr);
    }
    /// One frame at 60 frames a second of game time.
    int Frame(bool click = false) {
        in.frameCount++;
        in.time += 1.0f / 60.0f;
        in.leftClick = click ? 1 : 0;
        TickSmoothValues(in.time);
        return splash.Update(&in);
    }
    /// The index of the one visible picture (-1 for none), after checking there is one at most.
    int Visible() {
        int found = -1;
        for (std::size_t i = 0; i < splash.pictures.size(); ++i) {
            CDrawedObject* p = splash.pictures[i].Get();
            if (p && p->visible) {
                EXPECT_EQ(found, -1) << "two pictures visible";
                found = static_cast<int>(i);
            }
        }
        return found;
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const auto& p : splash.pictures) names.push_back(p ? p->pictureName : "(none)");
        return names;
    }

    CScene scene{std::string{}};
    CRecordingDevice device;
    CTextureManager textures{&device};
    CSplashMode splash{&scene, &device};
    FrameInput in{};
};

TEST_F(SplashTest, OptionalPicturesComeFirstSplashTwoBeforeSplashOne) {
    struct Case {
        const char* name;
        bool one, two;
        std::vector<std::string> order;
    };
    const std::string s1 = "NativeFileSystem\\fsdata\\splash1",
                      s2 = "NativeFileSystem\\fsdata\\splash2";
    const Case cases[] = {
        {"no fsdata", false, false, {"Graphics\\logo1", "Graphics\\logo2"}},
        {"only splash 2", false, true, {s2, "Graphics\\logo1", "Graphics\\logo2"}},
        {"only splash 1", true, false, {s1, "Graphics\\logo1", "Graphics\\logo2"}},
        {"both", true, true, {s2, s1, "Graphics\\logo1", "Graphics\\logo2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FsDataFolder folder;
        TextureScope textureScope;  // nothing of an earlier case stays cached
        if (c.one) folder.Picture("splash1.jpg", 64, 32);
        if (c.two) folder.Picture("splash2.tga", 100, 75);
        CSplashMode mode(&scene, &device);
        mode.Enter();
        std::vector<std::string> names;
        for (const auto& p : mode.pictures) names.push_back(p ? p->pictureName : "(none)");
        EXPECT_EQ(names, c.order);
        EXPECT_EQ(mode.pictureCount, static_cast<int>(c.order.size()));
        mode.Leave();
    }
}

TEST_F(SplashTest, ASplashOfAnySizeFillsTheScreen) {
    FsDataFolder folder;
    folder.Picture("splash1.gif", 64, 32);
    splash.Enter();
    CDrawedObject* p = splash.pictures[0].Get();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->halfWidth * 2 * p->scaleX, 800.0f);
    EXPECT_FLOAT_EQ(p->halfHeight * 2 * p->scaleY, 600.0f);
    EXPECT_FLOAT_EQ(p->x, 400.0f);
    EXPECT_FLOAT_EQ(p->y, 300.0f);
}

// Eight seconds of game time a picture: fade in, hold at 0.99, fade out; then the menu.
TEST_F(SplashTest, EachPictureFadesInHoldsAndFadesOutThenTheMenuFollows) {
    FsDataFolder folder;
    folder.Picture("splash1.jpg", 8, 8);
    folder.Picture("splash2.jpg", 8, 8);
    splash.Enter();
    for (auto& p : splash.pictures) p->texture = splash.pictures[0]->texture;  // logos shown too
    EXPECT_EQ(Visible(), -1);
    int frames = 0;
    int next = -1;
    float peak = 0.0f;
    std::vector<int> shown;
    while (next < 0 && frames < 60 * 40) {
        next = Frame();
        ++frames;
        const int v = Visible();
        if (v >= 0 && (shown.empty() || shown.back() != v)) shown.push_back(v);
        if (v == 0)
            peak = std::max(peak, static_cast<float>(splash.pictures[0]->color >> 24) / 255.0f);
    }
    EXPECT_EQ(next, ModeMenu);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NEAR(frames, 4 * 8 * 60, 16);
    EXPECT_NEAR(peak, 0.99f, 0.01f);
    EXPECT_EQ(Visible(), -1);
}

TEST_F(SplashTest, AClickEndsThePictureAtOnceAndOnTheLastEntersTheMenu) {
    FsDataFolder folder;
    folder.Picture("splash1.jpg", 8, 8);
    splash.Enter();
    for (int i = 0; i < 30; ++i) Frame();  // fading in
    EXPECT_EQ(Visible(), 0);
    EXPECT_EQ(Frame(true), -1);
    EXPECT_EQ(splash.currentPicture, 1);
    EXPECT_EQ(Visible(), -1);
    for (int i = 0; i < 200; ++i) Frame();  // holding
    EXPECT_EQ(Frame(true), -1);
    EXPECT_EQ(splash.currentPicture, 2);
    EXPECT_EQ(Frame(true), ModeMenu);
}

// A logo that cannot be loaded takes its eight seconds without drawing anything.
TEST_F(SplashTest, AMissingLogoKeepsItsTimeButShowsNothing) {
    FsDataFolder folder;
    splash.Enter();
    for (auto& p : splash.pictures) {
        p->Create("Graphics\\not_there", 800, 600, 0);
        p->SetVisible(0);
    }
    int frames = 0;
    while (Frame() < 0 && frames < 60 * 40) {
        EXPECT_EQ(Visible(), -1);
        ++frames;
    }
    EXPECT_NEAR(frames, 2 * 8 * 60, 8);
}

// The logo button: the inactive look until the pointer is over it, each look given back once.
TEST(UrlButton, LooksFollowThePointerAndAreGivenBackOnce) {
    FsDataFolder folder;
    folder.Picture("logo_a.png", 40, 20);
    folder.Picture("logo_na.png", 40, 20);
    EXPECT_TRUE(LogoFilesPresent());
    TextureScope textureScope;
    CScene scene{std::string{}};
    CTextureManager* tm = GetTextureManager();
    {
        CUrlButton button(&scene);
        button.Create("NativeFileSystem\\fsdata\\logo_a.png", 0, 0, 1);
        button.SetPosition(408, 536);
        EXPECT_EQ(tm->References("NativeFileSystem\\fsdata\\logo_a.png"), 1);
        EXPECT_EQ(tm->References("NativeFileSystem\\fsdata\\logo_na.png"), 1);
        FrameInput in{};
        in.mouseX = 10;
        in.mouseY = 10;
        button.Update(&in);
        EXPECT_EQ(button.texture, button.inactiveLook.texture);
        in.mouseX = 408;
        in.mouseY = 536;
        button.Update(&in);
        EXPECT_EQ(button.texture, button.activeLook.texture);
        EXPECT_NE(button.activeLook.texture, button.inactiveLook.texture);
        EXPECT_EQ(button.message.posted, 0);
    }
    EXPECT_EQ(tm->References("NativeFileSystem\\fsdata\\logo_a.png"), 0);
    EXPECT_EQ(tm->References("NativeFileSystem\\fsdata\\logo_na.png"), 0);
}

TEST(UrlButton, NoLogoButtonWithoutBothPictures) {
    FsDataFolder folder;
    EXPECT_FALSE(LogoFilesPresent());
    folder.Picture("logo_a.png", 4, 4);
    EXPECT_FALSE(LogoFilesPresent());
}

// A click on the hovered button opens the link file's web address; nothing else is opened.
TEST(UrlButton, AClickOpensOnlyAWebAddressOfTheLinkFile) {
    struct Case {
        const char* name;
        const char* fileText;  // null: no link file
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"no link file", nullptr, {}},
        {"an https link",
         "[InternetShortcut]\r\nURL=https://example.org/game\r\n",
         {"https://example.org/game"}},
        {"a file link", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n", {}},
        {"a command", "[InternetShortcut]\r\nURL=; rm -rf ~\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FsDataFolder folder;
        if (c.fileText) std::ofstream("website.url", std::ios::binary) << c.fileText;
        std::vector<std::string> opened;
        SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
        CScene scene{std::string{}};
        CUrlButton button(&scene);
        button.Create("", 100, 40, 0);
        button.SetPosition(408, 536);
        FrameInput in{};
        in.mouseX = 408;
        in.mouseY = 536;
        in.leftClick = 1;
        button.Update(&in);
        in.mouseX = 10;  // a click elsewhere opens nothing
        button.Update(&in);
        SetUrlOpener({});
        EXPECT_EQ(opened, c.opened);
    }
}

}  // namespace

// The wallpaper gallery and the full view: the lock rule, picks, the zoom, the saved bitmap
// against its source, and when the desktop's command runs (a fake runner records it).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "frontend_fixture.h"
#include "platform/desktop_wallpaper.h"
#include "platform/image.h"
#include "player/profile_manager.h"
#include "support/data_file.h"
#include "widgets/button_id.h"

namespace {

TEST(GalleryLocks, ByWorldAndCompletion) {
    struct Case {
        int world;
        int completed;
        int openSlots;  // slots 0 .. openSlots - 1 are open, the rest locked
    };
    const Case cases[] = {{1, 0, 0},   {2, 0, 1},  {5, 0, 4}, {12, 0, 11},
                          {13, 0, 12}, {1, 1, 12}, {0, 0, 0}, {12, 1, 12}};
    for (const Case& c : cases)
        for (int slot = 0; slot < 12; ++slot)
            EXPECT_EQ(GallerySlotLocked(slot, c.world, c.completed), slot >= c.openSlots)
                << c.world << " " << c.completed << " " << slot;
    EXPECT_EQ(WallpaperFileName(0), "wallPaper0.bmp");
    EXPECT_EQ(WallpaperFileName(4), "wallPaper4.bmp");
}

/// Reads a 24-bit bottom-up bitmap of our writer's layout (an independent reader of the fields
/// the format defines); false when it is not one.
bool ReadBitmap(const std::vector<unsigned char>& b, DecodedImage* out) {
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || u32(2) != b.size()) return false;
    const int w = static_cast<int>(u32(18));
    const int h = static_cast<int>(u32(22));
    if ((b[28] | b[29] << 8) != 24 || u32(30) != 0 || u32(46) != 0) return false;
    const size_t row = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    if (u32(10) + row * h != b.size()) return false;
    out->width = w;
    out->height = h;
    out->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &b[u32(10) + (h - 1 - y) * row + x * 3];
            unsigned char* q = &out->rgba[(static_cast<size_t>(y) * w + x) * 4];
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
        }
    return true;
}

class WallpaperTest : public CFrontendFixture {
protected:
    void SetUp() override {
        CFrontendFixture::SetUp();
        const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
        hadDesktop_ = desktop != nullptr;
        if (desktop) savedDesktop_ = desktop;
        setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
        SetDesktopCommandRunner([this](const std::vector<std::string>& argv, std::string*) {
            commands.push_back(argv);
            return 0;
        });
    }
    void TearDown() override {
        SetDesktopCommandRunner({});
        if (hadDesktop_)
            setenv("XDG_CURRENT_DESKTOP", savedDesktop_.c_str(), 1);
        else
            unsetenv("XDG_CURRENT_DESKTOP");
        CFrontendFixture::TearDown();
    }
    /// The view's two buttons, which are in no child list: found in the scene.
    CItemMenu* SceneButton(int id) {
        for (int l = 0; l < kLayerCount; ++l)
            for (CGameObject* o : scene.Layer(l))
                if (auto* b = dynamic_cast<CItemMenu*>(o))
                    if (b->param == id && !b->IsDead()) return b;
        return nullptr;
    }
    /// Clicks at (x, y) and hands every event to the view as its owner does.
    std::vector<ObjectMessage*> ClickView(CDrawedObject* view, int x, int y) {
        std::vector<ObjectMessage*> events = ClickAt(x, y);
        for (const ObjectMessage* e : events) SetDesktopWallpaper(view, e);
        return events;
    }
    std::string Saved(int index) {
        return GetUserDataFolder(false) + "/" + WallpaperFileName(index);
    }

    std::vector<std::vector<std::string>> commands;

private:
    bool hadDesktop_ = false;
    std::string savedDesktop_;
};

TEST_F(WallpaperTest, GalleryPicksOnlyUnlockedSlots) {
    GetPlayerProfile().currentLevel = LevelKey{3, 1, 0};
    GetPlayerProfile().gameCompleted = 0;
    CBaseMenuBig* w = OpenWallpapers(&scene, 16);
    ASSERT_NE(w, nullptr);
    Settle();
    std::vector<CDrawedObject*> plates;
    CDrawedObject* frame = nullptr;
    for (CDrawedObject* d : ChildrenOf<CDrawedObject>(w)) {
        if (d->pictureName == "Graphics\\menu_sw_wall_plashka.jpg") plates.push_back(d);
        if (d->pictureName == "Graphics\\menu_sw_ramka_down.tga") frame = d;
    }
    ASSERT_EQ(plates.size(), 12u);
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(plates[i]->visible, i >= 2 ? 1 : 0) << i;

    auto picks = [](const std::vector<ObjectMessage*>& events) {
        int slot = -1;
        for (const ObjectMessage* m : events)
            if (GalleryPickSlot(m) >= 0) slot = GalleryPickSlot(m);
        return slot;
    };
    // Slot 1 (open): the frame moves there and the click picks it.
    const int x1 = static_cast<int>(GallerySlotCenterX(1));
    const int y1 = static_cast<int>(GallerySlotCenterY(1));
    EXPECT_EQ(picks(ClickAt(x1, y1)), 1);
    EXPECT_FLOAT_EQ(frame->x, GallerySlotCenterX(1));
    // Slot 6 (locked): nothing, the frame stays.
    EXPECT_EQ(picks(ClickAt(static_cast<int>(GallerySlotCenterX(6)),
                            static_cast<int>(GallerySlotCenterY(6)))),
              -1);
    EXPECT_FLOAT_EQ(frame->x, GallerySlotCenterX(1));
    // Just outside slot 0's 115 x 86.25 thumbnail: no pick.
    EXPECT_EQ(picks(ClickAt(static_cast<int>(GallerySlotCenterX(0) + 58), y1 - 138)), -1);
    // With the gallery's buttons disabled (the full view is up) nothing is picked.
    w->DisableButtons();
    EXPECT_EQ(picks(ClickAt(x1, y1)), -1);
    w->EnableButtons();
    // Completed: every slot opens.
    GetPlayerProfile().gameCompleted = 1;
    Frame();
    for (CDrawedObject* p : plates) EXPECT_EQ(p->visible, 0);
    EXPECT_EQ(picks(ClickAt(static_cast<int>(GallerySlotCenterX(11)),
                            static_cast<int>(GallerySlotCenterY(11)))),
              11);
    CItemMenu* close = ButtonWithCaption(w, L"CLOSE");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->param, ButtonCloseGallery);
    EXPECT_EQ(ClicksOf(ClickButton(close), close), 1);
}

TEST_F(WallpaperTest, ViewZoomsInAndSetsTheDesktop) {
    ASSERT_TRUE(CProfileManager().CreateProfileStorage(L"Ann"));  // the per-user folder
    CDrawedObject* view =
        OpenSetWallpaper(&scene, 19, 0, GallerySlotCenterX(5), GallerySlotCenterY(5),
                         kGalleryThumbWidth, kGalleryThumbHeight);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pictureName, "Graphics\\wallpaper_1");
    EXPECT_FLOAT_EQ(view->scaleX, 115.0f / 1024.0f);
    EXPECT_FLOAT_EQ(view->scaleY, 86.0f / 768.0f);
    EXPECT_FLOAT_EQ(view->x, GallerySlotCenterX(5));
    Frame();  // the buttons join the scene
    CItemMenu* set = SceneButton(ButtonSetWallpaper);
    CItemMenu* close = SceneButton(ButtonCloseWallpaper);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(close, nullptr);
    Frames(40);  // 0.6 s of zoom
    EXPECT_NEAR(view->scaleX, 0.78125f, 1e-4f);
    EXPECT_NEAR(view->scaleY, 0.78125f, 1e-4f);
    EXPECT_NEAR(view->x, 400.0f, 0.01f);
    EXPECT_NEAR(view->y, 300.0f, 0.01f);
    Frames(130);  // the buttons fade in over about 2 s
    EXPECT_GT(set->color >> 24, 240u);

    // On Close's part of the overlap: Close's click only; nothing is saved or set.
    std::vector<ObjectMessage*> events = ClickView(view, 600, 566);
    EXPECT_EQ(ClicksOf(events, close), 1);
    EXPECT_FALSE(PathExists(Saved(0)));
    EXPECT_TRUE(commands.empty());

    // Set: the bitmap holds the source picture, then the desktop's commands run.
    events = ClickView(view, 420, 566);
    EXPECT_EQ(ClicksOf(events, set), 1);
    const std::vector<unsigned char> bytes = ReadWholeFile(Saved(0));
    DecodedImage saved, source;
    ASSERT_TRUE(ReadBitmap(bytes, &saved));
    const std::vector<uint8_t> original = ReadDataFile("Graphics\\wallpaper_1.jpg");
    ASSERT_TRUE(DecodeImage(original.data(), original.size(), &source, 0));
    ASSERT_EQ(saved.width, 1024);
    ASSERT_EQ(saved.height, 768);
    size_t differing = 0;
    for (size_t i = 0; i < source.rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (source.rgba[i + k] != saved.rgba[i + k]) ++differing;
    EXPECT_EQ(differing, 0u);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0][0], "gsettings");
    EXPECT_EQ(commands[0][4], FileUri(Saved(0)));
    EXPECT_EQ(commands[2].back(), "stretched");

    // The owner's Close: the buttons go first, then the view.
    KillWallpaperButtons(view);
    view->Kill();
    Frame();
    EXPECT_EQ(SceneButton(ButtonSetWallpaper), nullptr);
    EXPECT_EQ(SceneButton(ButtonCloseWallpaper), nullptr);
}

TEST_F(WallpaperTest, NothingIsSetWithoutAPictureASaveOrAKnownDesktop) {
    ASSERT_TRUE(CProfileManager().CreateProfileStorage(L"Ann"));
    struct Case {
        const char* what;
        int index;
        const char* desktop;
        bool blockSave;
        bool saved;
        size_t commands;
    };
    const Case cases[] = {
        {"no such picture", 20, "GNOME", false, false, 0},
        {"the save fails", 1, "GNOME", true, false, 0},
        {"unknown desktop", 1, "SomethingElse", false, true, 0},
        {"Plasma", 1, "KDE", false, true, 1},
        {"statistics wall's world 2", 1, "X-Cinnamon", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commands.clear();
        std::filesystem::remove_all(Saved(c.index));
        if (c.blockSave) std::filesystem::create_directory(Saved(c.index));  // a folder in its way
        setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        CDrawedObject* view =
            OpenSetWallpaper(&scene, 22, c.index, kWallThumbCenterX, kWallThumbCenterY,
                             kWallThumbWidth, kWallThumbHeight);
        ASSERT_NE(view, nullptr);
        Frames(160);
        ClickView(view, 420, 566);
        struct stat st {};
        const bool isFile = stat(Saved(c.index).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        EXPECT_EQ(isFile, c.saved);
        EXPECT_EQ(commands.size(), c.commands);
        if (c.commands == 1) {
            EXPECT_EQ(commands[0],
                      (std::vector<std::string>{"plasma-apply-wallpaperimage", Saved(c.index)}));
        }
        std::filesystem::remove_all(Saved(c.index));
        scene.Clear();
    }
}

}  // namespace

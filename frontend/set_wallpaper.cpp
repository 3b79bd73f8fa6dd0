// CSetWallpaper (ObjectType 36): the full view of one wallpaper. It zooms from a thumbnail's
// rectangle to the whole screen and then shows "Set as desktop wallpaper" and "Close". Setting
// saves the picture as a bitmap in the per-user folder and makes that file the desktop's
// background where the desktop has a known way to take one.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "engine/streams.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "platform/atomic_file.h"
#include "platform/desktop_wallpaper.h"
#include "platform/image.h"
#include "platform/system.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

// Fits a 1024 by 768 picture to an 800 by 600 screen: 1024 * 0.78125 = 800 and 768 * 0.78125 =
// 600.
constexpr float kFullScale = 0.78125f;

// Starts a move that takes the given number of steps whatever the distance, so several values
// arrive together. From 100 to 400 in 30 steps the speed is 10. The steps must not be zero.
void Zoom(CSmoothValue& v, float from, float to, float steps) {
    v.value = v.target = from;
    v.speed = std::fabs(from - to) / steps;
    v.target = to;
    v.Start();
}

// The two buttons are objects of the scene, not children of this view, so they need KillButtons to
// go.
class CSetWallpaper final : public CDrawedObject {
public:
    explicit CSetWallpaper(CScene* scene) : CDrawedObject(scene) {}
    ~CSetWallpaper() override = default;

    int Build(int index, float px, float py, float w, float h) {
        SetPosition(px, py);
        // The index counts from 0 and the pictures from 1. The name has no extension;
        // ReadWallpaper tries the possible ones.
        CDrawedObject::Create("Graphics\\wallpaper_" + std::to_string(index + 1), 1024.0f, 768.0f,
                              0);
        SetPosition(px, py);
        wallpaperIndex = index;
        // The axes have their own scales because a thumbnail need not have the picture's exact
        // shape: 266 by 200 gives about 0.2598 and 0.2604.
        Zoom(zoomX, w / 1024.0f, kFullScale, 30.0f);
        Zoom(zoomY, h / 768.0f, kFullScale, 30.0f);
        Zoom(posX, px, 400.0f, 30.0f);
        Zoom(posY, py, 300.0f, 30.0f);
        buttonAlpha.value = buttonAlpha.target = 0.01f;
        // Applied at once, so that the view starts in the thumbnail's rectangle and not at full
        // size.
        Place();
        setButton = Button(ButtonSetWallpaper, 360.0f, L"Set as desktop wallpaper");
        closeButton = Button(ButtonCloseWallpaper, 580.0f, L"Close");
        return 1;
    }

    ObjectMessage* Update(FrameInput* in) override {
        Place();
        // The buttons begin to appear when the view is less than 10 pixels from its final x. The
        // test of the target lets the fade start only once.
        if (std::fabs(x - 400.0f) < 10.0f && buttonAlpha.target != 0.99f) {
            buttonAlpha.target = 0.99f;
            buttonAlpha.Start();
        }
        for (CItemMenu* b : {setButton.Get(), closeButton.Get()})
            if (b) b->SetAlpha(buttonAlpha.value);
        return CDrawedObject::Update(in);
    }

    // Runs from picture to file to desktop, and each failed step returns before the next, so the
    // background is never pointed at a file that was not written.
    void SetDesktop(const ObjectMessage* event) {
        if (!event || event->code != ItemClick || !event->sender ||
            event->sender != setButton.Get())
            return;
        // The two buttons' hit areas overlap: a click there belongs to Close.
        if (CItemMenu* close = closeButton.Get()) {
            // The mouse position is packed into one number, x in the low 16 bits and y above.
            // 0x02300258 means x 600, y 560, which lies in both rectangles: 360 to 660 and 580 to
            // 880.
            const int px = event->value & 0xFFFF;
            const int py = event->value >> 16;
            if (close->HitTest(static_cast<float>(px), static_cast<float>(py))) return;
        }
        DecodedImage picture;
        if (!ReadWallpaper(&picture)) return;  // no picture: nothing is saved or changed
        const std::string folder = GetUserDataFolder(true);
        if (folder.empty()) return;
        const std::string path = folder + "/" + WallpaperFileName(wallpaperIndex);
        if (!SaveBitmap(path, picture)) return;  // the desktop keeps its background
        lastSaved = path;
        SetDesktopBackground(path);
    }

    // The view itself stays. The handles are emptied, so Update skips the buttons and a second
    // call does nothing.
    void KillButtons() {
        if (CItemMenu* b = closeButton.Get()) b->Kill();
        if (CItemMenu* b = setButton.Get()) b->Kill();
        closeButton.Reset();
        setButton.Reset();
    }

    int wallpaperIndex = 0;
    CWeakHandle<CItemMenu> closeButton, setButton;
    CSmoothValue zoomX, zoomY, posY, posX;
    CSmoothValue buttonAlpha;
    // Set only after a complete save, so it never names a file that failed to be written.
    std::string lastSaved;

private:
    void Place() {
        scaleX = zoomX.value;
        scaleY = zoomY.value;
        SetPosition(posX.value, posY.value);
    }

    /// The view's picture from the data, found as the texture manager finds it.
    bool ReadWallpaper(DecodedImage* picture) const {
        if (pictureName.empty()) return false;
        // The bare name comes first, then each extension. A file that is missing, empty or cannot
        // be decoded passes the search on to the next.
        for (const char* suffix : {"", ".jpg", ".gif", ".tga"}) {
            std::vector<unsigned char> bytes;
            const std::string name = pictureName + suffix;
            if (!ReadArchiveFile(name.c_str(), bytes) || bytes.empty()) continue;
            if (DecodeImage(bytes.data(), bytes.size(), picture, 0)) return true;
        }
        return false;
    }

    CItemMenu* Button(int id, float left, const std::wstring& caption) {
        if (!scene) return nullptr;
        auto* b = dynamic_cast<CItemMenu*>(scene->CreateObject(layer + 1, TypeItemMenu, id));
        if (!b) return nullptr;
        ItemDesc desc;
        desc.width = 300.0f;
        desc.height = 32.0f;
        desc.left = left;
        desc.top = 550.0f;
        desc.caption = caption;
        desc.captionDx = -1.0f;
        desc.captionDy = 9.0f;
        b->Setup(desc);
        // Equals the starting value of buttonAlpha, so there is no jump when Update takes over.
        b->SetAlpha(0.01f);
        return b;
    }
};

}  // namespace

// Builds an uncompressed 24-bit bitmap in memory: 14 bytes of file header, 40 of picture header,
// then the rows. Bad sizes or too few pixels give an empty result, which SaveBitmap takes as
// failure.
std::vector<uint8_t> EncodeBitmap(const DecodedImage& image) {
    const int w = image.width;
    const int h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return {};
    // Bitmap rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and takes
    // 16; a width of 4 needs exactly 12.
    const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(h);
    // Filled with zeros, so the row padding and the header fields not written below need no code.
    std::vector<uint8_t> out(54 + pixelBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // Writes the lowest byte first, as the format demands, whatever the processor's own byte
    // order.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));  // positive: rows from the bottom
    put16(26, 1);
    put16(28, 24);
    put32(34, pixelBytes);
    put32(38, 2835);  // 72 dots an inch
    put32(42, 2835);
    for (int row = 0; row < h; ++row) {
        // The source starts with the top row and the file with the bottom one, so file row 0 is
        // read from row h - 1.
        const uint8_t* src = image.rgba.data() + static_cast<size_t>(h - 1 - row) * w * 4;
        uint8_t* dst = out.data() + 54 + static_cast<size_t>(row) * rowBytes;
        for (int col = 0; col < w; ++col) {
            // The source holds red, green, blue, alpha; the file wants blue, green, red. Alpha is
            // dropped.
            dst[col * 3] = src[col * 4 + 2];
            dst[col * 3 + 1] = src[col * 4 + 1];
            dst[col * 3 + 2] = src[col * 4];
        }
    }
    return out;
}

// Writes a temporary file beside the target and then swaps it in, so a failed write leaves an
// earlier bitmap untouched.
bool SaveBitmap(const std::string& path, const DecodedImage& image) {
    const std::vector<uint8_t> bytes = EncodeBitmap(image);
    if (bytes.empty()) return false;
    std::string temp;
    if (WriteFileBeside(path, std::vector<unsigned char>(bytes.begin(), bytes.end()), &temp) != 0)
        return false;
    return ReplaceWithFile(temp, path) == 0;
}

// The point x, y is the thumbnail's centre, and w and h its size on the screen. Null comes back
// without a scene or a created view.
CDrawedObject* OpenSetWallpaper(CScene* scene, int layer, int index, float x, float y, float w,
                                float h) {
    if (!scene) return nullptr;
    auto* view = dynamic_cast<CSetWallpaper*>(scene->CreateObject(layer, TypeSetWallpaper, 0));
    if (view) view->Build(index, x, y, w, h);
    return view;
}

void SetDesktopWallpaper(CDrawedObject* view, const ObjectMessage* event) {
    if (auto* v = dynamic_cast<CSetWallpaper*>(view)) v->SetDesktop(event);
}

void KillWallpaperButtons(CDrawedObject* view) {
    if (auto* v = dynamic_cast<CSetWallpaper*>(view)) v->KillButtons();
}

void RegisterSetWallpaper() {
    (void)RegisterObjectClass<CSetWallpaper>(TypeSetWallpaper);
}

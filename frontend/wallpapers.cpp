// CWallpapers (ObjectType 35): the main menu's gallery of the twelve wallpapers. The wallpapers
// of the worlds the player has left behind (all of them once the game is completed) can be
// picked; a pick is the window's GalleryPick message, and the menu mode opens the full view.
#include <array>
#include <string>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "player/player_profile.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

// Brings a picture of 1024 x 768 down to about 115 x 86.
constexpr float kThumbScale = 0.112304f;

// Slot numbers 0 to kWallpaperCount - 1 tie everything together: slot i has thumbnail i, plate i
// and the picture file numbered i + 1. Update decides locking, hovering and picking afresh from
// the profile and the pointer.
class CWallpapers final : public CBaseMenuBig {
public:
    explicit CWallpapers(CScene* scene) : CBaseMenuBig(scene) {}
    ~CWallpapers() override = default;

    int Build() {
        CDrawedObject::Create("Graphics\\menu_select_wall.jpg", 787.0f, 572.0f, 0);
        SetPosition(400.0f, 300.0f);
        Open();
        for (int i = 0; i < kWallpaperCount; ++i) {
            const float sx = GallerySlotCenterX(i);
            const float sy = GallerySlotCenterY(i);
            if (auto* t = CreateChildAs<CDrawedObject>(layer + 1, TypeDrawedObject, i)) {
                t->Create("Graphics\\wallpaper_" + std::to_string(i + 1), 1024.0f, 768.0f, 0);
                // The thumbnail keeps its full picture size and is shrunk by scale alone.
                t->scaleX = t->scaleY = kThumbScale;
                t->SetPosition(sx, sy);
                thumbnails[static_cast<size_t>(i)] = t;
            }
            if (auto* plate = CreateChildAs<CDrawedObject>(layer + 3, TypeDrawedObject, i)) {
                plate->Create("Graphics\\menu_sw_wall_plashka.jpg", kGalleryThumbWidth,
                              kGalleryThumbHeight, 0);
                plate->SetPosition(sx, sy);
                // Plates start hidden; the first update shows those of the locked slots.
                plate->SetVisible(0);
                lockPlates[static_cast<size_t>(i)] = plate;
            }
        }
        if (auto* frame = CreateChildAs<CDrawedObject>(layer + 2, TypeDrawedObject, 0)) {
            frame->Create("Graphics\\menu_sw_ramka_down.tga", kGalleryThumbWidth,
                          kGalleryThumbHeight, 0);
            // Starts on the first slot, and later stays on the last open slot the pointer touched,
            // as nothing moves it back.
            frame->SetPosition(GallerySlotCenterX(0), GallerySlotCenterY(0));
            hoverFrame = frame;
        }
        if (auto* close = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, ButtonCloseGallery)) {
            ItemDesc desc;
            desc.textureFile = "Graphics\\bn_normal.tga";
            desc.width = 115.0f;
            desc.height = 29.0f;
            desc.left = 343.0f;
            desc.top = 533.0f;
            desc.caption = L"CLOSE";
            desc.captionDx = -1.0f;
            desc.captionDy = 6.0f;
            close->Setup(desc);
            closeButton = close;
        }
        sourceX = sourceY = 0.0f;
        state = 0;
        ApplyFade();
        return 1;
    }

    ObjectMessage* Update(FrameInput* in) override {
        // The message is posted even without a pick, with class 0. GalleryPickSlot therefore tests
        // the class too, and resetting it here makes a pick last for a single update.
        message.posted = 1;
        message.senderParam = param;
        message.senderState = state;
        message.messageClass = 0;
        message.value = 0;
        message.code = 0;
        message.extra = 1;
        CBaseMenuBig::Update(in);
        if (state < 0) return &message;
        const CPlayerProfile& p = GetPlayerProfile();
        // Done before the input test, so the plates stay right even in an update without input.
        for (int i = 0; i < kWallpaperCount; ++i)
            if (CDrawedObject* plate = lockPlates[static_cast<size_t>(i)].Get())
                plate->SetVisible(GallerySlotLocked(i, p.currentLevel.world, p.gameCompleted) ? 1
                                                                                              : 0);
        if (!in) return &message;
        // While the full view is up the mode has the gallery's button disabled; a closing
        // gallery takes no picks either.
        CItemMenu* close = closeButton.Get();
        // Guards picks only; the frame still follows the pointer while this is false. A missing
        // close button does not block picking.
        const bool active = isOpen && enabled && (!close || close->inputEnabled);
        for (int i = 0; i < kWallpaperCount; ++i) {
            CDrawedObject* t = thumbnails[static_cast<size_t>(i)].Get();
            // A locked slot is passed over completely: it gets neither the frame nor a pick.
            if (!t || GallerySlotLocked(i, p.currentLevel.world, p.gameCompleted)) continue;
            if (!t->HitTest(static_cast<float>(in->mouseX), static_cast<float>(in->mouseY)))
                continue;
            if (CDrawedObject* frame = hoverFrame.Get()) frame->SetPosition(t->x, t->y);
            if (in->leftClick && active) {
                message.messageClass = GalleryPick;
                // The value is the slot counted from 0, so the picture "wallpaper_3" is reported
                // as 2.
                message.value = i;
                message.code = 0;
                message.extra = 1;
            }
            // The first slot hit ends the search, so one click gives at most one pick.
            break;
        }
        return &message;
    }

    std::array<CWeakHandle<CDrawedObject>, kWallpaperCount> thumbnails;
    std::array<CWeakHandle<CDrawedObject>, kWallpaperCount> lockPlates;
    CWeakHandle<CDrawedObject> hoverFrame;
    CWeakHandle<CItemMenu> closeButton;
};

}  // namespace

// Returns null when there is no scene or the object could not be made as this class; otherwise the
// window is already built.
CBaseMenuBig* OpenWallpapers(CScene* scene, int layer) {
    if (!scene) return nullptr;
    auto* window = dynamic_cast<CWallpapers*>(scene->CreateObject(layer, TypeWallpapers, 0));
    if (window) window->Build();
    return window;
}

// Turns a message into a slot number, with -1 for no pick: a null or unposted message, another
// class, or a value outside the gallery. Any other result can be used as a slot index directly.
int GalleryPickSlot(const ObjectMessage* message) {
    if (!message || !message->posted || message->messageClass != GalleryPick) return -1;
    if (message->value < 0 || message->value >= kWallpaperCount) return -1;
    return message->value;
}

// Four slots to a row: slot 6 is in column 2, so its centre is at 140 + 344 = 484.
float GallerySlotCenterX(int slot) {
    return 140.0f + 172.0f * static_cast<float>(slot % 4);
}

// The integer division gives the row: slot 6 is in row 1, at 164 + 138 = 302.
float GallerySlotCenterY(int slot) {
    return 164.0f + 138.0f * static_cast<float>(slot / 4);
}

void RegisterWallpapers() {
    (void)RegisterObjectClass<CWallpapers>(TypeWallpapers);
}

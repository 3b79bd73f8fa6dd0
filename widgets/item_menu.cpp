/*
 * Turns the mouse state of each frame into button events and draws the button in the look its
 * picture calls for. Setup must run first, because it picks the style that the sounds, the
 * reactions and the drawing all depend on. Update then moves the press counter in state: 0 is
 * idle, 1 to 9 hover, 10 to 20 pressed; from it come the posted message and the changes to the
 * player's options. Draw reads the same counter to choose the picture row and the highlight, which
 * it shares with SetAlpha: Draw sets where the highlight is heading, SetAlpha caps it.
 */
#include "widgets/item_menu.h"

#include <algorithm>
#include <cstdint>

#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/game_object.h"
#include "platform/graphics_device.h"
#include "player/player_profile.h"
#include "widgets/button_id.h"
#include "widgets/widget_support.h"

namespace {

struct StyleName {
    const char* picture;
    ItemStyle style;
};

// In the order they are tested; the first match wins.
constexpr StyleName kStyleNames[] = {
    {"Graphics\\Main_menu_base_bn.tga", ItemStyle::StyleMainMenu},
    {"", ItemStyle::StyleTextOnly},
    {"Graphics\\bn_normal.tga", ItemStyle::StyleNormal},
    {"Graphics\\bn_long.tga", ItemStyle::StyleLong},
    {"Graphics\\menu_options_slider.tga", ItemStyle::StyleSlider},
    {"Graphics\\menu_options_chbox.tga", ItemStyle::StyleCheckBox},
    {"Graphics\\bn_help.tga", ItemStyle::StyleHelp},
    {"Graphics\\bn_play.tga", ItemStyle::StylePlay},
    {"Graphics\\menu_down_button.tga", ItemStyle::StyleBarButton},
    {"Graphics\\menu_options_fon.jpg", ItemStyle::StyleOptionsBack},
    {"Graphics\\Click_here_bn.tga", ItemStyle::StyleClickHere},
    {"Graphics\\map_menu_strelka.tga", ItemStyle::StyleMapArrow},
};

// One class picks both the hover and the press sound, so a style cannot mix the two sets.
enum class SoundClass { Silent, Big, Small };

// A style not listed, such as the check box or the bar button, falls to the default and is silent.
SoundClass SoundClassOf(ItemStyle style) {
    switch (style) {
        case ItemStyle::StyleMainMenu:
        case ItemStyle::StyleTextOnly:
        case ItemStyle::StyleNormal:
        case ItemStyle::StyleLong:
        case ItemStyle::StyleMiddle:
            return SoundClass::Big;
        case ItemStyle::StyleSlider:
        case ItemStyle::StyleMinus:
        case ItemStyle::StylePlus:
        case ItemStyle::StyleMapArrow:  // never reacts, so never heard
            return SoundClass::Small;
        default:
            return SoundClass::Silent;
    }
}

/// A slider position as a volume. A knob dragged past the ends of its track (a slider wider
/// than 200 pixels) would give a volume outside 0 to 1; it is held at the ends.
float VolumeOfOffset(float offset) {
    // The track runs from -100 to 100: -100 gives 0, 50 gives 150 / 200 = 0.75, and 130 is held at
    // 1.
    return std::clamp((offset + 100.0f) / 200.0f, 0.0f, 1.0f);
}

// The inverse of VolumeOfOffset: 0.75 gives 0.25 * 200 = 50, and 0.5 puts the knob in the centre.
float OffsetOfVolume(float volume) {
    return std::clamp((volume - 0.5f) * 200.0f, -100.0f, 100.0f);
}

}  // namespace

ItemStyle StyleOfPicture(const std::string& textureFile, const std::wstring& caption) {
    for (const StyleName& entry : kStyleNames)
        if (textureFile == entry.picture) return entry.style;
    // This picture and the next each serve two styles, so the caption key has to tell them apart;
    // whatever is not "+" counts as the minus or down button.
    if (textureFile == "Graphics\\Menu_upgrade+-.tga")
        return caption == L"+" ? ItemStyle::StylePlus : ItemStyle::StyleMinus;
    if (textureFile == "Graphics\\Strelki_up_down.tga")
        return caption == L"+" ? ItemStyle::StyleArrowUp : ItemStyle::StyleArrowDown;
    if (textureFile == "Graphics\\bn_middle.tga") return ItemStyle::StyleMiddle;
    return ItemStyle::StylePlain;
}

// The caption font is made here and lives as long as the button, so the methods use it without a
// null check.
CItemMenu::CItemMenu(CScene* owner) : CDrawedObject(owner), caption_(new CFont(owner)) {
    highlight.value = 1.0f;
    highlight.target = 1.0f;
    highlight.speed = 0.1f;
}

// Defined here because the header only declares CFont, and unique_ptr needs the full type to
// delete it.
CItemMenu::~CItemMenu() = default;

int CItemMenu::Setup(ItemDesc d) {
    sliderOffset = 0.0f;
    fadeAlpha = 0.0f;
    pressShift = static_cast<float>(d.pressShift);
    checkState = 0;
    inputEnabled = 1;
    hovered = 0;

    // The start values come from the caption key as written; the writes later compare the
    // caption's shown text instead (see Update).
    style = StyleOfPicture(d.textureFile, d.caption);
    const CPlayerProfile& profile = GetPlayerProfile();
    // A slider with another caption key keeps offset 0, the middle of its track.
    if (style == ItemStyle::StyleSlider) {
        if (d.caption == L"MUSIC")
            sliderOffset = OffsetOfVolume(profile.musicVolume);
        else if (d.caption == L"SOUND")
            sliderOffset = OffsetOfVolume(profile.soundVolume);
    } else if (style == ItemStyle::StyleCheckBox) {
        if (d.caption == L"FULLSCREEN")
            checkState = profile.fullScreen;
        else if (d.caption == L"SOUND OFF")
            checkState = profile.soundOff;
        // The highlight is the check mark itself. Value and target are set together, so a ticked
        // box shows its mark at once instead of fading it in.
        highlight.value = highlight.target = checkState == 1 ? 1.0f : 0.01f;
    }

    CDrawedObject::Create(d.textureFile, d.width, d.height, 0);
    // The description gives the top-left corner but a scene object is placed by its centre: left
    // 342 and width 113 give x = 398.5.
    SetPosition(d.left + d.width / 2.0f, d.top + d.height / 2.0f);
    state = 0;

    captionX = d.left + d.captionDx;
    captionY = d.top + d.captionDy;
    caption_->Init(captionX, captionY, 0, d.letterSpacing);
    // For the minus and plus buttons the key served only to choose the style; their signs come
    // from the picture's rows.
    if (style != ItemStyle::StyleMinus && style != ItemStyle::StylePlus)
        caption_->SetText(d.caption);
    // Has to follow SetText and SetPosition, as it needs the text width and x: a caption 40 pixels
    // wide on x = 398.5 starts at 378.5.
    if (d.captionDx < 0.0f) {
        captionX = x - caption_->GetTextWidth() / 2.0f;
        captionY = d.top + d.captionDy;
        caption_->SetPosition(captionX, captionY);
    }

    sourceX = sourceY = 0.0f;
    clickArmed = 0;
    return 1;
}

// The resting place stays as it was, so a centred caption whose width changes needs PlaceCaption
// afterwards.
void CItemMenu::SetCaption(const std::wstring& key) {
    caption_->SetText(key);
}

// Changes the resting place alone. The font itself moves at the end of the next Update that gets
// that far; a disabled button's Update returns before that.
void CItemMenu::PlaceCaption(float dx, float dy) {
    const float left = x - width / 2.0f;
    const float top = y - height / 2.0f;
    captionY = top + dy;
    captionX = dx < 0.0f ? x - caption_->GetTextWidth() / 2.0f : left + dx;
}

// There is one message per button, so a second Post in a frame would replace the first. The
// pointer (400, 300) is packed as 300 * 65536 + 400 = 19661200; the product is taken in 64 bits
// because an int would overflow from y = 32768 on.
void CItemMenu::Post(int code, int px, int py) {
    message.senderParam = param;
    message.posted = 1;
    message.messageClass = WidgetEvent;
    message.code = code;
    message.value = static_cast<int>(static_cast<int64_t>(py) * 65536 + px);
}

void CItemMenu::PlayOverSound() const {
    switch (SoundClassOf(style)) {
        case SoundClass::Big:
            PlayWidgetSound("BUTTON_OVER");
            break;
        case SoundClass::Small:
            PlayWidgetSound("BUTTON_SMALL_OVER");
            break;
        case SoundClass::Silent:
            break;
    }
}

void CItemMenu::PlayPressSound() const {
    switch (SoundClassOf(style)) {
        case SoundClass::Big:
            PlayWidgetSound("BUTTON_UP");
            break;
        case SoundClass::Small:
            PlayWidgetSound("BUTTON_SMALL_UP");
            break;
        case SoundClass::Silent:
            break;
    }
}

// Called on each held frame, so the volume follows the knob during the drag and does not wait for
// the release. A slider showing neither text changes nothing.
void CItemMenu::SetVolumeFromSlider() {
    if (style != ItemStyle::StyleSlider) return;
    const std::wstring shown = caption_->GetText();
    CPlayerProfile& profile = GetPlayerProfile();
    if (ShowsEntryOf(shown, L"MUSIC"))
        profile.musicVolume = VolumeOfOffset(sliderOffset);
    else if (ShowsEntryOf(shown, L"SOUND"))
        profile.soundVolume = VolumeOfOffset(sliderOffset);
}

// A normal click runs like this: the pointer arrives and the counter goes to 9 with
// ItemMouseEnter; the press takes it to 10 and on to 20, posting ItemHeld each frame; the release
// drops it to 8 and posts ItemClick. Once the pointer is gone, it counts down to 0.
ObjectMessage* CItemMenu::Update(FrameInput* in) {
    visible = enabled;
    CDrawedObject::Update(in);
    // A negative counter switches off the button's own work, input included.
    if (state < 0) return &message;

    fadeAlpha = visible ? std::min(1.0f, fadeAlpha + step) : std::max(0.0f, fadeAlpha - step);

    // Defaults for a frame without an event. senderState is the counter before this frame's step,
    // and senderParam gets the real button id only in Post.
    message.senderState = state;
    message.posted = 0;
    message.senderParam = 1;
    caption_->visible = visible;

    // The counter is left as it is, so a button disabled while hovered or pressed keeps that value
    // until it is enabled again.
    if (!inputEnabled) {
        caption_->SetAltRow(0);
        return &message;
    }
    // These styles take no mouse input; the map arrow's counter is set by its owner and read in
    // Draw.
    if (style == ItemStyle::StylePlain || style == ItemStyle::StyleMapArrow) return &message;

    // Without input the pointer counts as (0, 0) with the button up.
    const int px = in ? in->mouseX : 0;
    const int py = in ? in->mouseY : 0;
    const bool over =
        !pointerBlocked && HitTest(static_cast<float>(px), static_cast<float>(py)) != 0;
    const bool held = in && in->leftDown;

    if (state < kPressedCounter) {
        if (over) {
            // A press that began elsewhere and was dragged in is no press of this button: it
            // shows the pressed look but reports nothing.
            const bool draggedIn = held && state < 9 && !hovered;
            if (!draggedIn) {
                if (!hovered) {
                    hovered = 1;
                    PlayOverSound();
                    Post(ItemMouseEnter, px, py);
                }
                if (state != 9) {
                    state = 9;
                    // Resting over the button the counter goes 9 and 8 by turns; a press that
                    // comes on an 8 is counted in this same frame, or a press and release
                    // quicker than two frames would never arm the click.
                    if (!held) return &message;
                }
            }
        } else {
            hovered = 0;
            // One step a frame: from 8 the hover look lasts until the eighth frame brings the
            // counter to 0.
            if (state > 0) --state;
        }
    }

    // Only a press dragged in from outside still has a counter below 9 here. Raising it lets the
    // block below count on to the pressed look, while hovered, still 0, keeps that press from
    // posting or arming a click.
    if (over && held && state < 9) state = 9;

    if (state >= 9) {
        if (over && held) {
            // Stops at 20, however long the button is held.
            if (state != 20) ++state;
            if (state >= kPressedCounter && hovered) {
                // The knob follows the pointer's distance from the centre: x = 400 and a pointer
                // at 430 give 30, which is volume 130 / 200 = 0.65.
                sliderOffset = std::clamp(static_cast<float>(px) - x, -100.0f, 100.0f);
                Post(ItemHeld, px, py);
                SetVolumeFromSlider();
                // pressReady is set again only when the press ends or leaves the button. So the
                // sound and the toggle come once per press, though this block runs on every held
                // frame.
                if (pressReady) {
                    PlayPressSound();
                    checkState = checkState ? 0 : 1;
                }
                pressReady = 0;
                clickArmed = 1;
            }
        } else {
            // Released, or the pointer left: the hover look fades out from 8.
            pressReady = 1;
            // Any counter value drops straight to 8, below the pressed look, so a button held up
            // to 20 does not stay pressed for ten more frames.
            state = 8;
            if (over) {
                message.messageClass = WidgetEvent;
                message.value = static_cast<int>(static_cast<int64_t>(py) * 65536 + px);
                if (clickArmed) {
                    // A check box keeps its mark only when the press ends on it.
                    if (style == ItemStyle::StyleCheckBox) {
                        const std::wstring shown = caption_->GetText();
                        CPlayerProfile& profile = GetPlayerProfile();
                        if (ShowsEntryOf(shown, L"FULLSCREEN"))
                            profile.fullScreen = checkState;
                        else if (ShowsEntryOf(shown, L"SOUND OFF"))
                            profile.soundOff = checkState;
                    }
                    clickArmed = 0;
                    Post(ItemClick, px, py);
                } else {
                    // posted stays 0, so readers get no event. A pointer merely resting on the
                    // button also comes here, each time the counter falls from 9 to 8.
                    message.code = ItemRelease;
                }
            } else {
                // A press dragged off the button loses its click, and letting go outside posts
                // nothing.
                clickArmed = 0;
            }
        }
    }

    const bool pressed = state >= kPressedCounter;
    caption_->SetAltRow(pressed || style == ItemStyle::StyleTextOnly ? 1 : 0);
    // The shift is added to the resting place anew each time, so it does not build up over the
    // frames of a long press.
    const float shift = pressed ? pressShift : 0.0f;
    caption_->SetPosition(captionX + shift, captionY + shift);
    return &message;
}

// The alpha byte given here does not last for the quad: Draw overwrites it with the highlight.
void CItemMenu::SetColor(uint32_t argb) {
    CDrawedObject::SetColor(argb);
    caption_->SetColor(argb);
}

// Only ever lowers the highlight: 0.97 with a = 0.4 becomes 0.4, while a faint 0.01 stays. The
// target is lowered too, or a fade under way would climb past the window's alpha; Draw sets a new
// target afterwards.
void CItemMenu::SetAlpha(float a) {
    if (highlight.value > a) {
        highlight.value = highlight.target = a;
        highlight.Start();
    }
    caption_->SetAlpha(a);
}

void CItemMenu::FadeTo(float t) {
    highlight.target = t;
    highlight.Start();
}

// With value equal to target nothing is left to fade, so the highlight jumps instead of gliding as
// in FadeTo.
void CItemMenu::HoldHighlight(float t) {
    highlight.value = highlight.target = t;
}

// Builds the whole matrix from x and y again, so two calls do not add up. The y is negated because
// screen y grows downwards and world y upwards.
void CItemMenu::ShiftWorld(float dx, float dy) {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return;
    const Matrix4 world =
        MatrixMultiply(MatrixMultiply(MatrixRotationYawPitchRoll(0.0f, 0.0f, angle),
                                      MatrixScaling(scaleX, scaleY, 1.0f)),
                       MatrixTranslation(x + dx, -(y + dy), 0.0f));
    d->SetTransform(TransformKind::World, world);
}

// Names the base class on purpose: a plain Draw here would call CItemMenu::Draw again without end.
void CItemMenu::DrawQuad() {
    CDrawedObject::Draw();
}

// Works in three steps: settings the quad needs now, the quad, then the targets for later frames;
// the caption comes on top.
int CItemMenu::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    d->SetStageState(0, StageState::AddressU, AddressBorder);

    const bool idle = state == 0;
    const bool pressed = state >= kPressedCounter;
    // The alpha is taken before the style's work: a highlight held at 1 here shows only after
    // the next SetAlpha, so a window's fade still caps it.
    const float a = std::clamp(highlight.value, 0.0f, 1.0f);
    // Replaces the alpha byte and keeps the colour: 0.97 * 255 is cut to 247, or 0xF7.
    color = (color & 0x00FFFFFFu) | (static_cast<uint32_t>(a * 255.0f) << 24);

    switch (style) {
        case ItemStyle::StylePlain:
            HoldHighlight(1.0f);
            break;
        case ItemStyle::StyleSlider:
            // The knob is painted at the left end of a picture as wide as the track.
            ShiftWorld(sliderOffset + 98.0f, 0.0f);
            HoldHighlight(1.0f);
            break;
        case ItemStyle::StyleMinus:
        case ItemStyle::StylePlus: {
            // The sheet holds minus in rows 0 and 1 and plus in rows 2 and 3, resting before
            // pressed: a pressed plus reads row 3, at sourceY = 3 * height.
            const int base = style == ItemStyle::StyleMinus ? 0 : 2;
            SetRow(base + (pressed ? 1 : 0));
            if (pressed) ShiftWorld(1.0f, 1.0f);
            HoldHighlight(1.0f);
            break;
        }
        default:
            break;
    }

    DrawQuad();

    // Frame offsets and highlight targets set here show from the next frame on.
    switch (style) {
        case ItemStyle::StyleCheckBox:
            FadeTo(checkState ? 0.97f : 0.0f);
            break;
        case ItemStyle::StyleHelp:
            FadeTo(idle ? 0.0f : 0.97f);
            break;
        case ItemStyle::StylePlay:
            if (idle) {
                FadeTo(0.01f);
            } else {
                // Pressed is row 0 and hover row 1 here, the reverse of StyleClickHere below.
                SetRow(pressed ? 0 : 1);
                FadeTo(1.0f);
            }
            break;
        case ItemStyle::StyleClickHere:
            if (idle) {
                FadeTo(0.01f);
            } else {
                SetRow(pressed ? 1 : 0);
                FadeTo(0.97f);
            }
            break;
        case ItemStyle::StyleArrowDown:
        case ItemStyle::StyleArrowUp: {
            SetRow(style == ItemStyle::StyleArrowDown ? 1 : 0);
            // The second column of the sheet holds the disabled arrows.
            sourceX = inputEnabled ? 0.0f : width;
            // Extra passes make a hovered or pressed arrow look stronger.
            const int passes = idle ? 1 : 2;
            if (pressed) ShiftWorld(1.0f, 1.0f);
            // These come on top of the quad already drawn above: two passes in all when idle,
            // three when hovered or pressed.
            for (int i = 0; i < passes; ++i) DrawQuad();
            HoldHighlight(1.0f);
            break;
        }
        case ItemStyle::StyleMapArrow:
            // Update does not count for this style, so a value above 10 set from outside is
            // brought back to 10, which the row test below expects.
            if (state > kPressedCounter) state = kPressedCounter;
            SetRow(state == kPressedCounter ? 1 : 0);
            HoldHighlight(1.0f);
            break;
        case ItemStyle::StyleBarButton:
            FadeTo(idle ? 0.01f : 0.97f);
            break;
        case ItemStyle::StyleLong:
        case ItemStyle::StyleNormal:
            if (style == ItemStyle::StyleNormal && !inputEnabled) {
                // A disabled normal button stays in sight in its greyed row.
                SetRow(1);
                FadeTo(0.97f);
            } else if (idle) {
                FadeTo(0.0f);
            } else {
                SetRow(inputEnabled ? 0 : 1);
                FadeTo(0.97f);
            }
            break;
        case ItemStyle::StyleMiddle:
            // Stays visible when idle, unlike the long and normal buttons; hovering changes the
            // row and not the highlight.
            FadeTo(0.97f);
            SetRow(idle ? 0 : 1);
            break;
        case ItemStyle::StyleMainMenu:
            if (caption_->GetText() == L"WALLPAPERS")
                SetRow(GetPlayerProfile().currentLevel.world == 1 ? 1 : 0);
            FadeTo(idle ? 0.01f : 0.97f);
            break;
        case ItemStyle::StyleOptionsBack: {
            // The second pass has its own alpha, which follows visibility rather than the
            // highlight. The colour keeps that alpha until the next Draw rebuilds it.
            const float second = std::clamp(fadeAlpha, 0.0f, 1.0f);
            color = (color & 0x00FFFFFFu) | (static_cast<uint32_t>(second * 255.0f) << 24);
            DrawQuad();
            break;
        }
        default:
            break;
    }

    // An arrow's caption only told up from down, so it is not drawn. For the rest the view offset
    // must be handed over by hand, because the caption is in no layer of the scene.
    if (style != ItemStyle::StyleArrowDown && style != ItemStyle::StyleArrowUp) {
        caption_->viewOffsetX = viewOffsetX;
        caption_->viewOffsetY = viewOffsetY;
        caption_->Render();
    }
    return 1;
}

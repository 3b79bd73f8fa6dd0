// CItemMenu, the one button widget of the front end: every clickable item of every window, the
// map's PLAY and MENU buttons, the in-level bar's MENU button, the option sliders and check
// boxes, the shop's minus and plus buttons and the scroll arrows. A button is a scene object
// (ObjectType 1) drawn as one quad plus a caption it owns. Its look, its sounds and whether it
// reacts at all come from its picture name (ItemStyle).
//
// How a mode reads a button: the scene's update pass returns the posted messages; a button's
// message has messageClass WidgetEvent, code an ItemEvent (ItemMouseEnter, ItemHeld or
// ItemClick), senderParam the button's ButtonId (its object param), value the pointer as
// y x 65536 + x, enabled the button's enabled word (0: hidden, ignore it) and sender the
// button itself. A button posts at most one event a frame.
#pragma once

#include <memory>
#include <string>

#include "engine/drawed_object.h"
#include "engine/smooth_value.h"

class CFont;

/// The look and behaviour of a button, chosen by CItemMenu::Setup from its picture name.
enum class ItemStyle : int {
    StyleMainMenu = 0,     ///< "Graphics\Main_menu_base_bn.tga"
    StyleTextOnly = 1,     ///< no picture: a gold caption over an untextured quad in the
                           ///< button's colour (give a label size 0, so no quad shows)
    StyleNormal = 2,       ///< "Graphics\bn_normal.tga"
    StyleLong = 3,         ///< "Graphics\bn_long.tga"
    StyleSlider = 4,       ///< "Graphics\menu_options_slider.tga"
    StyleCheckBox = 5,     ///< "Graphics\menu_options_chbox.tga"
    StyleHelp = 6,         ///< "Graphics\bn_help.tga"
    StylePlay = 7,         ///< "Graphics\bn_play.tga"
    StyleBarButton = 8,    ///< "Graphics\menu_down_button.tga"
    StyleOptionsBack = 9,  ///< "Graphics\menu_options_fon.jpg"
    StylePlain = 10,       ///< any other picture: never reacts
    StyleClickHere = 11,   ///< "Graphics\Click_here_bn.tga"
    StyleMapArrow = 12,    ///< "Graphics\map_menu_strelka.tga": the map drives its look
    StyleMinus = 13,       ///< "Graphics\Menu_upgrade+-.tga", any caption but "+"
    StylePlus = 14,        ///< "Graphics\Menu_upgrade+-.tga", caption "+"
    StyleArrowDown = 15,   ///< "Graphics\Strelki_up_down.tga", any caption but "+"
    StyleArrowUp = 16,     ///< "Graphics\Strelki_up_down.tga", caption "+"
    StyleMiddle = 17,      ///< "Graphics\bn_middle.tga"
};

/// The style of a picture name and caption key. Names are compared exactly, letter case
/// included: a name that differs only in case loads the same picture but gives StylePlain.
ItemStyle StyleOfPicture(const std::string& textureFile, const std::wstring& caption);

/// The argument of CItemMenu::Setup.
struct ItemDesc {
    std::string textureFile;  ///< picture name; empty for a text-only button
    float width = 0.0f;
    float height = 0.0f;
    float left = 0.0f;  ///< top-left corner of the button
    float top = 0.0f;
    std::wstring caption;    ///< a text key
    float captionDx = 0.0f;  ///< caption offset from the top-left corner; below 0 centres it
    float captionDy = 0.0f;  ///< horizontally on the button
    int pressShift = 0;      ///< pixels the caption moves right and down while pressed
    int letterSpacing = 0;   ///< passed to the caption font
};

class CItemMenu : public CDrawedObject {
public:
    explicit CItemMenu(CScene* scene);
    /// Deletes the caption font.
    ~CItemMenu() override;

    /// Sets the button up once, before its first update: style, quad of exactly the given
    /// size, caption, the start values of sliders and check boxes bound to the player's
    /// options. Returns 1.
    int Setup(ItemDesc desc);
    /// The caption shows the localised text of key.
    void SetCaption(const std::wstring& key);
    /// Resting place of the caption := (left + dx, top + dy); dx below 0 centres it
    /// horizontally on the button at top + dy.
    void PlaceCaption(float dx, float dy);

    /// The press counter, events, sounds and option writes of one frame. Returns the message.
    ObjectMessage* Update(FrameInput* input) override;
    /// Quad and caption colour.
    void SetColor(uint32_t argb) override;
    /// Caps the highlight at a and gives the caption alpha a; windows call it with their fade
    /// every frame, so a button is never more opaque than its window.
    void SetAlpha(float alpha) override;
    /// The quad in the style's look, then the caption. Returns 1.
    int Draw() override;

    /// The caption font (owned; in no layer: the button places, fades and draws it).
    CFont* Caption() const { return caption_.get(); }
    /// The pressed look starts at this counter value; 1 to 9 is the hover look, 0 idle.
    static constexpr int kPressedCounter = 10;

    CSmoothValue highlight;  ///< alpha of the quad
    ItemStyle style = ItemStyle::StylePlain;
    float sliderOffset = 0.0f;  ///< knob offset from the centre (sliders), -100 to 100
    int checkState = 0;         ///< check boxes: 0 or 1
    int pressReady = 1;         ///< the next held frame starts a new press
    int hovered = 0;            ///< the pointer is over the button and its entry was posted
    int clickArmed = 0;         ///< a release over the button now is a click
    float pressShift = 0.0f;
    float captionX = 0.0f;  ///< resting place of the caption
    float captionY = 0.0f;
    int inputEnabled = 1;    ///< 0: ignores the mouse and shows the disabled look
    float fadeAlpha = 0.0f;  ///< StyleOptionsBack's second pass, follows the visible flag
    /// Set by a closing window: the button acts as if the pointer were elsewhere, so nothing
    /// of a window that fades out can be hovered or clicked. Its look fades back to idle.
    int pointerBlocked = 0;

private:
    void Post(int code, int px, int py);
    /// Fades the highlight to t (from its current value).
    void FadeTo(float t);
    void HoldHighlight(float t);
    void SetRow(int row) { sourceY = static_cast<float>(row) * height; }
    /// Moves the world transform of the next draws by (dx, dy) screen pixels from the centre.
    void ShiftWorld(float dx, float dy);
    void DrawQuad();
    void PlayOverSound() const;
    void PlayPressSound() const;
    void SetVolumeFromSlider();

    std::unique_ptr<CFont> caption_;
};

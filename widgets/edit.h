// CEdit, the one-line text entry (ObjectType 33): the player's name in the name window and in
// player selection. It shows a text centred on a point with a blinking cursor after it, becomes
// active when clicked, and while active reads the keyboard itself every frame from
// FrameInput::keys with its own key repeat. Keys are turned into characters by a fixed US
// English table of our own, whatever layout the user's keyboard has. It posts no events: its
// owner reads GetText when its own OK button is clicked.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/drawed_object.h"
#include "engine/smooth_value.h"

class CFont;

/// The character a key types under the US English layout: the game's key code (set-1 scan
/// code, platform/input_keys.h), the shift and Caps Lock states. 0 for keys that type nothing
/// (function and arrow keys, the numeric keypad's digits, every extended key).
char UsEnglishCharacter(int keyCode, bool shift, bool capsLock);

class CEdit : public CDrawedObject {
public:
    /// Number of key codes the edit watches (0 to 254).
    static constexpr int kWatchedKeys = 255;

    explicit CEdit(CScene* scene);
    /// Deletes the text font and the cursor.
    ~CEdit() override;

    /// Centre (x, y), box w x h pixels; the box is never drawn, its width limits the text.
    /// Inactive until clicked.
    void Setup(float x, float y, float w, float h);
    /// The text becomes the localised text of key (the key itself when the table has none).
    /// The owner's text is taken as it is; only typed characters are held to the name rules.
    void SetText(const std::wstring& key);
    /// The displayed text.
    std::wstring GetText() const;
    /// The text becomes the localised text of (the displayed text + c), unless that text is
    /// one the profile storage could not keep as a player name (see IsAcceptedPlayerName):
    /// then the text stays and the result is false.
    bool AppendChar(char c);

    /// Activation by a click, the keyboard, the cursor. Posts nothing.
    ObjectMessage* Update(FrameInput* input) override;
    /// The text, then the cursor; the box itself is not drawn. Returns 1.
    int Draw() override;

    CFont* TextFont() const { return textFont_.get(); }
    CDrawedObject* Caret() const { return caret_.get(); }

    /// Where the edit asks whether Caps Lock is on (tests replace it); by default the
    /// keyboard's modifier state.
    std::function<bool()> capsLockSource;

    int active = 0;  ///< 1 while the edit takes the keyboard; owners may set it
    int isSetUp = 0;
    int keyHeld[kWatchedKeys] = {};  ///< the key was down in the previous frame
    CSmoothValue repeatDelay;        ///< falls while any key is held; repeat starts below 0.5
    CSmoothValue repeatGap;          ///< 0 at every accepted key, then rises; repeats above 9.5
    int shiftDown = 0;

private:
    /// The text after a backspace on `before`.
    void RemoveLastCharacter(const std::wstring& before);
    void PlaceText();

    std::unique_ptr<CFont> textFont_;
    std::unique_ptr<CDrawedObject> caret_;
    float boxWidth_ = 0.0f;
};

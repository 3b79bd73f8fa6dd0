#include "widgets/edit.h"

#include <cstdint>

#include "engine/font.h"
#include "engine/frame_input.h"
#include "platform/graphics_device.h"
#include "platform/input.h"
#include "platform/input_keys.h"
#include "platform/text_codec.h"
#include "player/profile_manager.h"

namespace {

/// One key of the US English layout: what it types alone and with shift. Letters are the only
/// keys that Caps Lock changes.
struct UsKey {
    uint8_t code;
    char plain;
    char shifted;
};

// The main block of the US keyboard in the game's key codes. The keypad's operator keys type
// their signs; its digits and point type nothing, as with Num Lock off, and so does every
// extended key (bit 7 set). Enter, Tab and Escape give control codes, which no name holds:
// they type nothing here.
constexpr UsKey kUsKeys[] = {
    {Key1, '1', '!'},           {Key2, '2', '@'},
    {Key3, '3', '#'},           {Key4, '4', '$'},
    {Key5, '5', '%'},           {Key6, '6', '^'},
    {Key7, '7', '&'},           {Key8, '8', '*'},
    {Key9, '9', '('},           {Key0, '0', ')'},
    {KeyMinus, '-', '_'},       {KeyEquals, '=', '+'},
    {KeyQ, 'q', 'Q'},           {KeyW, 'w', 'W'},
    {KeyE, 'e', 'E'},           {KeyR, 'r', 'R'},
    {KeyT, 't', 'T'},           {KeyY, 'y', 'Y'},
    {KeyU, 'u', 'U'},           {KeyI, 'i', 'I'},
    {KeyO, 'o', 'O'},           {KeyP, 'p', 'P'},
    {KeyLeftBracket, '[', '{'}, {KeyRightBracket, ']', '}'},
    {KeyA, 'a', 'A'},           {KeyS, 's', 'S'},
    {KeyD, 'd', 'D'},           {KeyF, 'f', 'F'},
    {KeyG, 'g', 'G'},           {KeyH, 'h', 'H'},
    {KeyJ, 'j', 'J'},           {KeyK, 'k', 'K'},
    {KeyL, 'l', 'L'},           {KeySemicolon, ';', ':'},
    {KeyApostrophe, '\'', '"'}, {KeyGrave, '`', '~'},
    {KeyBackslash, '\\', '|'},  {KeyZ, 'z', 'Z'},
    {KeyX, 'x', 'X'},           {KeyC, 'c', 'C'},
    {KeyV, 'v', 'V'},           {KeyB, 'b', 'B'},
    {KeyN, 'n', 'N'},           {KeyM, 'm', 'M'},
    {KeyComma, ',', '<'},       {KeyPeriod, '.', '>'},
    {KeySlash, '/', '?'},       {KeyPadMultiply, '*', '*'},
    {KeySpace, ' ', ' '},       {KeyPadMinus, '-', '-'},
    {KeyPadPlus, '+', '+'},     {KeyNonUsBackslash, '\\', '|'},
};

/// Characters a player name never holds: the separators compound-file names refuse.
bool IsRefusedNameCharacter(char c) {
    return c == '\\' || c == '/' || c == ':' || c == '!';
}

/// True when the small font has a glyph of its own for c.
bool FontHasCharacter(char c) {
    LoadFontTables();
    return GetFontTables().glyphs.find(static_cast<wchar_t>(static_cast<unsigned char>(c))) !=
           std::wstring::npos;
}

}  // namespace

char UsEnglishCharacter(int keyCode, bool shift, bool capsLock) {
    for (const UsKey& key : kUsKeys) {
        if (key.code != keyCode) continue;
        const bool letter = key.plain >= 'a' && key.plain <= 'z';
        const bool upper = letter ? shift != capsLock : shift;
        return upper ? key.shifted : key.plain;
    }
    return 0;
}

CEdit::CEdit(CScene* owner)
    : CDrawedObject(owner), textFont_(new CFont(owner)), caret_(new CDrawedObject(owner)) {
    capsLockSource = [] { return IsCapsLockOn(); };
    repeatDelay.value = repeatDelay.target = 10.0f;
    repeatDelay.speed = 1.0f;
    repeatGap.value = repeatGap.target = 10.0f;
    repeatGap.speed = 3.0f;
}

CEdit::~CEdit() = default;

void CEdit::Setup(float px, float py, float w, float h) {
    active = 0;
    isSetUp = 1;
    CDrawedObject::Create("", w, h, 0);
    SetPosition(px, py);
    state = 0;
    boxWidth_ = w;
    textFont_->Init(px, py, 0, 0);
    textFont_->SetAltRow(0);
    caret_->Create("Graphics\\Kursor_edit.tga", 9.0f, 24.0f, 0);
    caret_->SetPosition(px, py);
    sourceX = sourceY = 0.0f;
}

void CEdit::SetText(const std::wstring& key) {
    textFont_->SetText(key);
}

std::wstring CEdit::GetText() const {
    return textFont_->GetText();
}

bool CEdit::AppendChar(char c) {
    const std::wstring next = GetText() + Cp1252ToWideChar(static_cast<unsigned char>(c));
    // The name is stored as a stream of the profile storage under exactly this text.
    if (!IsAcceptedPlayerName(LookupText(next))) return false;
    textFont_->SetText(next);
    return true;
}

void CEdit::RemoveLastCharacter(const std::wstring& before) {
    if (before.empty()) return;
    std::wstring shorter = before.substr(0, before.size() - 1);
    const std::wstring shown = LookupText(shorter);
    if (shown.empty() || IsAcceptedPlayerName(shown)) {
        textFont_->SetText(shorter);
        return;
    }
    // The shorter text is a key whose localised text no storage name may be: keep the typed
    // characters themselves instead.
    while (!shorter.empty() && !IsAcceptedPlayerName(shorter)) shorter.pop_back();
    textFont_->text = shorter;
    textFont_->kerning.clear();
}

void CEdit::PlaceText() {
    textFont_->SetPosition(x - textFont_->GetTextWidth() / 2.0f, y);
}

ObjectMessage* CEdit::Update(FrameInput* in) {
    CDrawedObject::Update(in);
    if (state < 0) return &message;
    textFont_->color = color;
    textFont_->visible = visible;

    message.posted = 0;
    message.senderParam = 1;
    message.senderState = state;
    height = 20.0f;
    if (!isSetUp) return &message;

    if (in && in->leftClick) {
        // The strip from the centre 20 pixels down: a click on the upper half misses.
        const float mx = static_cast<float>(in->mouseX);
        const float my = static_cast<float>(in->mouseY);
        active = (mx > x - width / 2.0f && mx < x + width / 2.0f && my > y && my < y + 20.0f);
    }
    PlaceText();
    if (!active) {
        caret_->visible = 0;
        return &message;
    }
    caret_->visible = 1;

    const std::wstring before = GetText();
    repeatGap.target = 10.0f;
    repeatGap.Start();

    const uint8_t* keys = in ? in->keys : nullptr;
    const bool shift = IsKeyDown(keys, KeyLeftShift) || IsKeyDown(keys, KeyRightShift);
    const bool caps = capsLockSource && capsLockSource();
    // With Ctrl held a letter gives a control code, which no font has: nothing is typed.
    const bool ctrl = IsKeyDown(keys, KeyLeftCtrl) || IsKeyDown(keys, KeyRightCtrl);
    bool anyDown = false;
    for (int k = 0; k < kWatchedKeys; ++k) {
        if (k == KeyLeftCtrl || k == KeyRightCtrl || k == KeyLeftAlt || k == KeyRightAlt) continue;
        const bool down = IsKeyDown(keys, static_cast<uint8_t>(k));
        if (k == KeyLeftShift) {
            if (down) {
                shiftDown = 1;
                continue;
            }
            shiftDown = 0;
        } else if (k == KeyRightShift) {
            if (shiftDown == 1 || down) {
                shiftDown = 1;
                continue;
            }
            shiftDown = 0;
        }
        if (!down) {
            keyHeld[k] = 0;
            continue;
        }
        anyDown = true;
        const bool repeat = repeatDelay.value < 0.5f && repeatGap.value > 9.5f;
        if (!keyHeld[k] || repeat) {
            repeatGap.value = repeatGap.target = 0.0f;
            repeatGap.Start();
            if (k == KeyBackspace) {
                // Every backspace of a frame works on the text as the frame found it.
                RemoveLastCharacter(before);
            } else if (textFont_->GetTextWidth() < boxWidth_) {
                const char c = ctrl ? 0 : UsEnglishCharacter(k, shift, caps);
                const bool typed = c > 0 && !IsRefusedNameCharacter(c) && FontHasCharacter(c);
                if (typed) AppendChar(c);
            }
        }
        keyHeld[k] = 1;
    }
    if (anyDown) {
        repeatDelay.target = 0.0f;
        repeatDelay.Start();
    } else {
        repeatDelay.value = repeatDelay.target = 10.0f;
    }

    PlaceText();
    const float textWidth = textFont_->GetTextWidth();
    caret_->SetPosition(static_cast<float>(static_cast<int>(x)) + textWidth / 2.0f + 2.0f,
                        static_cast<float>(static_cast<int>(y)) + 8.0f);
    // A quarter second on, a quarter off, in game time; never brighter than the edit itself.
    const int n = static_cast<int>((in ? in->time : 0.0f) * 4.0f);
    const float own = static_cast<float>(color >> 24) / 255.0f;
    caret_->SetAlpha((n % 2 == 0 ? 0.99f : 0.01f) * own);
    return &message;
}

int CEdit::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    d->SetStageState(0, StageState::AddressU, AddressBorder);
    textFont_->viewOffsetX = caret_->viewOffsetX = viewOffsetX;
    textFont_->viewOffsetY = caret_->viewOffsetY = viewOffsetY;
    textFont_->Render();
    caret_->Render();
    return 1;
}

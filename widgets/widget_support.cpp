/*
 * Sends widget sounds to a replaceable hook or the sound manager, and looks up captions without
 * adding keys to the text table.
 */
#include "widgets/widget_support.h"

#include "engine/font.h"
#include "engine/sound_manager.h"

namespace {

WidgetSoundHook& Hook() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static WidgetSoundHook hook;
    return hook;
}

}  // namespace

void PlayWidgetSound(const std::string& name) {
    if (Hook()) {
        Hook()(name);
        return;
    }
    GetSoundManager()->PlaySound(name);
}

void SetWidgetSoundHook(WidgetSoundHook hook) {
    Hook() = std::move(hook);
}

bool FindTextEntry(const std::wstring& key, std::wstring* text) {
    LoadFontTables();
    const auto& texts = GetFontTables().texts;
    // find is used because operator[] would insert the missing key.
    auto it = texts.find(key);
    if (it == texts.end()) return false;
    if (text) *text = it->second;
    return true;
}

std::wstring TextEntryOrEmpty(const std::wstring& key) {
    std::wstring text;
    FindTextEntry(key, &text);
    return text;
}

bool ShowsEntryOf(const std::wstring& shown, const std::wstring& key) {
    std::wstring text;
    // Checking the lookup result keeps an empty caption from matching a missing key.
    return FindTextEntry(key, &text) && text == shown;
}

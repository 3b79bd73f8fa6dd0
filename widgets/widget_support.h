// Small services the widget kit shares: its sounds, and text-table lookups that never change
// the table.
#pragma once

#include <functional>
#include <string>

/// Plays a sound of the sound list by name (nothing when it is not loaded).
void PlayWidgetSound(const std::string& name);

/// Replaces where the widgets' sounds go (tests record them); an empty hook restores the sound
/// manager.
using WidgetSoundHook = std::function<void(const std::string& name)>;
void SetWidgetSoundHook(WidgetSoundHook hook);

/// True when the localised text table has an entry for key; its text goes to *text when given.
/// The table is never changed: a later caption of a missing key still shows the key itself.
bool FindTextEntry(const std::wstring& key, std::wstring* text = nullptr);

/// The table's entry for key, or an empty text when it has none.
std::wstring TextEntryOrEmpty(const std::wstring& key);

/// True when a caption currently showing `shown` shows the table's entry of key. A key without
/// an entry never matches.
bool ShowsEntryOf(const std::wstring& shown, const std::wstring& key);

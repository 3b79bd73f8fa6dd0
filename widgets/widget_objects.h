// The widget kit's registration with the scene's factory.
#pragma once

/// Makes the scene's factory build the widget kit's classes: the button (1), the panel (13),
/// the message windows (31, 34, 48, 49), the edit box (33) and the file-built window (46).
void RegisterWidgetObjects();

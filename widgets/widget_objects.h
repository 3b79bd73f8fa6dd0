// The widget kit's scene objects (buttons, the edit box, the big modal menus, the menus built
// from menu files and the message windows), made known to the scene's factory.
#pragma once

/// Registers the widget kit's classes; each window file adds its own registration here.
void RegisterWidgetObjects();

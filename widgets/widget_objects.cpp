/*
 * Ties each widget class to the object type number under which the scene's factory creates it, so
 * this must run before a window is opened.
 */
#include "widgets/widget_objects.h"

#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "widgets/base_menu.h"
#include "widgets/edit.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"
#include "widgets/message_windows.h"

void RegisterWidgetObjects() {
    (void)RegisterObjectClass<CItemMenu>(TypeItemMenu);
    (void)RegisterObjectClass<CBaseMenu>(TypeBaseMenu);
    (void)RegisterObjectClass<CEdit>(TypeEdit);
    (void)RegisterObjectClass<CMenuFromFile>(TypeMenuFromFile);
    // CNoButtonMenu is local to its own source file, so only a function there can register it.
    RegisterNoButtonMenu();
    RegisterDynamicHelp();
    RegisterEnterNameMenu();
    RegisterFinalMenu();
}

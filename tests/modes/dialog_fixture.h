// Shared pieces of the modes' tests: clicks on the items of a file-built window and on coded
// buttons, made as the scene's update pass would report them.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"

/// The message of a click on the item of window whose EVENT text is event (a message that no
/// handler takes when the window has no such item).
inline ObjectMessage MenuClick(CMenuFromFile* window, const std::string& event) {
    ObjectMessage m;
    m.enabled = 1;
    m.posted = 1;
    m.senderParam = ButtonFileItem;
    m.messageClass = WidgetEvent;
    m.code = ItemClick;
    if (window)
        for (const MenuFileItem& item : window->Items())
            if (item.event == event) m.sender = item.button.Get();
    return m;
}

/// The message of a click on a coded button.
inline ObjectMessage CodedClick(int buttonId, CGameObject* sender = nullptr) {
    ObjectMessage m;
    m.enabled = 1;
    m.posted = 1;
    m.senderParam = buttonId;
    m.messageClass = WidgetEvent;
    m.code = ItemClick;
    m.sender = sender;
    return m;
}

// How the modes read the frame's events of their windows: posted and enabled events, a click of
// a button by its id, the EVENT text of a click in a file-built window, the hover effect, and
// closing a window while forgetting it.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "engine/weak_handle.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/menu_from_file.h"

inline bool PostedAndEnabled(const ObjectMessage* event) {
    return event && event->posted != 0 && event->enabled != 0;
}

inline bool Clicked(const ObjectMessage* event, int buttonId) {
    return event && event->posted != 0 && event->senderParam == buttonId &&
           event->code == ItemClick;
}

/// The EVENT text of a click on one of the file-built window's items ("-" for anything else).
inline std::string ClickedEvent(const CWeakHandle<CBaseMenuBig>& window,
                                const ObjectMessage* event) {
    auto* menu = dynamic_cast<CMenuFromFile*>(window.Get());
    return menu ? menu->GetClickedEvent(event) : std::string("-");
}

inline void Hover(const CWeakHandle<CBaseMenuBig>& window, const ObjectMessage* event) {
    if (CBaseMenuBig* w = window.Get()) w->OnButtonHover(event);
}

/// Closes the window and forgets it.
inline void CloseAndForget(CWeakHandle<CBaseMenuBig>& window) {
    if (CBaseMenuBig* w = window.Get()) w->Close();
    window = nullptr;
}

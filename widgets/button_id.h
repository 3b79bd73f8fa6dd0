// The words a button puts into its message: the event code (ObjectMessage::code) and the
// identifier its creator gave it (the object parameter, ObjectMessage::senderParam). Both are
// plain int enums because the modes compare them directly with those message words.
#pragma once

/// What the mouse did to a button; the value of ObjectMessage::code of a button's message.
enum ItemEvent : int {
    ItemHeld = 1,        ///< posted every frame while the button is held down
    ItemRelease = 2,     ///< written for a release that was no click; never posted
    ItemClick = 3,       ///< posted when a press that started on the button ends on it
    ItemMouseEnter = 5,  ///< posted when the pointer comes over the button
};

/// The coded identifiers of the front end's buttons. Buttons not listed here carry 0 or 1 (or
/// the upgrade shop's row numbers) and are told apart by the object itself.
enum ButtonId : int {
    ButtonClear = -241,           ///< "CLEAR" of the high-score window
    ButtonHelpContinue = -242,    ///< "CONTINUE" of the help pages
    ButtonSkip = -243,            ///< "SKIP" of the story
    ButtonCloseWallpaper = -244,  ///< "Close" of the wallpaper view
    ButtonSetWallpaper = -245,    ///< "Set as desktop wallpaper" of the wallpaper view
    ButtonCloseGallery = -246,    ///< "CLOSE" of the wallpaper gallery
    ButtonOk = -247,              ///< "OK" of the name window, "THE END" of the final window
    ButtonCancel = -248,          ///< "CANCEL" of player selection
    ButtonDelete = -249,          ///< "DELETE" of player selection
    ButtonSelect = -250,          ///< "SELECT" of player selection
    ButtonCreate = -251,          ///< "CREATE" of player selection
    ButtonShopMenu = -252,        ///< "MENU" of the upgrade shop
    ButtonShopContinue = -253,    ///< "CONTINUE" of the upgrade shop
    ButtonFileItem = -254,        ///< every item of a window built from a menu file (told apart by
                                  ///< its EVENT text); also the "OK" of the statistics wall
    ButtonBack = -255,            ///< "OK" of the high-score window
    ButtonBarMenu = 65535,        ///< "MENU" of the in-level bar
};

// The four small coded windows of the widget kit. Each opening function creates its window
// through the scene's factory on the given layer (object param 0), builds it and opens it; the
// parts it makes lie on layer + 1 and are the window's children. The owning mode closes the
// window with CBaseMenuBig::Close and forgets it (it removes itself once faded out).
#pragma once

#include <string>

class CBaseMenuBig;
class CEdit;
class CScene;

/// A 376 x 141 panel ("Graphics\NoButton_menu.jpg") centred on the screen with up to three
/// text lines and no button (the level's pause box). The lines start showing the text of
/// "CAPTION"; call SetNoButtonLines to set them.
CBaseMenuBig* OpenNoButtonMenu(CScene* scene, int layer);
/// The lines of a window that OpenNoButtonMenu made, as text keys (an empty key leaves its line
/// empty). The lines in use are centred on the screen: three lines at y 270, 290 and 310 when
/// the third is set, two at 275 and 305 when the second is, else one at 290. Nothing happens
/// for another window.
void SetNoButtonLines(CBaseMenuBig* window, const std::wstring& line1, const std::wstring& line2,
                      const std::wstring& line3);

/// One picture centred on (x, y) at the picture's own size, dimming the scene (the in-level
/// help pictures). A picture that cannot be loaded gives a window without a picture.
CBaseMenuBig* OpenDynamicHelp(CScene* scene, int layer, const std::string& picture, float x,
                              float y);

/// The first start's name window ("Graphics\Enter_name.jpg", 410 x 213, centred): "PLEASE
/// ENTER", "YOUR NAME", an edit box holding "PLAYER1" that takes the keyboard at once, and an
/// OK button (ButtonOk). The mode reads the name with EnteredName when the OK button's
/// ItemClick arrives, and ignores the click while the name is empty.
CBaseMenuBig* OpenEnterNameMenu(CScene* scene, int layer);
/// The edit box of a name window (null for another window or once it is gone).
CEdit* NameEditOf(CBaseMenuBig* window);
/// The text of a name window's edit box (empty for another window).
std::wstring EnteredName(CBaseMenuBig* window);

/// The full-screen final picture ("Graphics\Final_image.jpg") with a "THE END" button
/// (ButtonOk) at the bottom.
CBaseMenuBig* OpenFinalMenu(CScene* scene, int layer);

/// The factory registrations of the message windows (called by RegisterWidgetObjects).
void RegisterNoButtonMenu();
void RegisterDynamicHelp();
void RegisterEnterNameMenu();
void RegisterFinalMenu();

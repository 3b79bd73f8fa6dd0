// CUrlButton (ObjectType 50), the logo link of the main menu: a picture that shows its active
// look while the pointer is over it and its inactive look ("fsdata\logo_na.png") otherwise, and
// that opens the address of the link file "website.url" in the desktop's browser on a click.
// Both looks and the link file are loose files beside the game; the menu makes the button only
// when both pictures are there (LogoFilesPresent).
#pragma once

#include <functional>
#include <string>

#include "engine/drawed_object.h"

class CUrlButton : public CDrawedObject {
public:
    explicit CUrlButton(CScene* scene);
    /// Gives the inactive look back; the base gives back the active one.
    ~CUrlButton() override;

    /// CDrawedObject::Create with the arguments (the active look), then the inactive look.
    /// Returns 1.
    int Create(const std::string& pictureName, float w, float h, int sizeFromPicture) override;
    /// The look by the pointer; a click while hovered opens the link. Posts nothing.
    ObjectMessage* Update(FrameInput* input) override;
    /// Opens the http or https address of "website.url" (when it can be read) with the
    /// desktop's browser; any other address, or no file, does nothing.
    void OpenWebsite();

    TextureRecord activeLook;
    TextureRecord inactiveLook;
};

/// True when both "fsdata\logo_a.png" and "fsdata\logo_na.png" can be opened for reading.
bool LogoFilesPresent();

/// What opens a link's address (default: the desktop's browser); tests put a recorder here.
/// An empty function restores the default.
void SetUrlOpener(std::function<void(const std::string& url)> opener);

/// The factory registration (called by RegisterFrontendObjects).
void RegisterUrlButton();

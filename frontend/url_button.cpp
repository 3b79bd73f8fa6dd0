/*
 * Shows one of two looks of a logo and opens a link on a click. Create loads both texture records,
 * and Update copies the one the pointer calls for into the record the base draws. A click on the
 * logo leads to OpenWebsite, which reads the link file anew each time and passes the address to
 * the function set with SetUrlOpener, or to the platform when none is set. Create has to come
 * before Update, which copies the looks without checking them.
 */
#include "frontend/url_button.h"

#include <fstream>
#include <sstream>

#include "engine/application_window.h"
#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "platform/system.h"

namespace {

const char* const kActiveLookFile = "fsdata/logo_a.png";
const char* const kInactiveLookFile = "fsdata/logo_na.png";
const char* const kInactiveLook = "NativeFileSystem\\fsdata\\logo_na.png";
const char* const kLinkFile = "website.url";

// The function object is allocated once and never destroyed, so it stays usable during program
// exit.
std::function<void(const std::string&)>& Opener() {
    static auto* opener = new std::function<void(const std::string&)>;
    return *opener;
}

}  // namespace

void SetUrlOpener(std::function<void(const std::string& url)> opener) {
    Opener() = std::move(opener);
}

bool LogoFilesPresent() {
    return IsFileReadable(kActiveLookFile) && IsFileReadable(kInactiveLookFile);
}

CUrlButton::CUrlButton(CScene* scene) : CDrawedObject(scene) {
    type = TypeUrlButton;
}

CUrlButton::~CUrlButton() {
    // Each look holds one reference: the active one is the base's picture and goes with it.
    if (inactiveLook.texture) GetTextureManager()->ReleaseTexture(inactiveLook);
}

int CUrlButton::Create(const std::string& name, float w, float h, int sizeFromPicture) {
    // A repeated Create would otherwise lose the reference held by the earlier inactive look.
    if (inactiveLook.texture) GetTextureManager()->ReleaseTexture(inactiveLook);
    inactiveLook = TextureRecord{};
    CDrawedObject::Create(name, w, h, sizeFromPicture);
    activeLook = drawRecord;
    if (TextureRecord* r = GetTextureManager()->GetTexture(kInactiveLook, 0, 0)) inactiveLook = *r;
    return 1;
}

ObjectMessage* CUrlButton::Update(FrameInput* in) {
    // The button neither ages nor animates; the base only fills its message.
    ObjectMessage* m = CGameObject::Update(in);
    if (HitTest(static_cast<float>(in->mouseX), static_cast<float>(in->mouseY))) {
        drawRecord = activeLook;
        if (in->leftClick) OpenWebsite();
    } else {
        drawRecord = inactiveLook;
    }
    // The base's texture pointer has to follow the swapped record.
    texture = drawRecord.texture;
    return m;
}

void CUrlButton::OpenWebsite() {
    std::ifstream file(kLinkFile, std::ios::binary);
    if (!file) return;
    std::stringstream text;
    text << file.rdbuf();
    // Only a web address is opened, and never through a shell.
    const std::string url = ShortcutUrl(text.str());
    if (url.empty()) return;
    if (Opener())
        Opener()(url);
    else
        OpenUrl(url);
}

void RegisterUrlButton() {
    (void)RegisterObjectClass<CUrlButton>(TypeUrlButton);
}

// The entry point's window handling and main loop.
#include "engine/application_window.h"

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/sound_manager.h"
#include "engine/streams.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text_codec.h"

namespace {
CWindow* g_mainWindow = nullptr;
}

std::wstring CaptionFromText(const std::wstring& text) {
    std::wstring caption;
    std::wistringstream in(text);
    std::wstring line;
    bool any = false;
    while (std::getline(in, line)) {
        caption += line;
        caption += L' ';
        any = true;
    }
    return any ? caption : std::wstring(L" ");
}

std::wstring ReadCaption() {
    CWStrStream stream("Gonfig\\caption.txt");
    if (!stream.IsOpen()) return L" ";
    return CaptionFromText(stream.str());
}

std::string CaptionToUtf8(const std::wstring& caption) {
    return Utf16ToUtf8(WideToUtf16(caption));
}

CMainLoop::CMainLoop(CApplication* app, CWindow* window, CInput* input)
    : app_(app), window_(window), input_(input) {
    onDestroy = [app] { ShutdownGame(app); };
}

void CMainLoop::HandleMessage(const WindowMessage& m) {
    switch (m.type) {
        case WindowMessage::Destroy:
            if (onDestroy) onDestroy();
            break;
        case WindowMessage::Close:
            // Only asks the mode: it shows its exit dialog, whose EXIT button ends the game.
            app_->RequestClose();
            break;
        case WindowMessage::MouseMove:
            // The window only posts positions inside the 800 x 600 screen.
            if (focus == 1) {
                app_->SetMousePosition(m.x, m.y);
                pointerInside = 1;
            }
            break;
        case WindowMessage::LeftDown:
            if (pointerInside == 1) app_->SetLeftButton(1);
            break;
        case WindowMessage::LeftUp:
            app_->SetLeftButton(0);
            break;
        case WindowMessage::MouseLeave:
            pointerInside = 0;
            break;
        default:
            break;
    }
}

void CMainLoop::CheckFocus(bool windowHasFocus) {
    const int now = windowHasFocus ? 1 : 0;
    if (now == focus) return;
    focus = now;
    CSoundManager* sound = GetSoundManager();
    if (focus == 0) {
        app_->SetPaused(1);
        if (sound->IsInitialised()) sound->PauseOutput();
        app_->renderDevice->SetActive(0);
    } else {
        // The level's own pause request stays: a paused level waits for the player.
        app_->paused = 0;
        if (sound->IsInitialised()) sound->StartOutput();
        app_->renderDevice->SetActive(1);
    }
}

void CMainLoop::RunPass() {
    app_->Frame();
    CheckFocus(window_ ? window_->HasFocus() : true);
    if (raiseRequested && raiseRequested() && window_) window_->Raise();
    if (copyDataReceived)
        for (const std::string& text : copyDataReceived()) app_->ForwardCopyData(text);
    if (!window_) return;
    // At most one message a pass: a burst is worked off over several frames.
    window_->PumpEvents(input_);
    WindowMessage message;
    if (window_->TakeMessage(&message)) HandleMessage(message);
}

std::string ShortcutUrl(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 4) continue;
        std::string key = line.substr(0, 4);
        for (char& c : key) c = static_cast<char>(ToUpperAscii(static_cast<unsigned char>(c)));
        if (key != "URL=") continue;
        const std::string url = line.substr(4);
        std::string scheme = url.substr(0, url.find(':'));
        for (char& c : scheme) c = static_cast<char>(ToUpperAscii(static_cast<unsigned char>(c)));
        if ((scheme == "HTTP" || scheme == "HTTPS") && url.find("://") == scheme.size()) return url;
        return "";
    }
    return "";
}

std::vector<std::string> ShutdownOpenList() {
    std::vector<std::string> list;
    if (IsFileReadable("play.url")) list.push_back("play.url");
    return list;
}

void ShutdownGame(CApplication* app) {
    if (app && app->renderDevice) app->renderDevice->RestoreDesktopMode();
    for (const std::string& name : ShutdownOpenList()) {
        std::ifstream file(name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string url = ShortcutUrl(text.str());
        if (!url.empty()) OpenUrl(url);
    }
    EndProcess(0);
}

void SetMainWindow(CWindow* window) {
    g_mainWindow = window;
}

void PostDestroyMessage() {
    if (g_mainWindow) g_mainWindow->PostMessage({WindowMessage::Destroy, 0, 0});
}

int RunGame(const ModeFactory& createModes, const ApplicationSetup& setup) {
    // Reading the caption is the first use of the archive.
    const std::wstring caption = ReadCaption();
    // One copy only: a second one asks the first to come forward and ends.
    static CSingleInstance instance;
    if (!instance.Acquire(kSingleInstanceName)) {
        instance.AskFirstToRaise();
        return 0;
    }
    static CWindow window;
    static CInput input;
    if (!window.Create(" ", 10, 10, kScreenWidth, kScreenHeight)) return 0;
    SetMainWindow(&window);
    CApplication* app = GetApplication();
    if (setup) setup(*app);
    if (!app->Init(&window, &input, createModes)) return 0;
    window.SetTitle(CaptionToUtf8(caption));
    // Numbers are read and written with a point whatever the user's locale.
    std::setlocale(LC_ALL, "C");
    // The process ends in ShutdownGame.
    CMainLoop loop(app, &window, &input);
    loop.raiseRequested = [] { return instance.TakeRaiseRequest(); };
    loop.copyDataReceived = [] { return instance.TakeCopyData(); };
    for (;;) loop.RunPass();
}

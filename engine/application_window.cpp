// The entry point's window handling and main loop.
#include "engine/application_window.h"

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/archive.h"
#include "engine/frame_pacer.h"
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
    while (caption.size() < kMaxCaptionUnits && std::getline(in, line)) {
        caption += line;
        caption += L' ';
        any = true;
    }
    // A window title the window system takes: longer captions are cut, never half a pair.
    if (caption.size() > kMaxCaptionUnits) {
        std::size_t cut = kMaxCaptionUnits;
        if (caption[cut - 1] >= 0xD800 && caption[cut - 1] <= 0xDBFF) --cut;
        caption.resize(cut);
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
        case WindowMessage::LeftUpOutside:
            // Dragged off the window and let go: the button is up, but nothing was clicked.
            app_->ReleaseLeftButtonOutside();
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
    // Found in any case ("Play.URL"), as on the system the link was made for.
    const std::string playUrl = FindPathIgnoringCase("play.url");
    if (!playUrl.empty() && IsFileReadable(playUrl)) list.push_back(playUrl);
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

std::string ArchiveProblem() {
    if (IsArchiveOpen()) return std::string();
    std::string why = ArchiveOpenFailure();
    if (why.empty()) why = "it cannot be read";
    char folder[4096];
    const std::string where = getcwd(folder, sizeof folder) ? std::string(folder) + "/" : "";
    return "The game's data file " + where + kArchiveFileName + " cannot be used: " + why +
           ".\n\nStart the game from the folder that holds data.dat (the build puts it beside "
           "the game), or pack it again from the data folder.";
}

int RunGame(const ModeFactory& createModes, const ApplicationSetup& setup) {
    SetAllocatorThresholds();
    // One copy only, before anything else is read: a second one asks the first to come
    // forward and ends.
    static CSingleInstance instance;
    if (!instance.Acquire(kSingleInstanceName)) {
        instance.AskFirstToRaise();
        return 0;
    }
    // Reading the caption is the first use of the archive.
    const std::wstring caption = ReadCaption();
    // Without the archive there is nothing to show: say which file and why, rather than
    // open a black window.
    const std::string problem = ArchiveProblem();
    if (!problem.empty()) {
        ShowMessageBoxAndLog(problem, "Vorlendaria");
        return 1;
    }
    static CWindow window;
    static CInput input;
    if (!StartVideo()) {
        // Nothing could show the game: say so, rather than run where nobody can see or end it.
        std::fprintf(stderr, "Vorlendaria: no display found (the game needs a desktop session)\n");
        return 1;
    }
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
    CFramePacer pacer;
    for (;;) {
        loop.RunPass();
        pacer.Wait();
    }
}

// The real game run by a scripted player: the application with its five modes, the scene and
// data.dat, the OpenGL device on SDL's offscreen driver, and a per-user folder of the test's
// own. The player moves the mouse, presses its buttons and types on the keyboard through SDL's
// event queue, as a person would; it looks at the scene only to see where things are on the
// screen and reads the picture back from the device.
//
// Every run of the program happens in a child process of its own (RunInChild), so that a
// second run starts as fresh as a restarted program does and sees only what the first one left
// in the per-user folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/application_window.h"
#include "engine/scene.h"
#include "platform/input.h"
#include "platform/window.h"
#include "support/headless.h"
#include "support/sdl_input.h"

class CItemMenu;
class CLevelMode;
class CMenuMode;
class CMapMode;
class CBall;
struct Seen;

/// Runs body in a child process and expects it to end with no failed check; the child's
/// messages show in the log. A child still running after limitSeconds is stopped.
void RunInChild(const char* what, const std::function<void()>& body, int limitSeconds = 240);

class CGameRun {
public:
    /// Opens the window and starts the application (the splash mode is entered).
    bool Start();

    /// Passes of the main loop; game time moves by ms each.
    void Pass(int n = 1, int ms = 33);
    /// Passes until cond holds (checked before each); false when it never did.
    bool WaitFor(const std::function<bool()>& cond, int maxPasses);

    // The player's hands.
    void MoveTo(int x, int y);
    void LeftButton(bool down);
    void RightButton(bool down);
    /// Rests on (x, y), presses, releases.
    void ClickAt(int x, int y);
    void RightClick();
    /// A key pressed and released.
    void Key(HandKey key);
    /// Keys held together, then released in the opposite order.
    void Chord(std::initializer_list<HandKey> keys);
    /// Types text (letters and digits; capitals with shift).
    void Type(const std::string& text);

    // What the player sees.
    int Mode() const;
    CLevelMode* Level() const;
    CMenuMode* Menu() const;
    CMapMode* Map() const;
    /// The live buttons of the scene that show (visible and enabled).
    std::vector<CItemMenu*> Buttons() const;
    /// The showing button with that identifier (ButtonId); null when none.
    CItemMenu* ButtonWithId(int id) const;
    /// The showing button of an open window built from a menu file with that EVENT text.
    CItemMenu* ButtonWithEvent(const std::string& event) const;
    /// Clicks a button's centre; false (and a failed check) when it is null.
    bool Click(CItemMenu* button, const char* what);
    /// Objects of the scene of class T.
    template <class T>
    std::vector<T*> Objects() const {
        std::vector<T*> found;
        for (int layer = 0; layer < kLayerCount; ++layer)
            for (CGameObject* o : app->scene->Layer(layer))
                if (auto* t = dynamic_cast<T*>(o); t && !o->IsDead()) found.push_back(t);
        return found;
    }

    /// Reads the last drawn picture; false when it cannot.
    bool ReadFrame();
    Pixel At(int x, int y) const;
    /// How many distinct colours (in 4-bit steps) a box of the last picture holds: a blank or
    /// flat screen has one or two.
    int Colours(int x0, int y0, int x1, int y1) const;
    /// Writes the last picture as a PNG.
    bool SaveFrame(const std::string& path) const;

    /// The scripted aim: shoots the loaded ball where it joins the most balls of its colour
    /// (swapping first when the next colour does better). False when it did not shoot.
    bool AimAndShoot();
    /// Moves the launcher under the lowest falling coin or crystal; false when none needs it.
    bool CatchPickup();
    /// The window's close button.
    void CloseWindow();

    CWindow window;
    CInput input;
    CApplication* app = nullptr;
    std::unique_ptr<CMainLoop> loop;
    int64_t now = 1000000;   ///< the counter, in milliseconds
    bool destroyed = false;  ///< the exit dialog's EXIT or the final window ended the game
    int mouseX = 400, mouseY = 300;
    std::vector<uint8_t> pixels;

private:
    /// The balls a shot can meet, each where the shot will meet it when fired after that many
    /// frames (one frame passes while looking).
    std::vector<Seen> LookAtBalls(int passesToFire);
    /// The window point (SDL's window coordinates) that shows a point of the 800 x 600 screen.
    void ToWindow(int lx, int ly, int* wx, int* wy) const;
    int windowX_ = 400, windowY_ = 300;
};

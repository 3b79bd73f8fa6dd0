/*
 * Plays the game from a test by pushing input events at a real window and running the main loop
 * one pass at a time on a clock that Pass moves. Start has to succeed before the other methods of
 * the run are used. The pointer helpers take logical screen points, turn them into window points
 * and remember the last one for the buttons. ReadFrame fills the pixels that At, Colours and
 * SaveFrame then read. For automatic play, LookAtBalls predicts where the balls will be, BestAim
 * scores the places to shoot at, and AimAndShoot moves and presses.
 */
#include "game_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "engine/random.h"
#include "game/ball.h"
#include "game/pickup.h"
#include "game/traveler.h"
#include "modes/game_modes.h"
#include "modes/level_mode.h"
#include "modes/map_mode.h"
#include "modes/menu_mode.h"
#include "support/pictures.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"

// Runs the body in a forked process, so that a crash, a hang or leftover global state stays out of
// the test process. The parent sees the result only as an exit code or a signal.
void RunInChild(const char* what, const std::function<void()>& body, int limitSeconds) {
    // Text still in the buffers would be copied by fork and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << "cannot start " << what;
    if (pid == 0) {
        // A body that hangs is ended by SIGALRM, which the parent reports as a signal.
        alarm(static_cast<unsigned>(limitSeconds));
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        // Leaves without running exit handlers or static destructors copied from the parent. _exit
        // does not flush the streams either, hence the two calls before it.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << what << " failed: "
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "exit code " + std::to_string(WEXITSTATUS(status)));
}

bool CGameRun::Start() {
    // The drivers have to be chosen before the window is created, and the window has to exist
    // before the application is initialised with it.
    UseHeadlessDrivers();
    if (!window.Create(" ", 10, 10, kScreenWidth, kScreenHeight)) return false;
    SetMainWindow(&window);
    app = GetApplication();
    ConnectApplication(*app);
    // The game's time is the member now at 1000 ticks a second, and sleeping does nothing. A run
    // thus goes as fast as the machine allows and sees the same time steps whatever its speed. The
    // lambda holds this, so the object must stay where it is while the application uses the
    // counter.
    app->SetCounter([this] { return now; }, 1000);
    app->SetSleeper([](int) {});
    if (!app->Init(&window, &input, CreateGameModes)) return false;
    // The same colours every run.
    RandomSeed(20261219u);
    loop = std::make_unique<CMainLoop>(app, &window, &input);
    loop->onDestroy = [this] { destroyed = true; };
    return true;
}

void CGameRun::Pass(int n, int ms) {
    // The clock moves before each pass, so the pass sees ms milliseconds gone by. The loop is not
    // run again once it has reported its end, even in the middle of a count.
    for (int i = 0; i < n && !destroyed; ++i) {
        now += ms;
        loop->RunPass();
    }
}

bool CGameRun::WaitFor(const std::function<bool()>& cond, int maxPasses) {
    for (int i = 0; i < maxPasses; ++i) {
        // The condition is tested before the end of the loop is, so waiting for the end itself
        // succeeds. The test after the last pass catches a condition that this pass made true.
        if (cond()) return true;
        if (destroyed) return false;
        Pass();
    }
    return cond();
}

void CGameRun::ToWindow(int lx, int ly, int* wx, int* wy) const {
    // The first window point that shows the logical one (the window may be scaled to a full
    // screen).
    auto find = [&](bool vertical) {
        // Halves the range until one point is left. This relies on the logical coordinate never
        // falling as the window coordinate grows. With two window points to each logical one and
        // no margin, logical 100 is found near 200.
        int lo = -4096, hi = 8192;
        while (lo < hi) {
            // Rounds down for negative values too. With lo -2 and hi -1 it gives -2, whereas (lo +
            // hi) / 2 would give -1, leave hi where it is and never end.
            const int mid = lo + (hi - lo) / 2;
            int x = 0, y = 0;
            window.WindowToLogical(vertical ? 0 : mid, vertical ? mid : 0, &x, &y);
            if ((vertical ? y : x) >= (vertical ? ly : lx))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    *wx = find(false);
    *wy = find(true);
}

void CGameRun::MoveTo(int x, int y) {
    int wx = 0, wy = 0;
    ToWindow(x, y, &wx, &wy);
    // The relative motion is measured from the last window point, so that point may only be
    // replaced after the push.
    PushMouseMove(window, wx, wy, wx - windowX_, wy - windowY_);
    windowX_ = wx;
    windowY_ = wy;
    mouseX = x;
    mouseY = y;
    Pass(2);
}

void CGameRun::LeftButton(bool down) {
    // The button acts where the last MoveTo left the pointer.
    PushMouseButton(window, true, down, windowX_, windowY_);
    Pass(2);
}

void CGameRun::RightButton(bool down) {
    PushMouseButton(window, false, down, windowX_, windowY_);
    Pass(2);
}

// Press and release fall in different passes, so the game sees the button held in between. A whole
// click takes 11 passes.
void CGameRun::ClickAt(int x, int y) {
    MoveTo(x, y);
    Pass(2);
    LeftButton(true);
    Pass(1);
    LeftButton(false);
    Pass(2);
}

void CGameRun::RightClick() {
    RightButton(true);
    Pass(1);
    RightButton(false);
    Pass(1);
}

void CGameRun::Key(HandKey key) {
    PushKey(window, key, true);
    Pass(2);
    PushKey(window, key, false);
    Pass(2);
}

void CGameRun::Chord(std::initializer_list<HandKey> keys) {
    for (const HandKey k : keys) {
        PushKey(window, k, true);
        Pass(1);
    }
    Pass(2);
    // Releases in reverse order, so a modifier given first is held until the other keys are up.
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) {
        PushKey(window, *k, false);
        Pass(1);
    }
    Pass(1);
}

void CGameRun::Type(const std::string& text) {
    for (const char c : text) {
        // The cast matters because isupper is undefined for negative char values.
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        if (upper) {
            PushKey(window, HandKey::LeftShift, true);
            Pass(1);
        }
        // A character for which no key could be pushed is skipped without a release, but Shift is
        // still let go below.
        if (PushCharacterKey(window, c, true)) {
            Pass(2);
            PushCharacterKey(window, c, false);
            Pass(2);
        }
        if (upper) {
            PushKey(window, HandKey::LeftShift, false);
            Pass(1);
        }
    }
}

int CGameRun::Mode() const {
    return app ? app->currentIndex : -1;
}

CLevelMode* CGameRun::Level() const {
    // Null when the mode in this slot is of another type.
    return dynamic_cast<CLevelMode*>(app->modes[ModeLevel].get());
}

CMenuMode* CGameRun::Menu() const {
    return dynamic_cast<CMenuMode*>(app->modes[ModeMenu].get());
}

CMapMode* CGameRun::Map() const {
    return dynamic_cast<CMapMode*>(app->modes[ModeMap].get());
}

std::vector<CItemMenu*> CGameRun::Buttons() const {
    std::vector<CItemMenu*> shown;
    for (CItemMenu* b : Objects<CItemMenu>())
        if (b->visible && b->enabled) shown.push_back(b);
    return shown;
}

CItemMenu* CGameRun::ButtonWithId(int id) const {
    for (CItemMenu* b : Buttons())
        if (b->param == id) return b;
    return nullptr;
}

CItemMenu* CGameRun::ButtonWithEvent(const std::string& event) const {
    for (CMenuFromFile* w : Objects<CMenuFromFile>()) {
        if (!w->IsOpen()) continue;
        for (const MenuFileItem& item : w->Items()) {
            // The item holds a handle, so its button can be gone; the null test has to come before
            // the members are read.
            CItemMenu* b = item.button.Get();
            if (item.event == event && b && b->visible && b->enabled) return b;
        }
    }
    return nullptr;
}

bool CGameRun::Click(CItemMenu* button, const char* what) {
    // Records a test failure and also returns false, since EXPECT_NE alone does not stop the
    // caller.
    EXPECT_NE(button, nullptr) << "no button " << what << " shows";
    if (!button) return false;
    ClickAt(static_cast<int>(button->x), static_cast<int>(button->y));
    return true;
}

bool CGameRun::ReadFrame() {
    CGraphicsDevice* device = app ? app->Device() : nullptr;
    // Demands four bytes for each pixel of the screen, so a short read counts as a failure.
    return device && device->ReadPixels(&pixels) &&
           pixels.size() >= static_cast<size_t>(kScreenWidth) * kScreenHeight * 4;
}

Pixel CGameRun::At(int x, int y) const {
    Pixel p;
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return p;
    // The rows are stored from the bottom up, so y 0 reads the last row. Points off the screen, or
    // read before a frame was taken, give a default pixel.
    const size_t row = static_cast<size_t>(kScreenHeight - 1 - y);
    const size_t i = (row * kScreenWidth + static_cast<size_t>(x)) * 4;
    if (i + 3 >= pixels.size()) return p;
    return Pixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

int CGameRun::Colours(int x0, int y0, int x1, int y1) const {
    std::set<int> seen;
    for (int y = y0; y < y1; y += 3)
        for (int x = x0; x < x1; x += 3) {
            const Pixel p = At(x, y);
            // Keeps the upper four bits of each channel, so small differences in shade do not
            // count: 0x12 and 0x1F are the same. With every third pixel looked at each way, the
            // result is a rough measure of how varied an area is.
            seen.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
        }
    return static_cast<int>(seen.size());
}

bool CGameRun::SaveFrame(const std::string& path) const {
    DecodedImage image;
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    image.rgba.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // Reading through At turns the picture the right way up for the file. Alpha is set to
            // 255, so the image is opaque whatever the frame holds.
            const Pixel p = At(x, y);
            uint8_t* out = &image.rgba[(static_cast<size_t>(y) * kScreenWidth + x) * 4];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = 255;
        }
    const std::vector<uint8_t> png = EncodePngBytes(image);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file) && !png.empty();
}

/// A ball where the shot will meet it: its place moved on by its speed over the time until
/// the shot, fired a few frames from now, reaches its height.
struct Seen {
    CBall* ball = nullptr;
    float x = 0.0f, y = 0.0f;
};

namespace {

/// The balls a shot can hit, as the player sees them.
std::vector<CBall*> TargetBalls(const CScene* scene) {
    std::vector<CBall*> balls;
    for (int layer = 6; layer <= 11; ++layer)
        for (CGameObject* o : scene->Layer(layer)) {
            if (o->type != TypeBall || o->IsDead()) continue;
            auto* b = static_cast<CBall*>(o);
            if (!b->IsAlive() || !b->hittable || !b->visible) continue;
            // Leaves out balls beside or above the screen, and those already below the height
            // where a shot starts, which it could not meet.
            if (b->x < 0.0f || b->x > 800.0f || b->y < 0.0f || b->y > kTravelerY - kShotRaise)
                continue;
            balls.push_back(b);
        }
    return balls;
}

/// The ball a shot straight up from x meets first (the lowest one within reach); null when
/// the shot meets none.
const Seen* FirstHit(const std::vector<Seen>& balls, float x) {
    const Seen* first = nullptr;
    // y grows downwards, so the greatest y within 30 of x is met first by a shot going up. The
    // result points into the list and is valid only as long as the list is unchanged.
    for (const Seen& b : balls)
        if (std::fabs(b.x - x) < 30.0f && (!first || b.y > first->y)) first = &b;
    return first;
}

/// Balls of the hit ball's colour run, when colour is its colour; 0 otherwise.
int RunWith(const CBall* hit, uint32_t colour) {
    // The low seven bits of kind are the colour; the rest is masked off before comparing.
    if (!hit || (hit->kind & 0x7Fu) != colour) return 0;
    int run = 1;
    // Counts outwards from the hit ball in both directions and stops at the first dead ball or
    // other colour.
    for (const CBall* b = hit->next; b && b->IsAlive() && (b->kind & 0x7Fu) == colour; b = b->next)
        ++run;
    for (const CBall* b = hit->prev; b && b->IsAlive() && (b->kind & 0x7Fu) == colour; b = b->prev)
        ++run;
    return run;
}

struct Aim {
    // Below the score of every candidate, so even one worth 0 replaces it. With no candidate the
    // aim stays at x 400.
    float score = -1.0f;
    float x = 400.0f;
};

/// The best place for a colour: a run it completes, the nearer the well the better; else a
/// bonus ball set off; else a ball of its colour it pairs with; else a shot that meets
/// nothing; else anywhere.
Aim BestAim(const std::vector<Seen>& balls, uint32_t colour) {
    Aim best;
    // Starts at 1 so that the division below never meets a zero.
    float farthest = 1.0f;
    for (const Seen& b : balls) farthest = std::max(farthest, b.ball->distance);
    for (const Seen& target : balls) {
        const float x = target.x;
        if (x < 20.0f || x > 780.0f) continue;
        const Seen* seen = FirstHit(balls, x);
        const CBall* hit = seen ? seen->ball : nullptr;
        const float urgency = hit ? hit->distance / farthest : 0.0f;
        float score = 0.0f;
        const int run = RunWith(hit, colour);
        // The bases keep the ranks apart: a run of two or more scores above 100, a bonus ball 50
        // to 90, a pair 20 to 40. A run of 3 at distance 900, with the farthest ball at 1000, gets
        // 100 + 54 + 3 = 157.
        if (run >= 2)
            score = 100.0f + 60.0f * urgency + static_cast<float>(run);
        else if (hit && (hit->kind & 0x7Fu) == 0)
            score = 50.0f + 40.0f * urgency;
        else if (run == 1)
            score = 20.0f + 20.0f * urgency;
        if (score > best.score) best = Aim{score, x};
    }
    // A shot past every ball only changes the colour.
    if (best.score < 20.0f)
        for (float x = 30.0f; x <= 770.0f; x += 10.0f)
            if (!FirstHit(balls, x)) {
                // 10 beats a shot that meets a ball of the wrong colour, worth 0, but stays below
                // every useful hit. The first gap from the left is taken.
                if (best.score < 10.0f) best = Aim{10.0f, x};
                break;
            }
    return best;
}

}  // namespace

std::vector<Seen> CGameRun::LookAtBalls(int passesToFire) {
    // Two looks one frame apart give each ball's speed.
    std::vector<std::pair<CWeakHandle<CBall>, Seen>> before;
    // The pass below can destroy balls, so they are held by weak handles and looked up again
    // afterwards.
    for (CBall* b : TargetBalls(app->scene))
        before.push_back({CWeakHandle<CBall>(b), {b, b->x, b->y}});
    // Exactly one pass, so the change in place is the speed per pass that the prediction
    // multiplies.
    Pass(1);
    std::vector<Seen> seen;
    const float passSeconds = 0.75f * 0.033f;
    for (auto& [handle, was] : before) {
        CBall* b = handle.Get();
        if (!b || !b->IsAlive() || !b->visible) continue;
        // The time of the shot's climb, counted in passes. It is held at 0 for a ball that has
        // sunk below the starting height since the first look.
        const float flight =
            std::max(0.0f, kTravelerY - kShotRaise - b->y) / kShotSpeed / passSeconds;
        // A ball that moved 2 in the pass, with 4 passes to fire and a flight of 10, is placed 28
        // further on.
        const float ahead = static_cast<float>(passesToFire) + flight;
        seen.push_back({b, b->x + (b->x - was.x) * ahead, b->y + (b->y - was.y) * ahead});
    }
    return seen;
}

bool CGameRun::AimAndShoot() {
    const std::vector<CTraveler*> launchers = Objects<CTraveler>();
    if (launchers.empty()) return false;
    CTraveler* launcher = launchers.front();
    if (launcher->State() != LauncherState::Ready || !launcher->Shot()) return false;
    // Both colours are copied before any pass runs, so later comparisons use the values from the
    // start of the turn.
    const uint32_t loadedColour = launcher->loadedColour, nextColour = launcher->nextColour;
    // Moving the pointer and pressing take four frames.
    std::vector<Seen> balls = LookAtBalls(4);
    if (balls.empty()) return false;
    const Aim loaded = BestAim(balls, loadedColour);
    const Aim next = BestAim(balls, nextColour);
    Aim aim = loaded;
    if (next.score > loaded.score && nextColour != loadedColour) {
        RightClick();
        // The right click took several passes, so the first look is out of date; the balls are
        // measured and the aim is worked out afresh for the colour now loaded.
        balls = LookAtBalls(4);
        aim = BestAim(balls, nextColour);
    }
    MoveTo(static_cast<int>(aim.x), 420);
    LeftButton(true);
    Pass(1);
    LeftButton(false);
    return true;
}

bool CGameRun::CatchPickup() {
    const std::vector<CTraveler*> launchers = Objects<CTraveler>();
    if (launchers.empty()) return false;
    const CPickup* lowest = nullptr;
    for (const CPickup* p : Objects<CPickup>())
        if (p->visible && p->y > 250.0f && p->y < 560.0f && (!lowest || p->y > lowest->y))
            lowest = p;
    if (!lowest || std::fabs(lowest->x - launchers.front()->x) < 40.0f) return false;
    MoveTo(static_cast<int>(std::clamp(lowest->x, 20.0f, 780.0f)), 420);
    return true;
}

void CGameRun::CloseWindow() {
    PushQuit();
    Pass(2);
}

// The window: letterboxing, the window messages made of SDL's events, merged mouse moves and
// positions outside the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input.h"
#include "platform/window.h"
#include "support/headless.h"

namespace {

// The picture keeps its 4:3 shape and is centred. At 1920x1080 the height allows a width of 1440,
// leaving 480 to share, so x is 240. At 1280x1024 the width allows a height of 960, so y is 32. An
// empty window gives the full 800x600.
TEST(Letterbox, FitsTheLogicalScreen) {
    struct Case {
        int w, h;
        ViewRect r;
    };
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}},     {1920, 1080, {240, 0, 1440, 1080}},
        {1600, 1200, {0, 0, 1600, 1200}}, {1280, 1024, {0, 32, 1280, 960}},
        {400, 300, {0, 0, 400, 300}},     {0, 0, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const ViewRect r = LetterboxRect(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.w, c.r.w);
        EXPECT_EQ(r.h, c.r.h);
    }
}

// Puts hand-made SDL events in SDL's queue and lets the window translate them. One pump feeds two
// outputs: the window messages and the events buffered in the input object, so a test can check
// both.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessDrivers();
        ASSERT_TRUE(window.Create("events", 10, 10, 800, 600));
        // Creating a window can queue events of its own. Messages and buffered mouse events are
        // both emptied, so that the exact counts in the tests cover only what they push.
        window.PumpEvents(&input);
        WindowMessage m;
        while (window.TakeMessage(&m)) {}
        input.ClearMouseEvents();
    }
    // Position and relative motion are independent here: the position ends up in the messages, the
    // relative part in the buffered axis events.
    void Motion(int x, int y, int dx = 1, int dy = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.Handle()));
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }
    void Button(int button, bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.Handle()));
        e.button.button = static_cast<Uint8>(button);
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // Pumps once, then takes messages until none is left, so a second call returns only what was
    // pushed after the first.
    std::vector<WindowMessage> Messages() {
        window.PumpEvents(&input);
        std::vector<WindowMessage> out;
        WindowMessage m;
        while (window.TakeMessage(&m)) out.push_back(m);
        return out;
    }
    CWindow window;
    CInput input;
};

TEST_F(WindowEvents, ConsecutiveMovesMergeIntoTheNewest) {
    Motion(10, 10);
    Motion(20, 30);
    Motion(40, 50);
    const auto m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, WindowMessage::MouseMove);
    EXPECT_EQ(m[0].x, 40);
    EXPECT_EQ(m[0].y, 50);
    MouseEvent e[4];
    // Each move carries the default relative motion of 1 across and 0 down. The sum is a single
    // AxisX event of 3, and no event for the other axis.
    ASSERT_EQ(input.ReadMouseEvents(e, 4), 1) << "the buffered motion is summed";
    EXPECT_EQ(e[0].kind, MouseEvent::AxisX);
    EXPECT_EQ(e[0].data, 3);
}

TEST_F(WindowEvents, PositionsOutsideTheScreenAreALeaveNotAMove) {
    Motion(100, 100);
    Motion(-5, 100);  // a held button reports positions left of the window
    Motion(-50, 700);
    Motion(200, 200);
    const auto m = Messages();
    // The two positions outside in a row give one leave, not two. It also keeps the moves on
    // either side of it from merging.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].type, WindowMessage::MouseMove);
    EXPECT_EQ(m[1].type, WindowMessage::MouseLeave);
    EXPECT_EQ(m[2].type, WindowMessage::MouseMove);
    EXPECT_EQ(m[2].x, 200);
    // The leave is checked as well, so its position has to lie inside the screen even though the
    // pointer did not.
    for (const WindowMessage& w : m) {
        EXPECT_GE(w.x, 0);
        EXPECT_LT(w.x, 800);
    }
}

TEST_F(WindowEvents, ButtonsBecomeMessagesAndBufferedEvents) {
    Button(SDL_BUTTON_LEFT, true, 30, 40);
    Button(SDL_BUTTON_LEFT, false, 30, 40);
    Button(SDL_BUTTON_RIGHT, true, 30, 40);
    Button(SDL_BUTTON_RIGHT, false, 30, 40);
    Button(SDL_BUTTON_LEFT, true, 900, 40);   // outside: no press
    Button(SDL_BUTTON_LEFT, false, 900, 40);  // a release outside is told apart
    const auto m = Messages();
    // The right button gives no message, and neither does the press outside. No motion was pushed,
    // so the leading move comes from the button events themselves.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].type, WindowMessage::MouseMove);
    EXPECT_EQ(m[1].type, WindowMessage::LeftDown);
    EXPECT_EQ(m[2].type, WindowMessage::LeftUp);
    EXPECT_EQ(m[3].type, WindowMessage::LeftUpOutside);
    MouseEvent e[8];
    // The buffer keeps all six changes, including the right button and the pair outside. Entry 2
    // is therefore the right press, with 0x80 for down, and entry 3 its release, with 0.
    ASSERT_EQ(input.ReadMouseEvents(e, 8), 6);
    EXPECT_EQ(e[2].kind, MouseEvent::Button1);
    EXPECT_EQ(e[2].data, 0x80);
    EXPECT_EQ(e[3].data, 0);
}

TEST_F(WindowEvents, KeysAndCloseButton) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&k);
    SDL_Event c{};
    c.type = SDL_WINDOWEVENT;
    c.window.event = SDL_WINDOWEVENT_CLOSE;
    c.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.Handle()));
    SDL_PushEvent(&c);
    const auto m = Messages();
    // The key leaves no window message; it shows only in the keyboard state read below.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, WindowMessage::Close);
    uint8_t keys[256] = {};
    ASSERT_TRUE(input.ReadKeyboard(keys));
    EXPECT_EQ(keys[KeyEscape], 0x80);
}

TEST_F(WindowEvents, HeadlessWindowCountsAsFocused) {
    EXPECT_TRUE(IsHeadlessVideo());
    EXPECT_TRUE(window.HasFocus());
    int lx = 0, ly = 0;
    // The window has the logical size of 800x600, so there is neither scale nor margin and the
    // point comes back unchanged.
    window.WindowToLogical(123, 456, &lx, &ly);
    EXPECT_EQ(lx, 123);
    EXPECT_EQ(ly, 456);
}

}  // namespace

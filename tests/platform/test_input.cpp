// Key-code table, the mouse event queue and the render device's keyboard and mouse readings.
#include <gtest/gtest.h>

#include <climits>

#include <SDL_scancode.h>

#include <memory>
#include <set>

#include "platform/input.h"
#include "platform/render_device.h"
#include "platform/render_device_recording.h"

namespace {

TEST(KeyTable, MapsScancodesToGameKeyCodes) {
    struct Case {
        int scancode;
        uint8_t code;
    };
    // Several keys that exist twice differ by 0x80 in their codes: Return is 0x1C and the keypad's
    // Enter 0x9C, left Ctrl 0x1D and right Ctrl 0x9D, slash 0x35 and the keypad's divide 0xB5. A
    // code therefore needs all eight bits.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},    {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},         {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_LSHIFT, 0x2A},    {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_RSHIFT, 0x36},    {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_SPACE, 0x39},     {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},       {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},       {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_0, 0x52},      {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},     {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_RALT, 0xB8},      {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_LEFT, 0xCB},      {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_DOWN, 0xD0},      {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_COMMA, 0x33},     {SDL_SCANCODE_PERIOD, 0x34},
        {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_GRAVE, 0x29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scancode);
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code);
    }
    // A scancode below the range and the first one above it must give KeyNone instead of an index
    // outside the table. The third is a valid scancode that has no game key.
    EXPECT_EQ(KeyCodeFromScancode(-1), KeyNone);
    EXPECT_EQ(KeyCodeFromScancode(SDL_NUM_SCANCODES), KeyNone);
    EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_MEDIASELECT), KeyNone);
}

// The loops rely on SDL numbering these keys without gaps, with the digits running from 1 to 9 and
// then 0. That makes 26 + 10 + 12 + 16 = 64 keys.
TEST(KeyTable, LettersDigitsAndFunctionKeysAreDistinct) {
    std::set<uint8_t> codes;
    int n = 0;
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_Z; ++s, ++n)
        codes.insert(KeyCodeFromScancode(s));
    for (int s = SDL_SCANCODE_1; s <= SDL_SCANCODE_0; ++s, ++n)
        codes.insert(KeyCodeFromScancode(s));
    for (int s = SDL_SCANCODE_F1; s <= SDL_SCANCODE_F12; ++s, ++n)
        codes.insert(KeyCodeFromScancode(s));
    for (int s = SDL_SCANCODE_KP_DIVIDE; s <= SDL_SCANCODE_KP_PERIOD; ++s, ++n)
        codes.insert(KeyCodeFromScancode(s));
    // Two keys sharing a code would make the set smaller than the count. KeyNone is looked for
    // separately, as a single unmapped key would still be distinct.
    EXPECT_EQ(static_cast<int>(codes.size()), n);
    EXPECT_EQ(codes.count(KeyNone), 0u);
}

TEST(Input, KeyboardReadsOnlyWhileActive) {
    CInput input;
    input.OnScancode(SDL_SCANCODE_SPACE, true);
    uint8_t keys[256] = {};
    ASSERT_TRUE(input.ReadKeyboard(keys));
    EXPECT_EQ(keys[KeySpace], 0x80);
    input.SetKeyboardActive(false);
    // Filled beforehand with a held key, so that a refused read which cleared or overwrote the
    // array would be noticed.
    uint8_t stale[256] = {};
    stale[KeyA] = 0x80;
    EXPECT_FALSE(input.ReadKeyboard(stale));
    EXPECT_EQ(stale[KeyA], 0x80);  // left as it was
    input.SetKeyboardActive(true);
    input.OnScancode(SDL_SCANCODE_SPACE, false);
    ASSERT_TRUE(input.ReadKeyboard(keys));
    // The array still held 0x80 from the first read, so a read must write released keys too and
    // not only set the held ones.
    EXPECT_EQ(keys[KeySpace], 0);
}

TEST(Input, MouseQueueKeepsOrderAndDropsOldestBeyondLimit) {
    CInput input;
    // The running number is stored as data, and even numbers are Button1. With ten events too
    // many, 0 to 9 are dropped and the oldest one left is number 10, a Button1.
    for (int i = 0; i < CInput::kMouseQueueLimit + 10; ++i)
        input.AddMouseEvent({i % 2 ? MouseEvent::Button0 : MouseEvent::Button1, i});
    EXPECT_EQ(input.QueuedMouseEvents(), CInput::kMouseQueueLimit);
    MouseEvent out[3];
    ASSERT_EQ(input.ReadMouseEvents(out, 3), 3);
    EXPECT_EQ(out[0].data, 10);
    EXPECT_EQ(out[0].kind, MouseEvent::Button1);
    EXPECT_EQ(out[2].data, 12);
}

// Motion is summed beside the queue: however much of it comes, it takes no room from the
// buttons and follows them in the batch, at most one event per axis.
TEST(Input, MotionNeverTakesTheButtonsPlace) {
    struct Case {
        const char* name;
        int motions;     // x and y moves before the press
        int batch;       // room in the read
        int read;        // events delivered
        int motionLeft;  // axes still waiting after the read
    };
    const Case cases[] = {
        {"a burst of motion and a press", 5000, 64, 3, 0},
        {"room for the press only", 5000, 1, 1, 2},
        {"room for the press and x", 5000, 2, 2, 1},
        {"no motion", 0, 64, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInput input;
        for (int i = 0; i < c.motions; ++i) {
            // Each round adds 2 to x and takes 1 from y, so 5000 rounds sum to 10000 and -5000.
            // Different amounts and signs show whether the axes get mixed up.
            input.AddMouseEvent({MouseEvent::AxisX, 2});
            input.AddMouseEvent({MouseEvent::AxisY, -1});
        }
        input.AddMouseEvent({MouseEvent::Button1, 0x80});
        MouseEvent out[64];
        ASSERT_EQ(input.ReadMouseEvents(out, c.batch), c.read);
        EXPECT_EQ(out[0].kind, MouseEvent::Button1);
        EXPECT_EQ(out[0].data, 0x80);
        // The press comes first although it was added last. Room for a second event goes to x and
        // for a third to y.
        if (c.read >= 2) {
            EXPECT_EQ(out[1].data, 2 * c.motions);
        }
        if (c.read >= 3) {
            EXPECT_EQ(out[2].data, -c.motions);
        }
        // An axis with motion still waiting counts as one queued event. With room for the press
        // only, both axes stay for a later read and their sums are not lost.
        EXPECT_EQ(input.QueuedMouseEvents(), c.motionLeft);
    }
    CInput huge;  // sums beyond an int stay at its end
    // Three times INT_MAX does not fit an int. The sum has to stop at the largest value, since
    // wrapping round would turn the movement backwards.
    for (int i = 0; i < 3; ++i) huge.AddMouseEvent({MouseEvent::AxisX, INT_MAX});
    MouseEvent out[2];
    ASSERT_EQ(huge.ReadMouseEvents(out, 2), 1);
    EXPECT_EQ(out[0].data, INT_MAX);
}

// A render device on the recording device, reading a CInput.
struct DeviceFixture {
    // The render device takes ownership of the recording device but gets only a pointer to the
    // input. The last argument, 0, starts it in a window.
    DeviceFixture() { device.Init(std::make_unique<CRecordingDevice>(), nullptr, &input, 0); }
    // Declared before the device, so it is destroyed after it and the pointer handed to Init stays
    // valid for the device's whole life.
    CInput input;
    CRenderDevice device;
};

// Button1 is the right button and Button0 the left one. As with the keys, 0x80 means down and 0
// means up.
MouseEvent Right(bool down) {
    return {MouseEvent::Button1, down ? 0x80 : 0};
}
MouseEvent Left(bool down) {
    return {MouseEvent::Button0, down ? 0x80 : 0};
}

TEST(MouseState, FramesAlternateBetweenFetchingAndApplying) {
    struct Case {
        const char* name;
        std::vector<MouseEvent> events;
        // Expected after the applying call. The buttons value is 1 for a batch with a press or a
        // release, and moved is 1 for a batch with motion.
        int right, left, buttons, moved;
    };
    // Of several events for the same button in one batch the oldest decides. A press followed by a
    // release therefore still counts as a press, and a quick click between two frames is not
    // missed.
    const Case cases[] = {
        {"press and release in one batch is a press", {Right(true), Right(false)}, 1, 0, 1, 0},
        {"release then press gives the release", {Right(false), Right(true)}, 0, 0, 1, 0},
        {"lone release", {Right(false)}, 0, 0, 1, 0},
        {"left press alone", {Left(true)}, 0, 1, 1, 0},
        {"motion only", {{MouseEvent::AxisX, 3}, {MouseEvent::AxisY, -2}}, 0, 0, 0, 1},
        {"no events", {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceFixture f;
        for (const MouseEvent& e : c.events) f.input.AddMouseEvent(e);
        // GetMouseState works in turns: one call takes a batch from the input, the next turns it
        // into a state. Each call is handed the state that the previous one returned.
        MouseState first = f.device.GetMouseState(MouseState{});
        EXPECT_EQ(first.right, 0) << "the fetching frame reports nothing";
        MouseState applied = f.device.GetMouseState(first);
        EXPECT_EQ(applied.right, c.right);
        EXPECT_EQ(applied.left, c.left);
        EXPECT_EQ(applied.buttons, c.buttons);
        EXPECT_EQ(applied.moved, c.moved);
        MouseState after = f.device.GetMouseState(applied);
        EXPECT_EQ(after.right, 0) << "the next frame fetches again";
    }
}

// For buttons the oldest event wins, so the later release and second press change nothing. Motion
// is different: both moves count, 5 + 9 = 14.
TEST(MouseState, OldestEventOfEachKindWins) {
    DeviceFixture f;
    f.input.AddMouseEvent({MouseEvent::AxisX, 5});
    f.input.AddMouseEvent({MouseEvent::AxisX, 9});
    f.input.AddMouseEvent(Right(true));
    f.input.AddMouseEvent(Right(false));
    f.input.AddMouseEvent(Right(true));
    f.device.GetMouseState({});
    const MouseState s = f.device.GetMouseState({});
    EXPECT_EQ(s.dx, 14) << "motion comes summed";
    EXPECT_EQ(s.right, 1);
}

TEST(MouseState, MoreThan64EventsSpreadOverBatches) {
    DeviceFixture f;
    // 70 left-button events, then a right press: the first batch takes 64, the press comes
    // later.
    for (int i = 0; i < 70; ++i) f.input.AddMouseEvent(Left(i % 2 == 0));
    f.input.AddMouseEvent(Right(true));
    MouseState s = f.device.GetMouseState({});
    // The count is that of the batch just fetched. Of the 71 events 64 are taken, which leaves six
    // left-button events and the right press for the second batch.
    EXPECT_EQ(f.device.MouseEventCount(), kMouseBufferSize);
    s = f.device.GetMouseState(s);
    // The first batch holds left-button events only: buttons is set, but the right press has not
    // been reached yet.
    EXPECT_EQ(s.right, 0);
    EXPECT_EQ(s.buttons, 1);
    s = f.device.GetMouseState(s);  // fetches the remaining 7
    EXPECT_EQ(f.device.MouseEventCount(), 7);
    s = f.device.GetMouseState(s);
    EXPECT_EQ(s.right, 1) << "the press is not lost";
    EXPECT_EQ(f.input.QueuedMouseEvents(), 0);
}

// Seconds of fast movement before a right click: the click is read in the very next batch.
TEST(MouseState, MotionNeverDelaysTheRightButton) {
    DeviceFixture f;
    // All 20000 moves collapse into one sum, so the press fits into the same batch. Queued one by
    // one they would fill more than 300 batches of 64, with two frames for each.
    for (int i = 0; i < 20000; ++i) f.input.AddMouseEvent({MouseEvent::AxisX, 1});
    f.input.AddMouseEvent(Right(true));
    MouseState s = f.device.GetMouseState({});  // fetches
    s = f.device.GetMouseState(s);              // applies
    EXPECT_EQ(s.right, 1);
    EXPECT_EQ(s.moved, 1);
    EXPECT_EQ(s.dx, 20000);
    EXPECT_EQ(f.input.QueuedMouseEvents(), 0);
}

// A fetching frame clears the right button of the state passed in but keeps its buttons flag. Code
// that reads the flag must therefore not take it for a new event in this frame.
TEST(MouseState, ButtonsFlagCarriesOverTheFetchingFrame) {
    DeviceFixture f;
    MouseState previous;
    previous.buttons = 1;
    previous.right = 1;
    const MouseState s = f.device.GetMouseState(previous);
    EXPECT_EQ(s.right, 0);
    EXPECT_EQ(s.buttons, 1);
}

TEST(RenderDevice, KeyboardPollAndClearColor) {
    struct Case {
        const char* name;
        std::vector<uint8_t> down;
        uint32_t color;
    };
    // Left gives the low byte of the clear colour and right the byte above it. Held together they
    // combine to 0x0000FFFF, so neither key overwrites the other's part.
    const Case cases[] = {
        {"nothing held: black", {}, 0x00000000u},
        {"left: blue", {KeyLeft}, 0x000000FFu},
        {"right: green", {KeyRight}, 0x0000FF00u},
        {"both", {KeyLeft, KeyRight}, 0x0000FFFFu},
        {"other keys do not count", {KeyUp, KeySpace}, 0x00000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceFixture f;
        for (uint8_t k : c.down) f.input.SetKey(k, true);
        // The cast holds because the fixture passed a CRecordingDevice to Init. The render device
        // owns it, so this pointer must not outlive the fixture.
        auto* rec = static_cast<CRecordingDevice*>(f.device.Device());
        f.device.EndFrame();
        ASSERT_EQ(f.device.BeginFrame(), 1);
        EXPECT_EQ(rec->clearColor, c.color);
        EXPECT_TRUE(rec->inScene);
    }
}

TEST(RenderDevice, LostDeviceSkipsSceneAndClear) {
    DeviceFixture f;
    auto* rec = static_cast<CRecordingDevice*>(f.device.Device());
    f.device.EndFrame();
    rec->status = DeviceStatus::Lost;
    // Init and EndFrame may have logged calls of their own. The log is emptied so that the loop
    // below sees only what BeginFrame does on a lost device.
    rec->ClearLog();
    f.device.BeginFrame();
    for (const RecordedCall& c : rec->calls) EXPECT_NE(c.kind, RecordedCall::Clear);
}

TEST(RenderDevice, FailedDisplayChangeIsReportedAsFailure) {
    struct Case {
        DisplayResult result;
        int expected;
        int fullScreenAfter;
    };
    // The three results stay apart in the return value: 1 for done, 0 for a lost device, -1 for
    // failure. The fixture starts in a window, and only a change that succeeded may set the
    // full-screen flag.
    const Case cases[] = {
        {DisplayResult::Ok, 1, 1},
        {DisplayResult::Lost, 0, 0},
        {DisplayResult::Failed, -1, 0},
    };
    for (const Case& c : cases) {
        DeviceFixture f;
        // Set after the fixture has run Init, so the result applies to the mode change asked for
        // below.
        static_cast<CRecordingDevice*>(f.device.Device())->displayResult = c.result;
        EXPECT_EQ(f.device.SetDisplayMode(1), c.expected);
        EXPECT_EQ(f.device.IsFullScreen(), c.fullScreenAfter);
    }
}

TEST(RenderDevice, KeyboardReadsInFullScreenWithoutFocus) {
    CInput input;
    CRenderDevice device;
    // The last argument, 1, starts in full screen; without it the SetActive(0) below would not be
    // tested against full screen.
    device.Init(std::make_unique<CRecordingDevice>(), nullptr, &input, 1);
    input.SetKey(KeyEscape, true);
    device.SetActive(0);  // nothing in full screen
    EXPECT_EQ(device.PollKeyboard(), 1);
    // PollKeyboard fills the array that KeyState returns, so the key is looked up only after the
    // poll has reported success.
    EXPECT_EQ(device.KeyState()[KeyEscape], 0x80);
}

TEST(RenderDevice, InitMakesTheDrawingDeviceCurrentAndPresentsBlack) {
    CInput input;
    CRenderDevice device;
    ASSERT_EQ(device.Init(std::make_unique<CRecordingDevice>(), nullptr, &input, 0), 1);
    EXPECT_EQ(GetGraphicsDevice(), device.Device());
    auto* rec = static_cast<CRecordingDevice*>(device.Device());
    // Init already presents one frame, cleared to 0, so the window shows black before the first
    // real frame is drawn.
    EXPECT_EQ(rec->presents, 1);
    EXPECT_EQ(rec->clearColor, 0u);
    // Lighting has to be switched off explicitly, since Direct3D style devices start with it on.
    EXPECT_EQ(rec->State().Render(RenderState::Lighting), 0u);
}

}  // namespace

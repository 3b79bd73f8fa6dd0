// The application's frame: time step, click flag, pause, display modes; and the entry point's
// window-message rules, focus handling, caption and shutdown list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/application.h"
#include "engine/application_window.h"
#include "engine/archive.h"
#include "support/compound_fixture.h"
#include "support/headless_app.h"

namespace {

// A step is three quarters of the real time, so 0.016 s gives 0.012 s. Exactly 1 s still counts,
// but a longer or negative gap gives no game time at all; it is not cut to 1 s.
TEST(GameTime, StepTable) {
    struct Case {
        double real;
        float game;
    };
    const Case cases[] = {
        {-0.5, 0.0f},   {0.0, 0.0f},  {0.5, 0.375f},   {1.0, 0.75f},
        {1.0001, 0.0f}, {30.0, 0.0f}, {0.016, 0.012f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(GameTimeStep(c.real), c.game) << c.real;
}

TEST(GameTime, FramesAdvanceTimeAndCount) {
    struct Case {
        int64_t ms;
        float gained;
    };
    const Case cases[] = {{500, 0.375f}, {0, 0.0f}, {1000, 0.75f}, {1500, 0.0f}, {-200, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        CTestApp f;
        ASSERT_TRUE(f.initialised);
        // A first frame sets the starting point, so the differences below belong to the second one
        // alone. The frame count must rise even when the time gained is 0.
        f.Frame(0);
        const float before = f.app->frameInput.time;
        const int frames = f.app->frameInput.frameCount;
        f.Frame(c.ms);
        EXPECT_FLOAT_EQ(f.app->frameInput.time - before, c.gained);
        EXPECT_EQ(f.app->frameInput.frameCount, frames + 1);
    }
}

TEST(GameTime, DoesNotStallAfterHoursOfPlay) {
    CTestApp f;
    // About nine hours of game time in one-second frames...
    for (int i = 0; i < 44000; ++i) f.Frame(1000);
    const float start = f.app->frameInput.time;
    // 44000 steps of 0.75 s make 33000 s.
    EXPECT_NEAR(start, 44000 * 0.75, 0.01);
    // ...then 1000 frames of 1/60 s: 12.5 s of game time, not less (a float sum would lose
    // about a tenth of every step here) and not more.
    f.app->SetCounter([&f] { return f.now; }, 60000);  // the same ticks now count 1/60000 s
    for (int i = 0; i < 1000; ++i) f.Frame(1000);
    // Each frame adds 1/60 x 0.75 = 0.0125 s. Neighbouring floats near 33000 are about 0.004
    // apart, so the tolerance leaves room for one rounding of the reading.
    EXPECT_NEAR(f.app->frameInput.time - start, 12.5f, 0.005f);
}

TEST(ClickFlag, SeenByExactlyOneUpdateAfterPressAndRelease) {
    struct Case {
        const char* name;
        std::vector<int> buttons;  // SetLeftButton calls before the frame
        int click;
    };
    // The last call decides. A new press withdraws the click of the release before it, and a
    // second release with the button already up does the same.
    const Case cases[] = {
        {"press and release in one frame", {1, 0}, 1},
        {"release then press", {1, 0, 1}, 0},
        {"lone release", {0}, 0},
        {"press only", {1}, 0},
        {"double release", {1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestApp f;
        f.Frame();
        for (int b : c.buttons) f.app->SetLeftButton(b);
        f.Frame();
        f.Frame();
        const auto& seen = f.modes[ModeSplash]->sawClick;
        // The splash mode notes the flag once per Update: entry 0 is the frame before the buttons,
        // entry 1 the first after them, entry 2 the one that must find it cleared. The size is
        // asserted first because the entries are indexed next.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[1], c.click);
        EXPECT_EQ(seen[2], 0) << "cleared after the Update that saw it";
        EXPECT_EQ(f.app->frameInput.leftClick, 0);
    }
}

TEST(Application, PausedFramesSleepAndLevelPauseFollowsFocus) {
    CTestApp f;
    f.Frame();
    EXPECT_EQ(f.slept, 0);
    f.app->SetPaused(1);
    f.Frame();
    EXPECT_EQ(f.slept, 20);
    EXPECT_EQ(f.modes[ModeLevel]->pauseRequest, 0) << "only while the level mode is current";

    // The switch takes effect during the next frame, which makes the level the current mode before
    // the pause is asked for again.
    f.modes[ModeSplash]->switchTo = ModeLevel;
    f.Frame();
    f.app->SetPaused(1);
    EXPECT_EQ(f.modes[ModeLevel]->pauseRequest, 1);
    // Cleared by hand so that the value after the next SetPaused shows what that call did; helpUp
    // is the one thing that differs from the call before.
    f.modes[ModeLevel]->pauseRequest = 0;
    f.modes[ModeLevel]->helpUp = 1;
    f.app->SetPaused(1);
    EXPECT_EQ(f.modes[ModeLevel]->pauseRequest, 0)
        << "an in-game help picture keeps the level unpaused";
}

TEST(Application, InputReachesTheFrame) {
    CTestApp f;
    f.input.SetKey(KeyEscape, true);
    f.input.AddMouseEvent({MouseEvent::Button1, 0x80});
    f.Frame();  // fetches the batch
    // Mouse buttons arrive one frame late: this frame fetches the event, the next reports the
    // click, and the one after clears it. Key states can be read in the frame that fetched them.
    EXPECT_EQ(f.app->frameInput.rightClick, 0);
    ASSERT_NE(f.app->frameInput.keys, nullptr);
    EXPECT_EQ(f.app->frameInput.keys[KeyEscape], 0x80);
    f.Frame();  // applies it
    EXPECT_EQ(f.app->frameInput.rightClick, 1);
    f.Frame();
    EXPECT_EQ(f.app->frameInput.rightClick, 0);
    EXPECT_EQ(f.timerUpdates, 3);
    // Unlike the events above, a position set directly shows without a frame in between.
    f.app->SetMousePosition(12, 34);
    EXPECT_EQ(f.app->frameInput.mouseX, 12);
    EXPECT_EQ(f.app->frameInput.mouseY, 34);
}

// Counts display mode calls over the device's whole life. Nothing resets the count, so the tests
// compare running totals.
int DisplayCalls(const CRecordingDevice* d) {
    int n = 0;
    for (const RecordedCall& c : d->calls) n += c.kind == RecordedCall::DisplayMode;
    return n;
}

TEST(DisplayMode, OptionChangeSwitchesAtTheNextFrame) {
    CTestApp f;
    f.Frame();
    EXPECT_EQ(DisplayCalls(f.recording), 0);
    f.fullScreen = 1;
    // The log grows by one per update, so a difference in its size tells how many frames got as
    // far as updating.
    const size_t updates = f.log.size();
    f.Frame();
    EXPECT_EQ(DisplayCalls(f.recording), 1);
    EXPECT_EQ(f.app->appliedFullScreen, 1);
    EXPECT_EQ(f.log.size(), updates + 1) << "the frame goes on after a switch";
    // The option now equals the applied mode, so a further frame must not switch again.
    f.Frame();
    EXPECT_EQ(DisplayCalls(f.recording), 1);
}

TEST(DisplayMode, LostDeviceSkipsFramesUntilItCanBeReset) {
    CTestApp f;
    f.Frame();
    f.recording->status = DeviceStatus::Lost;
    const size_t updates = f.log.size();
    f.Frame();
    f.Frame();
    EXPECT_EQ(f.log.size(), updates) << "no update while lost";
    EXPECT_EQ(f.app->deviceLost, 1);
    f.recording->status = DeviceStatus::Ok;
    // One frame does the whole recovery: it resets the device, clears deviceLost and still
    // updates, which is why the log grows by one. The full-screen option never changed here, so
    // the single display call comes from the recovery.
    f.Frame();
    EXPECT_EQ(f.app->deviceLost, 0);
    EXPECT_EQ(DisplayCalls(f.recording), 1) << "reset once";
    EXPECT_EQ(f.log.size(), updates + 1);
}

TEST(DisplayMode, FailedSwitchIsAFailureAndNotRetriedEveryFrame) {
    CTestApp f;
    f.Frame();
    f.recording->displayResult = DisplayResult::Failed;
    f.fullScreen = 1;
    const size_t updates = f.log.size();
    f.Frame();
    EXPECT_EQ(f.app->appliedFullScreen, 0) << "the failed mode is not reported as applied";
    EXPECT_EQ(f.log.size(), updates) << "the failing frame is skipped";
    f.Frame();
    f.Frame();
    // The option still differs from appliedFullScreen in these frames, so comparing those two
    // alone would try again each time. The failed request has to be remembered.
    EXPECT_EQ(DisplayCalls(f.recording), 1);
    EXPECT_EQ(f.log.size(), updates + 2) << "the game goes on in the old mode";
    // Asking anew (option back and forth) tries again.
    f.fullScreen = 0;
    // This frame lets the application see the option leave 1; without it, setting 1 again would
    // look like no change. It makes no display call of its own, as the old mode is still in use,
    // so the total ends at 2.
    f.Frame();
    f.recording->displayResult = DisplayResult::Ok;
    f.fullScreen = 1;
    f.Frame();
    EXPECT_EQ(DisplayCalls(f.recording), 2);
    EXPECT_EQ(f.app->appliedFullScreen, 1);
}

TEST(DisplayMode, DeviceAskingForAResetIsReset) {
    CTestApp f;
    f.Frame();
    f.recording->status = DeviceStatus::NotReset;
    f.Frame();
    // Asks for at least one call; how many are made while the status stays at NotReset is left
    // open.
    EXPECT_GE(DisplayCalls(f.recording), 1);
}

// --- the entry point's rules ---

struct LoopFixture {
    // Runs one frame so that the tests start with the splash mode current. The callback holds the
    // fixture's address, so a fixture must stay where it was built.
    LoopFixture() : loop(f.app.get(), nullptr, &f.input) {
        loop.onDestroy = [this] { ++destroyed; };
        f.Frame();
    }
    void Send(int type, int x = 0, int y = 0) { loop.HandleMessage({type, x, y}); }
    // Must stay above the loop: members are built in this order, and the loop is given this
    // application and its input.
    CTestApp f;
    CMainLoop loop;
    int destroyed = 0;
};

TEST(WindowMessages, MouseRules) {
    LoopFixture l;
    l.Send(WindowMessage::MouseMove, 100, 200);
    EXPECT_EQ(l.f.app->frameInput.mouseX, 100);
    // Without the focus a move changes neither the position nor the pointer-inside flag.
    l.loop.CheckFocus(false);
    // The leave clears the pointer-inside flag, so the check below shows that the move without
    // focus did not set it again.
    l.Send(WindowMessage::MouseLeave);
    l.Send(WindowMessage::MouseMove, 5, 5);
    EXPECT_EQ(l.f.app->frameInput.mouseX, 100);
    EXPECT_EQ(l.loop.pointerInside, 0);
    // Getting the focus back does not set the flag, so the press that follows is still refused.
    l.loop.CheckFocus(true);
    // After the pointer left, a press is ignored until the next recorded move.
    l.Send(WindowMessage::LeftDown);
    EXPECT_EQ(l.f.app->frameInput.leftDown, 0);
    l.Send(WindowMessage::MouseMove, 50, 60);
    l.Send(WindowMessage::LeftDown);
    EXPECT_EQ(l.f.app->frameInput.leftDown, 1);
    l.Send(WindowMessage::MouseLeave);
    l.Send(WindowMessage::LeftUp);  // a release always counts
    EXPECT_EQ(l.f.app->frameInput.leftDown, 0);
    // The press was taken while the pointer was inside, so its release makes a click even though
    // the pointer has left since.
    EXPECT_EQ(l.f.app->frameInput.leftClick, 1);

    // A press dragged off the window and released there: the button is up, but no click.
    l.f.Frame();
    // The frame just run cleared the click made above; otherwise the final check for 0 could not
    // hold.
    l.Send(WindowMessage::MouseMove, 50, 60);
    l.Send(WindowMessage::LeftDown);
    l.Send(WindowMessage::LeftUpOutside, -20, 60);
    EXPECT_EQ(l.f.app->frameInput.leftDown, 0);
    EXPECT_EQ(l.f.app->frameInput.leftClick, 0);
}

TEST(WindowMessages, CloseAsksTheModeAndOnlyDestroyEnds) {
    LoopFixture l;
    // A value other than 0, so that both effects of Close can be seen: the mode goes to state 0
    // and the old state is kept in returnState.
    l.f.modes[ModeSplash]->state = 4;
    l.Send(WindowMessage::Close);
    EXPECT_EQ(l.f.modes[ModeSplash]->state, 0);
    EXPECT_EQ(l.f.modes[ModeSplash]->returnState, 4);
    EXPECT_EQ(l.destroyed, 0);
    l.Send(WindowMessage::Destroy);
    EXPECT_EQ(l.destroyed, 1);
}

TEST(Focus, EachChangeRunsItsActionsOnce) {
    LoopFixture l;
    // The level has to be the current mode, since a pause is requested from it only then.
    l.f.modes[ModeSplash]->switchTo = ModeLevel;
    l.f.Frame();
    CBaseMode* level = l.f.modes[ModeLevel];
    l.loop.CheckFocus(false);
    EXPECT_EQ(l.f.app->paused, 1);
    EXPECT_EQ(level->pauseRequest, 1);
    EXPECT_FALSE(l.f.input.IsKeyboardActive());
    // The player dismisses the pause box while the window is still in the background: the
    // next checks must not ask for it again.
    level->pauseRequest = 0;
    l.loop.CheckFocus(false);
    l.loop.CheckFocus(false);
    EXPECT_EQ(level->pauseRequest, 0);
    // Set by hand to show that regaining the focus lifts the application's pause but leaves the
    // level's request alone.
    level->pauseRequest = 1;
    l.loop.CheckFocus(true);
    EXPECT_EQ(l.f.app->paused, 0);
    EXPECT_EQ(level->pauseRequest, 1) << "a paused level stays paused until the player resumes";
    EXPECT_TRUE(l.f.input.IsKeyboardActive());
    // A value that a real change to focused would reset to 0. The loop already has the focus, so
    // the repeated check must leave it.
    l.f.app->paused = 1;
    l.loop.CheckFocus(true);
    EXPECT_EQ(l.f.app->paused, 1) << "no change, no action";
}

TEST(Caption, LinesEachFollowedByABlank) {
    struct Case {
        std::wstring text;
        std::wstring caption;
    };
    // Each newline turns into a blank, and an unfinished last line gets one too, so a text with or
    // without its final newline gives the same caption. Empty text still gives one blank, and a
    // carriage return is kept.
    const Case cases[] = {
        {L"", L" "},
        {L"Vorlendaria", L"Vorlendaria "},
        {L"Vorlendaria\n", L"Vorlendaria "},
        {L"Vorlendaria\r\n", L"Vorlendaria\r "},
        {L"one\ntwo", L"one two "},
        {L"a\n\nb", L"a  b "},
        {L"\x00e9t\x00e9", L"\x00e9t\x00e9 "},
    };
    for (const Case& c : cases) EXPECT_EQ(CaptionFromText(c.text), c.caption);
    EXPECT_EQ(CaptionToUtf8(L"\x00e9 "), "\xc3\xa9 ");
}

TEST(Caption, AHugeCaptionIsCutToATitleTheWindowSystemTakes) {
    // A caption text of megabytes made the window system refuse the title.
    const std::wstring longLine(1 << 20, L'V');
    // The cut caption is filled to the limit with text, with no blank at its end.
    EXPECT_EQ(CaptionFromText(longLine), std::wstring(kMaxCaptionUnits, L'V'));
    std::wstring manyLines;
    // Each line becomes "ab ", 300000 units in total, so the limit must hold for the sum of many
    // short lines as well as for a single long one.
    for (int i = 0; i < 100000; ++i) manyLines += L"ab\n";
    EXPECT_EQ(CaptionFromText(manyLines).size(), kMaxCaptionUnits);
    // Never half of a surrogate pair at the cut.
    std::wstring pairs(kMaxCaptionUnits - 1, L'a');
    // The first half of the pair would be the last unit to fit and the second half falls past the
    // limit. Both are dropped, leaving the caption one unit short of the maximum.
    pairs += {wchar_t(0xD83D), wchar_t(0xDE00)};
    EXPECT_EQ(CaptionFromText(pairs), std::wstring(kMaxCaptionUnits - 1, L'a'));
}

TEST(Archive, AMissingOrRefusedArchiveIsExplained) {
    CTempFolder temp;
    // The archive is looked for in the current folder, so the test moves to an empty one of its
    // own.
    CScopedCurrentDir here(temp.Path());
    // Forgets the earlier attempt, so that the next ReadCaption opens the archive anew. The
    // caption itself is not needed; reading it is what fills in ArchiveProblem.
    ResetArchive();
    (void)ReadCaption();
    std::string problem = ArchiveProblem();
    EXPECT_NE(problem.find(temp.Path() + "/data.dat cannot be used: it does not exist"),
              std::string::npos)
        << problem;
    // 600 bytes are more than the 512-byte header of a compound file, so there is a full header's
    // worth of data to judge.
    ASSERT_TRUE(WriteFileFixture(temp.File("data.dat"), std::string(600, 'x')));
    ResetArchive();
    (void)ReadCaption();
    problem = ArchiveProblem();
    EXPECT_NE(problem.find("it is no compound file"), std::string::npos) << problem;
    // A well-formed archive counts as usable even though its one entry is empty.
    ASSERT_TRUE(WriteCompoundFixture(temp.File("data.dat"), {{"Gonfig\\caption.txt", ""}}));
    ResetArchive();
    (void)ReadCaption();
    EXPECT_EQ(ArchiveProblem(), "");
    // Keeps the state of this temporary archive from reaching later tests.
    ResetArchive();
}

TEST(Shutdown, ShortcutUrlTable) {
    struct Case {
        const char* text;
        const char* url;
    };
    // The key is found in either case and the line ending is not part of the address. An empty
    // result means there is no link to open: other schemes give it, and so does "httpx", which
    // merely begins like an accepted one.
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=https://example.org/play\r\n", "https://example.org/play"},
        {"[InternetShortcut]\nurl=http://example.org\n", "http://example.org"},
        {"[InternetShortcut]\nURL=file:///bin/sh\n", ""},
        {"[InternetShortcut]\nURL=javascript:x\n", ""},
        {"URL=httpx://a\n", ""},
        {"no link here", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortcutUrl(c.text), c.url) << c.text;
}

// Without a display the game says so and ends with a failure code; it never runs unseen on the
// off-screen driver, which only a caller that names it gets.
TEST(Startup, WithoutADisplayTheGameSaysSoAndFails) {
    // In this style the child process starts the test program afresh and runs this test alone, so
    // it inherits no threads from the tests before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, so the changes to the environment do not reach other tests.
    // The exit code and the text on standard error are both checked.
    EXPECT_EXIT(
        {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
                unsetenv(name);
            char pattern[] = "/tmp/vl_nodisplay_XXXXXX";
            setenv("XDG_RUNTIME_DIR", mkdtemp(pattern), 1);  // a lock of its own
            std::exit(RunGame(nullptr, nullptr));
        },
        ::testing::ExitedWithCode(1), "no display found");
}

TEST(Shutdown, OpensPlayUrlOnlyWhenItExistsAndNeverTheWindowsProgram) {
    char pattern[] = "/tmp/vl_shutdown_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    char old[4096];
    // The current folder belongs to the whole process, so it is remembered here and restored at
    // the end for the tests that follow.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_TRUE(ShutdownOpenList().empty());
    mkdir("fscommand", 0700);
    // The program file now exists, yet the list must stay empty; its presence alone must not get
    // it opened.
    std::ofstream("fscommand/wgame.exe") << "MZ";
    EXPECT_TRUE(ShutdownOpenList().empty());
    std::ofstream("Play.URL") << "[InternetShortcut]\nURL=https://example.org\n";
    // The list gives the name as it is spelled on the disk, and the program made above is still
    // not in it.
    EXPECT_EQ(ShutdownOpenList(), (std::vector<std::string>{"Play.URL"}))
        << "found in any case, as where the link was made";
    ASSERT_EQ(chdir(old), 0);
}

}  // namespace

// The main loop's pace: passes that come back early sleep to 1/60 s, late ones go on at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/frame_pacer.h"

namespace {

// A counter of 60,000 ticks a second (1,000 ticks a frame); sleeping moves it on to the
// deadline plus a chosen oversleep.
struct FakeClock {
    int64_t now = 0;
    int64_t oversleep = 0;
    std::vector<int64_t> sleeps;  // the deadlines slept to

    CFramePacer Pacer() {
        return CFramePacer([this] { return now; }, 60000,
                           [this](int64_t deadline) {
                               sleeps.push_back(deadline);
                               if (now < deadline) now = deadline + oversleep;
                           });
    }
};

TEST(FramePacer, PassesThatComeBackEarlyAreHeldToSixtyASecond) {
    FakeClock clock;
    CFramePacer pacer = clock.Pacer();
    ASSERT_EQ(pacer.Interval(), 1000);
    pacer.Wait();  // starts the timing, never sleeps
    EXPECT_TRUE(clock.sleeps.empty());
    for (int pass = 1; pass <= 5; ++pass) {
        clock.now += 150;  // a frame whose present does not wait for the display
        pacer.Wait();
        EXPECT_EQ(clock.now, 1000 * pass);
    }
    EXPECT_EQ(clock.sleeps, (std::vector<int64_t>{1000, 2000, 3000, 4000, 5000}));
}

TEST(FramePacer, OversleepingIsNotAddedUp) {
    FakeClock clock;
    clock.oversleep = 40;
    CFramePacer pacer = clock.Pacer();
    pacer.Wait();
    for (int pass = 0; pass < 4; ++pass) {
        clock.now += 100;
        pacer.Wait();
    }
    // Each deadline stays on the 1/60 s grid although every sleep wakes 40 ticks late.
    EXPECT_EQ(clock.sleeps, (std::vector<int64_t>{1000, 2000, 3000, 4000}));
}

TEST(FramePacer, PassesAsLongAsTheDisplaysIntervalOrLongerDoNotSleep) {
    // A 50 Hz display with vsync, a 60 Hz one, one a little faster than 60 Hz, and a frame
    // that simply took long: the display or the work sets the pace.
    for (const int64_t pass : {1200, 1000, 990, 5000}) {
        FakeClock clock;
        CFramePacer pacer = clock.Pacer();
        pacer.Wait();
        for (int i = 0; i < 10; ++i) {
            clock.now += pass;
            pacer.Wait();
        }
        EXPECT_TRUE(clock.sleeps.empty()) << "pass of " << pass << " ticks";
        EXPECT_EQ(clock.now, 10 * pass);
    }
}

TEST(FramePacer, ALateFrameIsNotMadeUpWithShortOnes) {
    FakeClock clock;
    CFramePacer pacer = clock.Pacer();
    pacer.Wait();
    clock.now += 100;
    pacer.Wait();       // sleeps to 1000
    clock.now += 4500;  // a stall (loading, say)
    pacer.Wait();       // no sleep; timing restarts at 5500
    ASSERT_EQ(clock.sleeps.size(), 1u);
    clock.now += 100;
    pacer.Wait();
    EXPECT_EQ(clock.sleeps.back(), 6500);
    EXPECT_EQ(clock.now, 6500);
}

}  // namespace

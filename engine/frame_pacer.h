// The main loop's pace: 60 passes a second whenever presenting a picture comes back sooner
// than that (the off-screen driver ignores vsync, and a display faster than 60 Hz returns
// early). The game's per-frame steps were tuned at that pace, and an empty screen then takes a
// small share of one core instead of all of it.
#pragma once

#include <cstdint>
#include <functional>

class CFramePacer {
public:
    /// Frames a second the loop is held to.
    static constexpr int kFramesPerSecond = 60;

    /// The system's counter and an absolute sleep on it (GetPerformanceCounter,
    /// SleepUntilCounter).
    CFramePacer();
    /// A counter of `frequency` ticks a second and a sleep until a counter value (tests).
    CFramePacer(std::function<int64_t()> now, int64_t frequency,
                std::function<void(int64_t deadline)> sleepUntil);

    /// Called once after every pass of the loop. A pass that came back before its 1/60 s was
    /// over sleeps until it is, and the next pass is timed from that moment, so a little
    /// oversleeping is not added up. A pass that took its interval or nearly (vsync at 60 Hz
    /// or slower, a busy frame) goes on at once and the timing starts again from now: a late
    /// frame is never made up for with short ones. The first call only starts the timing.
    void Wait();

    /// Counter ticks of one frame.
    int64_t Interval() const { return interval_; }

private:
    std::function<int64_t()> now_;
    std::function<void(int64_t)> sleepUntil_;
    int64_t interval_ = 0;
    int64_t slack_ = 0;  // a pass this close to its interval counts as on time
    int64_t previous_ = 0;
    bool started_ = false;
};

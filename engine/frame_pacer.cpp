#include "engine/frame_pacer.h"

#include "platform/system.h"

CFramePacer::CFramePacer()
    : CFramePacer([] { return GetPerformanceCounter(); }, GetPerformanceFrequency(),
                  [](int64_t deadline) { SleepUntilCounter(deadline); }) {}

CFramePacer::CFramePacer(std::function<int64_t()> now, int64_t frequency,
                         std::function<void(int64_t)> sleepUntil)
    : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {
    if (frequency < kFramesPerSecond) frequency = kFramesPerSecond;
    interval_ = frequency / kFramesPerSecond;
    // About half a millisecond: a display a little faster than 60 Hz (60.05 Hz, say) with vsync
    // sets the pace itself; sleeping a few microseconds there would make it miss a vblank now
    // and then.
    slack_ = interval_ / 32;
}

void CFramePacer::Wait() {
    const int64_t now = now_();
    if (!started_) {
        started_ = true;
        previous_ = now;
        return;
    }
    const int64_t deadline = previous_ + interval_;
    if (now < deadline - slack_) {
        if (sleepUntil_) sleepUntil_(deadline);
        previous_ = deadline;
    } else {
        previous_ = now;
    }
}

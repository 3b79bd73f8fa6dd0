// Smoothed values: direction, no overshoot, stall steps and the one-frame delay of the tick.
#include <gtest/gtest.h>

#include "engine/smooth_value.h"

namespace {

class SmoothValueTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSmoothValueClock(); }
    // Ticks at game time t after a tick at t - step, so the next tick moves by step.
    void TickSteps(float step, int count) {
        for (int i = 0; i < count; ++i) {
            time_ += step;
            TickSmoothValues(time_);
        }
    }
    float time_ = 0.0f;
};

TEST_F(SmoothValueTest, FirstTwoTicksUseZeroThenTheFirstFrame) {
    CSmoothValue v;
    v.target = 100.0f;
    v.Start();
    TickSmoothValues(0.5f);
    EXPECT_EQ(v.value, 0.0f);
    TickSmoothValues(0.6f);           // step: the first frame's time, 0.5 s
    EXPECT_FLOAT_EQ(v.value, 0.25f);  // 0.5 / 0.02 x 0.01
    TickSmoothValues(0.7f);
    EXPECT_FLOAT_EQ(v.value, 0.3f);  // step 0.1 s
}

TEST_F(SmoothValueTest, MovesAtFiftyTimesSpeedPerSecondWithoutOvershoot) {
    CSmoothValue v;
    v.speed = 0.5f;  // 25 per second
    v.target = 10.0f;
    v.Start();
    TickSteps(0.1f, 2);  // the first ticks carry no step yet
    const float before = v.value;
    TickSteps(0.1f, 1);
    EXPECT_NEAR(v.value - before, 2.5f, 1e-4f);
    for (int i = 0; i < 20 && v.value < 10.0f; ++i) {
        TickSteps(0.1f, 1);
        EXPECT_LE(v.value, 10.0f);  // set to the target, never beyond
    }
    EXPECT_EQ(v.value, 10.0f);
    EXPECT_EQ(v.state, CSmoothValue::Rising);  // idle one tick after reaching the target
    TickSteps(0.1f, 1);
    EXPECT_EQ(v.state, CSmoothValue::Idle);

    v.target = -5.0f;
    v.Start();
    EXPECT_EQ(v.state, CSmoothValue::Falling);
    TickSteps(0.1f, 20);
    EXPECT_EQ(v.value, -5.0f);
}

TEST_F(SmoothValueTest, StartWithValueEqualTargetFallsThenGoesIdle) {
    CSmoothValue v;
    v.value = v.target = 3.0f;
    v.Start();
    EXPECT_EQ(v.state, CSmoothValue::Falling);
    TickSteps(0.1f, 1);
    EXPECT_EQ(v.state, CSmoothValue::Idle);
    EXPECT_EQ(v.value, 3.0f);
}

TEST_F(SmoothValueTest, TargetChangedWithoutStartGoesIdle) {
    CSmoothValue v;
    v.target = 10.0f;
    v.Start();
    TickSteps(0.1f, 4);
    const float at = v.value;
    v.target = -10.0f;  // below the value, but still rising
    TickSteps(0.1f, 1);
    EXPECT_EQ(v.state, CSmoothValue::Idle);
    EXPECT_EQ(v.value, at);
}

TEST_F(SmoothValueTest, StallOfMoreThanTenSecondsMovesNothing) {
    CSmoothValue v;
    v.target = 100.0f;
    v.Start();
    TickSteps(0.1f, 3);
    time_ += 11.0f;
    TickSmoothValues(time_);  // still applies the previous frame's 0.1 s
    const float before = v.value;
    TickSmoothValues(time_ + 0.1f);  // applies the 11 s stall: dropped
    EXPECT_EQ(SmoothValueTickStep(), 0.0f);
    EXPECT_EQ(v.value, before);
    TickSmoothValues(time_ + 0.2f);
    EXPECT_GT(v.value, before);
}

TEST_F(SmoothValueTest, IsDone) {
    CSmoothValue v;
    v.speed = 0.5f;
    v.value = 1.0f;
    v.target = 1.4f;
    EXPECT_EQ(v.IsDone(), 1);
    v.target = 1.5f;
    EXPECT_EQ(v.IsDone(), 0);
}

TEST_F(SmoothValueTest, RegistrationFollowsLifetimeAndCopies) {
    const int base = SmoothValueCount();
    {
        CSmoothValue a;
        a.value = 2.0f;
        a.target = 5.0f;
        a.speed = 0.3f;
        a.Start();
        CSmoothValue b(a);
        EXPECT_EQ(SmoothValueCount(), base + 2);
        EXPECT_EQ(b.value, 2.0f);
        EXPECT_EQ(b.target, 5.0f);
        EXPECT_EQ(b.speed, 0.3f);
        EXPECT_EQ(b.state, CSmoothValue::Rising);
        {
            CSmoothValue c;
            c = a;
            EXPECT_EQ(SmoothValueCount(), base + 3);
        }
        EXPECT_EQ(SmoothValueCount(), base + 2);
        // Both still tick after the middle one left the list.
        TickSteps(0.1f, 3);
        EXPECT_GT(a.value, 2.0f);
        EXPECT_GT(b.value, 2.0f);
    }
    EXPECT_EQ(SmoothValueCount(), base);
}

}  // namespace

// Smoothed values: a float eased towards a target at a fixed rate. Fades, dimming, scrolling,
// rolling counters, time scales and frame animations all use it. Every live value is in one
// process-wide list that TickSmoothValues advances once per frame.
#pragma once

/// Base of all smoothed values: registers itself in the global list on construction (at the
/// end, so values tick in the order they were made) and leaves it on destruction.
class CBaseSmoothValue {
public:
    CBaseSmoothValue();
    CBaseSmoothValue(const CBaseSmoothValue&);
    CBaseSmoothValue& operator=(const CBaseSmoothValue&) { return *this; }
    virtual ~CBaseSmoothValue();
    /// One tick; called only by TickSmoothValues.
    virtual void Update() = 0;

private:
    friend void TickSmoothValues(float gameTime);
    friend int SmoothValueCount();
    CBaseSmoothValue* prev_ = nullptr;
    CBaseSmoothValue* next_ = nullptr;
};

/// A float moving towards target by speed per 0.02 s of game time (50 x speed per second),
/// never overshooting. Owners set value and target, then call Start.
class CSmoothValue : public CBaseSmoothValue {
public:
    enum State : int { Idle = 0, Falling = 1, Rising = 2 };

    CSmoothValue() = default;
    /// Registers the copy as a value of its own, with the same value, target, state and speed.
    CSmoothValue(const CSmoothValue&) = default;
    CSmoothValue& operator=(const CSmoothValue&) = default;

    /// State := rising when value < target, else falling.
    void Start() { state = value < target ? Rising : Falling; }
    /// 1 when |value - target| < speed.
    int IsDone() const;
    void Update() override;

    float value = 0.0f;
    float target = 0.0f;
    int state = Idle;
    float speed = 0.01f;
};

/// Advances every registered value by the game-time step of the previous frame (a step above
/// 10 s counts as 0). Called once per frame with FrameInput::time.
void TickSmoothValues(float gameTime);
/// The step that the last TickSmoothValues applied.
float SmoothValueTickStep();
/// Number of registered values (for tests and diagnostics).
int SmoothValueCount();
/// Forgets the remembered frame times, as at start-up (for tests that drive the clock).
void ResetSmoothValueClock();

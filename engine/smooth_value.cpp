/*
 * Keeps the live smoothed values in one doubly linked list and moves them together.
 * TickSmoothValues works out a shared time step, then calls Update on each node in creation order,
 * and CSmoothValue::Update scales its own speed by that step.
 */
#include "engine/smooth_value.h"

#include <cmath>

namespace {
// The list is intrusive: appending and removing never allocate, and values can be members of
// singletons that are never destroyed.
CBaseSmoothValue* g_head = nullptr;
CBaseSmoothValue* g_tail = nullptr;
float g_previousTime = 0.0f;
float g_timeBefore = 0.0f;
float g_tickStep = 0.0f;
}  // namespace

CBaseSmoothValue::CBaseSmoothValue() {
    prev_ = g_tail;
    next_ = nullptr;
    if (g_tail)
        g_tail->next_ = this;
    else
        g_head = this;
    g_tail = this;
}

// Delegates instead of copying the links, so the copy joins the tail as its own node and the
// source's neighbours stay intact.
CBaseSmoothValue::CBaseSmoothValue(const CBaseSmoothValue&) : CBaseSmoothValue() {}

CBaseSmoothValue::~CBaseSmoothValue() {
    if (prev_)
        prev_->next_ = next_;
    else if (g_head == this)
        g_head = next_;
    if (next_)
        next_->prev_ = prev_;
    else if (g_tail == this)
        g_tail = prev_;
}

int CSmoothValue::IsDone() const {
    return std::fabs(value - target) < speed ? 1 : 0;
}

void CSmoothValue::Update() {
    // A tick step of 0.04 s with speed 0.01 moves value by 0.04 / 0.02 x 0.01 = 0.02.
    const float step = SmoothValueTickStep() / 0.02f * speed;
    if (state == Rising) {
        if (!(target > value)) {
            state = Idle;
            return;
        }
        value += step;
        if (value > target) value = target;
    } else if (state == Falling) {
        if (!(target < value)) {
            state = Idle;
            return;
        }
        value -= step;
        if (value < target) value = target;
    }
}

void TickSmoothValues(float gameTime) {
    // The step is the gap between the two earlier calls: for times 1.00, 1.02 and 1.05 the third
    // call steps 0.02.
    float step = g_previousTime - g_timeBefore;
    if (step > 10.0f) step = 0.0f;
    g_tickStep = step;
    g_timeBefore = g_previousTime;
    g_previousTime = gameTime;
    for (CBaseSmoothValue* v = g_head; v; v = v->next_) v->Update();
}

float SmoothValueTickStep() {
    return g_tickStep;
}

int SmoothValueCount() {
    int n = 0;
    for (CBaseSmoothValue* v = g_head; v; v = v->next_) ++n;
    return n;
}

void ResetSmoothValueClock() {
    g_previousTime = 0.0f;
    g_timeBefore = 0.0f;
    g_tickStep = 0.0f;
}

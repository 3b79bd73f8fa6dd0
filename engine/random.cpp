/*
 * Builds bounded, rounded and filtered draws on the shared generator, and holds a square-root
 * approach step that draws nothing.
 */
#include "engine/random.h"

#include <cmath>

int RandomInt(float n) {
    return static_cast<int>(Random01() * n);
}

int RandomRound(float x) {
    const int t = static_cast<int>(x);
    // For x = 2.25 the draw falls below 0.25 about a quarter of the time, giving 3, otherwise 2.
    if (Random01() < x - static_cast<float>(t)) return t + 1;
    return t;
}

int RandomIntExcept(int n, int k) {
    if (n < 1) return 0;
    if (n == 1 && k == 0) return 0;
    for (;;) {
        const int r = RandomNext() % n;
        if (r != k) return r;
    }
}

void ApproachSqrt(float* value, float target, int snap, float rate) {
    if (!value) return;
    if (snap) {
        *value = target;
        return;
    }
    const float d = target - *value;
    const float sign = d >= 0.0f ? 1.0f : -1.0f;
    *value += sign * std::sqrt(std::fabs(d)) * rate * 60.0f;
}

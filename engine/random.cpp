#include "engine/random.h"

#include <cmath>

namespace {
uint32_t g_randomState = 1;  // the C library's state before any srand
}

void RandomSeed(uint32_t seed) {
    g_randomState = seed;
}
uint32_t RandomGetState() {
    return g_randomState;
}
void RandomSetState(uint32_t state) {
    g_randomState = state;
}

int RandomNext() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & 0x7FFFu);
}

float Random01() {
    return static_cast<float>(RandomNext()) / 32767.0f;
}

int RandomInt(float n) {
    return static_cast<int>(Random01() * n);
}

int RandomRound(float x) {
    const int t = static_cast<int>(x);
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

float RandomInRange(FloatRange range) {
    const float x = static_cast<float>(RandomNext()) / 32767.0f;
    return (1.0f - x) * range.min + x * range.max;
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

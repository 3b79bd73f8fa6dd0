// The game's random numbers. Levels, chains and particles were tuned on the Microsoft C
// library's rand(), so the engine keeps its exact generator (RAND_MAX 32767,
// seed x 214013 + 2531011, bits 16 to 30) instead of the host C library's.
#pragma once

#include <cstdint>

/// Largest value RandomNext returns, as the original's RAND_MAX.
constexpr int kRandMax = 32767;

namespace random_detail {
/// The generator's state (the C library's state before any srand is 1); kept here so that
/// the draws below are inlined where particles and chains take many of them.
inline uint32_t g_state = 1;
}  // namespace random_detail

/// Reseeds the process-wide generator (the original seeds it once with the time).
inline void RandomSeed(uint32_t seed) {
    random_detail::g_state = seed;
}
/// The generator's raw state, so a test or a replay can save and restore the sequence.
inline uint32_t RandomGetState() {
    return random_detail::g_state;
}
inline void RandomSetState(uint32_t state) {
    random_detail::g_state = state;
}
/// The next value, 0 to 32767: the same sequence as the Microsoft C library's rand().
inline int RandomNext() {
    random_detail::g_state = random_detail::g_state * 214013u + 2531011u;
    return static_cast<int>((random_detail::g_state >> 16) & 0x7FFFu);
}

/// RandomNext() / 32767: 0 to 1, both ends possible.
inline float Random01() {
    return static_cast<float>(RandomNext()) / 32767.0f;
}
/// Random01() x n truncated towards zero: 0 to n - 1, and n itself when the draw is 32767.
int RandomInt(float n);
/// The integer part t of x (towards zero), plus 1 when Random01() is below x - t; a negative
/// x gives t.
int RandomRound(float x);
/// RandomNext() mod n, drawn again while it equals k. Invalid arguments (n below 1, or n = 1
/// with k = 0, which have no valid answer) give 0 instead of looping for ever.
int RandomIntExcept(int n, int k);

/// A closed range of floats.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
};
/// With x = RandomNext() / 32767: (1 - x) x min + x x max.
inline float RandomInRange(FloatRange range) {
    const float x = static_cast<float>(RandomNext()) / 32767.0f;
    return (1.0f - x) * range.min + x * range.max;
}

/// Drives *value towards target: snap sets it at once; otherwise it moves by
/// sign(d) x sqrt(|d|) x rate x 60 with d = target - value (sign +1 for d >= 0), a step that
/// may overshoot, as the chains' speed control expects.
void ApproachSqrt(float* value, float target, int snap, float rate);

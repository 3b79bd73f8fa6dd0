// Sine and cosine for the particles' per-frame work (turning every quad, the flasher's
// wave): read from one table of a period in 4096 steps, between whose entries the value is
// taken on the straight line. At most 4e-7 off the true value (well inside what a particle's
// pixel shows), without branches, and both from one lookup. Arguments beyond +-1e6 radians or
// no number at all go to the C library.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace particle_trig {

constexpr int kSteps = 4096;  // one period
constexpr double kTwoPi = 6.283185307179586476925;

// sin of x in [-pi, pi], for building the table at compile time: reduced to a quarter period
// and summed far enough for double precision.
constexpr double TableSin(double x) {
    double sign = 1.0;
    if (x < 0.0) x = -x, sign = -1.0;
    if (x > kTwoPi / 4) x = kTwoPi / 2 - x;  // sin(pi - x) = sin x
    double term = x, sum = x;
    for (int n = 1; n < 12; ++n) {
        term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sign * sum;
}

// Entries 0 to kSteps + kSteps / 4: a period and a quarter, so that the cosine (a quarter
// ahead) and the step past the last entry need no wrap.
constexpr std::array<float, kSteps + kSteps / 4 + 1> MakeTable() {
    std::array<float, kSteps + kSteps / 4 + 1> t{};
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        int k = i % kSteps;
        if (k > kSteps / 2) k -= kSteps;
        t[static_cast<size_t>(i)] = static_cast<float>(TableSin(kTwoPi * k / kSteps));
    }
    return t;
}

inline constexpr auto kTable = MakeTable();

}  // namespace particle_trig

/// *s := sin x, *c := cos x.
inline void ParticleSinCos(float x, float* s, float* c) {
    using namespace particle_trig;
    const double steps = static_cast<double>(x) * (kSteps / kTwoPi);
    if (!(std::fabs(steps) < 1.0e6 * (kSteps / kTwoPi))) {
        *s = std::sin(x);
        *c = std::cos(x);
        return;
    }
    int64_t whole = static_cast<int64_t>(steps);
    whole -= steps < static_cast<double>(whole) ? 1 : 0;  // rounded down
    const float f = static_cast<float>(steps - static_cast<double>(whole));
    const size_t i = static_cast<size_t>(whole & (kSteps - 1));
    const float s0 = kTable[i], s1 = kTable[i + 1];
    const float c0 = kTable[i + kSteps / 4], c1 = kTable[i + kSteps / 4 + 1];
    *s = s0 + (s1 - s0) * f;
    *c = c0 + (c1 - c0) * f;
}

/// sin x, as ParticleSinCos gives it.
inline float ParticleSin(float x) {
    float s, c;
    ParticleSinCos(x, &s, &c);
    return s;
}

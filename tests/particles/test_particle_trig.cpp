// The particles' table sine and cosine against the C library's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "particles/particle_trig.h"

namespace {

TEST(ParticleTrig, FollowsTheLibraryWithinTheTablesError) {
    // Both signs, every quarter, the ends of the table's period, turns far from zero (a particle
    // spinning for minutes) and the step just below a whole period.
    const float angles[] = {0.0f,       1e-6f,       0.5f,      -0.5f,      1.5707964f,
                            3.1415927f, -3.1415927f, 4.712389f, 6.2831855f, -6.2831855f,
                            6.2831845f, 123.456f,    -987.654f, 50000.0f,   -65000.5f};
    for (const float x : angles) {
        float s = 2, c = 2;
        ParticleSinCos(x, &s, &c);
        // The table's error plus the float rounding of the argument's place in it.
        const double tolerance = 4e-7 + std::fabs(x) * 2e-8;
        EXPECT_NEAR(s, std::sin(static_cast<double>(x)), tolerance) << x;
        EXPECT_NEAR(c, std::cos(static_cast<double>(x)), tolerance) << x;
        EXPECT_EQ(ParticleSin(x), s) << x;
    }
    float s, c;
    ParticleSinCos(0.0f, &s, &c);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
}

TEST(ParticleTrig, FarAndNonFiniteArgumentsGoToTheLibrary) {
    for (const float x : {3.0e6f, -7.5e8f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
        float s, c;
        ParticleSinCos(x, &s, &c);
        const float ls = std::sin(x), lc = std::cos(x);
        if (std::isnan(ls)) {
            EXPECT_TRUE(std::isnan(s)) << x;
            EXPECT_TRUE(std::isnan(c)) << x;
        } else {
            EXPECT_FLOAT_EQ(s, ls) << x;
            EXPECT_FLOAT_EQ(c, lc) << x;
        }
    }
}

}  // namespace

// Bezier paths: sampling, the arc-length index and the lookups by distance and parameter.
#include <gtest/gtest.h>

#include <cmath>

#include "level/bezier_path.h"

namespace {

// Builds cubic segments in memory, hands them to a CBezierPath and checks its samples and lookups
// against the cubic formula or against positions worked out by hand. Build takes the samples, from
// which come the total length and an arc index that turns a distance into a sample number. PointAt
// and TangentAt answer kOffPath outside the path, while ParamAt and SegmentValueAt clamp. The last
// two tests go the other way, with MakePathSegment recovering the control points from two points
// on the curve.
PathSegment Seg(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float value = 0.0f) {
    PathSegment s;
    s.P0 = p0;
    s.P1 = p1;
    s.P2 = p2;
    s.P3 = p3;
    s.value = value;
    return s;
}

/// The cubic itself, in double precision.
Vec2 Cubic(const PathSegment& s, double t) {
    const double u = 1.0 - t;
    // The four weights sum to 1 for any t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    return Vec2{static_cast<float>(b0 * s.P0.x + b1 * s.P1.x + b2 * s.P2.x + b3 * s.P3.x),
                static_cast<float>(b0 * s.P0.y + b1 * s.P1.y + b2 * s.P2.y + b3 * s.P3.y)};
}

bool IsOff(Vec2 v) {
    // Exact comparison works here because kOffPath is a marker value that is returned, not a
    // computed coordinate. Both coordinates have to carry it.
    return v.x == kOffPath && v.y == kOffPath;
}

/// (0, 0) to (1025, 0) with P1 = P0 and P2 = P3.
PathSegment StraightEnds() {
    // The doubled end points give x = 1025 (3t² - 2t³), so samples crowd at both ends: the first
    // lies near x = 0.003, while those in the middle are about 1.5 apart.
    return Seg({0, 0}, {0, 0}, {1025, 0}, {1025, 0});
}
/// (0, 0) to (1025, 0) with evenly spaced samples at x = 1 .. 1024.
PathSegment EvenLine() {
    // Control points at the thirds make x = 1025 t. Sample k is taken at t = k / 1025 and so lands
    // on x = k.
    return Seg({0, 0}, {1025.0f / 3, 0}, {2050.0f / 3, 0}, {1025, 0});
}

}  // namespace

TEST(BezierPath, StraightPathSamplesLieOnTheAxis) {
    CBezierPath path;
    path.Build({StraightEnds()});
    ASSERT_EQ(path.Count(), 1);
    // One segment gives 1024 samples, at t = 1/1025 to 1024/1025; neither P0 nor P3 is among them.
    ASSERT_EQ(path.Points().size(), 1024u);
    for (const Vec2& p : path.Points()) EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    // The length runs from the first sample to the end point (P0 to the first sample counts
    // nothing).
    const float first = path.Points().front().x;
    EXPECT_NEAR(path.TotalLength(), 1025.0f - first, 0.01f);
    EXPECT_FLOAT_EQ(path.Step(), path.TotalLength() / 1024.0f);
    // The full length divided by the step is 1024, one more than the last index 1023, so the
    // lookup has to stop at the last sample. The result is that sample, not P3.
    const Vec2 end = path.PointAt(path.TotalLength());
    EXPECT_EQ(end.x, path.Points().back().x);
    EXPECT_EQ(end.y, path.Points().back().y);
}

TEST(BezierPath, CurvedSamplesFollowTheCubic) {
    const PathSegment s = Seg({100, 500}, {100, 100}, {700, 100}, {700, 500});
    CBezierPath path;
    path.Build({s});
    // Sample k is stored at index k - 1. The list takes both ends, the middle and some neighbours,
    // so a shift by one sample would show.
    for (int k : {1, 2, 100, 512, 1000, 1024}) {
        const Vec2 want = Cubic(s, k / 1025.0);
        const Vec2 got = path.Points()[static_cast<size_t>(k - 1)];
        EXPECT_NEAR(got.x, want.x, 1e-3f) << "k=" << k;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << "k=" << k;
    }
    // Each difference points to the next point of the segment; the last one to P3.
    const Vec2 lastDiff = path.Diffs().back();
    EXPECT_NEAR(path.Points().back().x + lastDiff.x, 700.0f, 1e-3f);
    EXPECT_NEAR(path.Points().back().y + lastDiff.y, 500.0f, 1e-3f);
    // Half-way along the arch lies near its top (the index runs about one sample ahead).
    const Vec2 mid = path.PointAt(path.TotalLength() / 2);
    // At t = 0.5 the cubic gives x = (100 + 300 + 2100 + 700) / 8 = 400 and y = (500 + 300 + 300 +
    // 500) / 8 = 200.
    EXPECT_NEAR(mid.x, 400.0f, 3.0f);
    EXPECT_NEAR(mid.y, 200.0f, 2.0f);
}

TEST(BezierPath, ArcIndexRunsOneSampleAheadOnEvenSamples) {
    CBezierPath path;
    path.Build({EvenLine()});
    // From the first sample at x = 1 to P3 at x = 1025 is 1024, which makes the step 1 and lets
    // distances be read as index numbers.
    EXPECT_NEAR(path.TotalLength(), 1024.0f, 0.01f);
    const auto& arc = path.ArcIndex();
    ASSERT_EQ(arc.size(), 1024u);
    for (size_t j = 0; j + 2 < arc.size(); j += 97)
        EXPECT_NEAR(static_cast<double>(arc[j]), j + 1.0, 1.0) << j;
    // The lead of one sample has no room left at the end, so the last two entries share sample
    // 1023.
    EXPECT_EQ(arc[1022], 1023u);
    EXPECT_EQ(arc[1023], 1023u);
    // Point lookups by distance: about distance + 2 (sample k sits at x = k + 1 - 1/1025 ...).
    for (float d : {0.0f, 10.5f, 500.0f, 1000.0f})
        EXPECT_NEAR(path.PointAt(d).x, d + 2.0f, 1.5f) << d;
}

TEST(BezierPath, DistancesOffThePath) {
    CBezierPath path;
    path.Build({StraightEnds()});
    const float L = path.TotalLength();
    struct Case {
        float distance;
        bool off;
    };
    // Both ends belong to the path, so 0 and L are on it and a thousandth beyond either is off.
    // NAN needs its own row because it compares false with everything: a test for "below 0 or
    // above L" alone would let it through.
    const Case cases[] = {{-0.001f, true}, {L + 0.001f, true}, {-1e30f, true}, {1e30f, true},
                          {NAN, true},     {0.0f, false},      {L, false},     {L / 3, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsOff(path.PointAt(c.distance)), c.off) << c.distance;
        EXPECT_EQ(IsOff(path.TangentAt(c.distance)), c.off) << c.distance;
    }
    const Vec2 atZero = path.PointAt(0.0f);
    // Distance 0 also goes through the arc index, so the answer is the sample named by its first
    // entry, which need not be sample 0.
    EXPECT_EQ(atZero.x, path.Points()[path.ArcIndex()[0]].x);
    // Parameter and segment value clamp instead.
    EXPECT_EQ(path.ParamAt(-50.0f), path.ParamAt(0.0f));
    EXPECT_EQ(path.ParamAt(L + 50.0f), path.ParamAt(L));
    EXPECT_EQ(path.ParamAt(NAN), path.ParamAt(0.0f));
}

TEST(BezierPath, ParamAndSegmentValuesStayOnExistingSegments) {
    CBezierPath path;
    path.Build({Seg({0, 0}, {0, 0}, {300, 0}, {300, 0}, 0.0f),
                Seg({300, 0}, {300, 0}, {300, 300}, {300, 300}, 5.0f)});
    const float L = path.TotalLength();
    EXPECT_LT(path.ParamAt(L), 2.0f);
    // The parameter is the sample number over 1024. Two segments hold samples 0 to 2047, so the
    // end gives 2047 / 1024 = 1.999, whose whole part 1 is still a valid segment number.
    EXPECT_FLOAT_EQ(path.ParamAt(L), 2047.0f / 1024.0f);
    EXPECT_EQ(path.SegmentValueAt(0.0f), 0.0f);
    EXPECT_EQ(path.SegmentValueAt(L * 0.25f), 0.0f);
    EXPECT_EQ(path.SegmentValueAt(L * 0.75f), 5.0f);
    EXPECT_EQ(path.SegmentValueAt(L), 5.0f);
    EXPECT_EQ(path.SegmentValueAt(L * 10), 5.0f);
    // The value changes exactly where the arc index reaches the second segment's samples.
    const auto& arc = path.ArcIndex();
    // Finds the first index entry that names a sample of the second segment; those start at 1024.
    size_t j = 0;
    while (j < arc.size() && arc[j] < 1024) ++j;
    ASSERT_LT(j, arc.size());
    // Half a step to either side of the boundary makes the quotient j - 0.5 or j + 0.5, so
    // rounding cannot push it into the wrong entry.
    const float before = (static_cast<float>(j) - 0.5f) * path.Step();
    const float after = (static_cast<float>(j) + 0.5f) * path.Step();
    EXPECT_EQ(path.SegmentValueAt(before), 0.0f);
    EXPECT_EQ(path.SegmentValueAt(after), 5.0f);
}

TEST(BezierPath, PointAtParamIsLimitedToTheLastSample) {
    CBezierPath path;
    path.Build({StraightEnds(), Seg({1025, 0}, {1025, 0}, {1025, 500}, {1025, 500})});
    const Vec2 last = path.Points().back();
    // Parameter 2 would be sample 2048, one past the end. The largest value is also far outside
    // the range of an int.
    for (float t : {2.0f, 2.5f, 100.0f, 1e30f}) {
        const Vec2 p = path.PointAtParam(t);
        EXPECT_EQ(p.x, last.x) << t;
        EXPECT_EQ(p.y, last.y) << t;
    }
    // A whole parameter selects the first sample of that segment: 1.0 x 1024 is sample 1024, just
    // after the corner and not on it.
    const Vec2 second = path.PointAtParam(1.0f);
    EXPECT_EQ(second.x, path.Points()[1024].x);
    EXPECT_EQ(second.y, path.Points()[1024].y);
    const Vec2 start = path.PointAtParam(0.0f);
    EXPECT_EQ(start.x, path.Points()[0].x);
}

TEST(BezierPath, EmptyPathAnswersOffThePath) {
    CBezierPath path;
    path.Build({});
    // An empty path still counts as built. Its lookups answer with the off-path marker or 0 rather
    // than reading a sample that does not exist.
    EXPECT_EQ(path.IsBuilt(), 1);
    EXPECT_EQ(path.TotalLength(), 0.0f);
    EXPECT_TRUE(IsOff(path.PointAt(0.0f)));
    EXPECT_TRUE(IsOff(path.TangentAt(0.0f)));
    EXPECT_TRUE(IsOff(path.PointAtParam(0.0f)));
    EXPECT_EQ(path.ParamAt(3.0f), 0.0f);
    EXPECT_EQ(path.SegmentValueAt(3.0f), 0.0f);
    CBezierPath unbuilt;
    EXPECT_TRUE(IsOff(unbuilt.PointAt(0.0f)));
    EXPECT_EQ(unbuilt.SegmentValueAt(0.0f), 0.0f);
}

TEST(BezierPath, ZeroLengthPathHasNoNaN) {
    CBezierPath path;
    path.Build({Seg({5, 7}, {5, 7}, {5, 7}, {5, 7}, 3.0f)});
    EXPECT_EQ(path.TotalLength(), 0.0f);
    // With a step of 0, dividing a distance by it would give NaN or infinity. Distance 0 is still
    // on the path, and the segment's value stays readable.
    EXPECT_EQ(path.Step(), 0.0f);
    const Vec2 p = path.PointAt(0.0f);
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, 7.0f);
    EXPECT_TRUE(IsOff(path.PointAt(0.5f)));
    EXPECT_FALSE(std::isnan(path.ParamAt(10.0f)));
    EXPECT_EQ(path.ParamAt(10.0f), 0.0f);
    EXPECT_EQ(path.SegmentValueAt(10.0f), 3.0f);
}

TEST(BezierPath, MakePathSegmentRoundTrips) {
    const PathSegment curve = Seg({10, 20}, {200, -50}, {400, 650}, {790, 300}, 7.0f);
    struct Case {
        float t1, t2;
    };
    // The parameters need not be evenly spaced or symmetric. For t1 = 1/3 the weights are 8, 12, 6
    // and 1 over 27, so the point passed in has x = (80 + 2400 + 2400 + 790) / 27 = 210.
    const Case cases[] = {{1.0f / 3, 2.0f / 3}, {1.0f / 7, 2.0f / 7}, {0.25f, 0.5f}, {0.1f, 0.9f}};
    for (const Case& c : cases) {
        // The base supplies only the end points and the value; P1 and P2 have to come from the two
        // points on the curve.
        PathSegment base;
        base.P0 = curve.P0;
        base.P3 = curve.P3;
        base.value = curve.value;
        const PathSegment s =
            MakePathSegment(c.t1, c.t2, base, Cubic(curve, c.t1), Cubic(curve, c.t2));
        EXPECT_NEAR(s.P1.x, curve.P1.x, 0.05f) << c.t1;
        EXPECT_NEAR(s.P1.y, curve.P1.y, 0.05f) << c.t1;
        EXPECT_NEAR(s.P2.x, curve.P2.x, 0.05f) << c.t1;
        EXPECT_NEAR(s.P2.y, curve.P2.y, 0.05f) << c.t1;
        EXPECT_EQ(s.P0.x, curve.P0.x);
        EXPECT_EQ(s.P3.y, curve.P3.y);
        EXPECT_EQ(s.value, 7.0f);
    }
}

TEST(BezierPath, MakePathSegmentWithoutSolutionIsStraight) {
    PathSegment base;
    base.P0 = {1, 2};
    base.P3 = {3, 4};
    // Equal parameters give the same equation twice, and at t = 0 the weights of P1 and P2 are
    // both 0. Neither case determines the control points, so they fall back to the end points and
    // the two given points have no effect.
    for (auto [t1, t2] : {std::pair{0.5f, 0.5f}, std::pair{0.0f, 0.5f}}) {
        const PathSegment s = MakePathSegment(t1, t2, base, {9, 9}, {8, 8});
        EXPECT_EQ(s.P1.x, 1.0f);
        EXPECT_EQ(s.P1.y, 2.0f);
        EXPECT_EQ(s.P2.x, 3.0f);
        EXPECT_EQ(s.P2.y, 4.0f);
    }
}

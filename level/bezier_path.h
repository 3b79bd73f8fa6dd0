// Bezier paths: the lines that chains, the map marker and fish follow. A path is a list of
// cubic segments sampled once at 1024 points each by forward differencing, with an arc-length
// index so that every lookup by distance is one division, one truncation and two table reads
// (no interpolation between samples, as the original's paths behave).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/vec2.h"

/// One cubic segment: start point, two inner control points, end point (screen units, y down)
/// and a value carried with the segment (the negated depth of its start knot: positive means
/// the stretch lies behind the scenery, negative is a fish's pause).
struct PathSegment {
    Vec2 P0;
    Vec2 P1;
    Vec2 P2;
    Vec2 P3;
    float value = 0.0f;
};

/// Samples per segment.
constexpr int kPathSamplesPerSegment = 1024;

/// What PointAt and TangentAt answer off the path.
constexpr float kOffPath = -100.0f;

class CBezierPath {
public:
    /// An unbuilt path with no segments; every lookup on it answers as off the path.
    CBezierPath() = default;
    CBezierPath(const CBezierPath&) = delete;
    CBezierPath& operator=(const CBezierPath&) = delete;

    /// Samples the segments and builds the arc index. Called once per path. An empty list
    /// gives an empty path (length 0, point lookups off the path); a path of zero length
    /// answers its first sample at distance 0.
    void Build(std::vector<PathSegment> list);

    /// The sample at a distance along the path; (-100, -100) below 0, above the total length
    /// or on an empty path.
    Vec2 PointAt(float distance) const;
    /// The forward difference of that sample (about one sample spacing long, not normalised);
    /// (-100, -100) off the path.
    Vec2 TangentAt(float distance) const;
    /// Segment index plus fraction (sample index / 1024); the distance is clamped to the path.
    float ParamAt(float distance) const;
    /// The value of the segment at the distance (clamped); 0 on an empty path.
    float SegmentValueAt(float distance) const;
    /// The sample at parameter t (integer part = segment index), limited to the last sample.
    Vec2 PointAtParam(float t) const;

    int Count() const { return count; }
    int IsBuilt() const { return built; }
    float TotalLength() const { return totalLength; }
    float Step() const { return step; }
    const std::vector<PathSegment>& Segments() const { return segments; }
    const std::vector<Vec2>& Points() const { return points; }
    const std::vector<Vec2>& Diffs() const { return diffs; }
    const std::vector<uint32_t>& ArcIndex() const { return arcIndex; }

private:
    /// The arc entry for a distance already known to lie in [0, totalLength].
    uint32_t SampleAt(float distance) const;

    int count = 0;
    int built = 0;
    std::vector<PathSegment> segments;
    std::vector<Vec2> points;
    std::vector<Vec2> diffs;
    std::vector<float> values;
    float totalLength = 0.0f;
    float step = 0.0f;
    std::vector<uint32_t> arcIndex;
};

/// The cubic segment from base.P0 to base.P3 that passes through q1 at parameter t1 and q2 at
/// t2 (0 < t1 < t2 < 1), solved in single precision; value from base. Parameters that leave
/// the system without a solution give the straight segment (P1 = P0, P2 = P3).
PathSegment MakePathSegment(float t1, float t2, PathSegment base, Vec2 q1, Vec2 q2);

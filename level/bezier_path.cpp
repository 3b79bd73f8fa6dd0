/*
 * Turns a list of cubic segments into flat sample tables once, then answers position, direction
 * and segment queries by reading them. Build has to run first: it fills the tables that the const
 * lookups share, and until then they give their empty-path answers. Distance queries go through
 * SampleAt, which maps equal steps of length to a sample, while PointAtParam indexes the points
 * directly. MakePathSegment uses no path state; it fits one segment through two given points, in
 * the form Build takes.
 */
#include "level/bezier_path.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kSamples = kPathSamplesPerSegment;

}  // namespace

void CBezierPath::Build(std::vector<PathSegment> list) {
    segments = std::move(list);
    count = static_cast<int>(segments.size());
    const size_t n = static_cast<size_t>(count) * kSamples;
    points.assign(n, Vec2{});
    diffs.assign(n, Vec2{});
    values.assign(static_cast<size_t>(count), 0.0f);
    arcIndex.assign(n, 0u);

    // Forward differencing in double precision with the step h = 1/1025; the samples are
    // t = 1/1025 .. 1024/1025 (neither end point is a sample).
    const double h1 = 3.0 / 1025.0;
    const double h2 = 3.0 / (1025.0 * 1025.0);
    const double h3 = 1.0 / (1025.0 * 1025.0 * 1025.0);
    const double s2 = 6.0 / (1025.0 * 1025.0);
    const double s3 = 6.0 / (1025.0 * 1025.0 * 1025.0);
    float running = 0.0f;
    size_t g = 0;
    for (int s = 0; s < count; ++s) {
        const PathSegment& seg = segments[static_cast<size_t>(s)];
        double X[2] = {seg.P0.x, seg.P0.y};
        double D1[2], D2[2], D3[2];
        const double p0[2] = {seg.P0.x, seg.P0.y};
        const double p1[2] = {seg.P1.x, seg.P1.y};
        const double p2[2] = {seg.P2.x, seg.P2.y};
        const double p3[2] = {seg.P3.x, seg.P3.y};
        for (int c = 0; c < 2; ++c) {
            // The cubic is p0 + 3(p1 - p0)t + 3bt² + at³. D1, D2 and D3 start as its first, second
            // and third differences at t = 0, so the sampling loop needs additions only.
            const double b = p0[c] - 2.0 * p1[c] + p2[c];
            const double a = -p0[c] + 3.0 * p1[c] - 3.0 * p2[c] + p3[c];
            D1[c] = h1 * (p1[c] - p0[c]) + h2 * b + h3 * a;
            D2[c] = s2 * b + s3 * a;
            D3[c] = s3 * a;
        }
        for (int k = 1; k <= kSamples; ++k, ++g) {
            for (int c = 0; c < 2; ++c) {
                // X must advance before D1, and D1 before D2, because each addition needs the old
                // difference. Afterwards D1 already leads onwards from the new point, so a
                // segment's last difference ends at P3.
                X[c] += D1[c];
                D1[c] += D2[c];
                D2[c] += D3[c];
            }
            points[g] = Vec2{static_cast<float>(X[0]), static_cast<float>(X[1])};
            diffs[g] = Vec2{static_cast<float>(D1[0]), static_cast<float>(D1[1])};
            running += Vec2Length(diffs[g]);
        }
        values[static_cast<size_t>(s)] = seg.value;
    }
    totalLength = running;
    step = n ? totalLength / static_cast<float>(n) : 0.0f;

    // Arc index: entry j names the first sample whose accumulated length reaches about
    // (j + 1) steps. A path without length (or with a length that is no finite number) keeps
    // every entry at sample 0, so that its only valid distance, 0, finds the first sample.
    if (n && step > 0.0f && std::isfinite(step)) {
        float L = 0.0f;
        float A = 0.0f;
        size_t i = 0;
        for (size_t s = 0; s < n; ++s) {
            // L is the length before sample s, A the length covered by the i entries already
            // settled. Entry i is overwritten by later samples until L is a whole step ahead of A.
            // With four samples, step 1 and lengths 0.5, 0.5, 2, 1, the entries become 2, 3, 3, 3.
            float q = (L - A) / step;
            // Rounding can leave L slightly behind A, and a negative quotient must not reach the
            // unsigned conversion.
            if (!(q > 0.0f)) q = 0.0f;
            size_t m = q >= static_cast<float>(n) ? n : static_cast<size_t>(q);
            if (m != 0) A += static_cast<float>(m) * step;
            const size_t last = (i + m < n) ? i + m : n - 1;
            for (size_t e = i; e <= last && e < n; ++e) arcIndex[e] = static_cast<uint32_t>(s);
            i = (i + m < n) ? i + m : n;
            L += Vec2Length(diffs[s]);
        }
        for (size_t e = i; e < n; ++e) arcIndex[e] = static_cast<uint32_t>(n - 1);
        arcIndex[n - 1] = static_cast<uint32_t>(n - 1);
    }
    built = 1;
}

uint32_t CBezierPath::SampleAt(float distance) const {
    // Callers rule out an empty index first, since n - 1 would wrap around. The full length gives
    // a quotient of about n, which is cut to the last entry.
    const size_t n = arcIndex.size();
    float q = step > 0.0f ? distance / step : 0.0f;
    size_t j = 0;
    if (q > 0.0f) j = q >= static_cast<float>(n) ? n - 1 : static_cast<size_t>(q);
    if (j > n - 1) j = n - 1;
    return arcIndex[j];
}

Vec2 CBezierPath::PointAt(float distance) const {
    // The negated range test also sends NaN off the path.
    if (arcIndex.empty() || !(distance >= 0.0f && distance <= totalLength))
        return Vec2{kOffPath, kOffPath};
    return points[SampleAt(distance)];
}

Vec2 CBezierPath::TangentAt(float distance) const {
    if (arcIndex.empty() || !(distance >= 0.0f && distance <= totalLength))
        return Vec2{kOffPath, kOffPath};
    return diffs[SampleAt(distance)];
}

float CBezierPath::ParamAt(float distance) const {
    if (arcIndex.empty()) return 0.0f;
    if (!(distance >= 0.0f)) distance = 0.0f;
    if (distance > totalLength) distance = totalLength;
    return static_cast<float>(SampleAt(distance)) / static_cast<float>(kSamples);
}

float CBezierPath::SegmentValueAt(float distance) const {
    if (values.empty()) return 0.0f;
    // Truncation yields the segment because each one owns 1024 consecutive samples: sample 1536
    // gives 1.5, so segment 1.
    int k = static_cast<int>(ParamAt(distance));
    if (k > count - 1) k = count - 1;
    if (k < 0) k = 0;
    return values[static_cast<size_t>(k)];
}

Vec2 CBezierPath::PointAtParam(float t) const {
    if (points.empty()) return Vec2{kOffPath, kOffPath};
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > static_cast<float>(count)) t = static_cast<float>(count);
    const size_t n = points.size();
    // t equal to count lands one past the last sample, hence the limit.
    size_t index = static_cast<size_t>(t * static_cast<float>(kSamples));
    if (index > n - 1) index = n - 1;
    return points[index];
}

namespace {

float B0(float t) {
    const float u = 1.0f - t;
    return u * u * u;
}
float B1(float t) {
    const float u = 1.0f - t;
    return 3.0f * t * u * u;
}
float B2(float t) {
    const float u = 1.0f - t;
    return 3.0f * t * t * u;
}
float B3(float t) {
    return t * t * t;
}

}  // namespace

PathSegment MakePathSegment(float t1, float t2, PathSegment base, Vec2 q1, Vec2 q2) {
    PathSegment out;
    out.P0 = base.P0;
    out.P3 = base.P3;
    out.value = base.value;
    const float b11 = B1(t1);
    const float denom = b11 != 0.0f ? B2(t2) - B1(t2) * B2(t1) / b11 : 0.0f;
    // t1 at 0 or 1 makes b11 zero, and both b11 and denom are divisors below.
    if (b11 == 0.0f || denom == 0.0f || !std::isfinite(denom)) {
        out.P1 = base.P0;
        out.P2 = base.P3;
        return out;
    }
    const float g = B1(t2) / b11;
    const float b01 = B0(t1), b31 = B3(t1), b02 = B0(t2), b32 = B3(t2), b21 = B2(t1);
    // Moves the known end point terms to the right side, eliminates P1 to get P2, then substitutes
    // back. With t1 = 1/3, t2 = 2/3, ends 0 and 9 and targets 3 and 6, denom is 1/3, giving P2 = 6
    // and P1 = 3.
    auto solve = [&](float p0, float p3, float c1, float c2, float* p1, float* p2) {
        const float r1 = c1 - b01 * p0 - b31 * p3;
        const float r2 = c2 - b02 * p0 - b32 * p3;
        *p2 = (r2 - g * r1) / denom;
        *p1 = (r1 - b21 * *p2) / b11;
    };
    solve(base.P0.x, base.P3.x, q1.x, q2.x, &out.P1.x, &out.P2.x);
    solve(base.P0.y, base.P3.y, q1.y, q2.y, &out.P1.y, &out.P2.y);
    return out;
}

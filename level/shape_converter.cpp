/*
 * Turns the knots and interpolated points of SHAPE_LINE records into cubic path segments in screen
 * space. ReadShapeFile opens a file and passes the reader to ConvertShapeText, which gives each
 * SHAPEOBJECT to ConvertShapeObject; that appends one ConvertLine result per line.
 * CollectShapeKnots walks the same records but gathers bare knots. Results are appended, so
 * callers clear their lists themselves if they want a fresh start.
 */
#include "level/shape_converter.h"

namespace {

// Leaves *out untouched when the value is no number, so callers must check the result.
bool NumberOf(const KeywordValue& v, float* out) {
    if (v.type == 3) {
        *out = v.realValue;
        return true;
    }
    if (v.type == 2) {
        *out = static_cast<float>(v.intValue);
        return true;
    }
    return false;
}

// The export's z points up and screen y down, hence the minus: x = -100, z = 50 lands at (300,
// 250).
Vec2 ToScreen(const ShapeVertex& v) {
    return Vec2{v.x + 400.0f, 300.0f - v.z};
}

/// The nested records of a brace block, in order (other values skipped).
template <class Fn>
void ForEachEntry(const KeywordNode& node, Fn fn) {
    for (const KeywordValue& v : node.values)
        if (v.type == 0 && !v.child.empty()) fn(v.child.front());
}

// Works as a running state: work.P0 holds the latest knot and pending the interpolated points
// waiting for the knot that closes the segment.
std::vector<PathSegment> ConvertLine(const KeywordNode& line) {
    std::vector<PathSegment> out;
    std::vector<Vec2> pending;
    PathSegment work;
    bool seenKnot = false;
    ForEachEntry(line, [&](const KeywordNode& entry) {
        if (entry.name == "SHAPE_VERTEX_KNOT") {
            const ShapeVertex v = ReadShapeVertex(entry);
            const Vec2 k = ToScreen(v);
            if (seenKnot) {
                work.P3 = k;
                const size_t n = pending.size();
                if (n == 0) {
                    // Inner control points lying on the end points make the cubic a straight line.
                    work.P1 = work.P0;
                    work.P2 = work.P3;
                    out.push_back(work);
                } else if (n == 1) {
                    // One interpolated point: the curve through it at t = 1/2 with both inner
                    // control points together.
                    const Vec2 q = pending[0];
                    // At t = 1/2 the cubic is (P0 + 6c + P3) / 8, solved here for c. With P0.x =
                    // 0, P3.x = 60 and q.x = 45, c.x = (360 - 60) / 6 = 50.
                    const Vec2 c{(8.0f * q.x - work.P0.x - work.P3.x) / 6.0f,
                                 (8.0f * q.y - work.P0.y - work.P3.y) / 6.0f};
                    work.P1 = c;
                    work.P2 = c;
                    out.push_back(work);
                } else {
                    // Three points give t = 0.25 and 0.5. Points after the second count only
                    // through n.
                    const float t1 = 1.0f / static_cast<float>(n + 1);
                    const float t2 = 2.0f / static_cast<float>(n + 1);
                    work = MakePathSegment(t1, t2, work, pending[0], pending[1]);
                    out.push_back(work);
                }
                pending.clear();
            }
            seenKnot = true;
            // The closing knot starts the next segment. This comes after the push, so each segment
            // keeps the depth of its own start knot.
            work.P0 = k;
            work.value = -v.y;
        } else if (entry.name == "SHAPE_VERTEX_INTERP") {
            pending.push_back(ToScreen(ReadShapeVertex(entry)));
        }
    });
    return out;
}

}  // namespace

ShapeVertex ReadShapeVertex(const KeywordNode& record) {
    float nums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int found = 0;
    for (const KeywordValue& v : record.values) {
        if (found == 4) break;
        float f;
        if (NumberOf(v, &f)) nums[found++] = f;
    }
    // nums[0] is the record's index and is dropped: 3, 10.5, 0, -20 reads as x = 10.5, y = 0, z =
    // -20.
    return ShapeVertex{nums[1], nums[2], nums[3]};
}

void ConvertShapeObject(const KeywordNode& shape, std::vector<std::vector<PathSegment>>* lines) {
    ForEachEntry(shape, [&](const KeywordNode& entry) {
        if (entry.name == "SHAPE_LINE") lines->push_back(ConvertLine(entry));
    });
}

void ConvertShapeText(CKeywordReader& reader, std::vector<std::vector<PathSegment>>* lines) {
    for (;;) {
        KeywordNode node = reader.ReadNode();
        if (node.endOfFile) break;
        if (node.name == "SHAPEOBJECT") ConvertShapeObject(node, lines);
    }
}

bool ReadShapeFile(const std::string& name, std::vector<std::vector<PathSegment>>* lines) {
    CKeywordReader reader(name);
    if (!reader.open) return false;
    ConvertShapeText(reader, lines);
    return true;
}

void CollectShapeKnots(CKeywordReader& reader, std::vector<Vec2>* knots) {
    for (;;) {
        KeywordNode node = reader.ReadNode();
        if (node.endOfFile) break;
        if (node.name != "SHAPEOBJECT") continue;
        ForEachEntry(node, [&](const KeywordNode& line) {
            if (line.name != "SHAPE_LINE") return;
            ForEachEntry(line, [&](const KeywordNode& entry) {
                if (entry.name != "SHAPE_VERTEX_KNOT") return;
                const ShapeVertex v = ReadShapeVertex(entry);
                // No screen offset here, unlike ToScreen: a knot at the export's origin stays at
                // (0, 0), so the points are relative to it.
                knots->push_back(Vec2{v.x, -v.z});
            });
        });
    }
}

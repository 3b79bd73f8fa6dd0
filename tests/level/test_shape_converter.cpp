// Shape conversion: ".ase" shape records to segment lists.
#include <gtest/gtest.h>

#include <string>

#include "engine/keyword_reader.h"
#include "level/shape_converter.h"

namespace {

using Lines = std::vector<std::vector<PathSegment>>;

/// A shape file text with one shape block whose lines are given as record bodies.
std::string Shape(const std::vector<std::string>& lines) {
    // Each body has to end with a newline, because the line's closing brace is appended straight
    // after it. An empty list gives a block with a line count of 0.
    std::string t = "*3DSMAX_ASCIIEXPORT 200\n*SHAPEOBJECT {\n\t*NODE_NAME \"Line01\"\n";
    t += "\t*SHAPE_LINECOUNT " + std::to_string(lines.size()) + "\n";
    for (size_t i = 0; i < lines.size(); ++i)
        t += "\t*SHAPE_LINE " + std::to_string(i) + " {\n" + lines[i] + "\t}\n";
    t += "}\n";
    return t;
}

// std::to_string writes floats with six decimals, so -400 becomes "-400.000000". Whole numbers
// without a decimal point are covered by a test that writes its records by hand.
std::string Knot(int i, float x, float y, float z) {
    return "\t\t*SHAPE_VERTEX_KNOT " + std::to_string(i) + "\t" + std::to_string(x) + "\t" +
           std::to_string(y) + "\t" + std::to_string(z) + "\n";
}
// Same layout as Knot under another keyword. These points bend the segment between two knots and
// do not end it.
std::string Interp(int i, float x, float y, float z) {
    return "\t\t*SHAPE_VERTEX_INTERP " + std::to_string(i) + "\t" + std::to_string(x) + "\t" +
           std::to_string(y) + "\t" + std::to_string(z) + "\n";
}

Lines Convert(const std::string& text) {
    CKeywordReader reader(KeywordSource::Text, text);
    Lines lines;
    ConvertShapeText(reader, &lines);
    return lines;
}

// Point of a cubic Bezier curve at t, from the four Bernstein weights, which add up to 1. At t = 0
// it is P0 and at t = 1 it is P3, so tests can check points on the curve without fixing where P1
// and P2 lie.
Vec2 Eval(const PathSegment& s, float t) {
    const float u = 1 - t;
    const float b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    return Vec2{b0 * s.P0.x + b1 * s.P1.x + b2 * s.P2.x + b3 * s.P3.x,
                b0 * s.P0.y + b1 * s.P1.y + b2 * s.P2.y + b3 * s.P3.y};
}

}  // namespace

// Export coordinates become screen ones as x + 400 and 300 - z: (-400, 300) turns into (0, 0) and
// (400, -300) into (800, 600). With no interpolated points between the knots, P1 falls on P0 and
// P2 on P3.
TEST(ShapeConverter, TwoKnotsGiveOneStraightSegment) {
    const Lines lines = Convert(Shape({Knot(0, -400, 0, 300) + Knot(1, 400, 0, -300)}));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 1u);
    const PathSegment& s = lines[0][0];
    EXPECT_FLOAT_EQ(s.P0.x, 0);
    EXPECT_FLOAT_EQ(s.P0.y, 0);
    EXPECT_FLOAT_EQ(s.P1.x, 0);
    EXPECT_FLOAT_EQ(s.P1.y, 0);
    EXPECT_FLOAT_EQ(s.P2.x, 800);
    EXPECT_FLOAT_EQ(s.P2.y, 600);
    EXPECT_FLOAT_EQ(s.P3.x, 800);
    EXPECT_FLOAT_EQ(s.P3.y, 600);
    EXPECT_EQ(s.value, 0.0f);
}

// The depth is the export's y, which takes no part in the screen position. The last knot's 3
// appears nowhere, since no segment starts there.
TEST(ShapeConverter, SegmentValueIsTheNegatedDepthOfItsStartKnot) {
    const Lines lines =
        Convert(Shape({Knot(0, 0, 25, 0) + Knot(1, 100, -7, 0) + Knot(2, 200, 3, 0)}));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_FLOAT_EQ(lines[0][0].value, -25.0f);
    EXPECT_FLOAT_EQ(lines[0][1].value, 7.0f);
    // The second segment starts exactly where the first ends.
    EXPECT_EQ(lines[0][1].P0.x, lines[0][0].P3.x);
    EXPECT_EQ(lines[0][1].P0.y, lines[0][0].P3.y);
}

TEST(ShapeConverter, InterpolatedPointsShapeTheCurve) {
    // The curve is made through the first two of n points at 1/(n + 1) and 2/(n + 1).
    struct Case {
        int n;
        float t1, t2;
    };
    // With two points the curve passes them at 1/3 and 2/3; with six, at 1/7 and 2/7, although
    // only the first two count.
    for (const Case& c : {Case{2, 1.0f / 3, 2.0f / 3}, Case{6, 1.0f / 7, 2.0f / 7}}) {
        std::string body = Knot(0, -300, 0, 0);
        body += Interp(1, -250, 0, 100);
        body += Interp(2, -150, 0, 120);
        // The extra points lie far away at (900, 900), so a converter that used them would bend
        // the curve well outside the tolerance.
        for (int i = 2; i < c.n; ++i) body += Interp(1 + i, 900, 0, 900);  // ignored
        body += Knot(c.n + 1, 300, 0, 0);
        const Lines lines = Convert(Shape({body}));
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].size(), 1u);
        const PathSegment& s = lines[0][0];
        // The expected positions are the two points in screen units: (-250, 100) becomes (150,
        // 200) and (-150, 120) becomes (250, 180).
        const Vec2 q1 = Eval(s, c.t1), q2 = Eval(s, c.t2);
        EXPECT_NEAR(q1.x, 150, 0.01f) << c.n;
        EXPECT_NEAR(q1.y, 200, 0.01f) << c.n;
        EXPECT_NEAR(q2.x, 250, 0.01f) << c.n;
        EXPECT_NEAR(q2.y, 180, 0.01f) << c.n;
    }
}

// One point is met at t = 1/2, and (0, 90) in the export is (400, 210) on the screen.
TEST(ShapeConverter, OneInterpolatedPointGivesACurveThroughItHalfWay) {
    const Lines lines =
        Convert(Shape({Knot(0, -100, 0, 0) + Interp(1, 0, 0, 90) + Knot(2, 100, 0, 0)}));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 1u);
    const Vec2 mid = Eval(lines[0][0], 0.5f);
    EXPECT_NEAR(mid.x, 400.0f, 0.01f);
    EXPECT_NEAR(mid.y, 210.0f, 0.01f);
}

TEST(ShapeConverter, LinesKnotsAndClosedFlag) {
    const std::string four =
        Knot(0, 0, 0, 0) + Knot(1, 10, 0, 0) + Knot(2, 10, 0, 10) + Knot(3, 0, 0, 10);
    struct Case {
        const char* what;
        std::string text;
        std::vector<size_t> segments;  // per line, in file order
    };
    // A line of k knots gives k - 1 segments, and the closed flag adds none: four knots give 3,
    // not 4. A line with one knot or none still takes its place in the result as an empty list, so
    // indices keep matching the file. Lines inside a record other than a shape object are not
    // read.
    const Case cases[] = {
        {"closed line of four knots",
         Shape({"\t\t*SHAPE_CLOSED\n\t\t*SHAPE_VERTEXCOUNT 4\n" + four}),
         {3}},
        {"two lines in file order", Shape({Knot(0, 0, 0, 0) + Knot(1, 5, 0, 5), four}), {1, 3}},
        {"one knot gives an empty list", Shape({Knot(0, 1, 2, 3)}), {0}},
        {"no knot at all", Shape({"\t\t*SHAPE_VERTEXCOUNT 0\n"}), {0}},
        {"interpolated points after the last knot are dropped",
         Shape({four + Interp(4, 50, 0, 50)}),
         {3}},
        {"shape without lines", "*SHAPEOBJECT {\n\t*NODE_NAME \"x\"\n}\n", {}},
        {"other top-level records", "*GEOMOBJECT {\n\t*SHAPE_LINE 0 {\n" + four + "\t}\n}\n", {}},
        {"two shape blocks", Shape({four}) + Shape({four}), {3, 3}},
    };
    for (const Case& c : cases) {
        const Lines lines = Convert(c.text);
        // This one must stop the test, because the loop below indexes both lists by the same i.
        ASSERT_EQ(lines.size(), c.segments.size()) << c.what;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), c.segments[i]) << c.what;
    }
}

// The second knot has its number but no coordinates. They count as 0, and the origin lies at (400,
// 300) on the screen.
TEST(ShapeConverter, IntegerCoordinatesAndMissingNumbers) {
    const Lines lines =
        Convert(Shape({"\t\t*SHAPE_VERTEX_KNOT 0 -400 0 300\n\t\t*SHAPE_VERTEX_KNOT 1 0\n"}));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 1u);
    EXPECT_FLOAT_EQ(lines[0][0].P0.x, 0.0f);
    EXPECT_FLOAT_EQ(lines[0][0].P0.y, 0.0f);
    // A knot without coordinates sits at the export's origin.
    EXPECT_FLOAT_EQ(lines[0][0].P3.x, 400.0f);
    EXPECT_FLOAT_EQ(lines[0][0].P3.y, 300.0f);
}

// Emitter knots keep the export's origin: only z is negated, without the 400 and 300 shifts, so
// (1, 2) becomes (1, -2). Knots of all shapes go into one flat list, three from each of the two
// shapes here. Finding (5, -6) at index 2 shows that the interpolated point was passed over.
TEST(ShapeConverter, KnotsForEmitters) {
    const std::string three =
        Knot(0, 1, 0, 2) + Interp(1, 99, 0, 99) + Knot(2, 3, 0, 4) + Knot(3, 5, 0, 6);
    CKeywordReader reader(KeywordSource::Text, Shape({three}) + Shape({three}));
    std::vector<Vec2> knots;
    CollectShapeKnots(reader, &knots);
    ASSERT_EQ(knots.size(), 6u);
    EXPECT_FLOAT_EQ(knots[0].x, 1);
    EXPECT_FLOAT_EQ(knots[0].y, -2);
    EXPECT_FLOAT_EQ(knots[2].x, 5);
    EXPECT_FLOAT_EQ(knots[2].y, -6);
}

TEST(ShapeConverter, DemoLevelShapesFromTheArchive) {
    Lines lines;
    ASSERT_TRUE(ReadShapeFile("Levels\\Fon_01.ase", &lines));
    ASSERT_FALSE(lines.empty());
    EXPECT_FALSE(lines[0].empty());
    CBezierPath path;
    // The converted segments go straight into a path, which checks that real level data is usable
    // and not merely parsed.
    path.Build(lines[0]);
    EXPECT_GT(path.TotalLength(), 100.0f);
    Lines none;
    // A file that cannot be found is reported by the result and leaves the list empty.
    EXPECT_FALSE(ReadShapeFile("Levels\\no_such_shape.ase", &none));
    EXPECT_TRUE(none.empty());
}

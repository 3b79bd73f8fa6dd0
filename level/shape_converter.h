// Shape conversion: the spline shapes of the ".ase" shape files (the shape records of a 3ds Max
// ASCII export, read with the star-keyword reader) turned into segment lists for CBezierPath.
//
// Export space to screen: x + 400, 300 - z; the export's y is depth, and each segment's value
// is the negated depth of its start knot.
#pragma once

#include <string>
#include <vector>

#include "engine/keyword_reader.h"
#include "engine/vec2.h"
#include "level/bezier_path.h"

/// One SHAPE_VERTEX_KNOT or SHAPE_VERTEX_INTERP record's coordinates: the numbers after its
/// index (integers and reals alike). Missing numbers read as 0.
struct ShapeVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
ShapeVertex ReadShapeVertex(const KeywordNode& record);

/// Appends one segment list per SHAPE_LINE entry of a SHAPEOBJECT record, in file order (a line
/// with fewer than two knots appends an empty list). Between two knots: no interpolated point
/// gives a straight segment; two or more give the cubic through the first two at 1/(n + 1)
/// and 2/(n + 1); a single one gives the curve through it at t = 1/2. A closed line gets no
/// segment back to its first knot.
void ConvertShapeObject(const KeywordNode& shape, std::vector<std::vector<PathSegment>>* lines);

/// Reads every top-level SHAPEOBJECT record of a star-keyword text through ConvertShapeObject.
void ConvertShapeText(CKeywordReader& reader, std::vector<std::vector<PathSegment>>* lines);

/// The same for the archive file `name`; false when it cannot be opened (nothing appended).
bool ReadShapeFile(const std::string& name, std::vector<std::vector<PathSegment>>* lines);

/// The knots of every SHAPE_LINE of every top-level SHAPEOBJECT, as (x, -z) in file order
/// (interpolated points ignored). The point lists of line-shaped particle emitters.
void CollectShapeKnots(CKeywordReader& reader, std::vector<Vec2>* knots);

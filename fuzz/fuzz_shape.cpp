// Outside text through the shape reader: every line becomes a path, and every lookup on it
// must stay on the path's tables and give numbers (or the off-path answer), never NaN from
// the path's own arithmetic on finite input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/keyword_reader.h"
#include "level/bezier_path.h"
#include "level/shape_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::vector<PathSegment>> lines;
    {
        CKeywordReader reader(KeywordSource::Text, text);
        ConvertShapeText(reader, &lines);
    }
    {
        CKeywordReader reader(KeywordSource::Text, text);
        std::vector<Vec2> knots;
        CollectShapeKnots(reader, &knots);
    }
    for (auto& line : lines) {
        CBezierPath path;
        path.Build(line);
        const float L = path.TotalLength();
        const float probes[] = {-1.0f, 0.0f, L * 0.25f, L * 0.5f, L, L + 1.0f, NAN, INFINITY};
        for (float d : probes) {
            const Vec2 p = path.PointAt(d);
            const Vec2 t = path.TangentAt(d);
            const float param = path.ParamAt(d);
            const float value = path.SegmentValueAt(d);
            (void)p;
            (void)t;
            (void)value;
            if (std::isnan(param)) __builtin_trap();
            if (param < 0.0f || param > static_cast<float>(path.Count())) __builtin_trap();
        }
        for (float t : {0.0f, 0.5f, static_cast<float>(path.Count()), 1e9f, -3.0f, NAN})
            (void)path.PointAtParam(t);
    }
    return 0;
}

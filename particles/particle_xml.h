// The colour elements of the particle files, read over the shared XML readers
// (engine/xml_reader.h).
#pragma once

#include "engine/xml_reader.h"
#include "particles/particle.h"

/// `r`, `g`, `b`, `a` of the current element, each clamped to [0, 1].
inline ColorRGBA ReadXmlColor(XmlReader* reader) {
    return ColorRGBA(XmlFloat(reader, "r"), XmlFloat(reader, "g"), XmlFloat(reader, "b"),
                     XmlFloat(reader, "a"));
}
/// The `min` and `max` children of a colour element, up to its end tag; a missing one is 0.
inline ColorRange ReadXmlColorRange(XmlReader* reader) {
    ColorRange range;
    ReadXmlChildren(reader, [&] {
        if (XmlNameIs(reader, "min"))
            range.first = ReadXmlColor(reader);
        else if (XmlNameIs(reader, "max"))
            range.second = ReadXmlColor(reader);
    });
    return range;
}

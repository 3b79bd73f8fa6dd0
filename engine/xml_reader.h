// Reading the game's XML files (the particle files and the level-element files): the reader made
// over an archive stream, and small readers over its nodes. Both formats are read as a stream of
// nodes in which each reading step ends at the first end tag it meets: elements that carry only
// attributes are written as empty elements, elements with children always have an end tag.
#pragma once

#include <memory>
#include <string>

#include "engine/random.h"
#include "engine/streams.h"
#include "engine/streams_xml.h"
#include "engine/vec2.h"

using XmlReader = irr::io::IrrXMLReader;

/// An 8-bit reader over the whole of an open stream (irrXML reads it all at creation, so the
/// stream is no longer needed afterwards). Null when the stream is closed, the file is larger
/// than kMaxTextFileBytes, or the reader cannot be made.
[[nodiscard]] std::unique_ptr<XmlReader> CreateXmlReader(CStorageStream& stream);

/// Calls fn() for every element node up to the first end tag (the current element's own end,
/// by the files' nesting rule) or the end of the document. When the reader stands on an empty
/// element there are no children and fn is never called, so an empty element can never take
/// its parent's end tag as its own.
template <class Fn>
void ReadXmlChildren(XmlReader* reader, Fn fn) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END) return;
        if (type == irr::io::EXN_ELEMENT) fn();
    }
}

/// True when the current node's name is `name` (exact, case included).
inline bool XmlNameIs(XmlReader* reader, const char* name) {
    const char* n = reader->getNodeName();
    return n && std::string(n) == name;
}

/// The attribute's text; "" when it is absent.
inline std::string XmlText(XmlReader* reader, const char* name) {
    const char* v = reader->getAttributeValueSafe(name);
    return v ? std::string(v) : std::string();
}

/// Numeric attributes; an absent one reads as 0.
inline float XmlFloat(XmlReader* reader, const char* name) {
    return reader->getAttributeValueAsFloat(name);
}
inline int XmlInt(XmlReader* reader, const char* name) {
    return reader->getAttributeValueAsInt(name);
}

/// `x`, `y` of the current element.
inline Vec2 ReadXmlPoint(XmlReader* reader) {
    return Vec2{XmlFloat(reader, "x"), XmlFloat(reader, "y")};
}
/// `min`, `max` of the current element.
inline FloatRange ReadXmlRange(XmlReader* reader) {
    FloatRange r;
    r.min = XmlFloat(reader, "min");
    r.max = XmlFloat(reader, "max");
    return r;
}

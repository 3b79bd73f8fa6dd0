#include "engine/xml_reader.h"

#include <cstdint>

std::unique_ptr<XmlReader> CreateXmlReader(CStorageStream& stream) {
    if (!stream.IsOpen()) return nullptr;
    // irrXML's reading pads the text per tag: a file past the text limit reads as missing.
    if (static_cast<std::uint64_t>(stream.FileSize()) > kMaxTextFileBytes) return nullptr;
    return std::unique_ptr<XmlReader>(irr::io::createIrrXMLReader(&stream));
}

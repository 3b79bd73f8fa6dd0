#include "engine/xml_reader.h"

std::unique_ptr<XmlReader> CreateXmlReader(CStorageStream& stream) {
    if (!stream.IsOpen()) return nullptr;
    return std::unique_ptr<XmlReader>(irr::io::createIrrXMLReader(&stream));
}

// The part of irrXML (the XML pull reader shipped with libirrlicht-dev) that the game uses:
// the read-callback interface, the 8-bit reader and its creation from a callback.
//
// Include this header, not <irrXML.h>: the library's header declares constructors in the form
// "xmlChar<T>()", which C++20 refuses and GCC therefore rejects. The declarations below are
// the library's own, in the same order (so the virtual tables match libIrrlicht), and they set
// the library header's include guard, so a later #include <irrXML.h> adds nothing. When the
// library header came first (compilers that accept it), this header adds nothing.
//
// Make readers with CreateXmlReader (engine/xml_reader.h), which owns the reader and reads only a
// CStorageStream (engine/streams.h): irrXML reads past its buffer when a text ends inside a tag,
// and CStorageStream pads the text so that it cannot.
#pragma once

#ifndef __IRR_XML_H_INCLUDED__
#define __IRR_XML_H_INCLUDED__

#include <cstdio>

namespace irr {
namespace io {

enum ETEXT_FORMAT { ETF_ASCII, ETF_UTF8, ETF_UTF16_BE, ETF_UTF16_LE, ETF_UTF32_BE, ETF_UTF32_LE };

enum EXML_NODE {
    EXN_NONE,
    EXN_ELEMENT,
    EXN_ELEMENT_END,
    EXN_TEXT,
    EXN_COMMENT,
    EXN_CDATA,
    EXN_UNKNOWN
};

/// Where the reader takes its bytes from.
class IFileReadCallBack {
public:
    virtual ~IFileReadCallBack() {}
    /// Reads up to sizeToRead bytes; returns how many were read.
    virtual int read(void* buffer, int sizeToRead) = 0;
    /// Size of the file in bytes.
    virtual long getSize() const = 0;
};

class IXMLBase {};

template <class char_type, class super_class>
class IIrrXMLReader : public super_class {
public:
    virtual ~IIrrXMLReader() {}
    virtual bool read() = 0;
    virtual EXML_NODE getNodeType() const = 0;
    virtual unsigned int getAttributeCount() const = 0;
    virtual const char_type* getAttributeName(int idx) const = 0;
    virtual const char_type* getAttributeValue(int idx) const = 0;
    virtual const char_type* getAttributeValue(const char_type* name) const = 0;
    /// Like getAttributeValue, but "" for an absent attribute.
    virtual const char_type* getAttributeValueSafe(const char_type* name) const = 0;
    /// 0 for an absent attribute.
    virtual int getAttributeValueAsInt(const char_type* name) const = 0;
    virtual int getAttributeValueAsInt(int idx) const = 0;
    /// 0 for an absent attribute.
    virtual float getAttributeValueAsFloat(const char_type* name) const = 0;
    virtual float getAttributeValueAsFloat(int idx) const = 0;
    virtual const char_type* getNodeName() const = 0;
    virtual const char_type* getNodeData() const = 0;
    virtual bool isEmptyElement() const = 0;
    virtual ETEXT_FORMAT getSourceFormat() const = 0;
    virtual ETEXT_FORMAT getParserFormat() const = 0;
};

typedef IIrrXMLReader<char, IXMLBase> IrrXMLReader;

/// An 8-bit reader over everything `callback` delivers (read whole at creation). The result
/// is deleted with delete; null on failure. With deleteCallback the reader deletes the
/// callback after reading it.
__attribute__((visibility("default"))) IrrXMLReader* createIrrXMLReader(
    IFileReadCallBack* callback, bool deleteCallback = false);

}  // namespace io
}  // namespace irr

#endif

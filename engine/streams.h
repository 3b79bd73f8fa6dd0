// Streams over the data archive's files.
//  - CStorageStream: bytes of an archive file, or of a loose file on the disk when the name
//    contains "NativeFileSystem"; also the XML reader's read callback.
//  - CStrStream: a whole archive file as 8-bit text (code page 1252).
//  - CWStrStream: a whole archive file as UTF-16 text, one unit to one wchar_t.
#pragma once

#include "engine/streams_xml.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/compound_file.h"

/// Base of the byte streams: the XML reader's read callback plus seeking.
class CBaseStream : public irr::io::IFileReadCallBack {
public:
    ~CBaseStream() override = default;
    /// Reads up to `size` bytes from the current position; returns the count (0 when closed).
    int read(void* buffer, int sizeToRead) override = 0;
    /// Size in bytes taken at Open.
    long getSize() const override = 0;
    virtual void Open(const char* name) = 0;
    virtual int Tell() = 0;
    virtual void Seek(int offset, int origin) = 0;
    virtual int IsEof() = 0;
    virtual void Close() = 0;
};

/// Bytes of one archive file or loose file.
///
/// Names: every "//" reads as one backslash and any other '/' is dropped. A name containing
/// "NativeFileSystem" is a loose file: the name without its first 17 characters (the length of
/// "NativeFileSystem" and one separator), relative to the current directory, backslashes read
/// as folder separators. A name of 17 characters or fewer has no file part and stays closed.
///
/// XML safety: the XML reader reads the whole file through read(getSize()) and then scans it
/// with loops that stop only at '>' or white space, so a text that ends inside a tag or a
/// comment would make it read past its buffer. getSize() therefore reports the file's size
/// plus a padding, and a read of exactly getSize() bytes from the start (the reader's one
/// read) delivers the padding after the file's own bytes: zero bytes, then runs of blanks and
/// '>' long enough to end every such loop in any of the text formats the reader accepts. Any
/// other read stops at the file's end. Byte consumers use FileSize() (the `size` field) or
/// ReadAll(); Tell(), Seek() and IsEof() work on the file's own size.
class CStorageStream : public CBaseStream {
public:
    CStorageStream();
    explicit CStorageStream(const char* name);
    ~CStorageStream() override;
    CStorageStream(const CStorageStream&) = delete;
    CStorageStream& operator=(const CStorageStream&) = delete;

    int read(void* buffer, int sizeToRead) override;
    /// The file's size plus the XML padding (see above); 0 when closed.
    long getSize() const override;
    /// Opens `name` (see the class comment); callers test IsOpen() to know whether it was found.
    void Open(const char* name) override;
    int Tell() override;
    /// origin 0 from the start, 1 from the current position, 2 from the end; the position is
    /// kept within 0 .. size. Nothing when closed.
    void Seek(int offset, int origin) override;
    /// 1 when the position is at (or past) the end, and when closed.
    int IsEof() override;
    void Close() override;

    bool IsOpen() const { return open != 0; }
    /// The file's own size in bytes (without the padding); 0 when closed.
    int FileSize() const { return size; }
    /// The whole file (exactly its bytes, no padding) from the start; empty when closed. The
    /// position is left at the end.
    std::vector<unsigned char> ReadAll();

    int open = 0;
    CCompoundStream stream;
    int size = 0;

private:
    int position_ = 0;           // 0 .. size
    mutable long padding_ = -1;  // bytes of padding, worked out on the first getSize()
};

/// Largest text file read from the archive (8-bit or UTF-16 text, and XML): no real file comes
/// near it, and a larger one reads as missing rather than taking hundreds of megabytes.
inline constexpr std::uint64_t kMaxTextFileBytes = 4u << 20;

/// A whole archive file as 8-bit text; read with the standard stream operations.
class CStrStream : public std::istringstream {
public:
    CStrStream();
    explicit CStrStream(const char* name);
    /// Reads the archive file `name` (archive only, no name normalisation); the text ends at the
    /// first zero byte. False when the archive has no such file or it is larger than
    /// kMaxTextFileBytes; the stream then stays not open and empty.
    bool Open(const char* name);
    int IsOpen() const { return opened; }
    void Close() { opened = 0; }

    int opened = 0;
};

/// A whole archive file as UTF-16LE text, one unit to one wchar_t: a trailing odd byte is
/// dropped, the text ends at the first zero unit, a byte-order mark stays as U+FEFF.
class CWStrStream : public std::wistringstream {
public:
    CWStrStream();
    explicit CWStrStream(const char* name);
    /// As CStrStream::Open.
    bool Open(const char* name);
    int IsOpen() const { return opened; }
    void Close() { opened = 0; }

    int opened = 0;
};

/// Reads a whole archive file into `bytes` (through OpenArchiveStream, no name normalisation).
/// False when the archive has no such file; `bytes` is then empty.
[[nodiscard]] bool ReadArchiveFile(const char* name, std::vector<unsigned char>& bytes);

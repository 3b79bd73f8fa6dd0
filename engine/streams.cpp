#include "engine/streams.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/archive.h"
#include "platform/system.h"
#include "platform/text_codec.h"

namespace {

constexpr const char* kNativeFileSystem = "NativeFileSystem";
// "NativeFileSystem" and one separator.
constexpr std::size_t kNativePrefixLength = 17;

// "//" reads as one backslash; any other '/' is dropped.
std::string NormaliseName(const char* name) {
    std::string out;
    for (std::size_t i = 0; name[i] != '\0'; ++i) {
        if (name[i] == '/') {
            if (name[i + 1] == '/') {
                out.push_back('\\');
                ++i;
            }
            continue;
        }
        out.push_back(name[i]);
    }
    return out;
}

// The loose file's path below the current directory, or "" when it would leave it (an
// absolute path or a ".." part): data files only name files of the game's own folder.
std::string LooseFilePath(const std::string& name) {
    if (name.size() <= kNativePrefixLength) return std::string();
    std::string path = name.substr(kNativePrefixLength);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] == '/') return std::string();
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return std::string();
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return path;
}

bool ReadLooseFile(const std::string& path, std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size <= INT_MAX;
    if (ok) {
        try {
            bytes.resize(static_cast<std::size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The file shrank while we read it: keep what was there.
            bytes.resize(done);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

// The width of the text's code units as irrXML sees them: its byte-order marks choose UTF-16
// or UTF-32 in either order; anything else is 8-bit.
struct TextUnits {
    int width = 1;
    bool bigEndian = false;
    long start = 0;  // first unit after the mark
};

TextUnits DetectUnits(const unsigned char* t, long n) {
    if (n >= 4 && t[0] == 0xFF && t[1] == 0xFE && t[2] == 0 && t[3] == 0) return {4, false, 4};
    if (n >= 4 && t[0] == 0 && t[1] == 0 && t[2] == 0xFE && t[3] == 0xFF) return {4, true, 4};
    if (n >= 2 && t[0] == 0xFF && t[1] == 0xFE) return {2, false, 2};
    if (n >= 2 && t[0] == 0xFE && t[1] == 0xFF) return {2, true, 2};
    return {};
}

unsigned long UnitAt(const unsigned char* t, const TextUnits& u, long i) {
    const unsigned char* p = t + u.start + i * u.width;
    unsigned long v = 0;
    for (int b = 0; b < u.width; ++b)
        v |= static_cast<unsigned long>(u.bigEndian ? p[u.width - 1 - b] : p[b]) << (8 * b);
    return v;
}

// irrXML measures a comment ("<!" not followed by '[') by walking to its matching '>' and then
// taking the text between the fourth character and three before the end; anything shorter than
// "<!---->" gives it a negative length, which it turns into a huge copy and crashes. The text
// is therefore ended (filled with zero units, where irrXML stops) at the first such comment,
// as if the file had been cut there. Every "<!" is checked, also those irrXML would not reach
// as a tag, which can only end a text early, never let a crash through.
void EndTextBeforeShortComments(unsigned char* text, long size) {
    const TextUnits u = DetectUnits(text, size);
    const long units = (size - u.start) / u.width;
    for (long i = 0; i + 1 < units; ++i) {
        if (UnitAt(text, u, i) != '<' || UnitAt(text, u, i + 1) != '!') continue;
        if (i + 2 < units && UnitAt(text, u, i + 2) == '[')
            continue;  // read as CDATA, which stops at the end of the text
        long j = i + 2;
        int depth = 1;
        while (depth > 0 && j < units) {
            const unsigned long c = UnitAt(text, u, j);
            if (c == '>')
                --depth;
            else if (c == '<')
                ++depth;
            ++j;
        }
        // An unclosed comment runs into the padding, whose '>' groups close it long enough.
        if (depth == 0 && j - i < 7) {
            std::fill(text + u.start + i * u.width, text + size, static_cast<unsigned char>(0));
            return;
        }
    }
}

}  // namespace

// ---- CStorageStream -----------------------------------------------------------------------

CStorageStream::CStorageStream() = default;

CStorageStream::CStorageStream(const char* name) {
    Open(name);
}

CStorageStream::~CStorageStream() {
    Close();
}

void CStorageStream::Open(const char* name) {
    Close();
    if (!name) return;
    // Most names have no '/' and are used as they are.
    const bool plain = std::strchr(name, '/') == nullptr;
    const std::string normalised = plain ? std::string() : NormaliseName(name);
    const char* lookup = plain ? name : normalised.c_str();
    if (std::strstr(lookup, kNativeFileSystem) == nullptr) {
        if (!OpenArchiveStream(lookup, &stream, &GetArchiveRoot(), 1)) return;
        if (stream.Size() > static_cast<std::uint64_t>(INT_MAX)) {
            stream.Release();
            return;
        }
    } else {
        // The data was made where names are found in any case: so are they here.
        const std::string path = FindPathIgnoringCase(LooseFilePath(lookup));
        std::vector<unsigned char> bytes;
        if (path.empty() || !ReadLooseFile(path, bytes)) return;
        stream = CCompoundStream::FromBytes(std::move(bytes));
    }
    size = static_cast<int>(stream.Size());
    position_ = 0;
    padding_ = -1;
    open = 1;
}

long CStorageStream::getSize() const {
    if (!open) return 0;
    if (padding_ < 0) {
        // Every '<' may open one more level of irrXML's comment scan, each needing a '>' to
        // close; the blanks end its attribute-name scan. The groups of four equal bytes read
        // the same as 8-bit, UTF-16 (either order) and UTF-32 text, and start 4-aligned.
        long opens = 0;
        if (const auto* bytes = stream.Bytes())
            opens = static_cast<long>(std::count(bytes->begin(), bytes->end(), '<'));
        const long align = (4 - size % 4) % 4;
        padding_ = align + 4 + 8 * (opens + 2);
    }
    return static_cast<long>(size) + padding_;
}

int CStorageStream::read(void* buffer, int sizeToRead) {
    if (!open || !buffer || sizeToRead <= 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    // Only a read asking for more than the file can be the XML reader's whole read.
    const bool wholeRead = position_ == 0 && sizeToRead > size && sizeToRead == getSize();
    int done = 0;
    if (position_ < size) {
        stream.Seek(position_, CompoundSeek::Set);
        done = static_cast<int>(
            stream.Read(out, static_cast<std::size_t>(std::min(sizeToRead, size - position_))));
        position_ += done;
    }
    if (wholeRead && done == size) {
        EndTextBeforeShortComments(out, size);
        const long align = (4 - size % 4) % 4;
        for (long j = 0; done < sizeToRead; ++j) {
            unsigned char byte = 0;
            if (j >= align + 4) byte = ((j - align - 4) % 8) < 4 ? ' ' : '>';
            out[done++] = byte;
        }
    }
    return done;
}

int CStorageStream::Tell() {
    if (!open) return 0;
    return position_;
}

void CStorageStream::Seek(int offset, int origin) {
    if (!open) return;
    long long base = 0;
    switch (origin) {
        case 0:
            base = 0;
            break;
        case 1:
            base = Tell();
            break;
        case 2:
            base = size;
            break;
        default:
            return;
    }
    const long long target = base + offset;
    if (target < 0) return;  // as a failed IStream seek: the position stays
    // Past the end the position stops at the end, so IsEof() holds and reads give nothing.
    position_ = static_cast<int>(std::min<long long>(target, size));
}

int CStorageStream::IsEof() {
    if (!open) return 1;
    return position_ >= size ? 1 : 0;
}

void CStorageStream::Close() {
    if (open) stream.Release();
    open = 0;
    size = 0;
    position_ = 0;
    padding_ = -1;
}

std::vector<unsigned char> CStorageStream::ReadAll() {
    std::vector<unsigned char> bytes;
    if (!open) return bytes;
    if (const auto* data = stream.Bytes())
        bytes.assign(data->begin(), data->begin() + std::min<std::size_t>(data->size(), size));
    position_ = size;
    return bytes;
}

// ---- whole-file text streams --------------------------------------------------------------

bool ReadArchiveFile(const char* name, std::vector<unsigned char>& bytes) {
    bytes.clear();
    CCompoundStream stream;
    if (!OpenArchiveStream(name, &stream, &GetArchiveRoot(), 1)) return false;
    const auto* data = stream.Bytes();
    if (!data) return false;  // damaged: reads as missing
    bytes = *data;
    stream.Release();
    return true;
}

namespace {

// A text file of the archive; one larger than kMaxTextFileBytes reads as missing.
bool ReadArchiveText(const char* name, std::vector<unsigned char>& bytes) {
    bytes.clear();
    CCompoundStream stream;
    if (!OpenArchiveStream(name, &stream, &GetArchiveRoot(), 1)) return false;
    if (stream.Size() > kMaxTextFileBytes) return false;
    const auto* data = stream.Bytes();
    if (!data) return false;
    bytes = *data;
    return true;
}

}  // namespace

CStrStream::CStrStream() = default;

CStrStream::CStrStream(const char* name) {
    Open(name);
}

bool CStrStream::Open(const char* name) {
    std::vector<unsigned char> bytes;
    const bool found = ReadArchiveText(name, bytes);
    clear();
    if (!found) {
        opened = 0;
        str(std::string());
        return false;
    }
    opened = 1;
    const auto zero = std::find(bytes.begin(), bytes.end(), 0);
    str(std::string(bytes.begin(), zero));
    return true;
}

CWStrStream::CWStrStream() = default;

CWStrStream::CWStrStream(const char* name) {
    Open(name);
}

bool CWStrStream::Open(const char* name) {
    std::vector<unsigned char> bytes;
    const bool found = ReadArchiveText(name, bytes);
    clear();
    if (!found) {
        opened = 0;
        str(std::wstring());
        return false;
    }
    opened = 1;
    std::wstring text = Utf16LeBytesToWide(bytes.data(), bytes.size());
    const auto zero = text.find(L'\0');
    if (zero != std::wstring::npos) text.resize(zero);
    str(text);
    return true;
}

// Compound files (the structured-storage format of Windows: storages hold streams and further
// storages, like folders and files in one file).
//
// The whole element tree of a file is held in memory: opening reads the tree, reads and writes
// work on the tree, and a commit of a writable file writes a complete new file beside the old
// one, flushes it to the disk and renames it over the old one. A crash or a full disk at any
// point therefore leaves either the old or the new file, never a broken one.
//
// Names are UTF-16 units; they compare without regard to ASCII case, are at most 31 units long
// and may not contain '/', '\', ':', '!' or a zero unit (the format's rules). Streams are never
// shortened by a write: writing fewer bytes than a stream holds keeps the old tail (the game's
// stored files rely on it).
//
// Handles (CCompoundStorage, CCompoundStream) are cheap values sharing the file's tree; they
// stay usable after the CCompoundFile that gave them is closed. An element destroyed while a
// handle to it is held leaves that handle reading and writing a detached copy.
//
// Failures are HRESULT values as the game's callers expect them (S_OK on success).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
inline constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003u);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
inline constexpr HRESULT STG_E_INVALIDHANDLE = static_cast<HRESULT>(0x80030006u);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
inline constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);
inline constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102u);

/// True for success codes (S_OK, S_FALSE).
inline bool Succeeded(HRESULT hr) {
    return hr >= 0;
}

/// How a file, storage or stream is opened.
enum class CompoundMode {
    Read,       ///< reading only; writes fail with STG_E_ACCESSDENIED
    ReadWrite,  ///< reading and writing (only within a file opened ReadWrite or created)
};

/// Element types, with the values the format and the game use.
enum class CompoundElementType : int {
    Storage = 1,
    Stream = 2,
};

/// One element of a storage as enumeration delivers it.
struct CompoundElement {
    std::u16string name;
    CompoundElementType type = CompoundElementType::Stream;
    std::uint64_t size = 0;  ///< bytes of a stream; 0 for a storage
    /// Position of the element in its storage, for OpenStreamAt and OpenStorageAt (valid
    /// until the storage changes).
    std::size_t index = 0;
};

/// Longest element name, in UTF-16 units.
inline constexpr std::size_t kMaxCompoundNameUnits = 31;

/// True when `name` is a valid element name: 1 to 31 units of well-formed UTF-16 (no lone
/// surrogate), none of '/', '\', ':', '!' or 0.
bool IsValidCompoundName(const std::u16string& name);

/// True when the names are equal with ASCII letters compared without case.
bool CompoundNamesEqual(const std::u16string& a, const std::u16string& b);

namespace compound_detail {
struct Node;
struct FileState;
}  // namespace compound_detail

/// Seek origins of CCompoundStream::Seek.
enum class CompoundSeek : int {
    Set = 0,
    Current = 1,
    End = 2,
};

/// A stream of a compound file: bytes with a current position.
class CCompoundStream {
public:
    CCompoundStream();
    ~CCompoundStream();
    CCompoundStream(const CCompoundStream&);
    CCompoundStream& operator=(const CCompoundStream&);
    CCompoundStream(CCompoundStream&&) noexcept;
    CCompoundStream& operator=(CCompoundStream&&) noexcept;

    /// True while the handle refers to a stream.
    bool IsOpen() const;
    /// Length in bytes; 0 when closed.
    std::uint64_t Size() const;
    /// Current position; 0 when closed.
    std::uint64_t Tell() const;
    /// Moves the position; a position before the start fails (STG_E_INVALIDFUNCTION-like
    /// E_INVALIDARG) and leaves it unchanged. A position past the end is allowed: reads there
    /// give 0 bytes, a write there fills the gap with zero bytes.
    HRESULT Seek(std::int64_t offset, CompoundSeek origin, std::uint64_t* newPosition = nullptr);
    /// Reads up to `size` bytes from the current position into `buffer`; returns the count.
    std::size_t Read(void* buffer, std::size_t size);
    /// Writes `size` bytes at the current position, growing the stream when needed and never
    /// shortening it. Returns S_OK, STG_E_ACCESSDENIED (read-only) or STG_E_INVALIDHANDLE.
    HRESULT Write(const void* buffer, std::size_t size, std::size_t* written = nullptr);
    /// Lets the handle go (the destructor does the same).
    void Release();

    /// The stream's whole content in memory (null when closed or unreadable); read into
    /// memory on the first call for streams of read-only files. Valid until the next write
    /// through any handle of this stream.
    const std::vector<unsigned char>* Bytes() const;

    /// A writable stream on its own, over `bytes` in memory and belonging to no file (stands
    /// in for a stream on global memory).
    static CCompoundStream FromBytes(std::vector<unsigned char> bytes);

private:
    friend class CCompoundStorage;
    std::shared_ptr<compound_detail::Node> node_;
    std::shared_ptr<compound_detail::FileState> file_;
    // The content in memory; null for a stream of a read-only file that reads straight from
    // the file until Bytes() asks for it whole.
    mutable std::shared_ptr<std::vector<unsigned char>> data_;
    // One reference to a libgsf object (its own reference count, shared by copies).
    class CGsfRef {
    public:
        CGsfRef() = default;
        ~CGsfRef() { Reset(); }
        CGsfRef(const CGsfRef& other);
        CGsfRef& operator=(const CGsfRef& other);
        CGsfRef(CGsfRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
        CGsfRef& operator=(CGsfRef&& other) noexcept;
        /// Takes over a reference the caller holds.
        void Adopt(void* object);
        void Reset();
        void* Get() const { return object_; }
        explicit operator bool() const { return object_ != nullptr; }

    private:
        void* object_ = nullptr;
    };
    // A stream of a read-only file: the libgsf object it reads from, owned by the handles
    // (so it goes with the last one).
    CGsfRef ownSource_;
    // Where the whole content lies when libgsf hands it out in place (a file mapped or held
    // in memory); valid while ownSource_ is held. Null otherwise.
    const unsigned char* inPlace_ = nullptr;
    std::uint64_t position_ = 0;
    bool writable_ = false;
};

/// A storage of a compound file (the root or a sub-storage).
class CCompoundStorage {
public:
    CCompoundStorage();
    ~CCompoundStorage();
    CCompoundStorage(const CCompoundStorage&);
    CCompoundStorage& operator=(const CCompoundStorage&);
    CCompoundStorage(CCompoundStorage&&) noexcept;
    CCompoundStorage& operator=(CCompoundStorage&&) noexcept;

    bool IsOpen() const;

    /// Up to `maxCount` elements, in the format's order (shorter names first, then by the
    /// upper-cased units), which is the order Windows enumerates them in. Elements of a file
    /// whose stored names break the name rules (written by another program) are not listed;
    /// they stay in the file and a commit writes them back byte for byte under their names.
    std::vector<CompoundElement> Enumerate(std::size_t maxCount = SIZE_MAX) const;
    /// How many elements the storage holds (listed or not); 0 when closed.
    std::size_t ElementCount() const;
    /// The elements Enumerate lists, in its order, without copying them: `fn` gets each one's
    /// name, type and CompoundElement::index.
    void ForEachElement(const std::function<void(std::u16string_view name, CompoundElementType type,
                                                 std::size_t index)>& fn) const;

    /// Opens the named stream. Fails with STG_E_INVALIDNAME for a refused name,
    /// STG_E_FILENOTFOUND when there is no stream of that name, STG_E_ACCESSDENIED for
    /// ReadWrite in a read-only storage.
    HRESULT OpenStream(const std::u16string& name, CompoundMode mode, CCompoundStream& out) const;
    /// Opens the stream at an element's CompoundElement::index, without a lookup by name.
    HRESULT OpenStreamAt(std::size_t index, CompoundMode mode, CCompoundStream& out) const;
    /// Opens the sub-storage at an element's CompoundElement::index.
    HRESULT OpenStorageAt(std::size_t index, CompoundMode mode, CCompoundStorage& out) const;
    /// Creates an empty stream opened ReadWrite. Fails with STG_E_FILEALREADYEXISTS when an
    /// element of that name exists (nothing changes then).
    HRESULT CreateStream(const std::u16string& name, CCompoundStream& out);
    /// Opens the named sub-storage (errors as OpenStream).
    HRESULT OpenStorage(const std::u16string& name, CompoundMode mode, CCompoundStorage& out) const;
    /// Creates an empty sub-storage (errors as CreateStream).
    HRESULT CreateStorage(const std::u16string& name, CCompoundStorage& out);
    /// Removes the named element (a storage with everything in it). STG_E_FILENOTFOUND when
    /// absent.
    HRESULT DestroyElement(const std::u16string& name);

    /// Writes the whole file when this storage belongs to a writable file (see
    /// CCompoundFile::Commit); S_OK with nothing to do for a read-only one.
    HRESULT Commit();
    /// Lets the handle go (the destructor does the same).
    void Release();

    /// OpenStream for a name kept as a wide string (one wchar_t per unit).
    HRESULT OpenStream(const std::wstring& name, CompoundMode mode, CCompoundStream& out) const;

private:
    friend class CCompoundFile;
    /// The checks and the new, empty child shared by CreateStream and CreateStorage.
    HRESULT AddChild(const std::u16string& name, CompoundElementType type,
                     std::shared_ptr<compound_detail::Node>* child);
    /// The checks and the lookup shared by OpenStream and OpenStorage.
    HRESULT FindForOpen(const std::u16string& name, CompoundMode mode, CompoundElementType type,
                        std::shared_ptr<compound_detail::Node>* child) const;
    /// Opens a found stream child.
    HRESULT OpenChildStream(const std::shared_ptr<compound_detail::Node>& child, CompoundMode mode,
                            CCompoundStream& out) const;

    std::shared_ptr<compound_detail::Node> node_;
    std::shared_ptr<compound_detail::FileState> file_;
    bool writable_ = false;
};

/// Steps of a commit, for tests that simulate a crash or a full disk.
enum class CompoundCommitStep {
    TempWritten,  ///< the new file is written and flushed beside the old one, not yet renamed
    Renamed,      ///< the new file has replaced the old one
};

/// A compound file on the disk (or, read-only, in memory).
class CCompoundFile {
public:
    CCompoundFile();
    ~CCompoundFile();  ///< commits a writable file with changes, then closes
    CCompoundFile(const CCompoundFile&) = delete;
    CCompoundFile& operator=(const CCompoundFile&) = delete;
    CCompoundFile(CCompoundFile&&) noexcept;
    CCompoundFile& operator=(CCompoundFile&&) noexcept;

    /// Opens an existing file. STG_E_FILENOTFOUND when absent, STG_E_INVALIDHEADER when it is
    /// no compound file or its directory is refused (too deep, too many elements, a loop: see
    /// compound_file_directory.h), STG_E_READFAULT when a file opened ReadWrite holds an
    /// element that cannot be read. Read mode shares the file with other readers, and an
    /// element that cannot be read there is missing when it is opened (the rest stays
    /// readable). A symbolic link is followed, and a commit replaces the file it leads to.
    /// Closes any file this object held before.
    HRESULT Open(const std::string& path, CompoundMode mode);
    /// Why the last Open or OpenMemory failed, in plain words ("" after a success).
    const std::string& OpenFailure() const { return failure_; }
    /// Opens a compound file held in memory, read-only (the bytes are copied).
    HRESULT OpenMemory(const void* data, std::size_t size);
    /// Creates a new, empty file at once (so it exists on the disk as a valid compound file)
    /// and opens it ReadWrite. Fails with STG_E_FILEALREADYEXISTS when the path exists, and
    /// STG_E_PATHNOTFOUND when the folder does not.
    HRESULT Create(const std::string& path);

    bool IsOpen() const;
    /// The root storage; a closed handle when no file is open.
    CCompoundStorage Root() const;

    /// Writes the tree as a new file beside the old one, flushes it and renames it over the
    /// old one. S_OK for a read-only file (nothing to do). On failure the old file is intact
    /// and the tree unchanged, so a later commit may succeed.
    HRESULT Commit();
    /// Closes the file without committing (changes since the last commit are dropped).
    void Revert();
    /// Commits a writable file with changes, then closes it.
    void Close();

    /// Bytes of a compound file of the tree below `root` as this service writes it
    /// (512-byte sectors), for the archive packer and tests.
    static HRESULT Serialize(const CCompoundStorage& root, std::vector<unsigned char>& out);

    /// Test hook called at each commit step; returning false makes the commit stop there as
    /// if the disk had failed (the hook may also end the process to simulate a crash).
    /// Empty by default.
    static void SetCommitHook(std::function<bool(CompoundCommitStep)> hook);

private:
    std::shared_ptr<compound_detail::FileState> file_;
    std::string failure_;
};

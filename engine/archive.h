// The data archive "data.dat": one compound file in the current directory whose storages are
// folders and whose streams are the game's data files. On first use the whole archive is listed
// into an in-memory name tree (names upper-cased) so that lookups ignore case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/compound_file.h"

struct CArchiveNode;
struct CArchiveEntry;

/// The name index of one storage: upper-cased name to node. The nodes lie side by side in one
/// block in the order they were listed, and a table of open addressing holds each name's hash
/// beside its node's position, so that a lookup reads one slot and then the node itself, and a
/// whole storage is freed at once. An empty index (every stream's) holds nothing but a null.
class CArchiveIndex {
public:
    CArchiveIndex();
    CArchiveIndex(CArchiveIndex&&) noexcept;
    CArchiveIndex& operator=(CArchiveIndex&&) noexcept;
    CArchiveIndex(const CArchiveIndex&) = delete;
    CArchiveIndex& operator=(const CArchiveIndex&) = delete;
    ~CArchiveIndex();

    /// The hash the index keeps of a name.
    static std::uint32_t Hash(std::string_view name) {
        std::uint32_t h = 2166136261u;  // FNV-1a
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }

    bool empty() const;
    std::size_t size() const;
    /// 1 when `name` is in the index, else 0.
    std::size_t count(std::string_view name) const { return Find(name) ? 1 : 0; }
    /// The entry of `name`; std::out_of_range when it is not there.
    CArchiveEntry& at(std::string_view name);
    const CArchiveEntry& at(std::string_view name) const;
    /// The node of `name` (whose Hash is `hash`), or null.
    CArchiveNode* Find(std::string_view name, std::uint32_t hash) const;
    CArchiveNode* Find(std::string_view name) const { return Find(name, Hash(name)); }
    /// Adds `entry` under its node's name, replacing a node of the same name.
    void Put(CArchiveEntry&& entry);
    /// A node of `name` (at most 99 bytes), `type` and `index` made in place, replacing a node
    /// of the same name; its storage and children are empty.
    CArchiveNode& Emplace(std::string_view name, int type, std::size_t index);
    /// Room for `count` nodes without growing.
    void reserve(std::size_t count);
    void clear();
    void swap(CArchiveIndex& other) noexcept;

    CArchiveEntry* begin();
    CArchiveEntry* end();
    const CArchiveEntry* begin() const;
    const CArchiveEntry* end() const;

    /// What a lookup finds: the element's type and position in its storage, and where its
    /// node lies (NodeAt).
    struct Hit {
        int type;
        std::size_t index;
        std::size_t node;
    };
    /// Looks `name` (whose Hash is `hash`) up; false when it is not there.
    bool Look(std::string_view name, std::uint32_t hash, Hit* hit) const;
    /// The node a Hit names.
    CArchiveNode& NodeAt(std::size_t node);

private:
    struct Slot;
    struct Table;
    std::unique_ptr<Table> table_;
    const Slot* FindSlot(std::string_view name, std::uint32_t hash) const;
    void Rehash(std::size_t slotCount);
    Table& Made();
};

/// One node of the archive's name tree.
struct CArchiveNode {
    int type = 0;              ///< 1 storage, 2 stream (0 for the root)
    std::size_t index = 0;     ///< the element's position in its parent's storage
    std::string name;          ///< the element's name, ASCII letters upper-cased, <= 99 bytes
    CCompoundStorage storage;  ///< storages and the root: the storage itself (streams: none)
    /// The one name index (empty for streams).
    CArchiveIndex children;
};

/// A node as the index holds it, used like a pointer to it.
struct CArchiveEntry {
    CArchiveNode node;
    CArchiveNode* operator->() { return &node; }
    const CArchiveNode* operator->() const { return &node; }
    CArchiveNode& operator*() { return node; }
    const CArchiveNode& operator*() const { return node; }
};

/// Name of the archive file, looked up in the current directory.
inline constexpr const char* kArchiveFileName = "data.dat";

/// Looks up `path` ("Folder\File", backslash separated, any case) below `node` and opens the
/// stream for reading into `out`. With `top` nonzero the lookup starts at the root and the
/// archive is opened and listed first when that has not happened yet; when "data.dat" cannot
/// be opened, false (every lookup then fails like a missing file, and the next one tries to
/// open the archive again). A missing name gives false.
[[nodiscard]] bool OpenArchiveStream(const char* path, CCompoundStream* out, CArchiveNode* node,
                                     int top);

/// Lists `storage` into `node`'s children (and makes it `node`'s storage), recursively: at
/// most the first 1000 elements of a storage, as the original did. Nothing is opened: a damaged
/// stream is found out when it is opened and then reads as missing, and a sub-storage that cannot
/// be opened is left out (the rest stays readable). False only without a storage or node.
[[nodiscard]] bool BuildArchiveTree(const CCompoundStorage& storage, CArchiveNode* node);

/// Forgets the tree and closes the archive, so that the next lookup opens "data.dat" anew.
/// For tests and tools; the game keeps the archive open until it ends.
void ResetArchive();

/// True when the tree has been built from an open archive.
bool IsArchiveOpen();

/// Why the last attempt to open "data.dat" failed, in plain words ("" when it is open or has
/// not been tried).
std::string ArchiveOpenFailure();

/// The root of the name tree (empty until the archive is listed).
CArchiveNode& GetArchiveRoot();

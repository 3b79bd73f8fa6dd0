// The data archive "data.dat": one compound file in the current directory whose storages are
// folders and whose streams are the game's data files. On first use the whole archive is listed
// into an in-memory name tree (names upper-cased) so that lookups ignore case.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/compound_file.h"

/// Hash of the name index, so that a name is looked up as a std::string_view. Not noexcept on
/// purpose: the map then keeps each key's hash instead of working it out again in lookups.
struct CArchiveNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>()(name);
    }
};

struct CArchiveNode;
struct CArchiveEntry;
/// Upper-cased name to node; each node lives in its entry of the index (no allocation of its
/// own, and a lookup reads the name, type and position side by side).
using CArchiveIndex =
    std::unordered_map<std::string, CArchiveEntry, CArchiveNameHash, std::equal_to<>>;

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

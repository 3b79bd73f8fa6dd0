// The directory of a compound file, read and rewritten by our own code.
//
// libgsf walks a file's directory recursively and inserts every element into a sorted list,
// so a storage of tens of thousands of elements (or a chain of siblings that deep) overflows
// the stack or takes minutes before anything else happens. The directory is therefore read
// here first, without recursion, and a file whose directory is too deep, too large or loops
// is refused before libgsf sees it. The same reading gives every element's name exactly as it
// is stored, its type and its size, so that the tree can be listed without opening any
// element, and names that libgsf cannot convert are known and kept.
//
// libgsf writes the siblings of a storage as one long chain; BalanceCompoundDirectory turns
// every storage's siblings into a balanced red-black tree in the format's order, so that the
// files this game writes never take that shape.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Most elements a file's directory may hold (every storage and stream reachable from the
/// root, the root included).
inline constexpr std::size_t kMaxCompoundElements = 16384;
/// Most elements one storage may hold.
inline constexpr std::size_t kMaxStorageElements = 4096;
/// Longest path of sibling and child links from the root (how deep libgsf recurses).
inline constexpr std::size_t kMaxDirectoryDepth = 8192;

/// One element of the directory as stored.
struct CompoundDirectoryEntry {
    std::uint32_t id = 0;
    std::uint8_t type = 0;  ///< 1 storage, 2 stream, 5 the root
    std::u16string name;    ///< the stored units up to the first zero unit
    /// The 64 name bytes and the 2-byte name length exactly as stored.
    std::array<unsigned char, 66> rawName{};
    std::uint64_t size = 0;
    std::vector<std::uint32_t> children;  ///< indices into the entries, for storages
    std::uint64_t offset = 0;             ///< where the entry's 128 bytes lie in the file
};

/// The elements reachable from the root; entries[0] is the root.
struct CompoundDirectory {
    std::vector<CompoundDirectoryEntry> entries;
};

/// Reads `size` bytes at `offset`; false when they are not all there.
using CompoundByteReader =
    std::function<bool(std::uint64_t offset, void* buffer, std::size_t size)>;

/// Reads and checks the directory of a file of `fileSize` bytes. False with a reason in plain
/// words (for the player and the log) when the file is no compound file, its directory cannot
/// be read, loops, or exceeds the limits above. Without `withNames` the entries' names are
/// left empty (rawName holds them).
bool ReadCompoundDirectory(const CompoundByteReader& read, std::uint64_t fileSize,
                           CompoundDirectory& out, std::string* why, bool withNames = true);

/// The same over a whole file in memory, read in place.
bool ReadCompoundDirectory(const unsigned char* data, std::size_t size, CompoundDirectory& out,
                           std::string* why, bool withNames = true);

/// A name to put back after libgsf has written the file: the element libgsf wrote under
/// `placeholder` (UTF-16 units) gets the stored name bytes `raw`.
struct CompoundNamePatch {
    std::u16string placeholder;
    std::array<unsigned char, 66> raw{};
};

/// Rewrites the sibling links of every storage of a file in memory as a balanced red-black
/// tree in the format's order (shorter names first, then unit by unit upper-cased), after
/// putting back the names of `patches`. False (the bytes unchanged) when the directory cannot
/// be read.
bool BalanceCompoundDirectory(std::vector<unsigned char>& bytes,
                              const std::vector<CompoundNamePatch>& patches = {});

/// The format's order of two names: shorter first, then unit by unit with ASCII letters
/// upper-cased.
bool CompoundNameLess(std::u16string_view a, std::u16string_view b);

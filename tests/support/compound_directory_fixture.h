// Hand edits of a compound file's directory, for damaged and foreign files: names no writer
// of ours makes, sibling chains and loops.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/compound_file_directory.h"

/// The 66 stored name bytes of `units` (up to 32 of them); `nameBytes` is the stored length
/// (by default the units and a terminator, as writers store it).
inline std::array<unsigned char, 66> StoredNameFixture(const std::u16string& units,
                                                       int nameBytes = -1) {
    std::array<unsigned char, 66> raw{};
    for (std::size_t i = 0; i < units.size() && i < 32; ++i) {
        raw[2 * i] = static_cast<unsigned char>(units[i]);
        raw[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
    }
    const int length = nameBytes >= 0 ? nameBytes : static_cast<int>(2 * units.size() + 2);
    raw[64] = static_cast<unsigned char>(length);
    raw[65] = static_cast<unsigned char>(length >> 8);
    return raw;
}

/// Gives the element stored as `name` the stored name bytes `raw`; false when there is none.
inline bool RenameStoredElementFixture(std::vector<unsigned char>& bytes,
                                       const std::u16string& name,
                                       const std::array<unsigned char, 66>& raw) {
    CompoundDirectory directory;
    if (!ReadCompoundDirectory(bytes.data(), bytes.size(), directory, nullptr)) return false;
    for (const CompoundDirectoryEntry& entry : directory.entries) {
        if (entry.name != name) continue;
        for (std::size_t i = 0; i < raw.size(); ++i) bytes[entry.offset + i] = raw[i];
        return true;
    }
    return false;
}

/// The stored name bytes of the element whose stored units are `units`, or all zero.
inline std::array<unsigned char, 66> FindStoredNameFixture(const std::vector<unsigned char>& bytes,
                                                           const std::u16string& units) {
    CompoundDirectory directory;
    if (ReadCompoundDirectory(bytes.data(), bytes.size(), directory, nullptr))
        for (const CompoundDirectoryEntry& entry : directory.entries)
            if (entry.name == units) return entry.rawName;
    return {};
}

inline void PutLe32Fixture(std::vector<unsigned char>& bytes, std::uint64_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

/// Points the larger-sibling link of the element stored as `name` at the entry of `target`.
inline bool LinkSiblingFixture(std::vector<unsigned char>& bytes, const std::u16string& name,
                               const std::u16string& target) {
    CompoundDirectory directory;
    if (!ReadCompoundDirectory(bytes.data(), bytes.size(), directory, nullptr)) return false;
    const CompoundDirectoryEntry* from = nullptr;
    const CompoundDirectoryEntry* to = nullptr;
    for (const CompoundDirectoryEntry& entry : directory.entries) {
        if (entry.name == name) from = &entry;
        if (entry.name == target) to = &entry;
    }
    if (!from || !to) return false;
    PutLe32Fixture(bytes, from->offset + 72, to->id);
    return true;
}

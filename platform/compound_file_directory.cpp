/*
 * Walks the directory of a compound file into a flat list of entries, and can rewrite the sibling
 * trees of such a directory in place. Both ReadCompoundDirectory overloads build a CSectorFile,
 * over a reader or over memory, and hand it to ReadDirectory, which reads the header first, since
 * sector size and allocation table come from it, then the chain of directory sectors, then the
 * tree inside them. BalanceCompoundDirectory runs the same reader over a finished file in memory,
 * patches names, and links the children of each storage it found into a balanced tree. It writes
 * through the absolute offsets the reader recorded, so the bytes must not move or be resized in
 * between.
 */
#include "platform/compound_file_directory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
// Sector numbers from here up are markers, never sectors (and, as entry numbers, no entry).
constexpr std::uint32_t kFirstMarker = 0xFFFFFFFAu;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
// The header's own list of table sectors starts at 0x4C (76), and 109 entries of 4 bytes end
// exactly at byte 512.
constexpr std::size_t kHeaderFatEntries = 109;

std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Stores byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
void PutLe32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Gives false in every case, so a caller can return its result directly; a null `why` drops the
// text.
bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// Sectors of the file and its allocation table, read on demand: in place when the whole file
// lies in memory, otherwise through the reader into a scratch buffer.
class CSectorFile {
public:
    CSectorFile(const CompoundByteReader* read, const unsigned char* data, std::uint64_t fileSize)
        : read_(read), data_(data), fileSize_(fileSize) {}

    // Must succeed before the other methods are of use: until then there are no sectors and every
    // ViewAt gives null.
    bool ReadHeader(std::string* why) {
        unsigned char scratch[kHeaderSize];
        static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        const unsigned char* header =
            fileSize_ < kHeaderSize ? nullptr : View(0, kHeaderSize, scratch);
        if (!header || std::memcmp(header, kSignature, sizeof kSignature) != 0)
            return Fail(why, "it is no compound file");
        shift_ = Le16(header + 0x1E);
        // Seven is the least shift that works here: a sector of 128 bytes still holds one
        // directory entry, so the entries per sector never come to 0.
        if (shift_ < 7 || shift_ > 16)
            return Fail(why, "its sector size is not one the format has");
        sectorSize_ = std::size_t(1) << shift_;
        // Sector 0 begins after the header, which takes up a whole sector when sectors are larger
        // than 512 bytes: at shift 12 it begins at 4096, at shift 9 at 512.
        headerBytes_ = std::max<std::uint64_t>(kHeaderSize, sectorSize_);
        // Only complete sectors count, so a cut-off tail cannot be addressed. A file of 2100 bytes
        // with 512-byte sectors has (2100 - 512) >> 9 = 3.
        sectors_ = fileSize_ > headerBytes_ ? (fileSize_ - headerBytes_) >> shift_ : 0;
        const std::uint32_t fatCount = Le32(header + 0x2C);
        directoryStart_ = Le32(header + 0x30);
        std::uint32_t difatSector = Le32(header + 0x44);
        const std::uint32_t difatCount = Le32(header + 0x48);
        // Checked before the reserve below, so that a damaged count cannot ask for more memory
        // than the file's size justifies.
        if (fatCount > sectors_ || difatCount > sectors_)
            return Fail(why, "its allocation table is larger than the file");
        fat_.reserve(fatCount);
        for (std::size_t i = 0; i < kHeaderFatEntries && fat_.size() < fatCount; ++i)
            fat_.push_back(Le32(header + 0x4C + 4 * i));
        std::vector<unsigned char> sectorScratch(data_ ? 0 : sectorSize_);
        const std::size_t perSector = sectorSize_ / 4;
        // Table sectors beyond the first 109 are listed in a chain of further sectors, whose last
        // 4 bytes give the next one; at 512 bytes each adds 127. Counting up to difatCount, rather
        // than looking for an end marker, also ends a chain that loops.
        for (std::uint32_t n = 0; n < difatCount && fat_.size() < fatCount; ++n) {
            const unsigned char* sector = ViewAt(difatSector, 0, sectorSize_, sectorScratch.data());
            if (!sector) return Fail(why, "its allocation table cannot be read");
            for (std::size_t i = 0; i + 1 < perSector && fat_.size() < fatCount; ++i)
                fat_.push_back(Le32(sector + 4 * i));
            difatSector = Le32(sector + 4 * (perSector - 1));
        }
        if (fat_.size() < fatCount) return Fail(why, "its allocation table cannot be read");
        return true;
    }

    // The sectors of the directory, in order.
    bool DirectoryChain(std::vector<std::uint32_t>& chain, std::string* why) {
        std::uint32_t sector = directoryStart_;
        while (sector != kEndOfChain) {
            // This also catches the free and other special markers, which are far above the sector
            // count of an ordinary file.
            if (sector >= sectors_) return Fail(why, "its directory runs outside the file");
            // A chain without repeats has at most as many links as the file has sectors, so one
            // more link proves a loop without a record of visited sectors.
            if (chain.size() >= sectors_) return Fail(why, "its directory runs in a loop");
            chain.push_back(sector);
            if (!Next(sector, &sector)) return Fail(why, "its directory cannot be read");
        }
        return true;
    }

    // `size` bytes from `within` of a sector: in place, or read into `scratch` (room for
    // `size` bytes, unused for a file in memory); null when they are not all there.
    const unsigned char* ViewAt(std::uint32_t sector, std::size_t within, std::size_t size,
                                unsigned char* scratch) {
        if (sector >= sectors_) return nullptr;
        return View(OffsetOf(sector, within), size, scratch);
    }
    // Widened to 64 bits before the shift, because a sector number times the sector size can pass
    // 4 GB.
    std::uint64_t OffsetOf(std::uint32_t sector, std::size_t within) const {
        return headerBytes_ + (std::uint64_t(sector) << shift_) + within;
    }
    std::size_t SectorSize() const { return sectorSize_; }
    bool InMemory() const { return data_ != nullptr; }

private:
    const unsigned char* View(std::uint64_t offset, std::size_t size, unsigned char* scratch) {
        if (data_) {
            // The size is compared with what remains after the offset; adding the two first could
            // wrap around and let a bad range through.
            if (offset > fileSize_ || size > fileSize_ - offset) return nullptr;
            return data_ + offset;
        }
        return (*read_)(offset, scratch, size) ? scratch : nullptr;
    }

    // Looks up the successor of a sector in the allocation table, reading just its 4 bytes. With
    // 512-byte sectors a table sector holds 128 numbers, so sector 300 is found in table sector
    // 300 / 128 = 2, at byte 44 * 4 = 176.
    bool Next(std::uint32_t sector, std::uint32_t* next) {
        const std::size_t perSector = sectorSize_ / 4;
        const std::size_t index = sector / perSector;
        if (index >= fat_.size()) return false;
        unsigned char scratch[4];
        const unsigned char* bytes = ViewAt(fat_[index], (sector % perSector) * 4, 4, scratch);
        if (!bytes) return false;
        *next = Le32(bytes);
        return true;
    }

    const CompoundByteReader* read_;  // null for a file in memory
    const unsigned char* data_;       // the whole file, or null
    std::uint64_t fileSize_;
    unsigned shift_ = 9;
    std::size_t sectorSize_ = 512;
    std::uint64_t headerBytes_ = kHeaderSize;
    std::uint64_t sectors_ = 0;
    std::uint32_t directoryStart_ = kEndOfChain;
    std::vector<std::uint32_t> fat_;  // the sectors of the allocation table
};

// An entry still to be visited. Depth grows by one along sibling links as well as into a storage,
// so siblings linked as a plain list of 50 use up 50 levels.
struct PendingVisit {
    std::uint32_t entry;
    std::int64_t parent;  // index into the entries, -1 for none
    std::size_t depth;
};

}  // namespace

// Length decides before content, so "b" sorts ahead of "aa". Letters are compared upper-cased,
// which matters for units between the cases: '_' (95) sorts after 'z', taken as 90. Equal names
// give false both ways, as the standard sorts require.
bool CompoundNameLess(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int ca = (a[i] >= u'a' && a[i] <= u'z') ? a[i] - 32 : a[i];
        const int cb = (b[i] >= u'a' && b[i] <= u'z') ? b[i] - 32 : b[i];
        if (ca != cb) return ca < cb;
    }
    return false;
}

namespace {

bool ReadDirectory(CSectorFile& file, std::uint64_t fileSize, CompoundDirectory& out,
                   std::string* why, bool withNames) {
    out.entries.clear();
    if (!file.ReadHeader(why)) return false;
    std::vector<std::uint32_t> chain;
    if (!file.DirectoryChain(chain, why)) return false;
    const std::size_t perSector = file.SectorSize() / kEntrySize;
    const std::uint64_t slots = std::uint64_t(chain.size()) * perSector;
    if (file.InMemory()) {
        // The walk below jumps about the directory as its trees lead; read through once in
        // order first, the memory comes in ahead of use instead of one wait per element.
        unsigned char sum = 0;
        for (const std::uint32_t sector : chain) {
            const unsigned char* bytes = file.ViewAt(sector, 0, file.SectorSize(), nullptr);
            // A failure is left for the walk below, which reports it if it needs that sector.
            if (!bytes) break;
            // One byte in 64 is enough, as that is the usual cache line size; the volatile copy of
            // the sum keeps the compiler from dropping the reads.
            for (std::size_t at = 0; at < file.SectorSize(); at += 64) sum ^= bytes[at];
        }
        volatile unsigned char keep = sum;
        (void)keep;
    }

    // The same walk as libgsf's (the entry, then its smaller siblings, its larger siblings,
    // then its children), without recursion, and with the depth libgsf's would reach.
    std::vector<bool> seen(static_cast<std::size_t>(slots), false);
    // Capped by the element limit, so a long directory chain of unused slots does not reserve
    // memory for entries that would be refused.
    out.entries.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(slots, kMaxCompoundElements)));
    // Starts with entry 0, which has no parent, at depth 1.
    std::vector<PendingVisit> pending{{0, -1, 1}};
    // The directory sector read last: neighbouring entries usually follow each other.
    std::vector<unsigned char> sectorScratch(file.InMemory() ? 0 : file.SectorSize());
    const unsigned char* sectorBytes = nullptr;
    std::uint64_t loadedSector = UINT64_MAX;
    while (!pending.empty()) {
        const PendingVisit visit = pending.back();
        pending.pop_back();
        // A link to nowhere is passed over, not treated as an error. With an empty chain even
        // entry 0 ends here, and the check after the loop reports the missing root.
        if (visit.entry >= kFirstMarker || visit.entry >= slots) continue;
        // An entry may be reached once only; a second link to it, from whatever storage, fails the
        // whole read. This also bounds the walk by the number of slots.
        if (seen[visit.entry]) return Fail(why, "its directory runs in a loop");
        seen[visit.entry] = true;
        if (visit.depth > kMaxDirectoryDepth) return Fail(why, "its directory is too deep");
        const std::size_t chainIndex = visit.entry / perSector;
        const std::uint32_t sector = chain[chainIndex];
        const std::size_t within = (visit.entry % perSector) * kEntrySize;
        // The key is the position in the chain, not the sector number. With 512-byte sectors
        // entries 4 to 7 share position 1 and need a single read.
        if (loadedSector != chainIndex) {
            sectorBytes = file.ViewAt(sector, 0, file.SectorSize(), sectorScratch.data());
            if (!sectorBytes) return Fail(why, "its directory cannot be read");
            loadedSector = chainIndex;
        }
        const unsigned char* bytes = sectorBytes + within;
        const std::uint8_t type = bytes[66];
        if (type != 1 && type != 2 && type != 5) continue;  // libgsf stops there too
        const std::uint32_t size = Le32(bytes + 120);
        // Skipping here, as for an unknown type above, comes before the links are read, so
        // siblings reachable only through this entry are left out too.
        if (type == 2 && size > fileSize) continue;
        if (out.entries.size() >= kMaxCompoundElements)
            return Fail(why, "its directory holds too many elements");

        const std::size_t index = out.entries.size();
        // The parent is held as an index, and the reference to its children is done with before
        // the new entry is added, since growing the list may move its elements.
        if (visit.parent >= 0) {
            auto& siblings = out.entries[std::size_t(visit.parent)].children;
            if (siblings.size() >= kMaxStorageElements)
                return Fail(why, "one of its storages holds too many elements");
            siblings.push_back(static_cast<std::uint32_t>(index));
        }
        // Filled in place: the name's units are counted first and copied in one go.
        CompoundDirectoryEntry& entry = out.entries.emplace_back();
        entry.id = visit.entry;
        // The first entry counts as the root whatever valid type it stores, so its children are
        // followed.
        entry.type = index == 0 ? 5 : type;
        entry.size = type == 2 ? size : 0;
        entry.offset = file.OffsetOf(sector, within);
        // The stored name bytes are kept even without withNames or with an unusable length, so
        // they can be written back unchanged.
        std::memcpy(entry.rawName.data(), bytes, entry.rawName.size());
        const std::uint16_t nameBytes = Le16(bytes + 64);
        // The length is in bytes and counts the closing zero: "AB" stores 6, giving up to 3 units,
        // and the loop stops at the zero with 2. The limit of 64 matches the 32 units of the
        // buffer; outside it the name stays empty.
        if (withNames && nameBytes > 0 && nameBytes <= 64) {
            char16_t units[32];
            std::size_t count = 0;
            for (; count < nameBytes / 2u; ++count) {
                units[count] = static_cast<char16_t>(Le16(bytes + 2 * count));
                if (units[count] == 0) break;
            }
            entry.name.assign(units, count);
        }
        const std::uint32_t left = Le32(bytes + 68);
        const std::uint32_t right = Le32(bytes + 72);
        const std::uint32_t child = Le32(bytes + 76);
        const bool isStorage = entry.type != 2;
        // Pushed in reverse, because the last one pushed is visited first: left, then right, then
        // the child. A link to the entry itself counts as no link instead of as a loop. Siblings
        // keep this entry's parent, while the child gets this entry as its parent.
        if (isStorage && child != visit.entry)
            pending.push_back({child, static_cast<std::int64_t>(index), visit.depth + 1});
        if (right != visit.entry) pending.push_back({right, visit.parent, visit.depth + 1});
        if (left != visit.entry) pending.push_back({left, visit.parent, visit.depth + 1});
    }
    if (out.entries.empty()) return Fail(why, "its directory has no root");
    return true;
}

}  // namespace

// The reader is used only during this call. It must fill the whole requested size before it
// returns true, as the buffer is then taken as complete.
bool ReadCompoundDirectory(const CompoundByteReader& read, std::uint64_t fileSize,
                           CompoundDirectory& out, std::string* why, bool withNames) {
    CSectorFile file(&read, nullptr, fileSize);
    return ReadDirectory(file, fileSize, out, why, withNames);
}

bool ReadCompoundDirectory(const unsigned char* data, std::size_t size, CompoundDirectory& out,
                           std::string* why, bool withNames) {
    CSectorFile file(nullptr, data, size);
    return ReadDirectory(file, size, out, why, withNames);
}

namespace {

// Links sorted[lo, hi) as a balanced tree and returns its root's entry number; nodes at
// `redDepth` are red so that every path holds as many black nodes.
std::uint32_t LinkBalanced(std::vector<unsigned char>& bytes, const CompoundDirectory& directory,
                           const std::vector<std::uint32_t>& sorted, std::size_t lo, std::size_t hi,
                           std::size_t depth, std::size_t redDepth) {
    // An empty range yields the "no entry" number, which ends a branch and also serves as the
    // child link of an empty storage.
    if (lo >= hi) return kNoEntry;
    // The middle element becomes the root, so the halves differ by at most one. Of five, element 2
    // is the root, 1 and 4 are its children, and 0 and 3 hang to their left. The recursion is only
    // as deep as the tree.
    const std::size_t mid = lo + (hi - lo) / 2;
    const CompoundDirectoryEntry& entry = directory.entries[sorted[mid]];
    unsigned char* at = bytes.data() + entry.offset;
    PutLe32(at + 68, LinkBalanced(bytes, directory, sorted, lo, mid, depth + 1, redDepth));
    PutLe32(at + 72, LinkBalanced(bytes, directory, sorted, mid + 1, hi, depth + 1, redDepth));
    // Only the deepest level can be partly filled, so colouring just that level red evens out the
    // black counts. A lone root is at depth 0 and stays black.
    at[67] = (depth == redDepth && depth > 0) ? 0 : 1;  // 0 red, 1 black
    return entry.id;
}

}  // namespace

bool BalanceCompoundDirectory(std::vector<unsigned char>& bytes,
                              const std::vector<CompoundNamePatch>& patches) {
    CompoundDirectory directory;
    // Nothing has been written yet at this point, so a failure leaves the bytes as they were.
    if (!ReadCompoundDirectory(bytes.data(), bytes.size(), directory, nullptr)) return false;
    // Names are patched before the sorting below, since the order of a tree must follow the final
    // names. The first match in the whole file is taken, not one per storage, so placeholders have
    // to be unique across the file.
    for (const CompoundNamePatch& patch : patches) {
        for (CompoundDirectoryEntry& entry : directory.entries) {
            if (entry.name != patch.placeholder) continue;
            std::memcpy(bytes.data() + entry.offset, patch.raw.data(), patch.raw.size());
            entry.rawName = patch.raw;
            // The decoded name is rebuilt from the raw bytes because the sort compares it; with a
            // length over 64 it stays empty.
            entry.name.clear();
            const std::uint16_t nameBytes = Le16(patch.raw.data() + 64);
            for (std::size_t i = 0; nameBytes <= 64 && i < nameBytes / 2u; ++i) {
                const char16_t unit = static_cast<char16_t>(Le16(patch.raw.data() + 2 * i));
                if (unit == 0) break;
                entry.name.push_back(unit);
            }
            break;
        }
    }
    for (const CompoundDirectoryEntry& storage : directory.entries) {
        if (storage.type == 2) continue;
        // The children were collected in the order of the walk, parent before its siblings on
        // either side, so they need sorting before they can be linked.
        std::vector<std::uint32_t> sorted = storage.children;
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
            return CompoundNameLess(directory.entries[a].name, directory.entries[b].name);
        });
        // Depth of the deepest level of a balanced tree of n nodes.
        std::size_t deepest = 0;
        // Halving counts the levels below the root: 5, 2, 1 gives 2, and 7, 3, 1 gives 2 as well;
        // 0 or 1 children give 0.
        for (std::size_t n = sorted.size(); n > 1; n /= 2) ++deepest;
        const std::uint32_t root =
            LinkBalanced(bytes, directory, sorted, 0, sorted.size(), 0, deepest);
        // Byte 76 is the storage's link to the root of its children's tree. It is replaced even
        // when the set of children is unchanged, as another element may now be the middle one.
        PutLe32(bytes.data() + storage.offset + 76, root);
    }
    return true;
}

#include "engine/archive.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/compound_file_directory.h"
#include "platform/text_codec.h"

namespace {

// Process-wide archive state. Kept for the whole run and never released, as the original did.
struct ArchiveState {
    CArchiveNode root;
    CCompoundFile file;
    bool built = false;
    std::string failure;
};

ArchiveState& State() {
    static ArchiveState* state = new ArchiveState;
    return *state;
}

// Up to 1000 elements per storage are listed, as the original's single enumeration request.
constexpr std::size_t kMaxListedElements = 1000;

// The name as the original kept it: converted to code page 1252 (at most 99 bytes, stopping
// at a zero unit, '?' for characters without a byte), ASCII letters upper-cased.
void UpperName(std::u16string_view name, std::string& narrow) {
    const std::size_t n = std::min<std::size_t>(name.size(), 99);
    narrow.resize(n);
    std::size_t length = 0;
    for (; length < n && name[length] != u'\0'; ++length) {
        const char16_t unit = name[length];
        const int byte =
            unit < 0x80
                ? unit
                : static_cast<unsigned char>(WideCharToCp1252(static_cast<wchar_t>(unit), '?'));
        narrow[length] = static_cast<char>(ToUpperAscii(byte));
    }
    narrow.resize(length);
}

}  // namespace

// ---- CArchiveIndex --------------------------------------------------------------------------

// One name of the table: its hash, its node's position + 1 (0 for a free slot), and what an
// open needs (the element's type and position, the name's place among the keys), so that a
// stream is found without reading its node.
struct CArchiveIndex::Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = 0;
    std::uint32_t keyOffset = 0;
    std::uint16_t index = 0;
    std::uint8_t type = 0;
    std::uint8_t keyLength = 0;
};

struct CArchiveIndex::Table {
    std::vector<Slot> slots;
    std::string keys;  // the names side by side
    std::vector<CArchiveEntry> entries;
};

CArchiveIndex::CArchiveIndex() = default;
CArchiveIndex::CArchiveIndex(CArchiveIndex&&) noexcept = default;
CArchiveIndex& CArchiveIndex::operator=(CArchiveIndex&&) noexcept = default;
CArchiveIndex::~CArchiveIndex() = default;

CArchiveIndex::Table& CArchiveIndex::Made() {
    if (!table_) table_ = std::make_unique<Table>();
    return *table_;
}

bool CArchiveIndex::empty() const {
    return !table_ || table_->entries.empty();
}

std::size_t CArchiveIndex::size() const {
    return table_ ? table_->entries.size() : 0;
}

CArchiveNode& CArchiveIndex::NodeAt(std::size_t node) {
    return table_->entries[node].node;
}

bool CArchiveIndex::Look(std::string_view name, std::uint32_t hash, Hit* hit) const {
    const Slot* slot = FindSlot(name, hash);
    if (!slot) return false;
    *hit = {slot->type, slot->index, slot->position - 1u};
    return true;
}

CArchiveEntry& CArchiveIndex::at(std::string_view name) {
    const Slot* slot = FindSlot(name, Hash(name));
    if (!slot) throw std::out_of_range("no such name in the archive");
    return table_->entries[slot->position - 1];
}

const CArchiveEntry& CArchiveIndex::at(std::string_view name) const {
    return const_cast<CArchiveIndex*>(this)->at(name);
}

CArchiveNode* CArchiveIndex::Find(std::string_view name, std::uint32_t hash) const {
    const Slot* slot = FindSlot(name, hash);
    return slot ? &table_->entries[slot->position - 1].node : nullptr;
}

const CArchiveIndex::Slot* CArchiveIndex::FindSlot(std::string_view name,
                                                   std::uint32_t hash) const {
    if (!table_ || table_->slots.empty()) return nullptr;
    const std::vector<Slot>& slots = table_->slots;
    const char* keys = table_->keys.data();
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.position == 0) return nullptr;
        if (slot.hash == hash && slot.keyLength == name.size() &&
            std::memcmp(keys + slot.keyOffset, name.data(), name.size()) == 0)
            return &slot;
    }
}

void CArchiveIndex::Rehash(std::size_t slotCount) {
    Table& table = Made();
    std::vector<Slot> old(slotCount);
    old.swap(table.slots);
    const std::size_t mask = slotCount - 1;
    for (const Slot& slot : old) {
        if (slot.position == 0) continue;
        std::size_t i = slot.hash & mask;
        while (table.slots[i].position != 0) i = (i + 1) & mask;
        table.slots[i] = slot;
    }
}

void CArchiveIndex::reserve(std::size_t count) {
    Table& table = Made();
    table.entries.reserve(count);
    table.keys.reserve(count * 16);
    std::size_t slotCount = 8;
    while (slotCount < 2 * count) slotCount *= 2;
    if (slotCount > table.slots.size()) Rehash(slotCount);
}

void CArchiveIndex::Put(CArchiveEntry&& entry) {
    CArchiveNode& node = Emplace(entry.node.name, entry.node.type, entry.node.index);
    node = std::move(entry.node);
}

CArchiveNode& CArchiveIndex::Emplace(std::string_view name, int type, std::size_t index) {
    const std::uint32_t hash = Hash(name);
    static_assert(kMaxStorageElements <= 0xFFFF, "an element's position fits a slot");
    if (const Slot* found = FindSlot(name, hash)) {
        Slot& slot = const_cast<Slot&>(*found);
        slot.type = static_cast<std::uint8_t>(type);
        slot.index = static_cast<std::uint16_t>(index);
        CArchiveNode& node = table_->entries[slot.position - 1].node;
        node = CArchiveNode();
        node.type = type;
        node.index = index;
        node.name.assign(name);
        return node;
    }
    Table& table = Made();
    // At most half the slots in use, so that a probe ends soon.
    if (2 * (table.entries.size() + 1) > table.slots.size())
        Rehash(std::max<std::size_t>(8, 2 * table.slots.size()));
    Slot slot;
    slot.hash = hash;
    slot.keyOffset = static_cast<std::uint32_t>(table.keys.size());
    slot.keyLength = static_cast<std::uint8_t>(name.size());  // at most 99 bytes
    slot.type = static_cast<std::uint8_t>(type);
    slot.index = static_cast<std::uint16_t>(index);
    table.keys.append(name);
    CArchiveNode& node = table.entries.emplace_back().node;
    node.type = type;
    node.index = index;
    node.name.assign(name);
    slot.position = static_cast<std::uint32_t>(table.entries.size());
    const std::size_t mask = table.slots.size() - 1;
    std::size_t i = hash & mask;
    while (table.slots[i].position != 0) i = (i + 1) & mask;
    table.slots[i] = slot;
    return node;
}

void CArchiveIndex::clear() {
    table_.reset();
}

void CArchiveIndex::swap(CArchiveIndex& other) noexcept {
    table_.swap(other.table_);
}

CArchiveEntry* CArchiveIndex::begin() {
    return table_ ? table_->entries.data() : nullptr;
}

CArchiveEntry* CArchiveIndex::end() {
    return table_ ? table_->entries.data() + table_->entries.size() : nullptr;
}

const CArchiveEntry* CArchiveIndex::begin() const {
    return const_cast<CArchiveIndex*>(this)->begin();
}

const CArchiveEntry* CArchiveIndex::end() const {
    return const_cast<CArchiveIndex*>(this)->end();
}

// ---- the tree -------------------------------------------------------------------------------

bool BuildArchiveTree(const CCompoundStorage& storage, CArchiveNode* node) {
    if (!node || !storage.IsOpen()) return false;
    node->storage = storage;
    // Built aside and moved in at the end.
    CArchiveIndex children;
    children.reserve(std::min(storage.ElementCount(), kMaxListedElements));
    std::size_t listed = 0;
    std::string key;
    storage.ForEachElement(
        [&](std::u16string_view name, CompoundElementType type, std::size_t index) {
            if (listed >= kMaxListedElements) return;
            ++listed;
            UpperName(name, key);
            // A later element of the same upper-cased name replaces the earlier one.
            if (type != CompoundElementType::Storage) {
                children.Emplace(key, static_cast<int>(type), index);
                return;
            }
            CArchiveEntry entry;
            CArchiveNode& child = entry.node;
            child.type = static_cast<int>(type);
            child.index = index;
            CCompoundStorage sub;
            // A storage that cannot be opened is missing (an earlier one of its name stays);
            // the rest stays readable.
            if (storage.OpenStorageAt(index, CompoundMode::Read, sub) != S_OK ||
                !BuildArchiveTree(sub, &child))
                return;
            child.name = key;
            children.Put(std::move(entry));
        });
    if (node->children.empty()) {
        node->children.swap(children);
    } else {
        for (auto& entry : children) node->children.Put(std::move(entry));
    }
    return true;
}

bool OpenArchiveStream(const char* path, CCompoundStream* out, CArchiveNode* node, int top) {
    if (!out) return false;
    out->Release();
    if (!path) return false;
    ArchiveState& state = State();
    if (top) {
        if (!state.built) {
            // Read shared, so that a second copy of the game can read its caption too.
            CCompoundFile file;
            if (file.Open(kArchiveFileName, CompoundMode::Read) != S_OK) {
                state.failure = file.OpenFailure();
                return false;
            }
            CArchiveNode root;
            if (!BuildArchiveTree(file.Root(), &root)) {
                state.failure = "its folders cannot be listed";
                return false;  // the file closes here: nothing stays locked or half built
            }
            state.failure.clear();
            state.root.storage = std::move(root.storage);
            state.root.children = std::move(root.children);
            state.file = std::move(file);
            state.built = true;
        }
        node = &state.root;
    }
    if (!node) return false;

    // Walks the path one backslash-separated part at a time; each part is upper-cased into a
    // buffer of the longest name's size (a longer part names nothing).
    char upper[100];
    const char* part = path;
    for (;;) {
        const char* slash = std::strchr(part, '\\');
        const std::size_t length =
            slash ? static_cast<std::size_t>(slash - part) : std::strlen(part);
        if (length > 99) return false;
        std::uint32_t hash = 2166136261u;  // CArchiveIndex::Hash, worked out on the way
        for (std::size_t i = 0; i < length; ++i) {
            const int c = ToUpperAscii(static_cast<unsigned char>(part[i]));
            upper[i] = static_cast<char>(c);
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        CArchiveIndex::Hit hit;
        if (!node->children.Look(std::string_view(upper, length), hash, &hit)) return false;
        if (hit.type == static_cast<int>(CompoundElementType::Storage)) {
            if (slash) part = slash + 1;
            node = &node->children.NodeAt(hit.node);
            continue;
        }
        // Opened by its position: no second lookup, no conversion of the name, and the
        // stream's node is not read.
        return node->storage.OpenStreamAt(hit.index, CompoundMode::Read, *out) == S_OK;
    }
}

void ResetArchive() {
    ArchiveState& state = State();
    state.root.children.clear();
    state.root.storage.Release();
    state.file.Revert();
    state.built = false;
    state.failure.clear();
}

std::string ArchiveOpenFailure() {
    return State().built ? std::string() : State().failure;
}

bool IsArchiveOpen() {
    ArchiveState& state = State();
    return state.built && state.file.IsOpen();
}

CArchiveNode& GetArchiveRoot() {
    return State().root;
}

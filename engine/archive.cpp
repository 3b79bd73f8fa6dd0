#include "engine/archive.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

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

CArchiveIndex::~CArchiveIndex() = default;

CArchiveEntry& CArchiveIndex::at(std::string_view name) {
    CArchiveEntry* entry = FindEntry(name, Hash(name));
    if (!entry) throw std::out_of_range("no such name in the archive");
    return *entry;
}

const CArchiveEntry& CArchiveIndex::at(std::string_view name) const {
    return const_cast<CArchiveIndex*>(this)->at(name);
}

CArchiveNode* CArchiveIndex::Find(std::string_view name, std::uint32_t hash) const {
    CArchiveEntry* entry = FindEntry(name, hash);
    return entry ? &entry->node : nullptr;
}

CArchiveEntry* CArchiveIndex::FindEntry(std::string_view name, std::uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        const auto position = static_cast<std::uint32_t>(slot);
        if (position == 0) return nullptr;
        if (static_cast<std::uint32_t>(slot >> 32) != hash) continue;
        auto& entry = const_cast<CArchiveEntry&>(entries_[position - 1]);
        if (entry.node.name == name) return &entry;
    }
}

void CArchiveIndex::Rehash(std::size_t slotCount) {
    slots_.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const std::uint32_t hash = Hash(entries_[e].node.name);
        std::size_t i = hash & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = std::uint64_t(hash) << 32 | std::uint64_t(e + 1);
    }
}

void CArchiveIndex::reserve(std::size_t count) {
    entries_.reserve(count);
    std::size_t slotCount = 8;
    while (slotCount < 2 * count) slotCount *= 2;
    if (slotCount > slots_.size()) Rehash(slotCount);
}

void CArchiveIndex::Put(CArchiveEntry&& entry) {
    const std::uint32_t hash = Hash(entry.node.name);
    if (CArchiveNode* existing = Find(entry.node.name, hash)) {
        *existing = std::move(entry.node);
        return;
    }
    // At most half the slots in use, so that a probe ends soon.
    if (2 * (entries_.size() + 1) > slots_.size())
        Rehash(std::max<std::size_t>(8, 2 * slots_.size()));
    entries_.push_back(std::move(entry));
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = std::uint64_t(hash) << 32 | std::uint64_t(entries_.size());
}

void CArchiveIndex::clear() {
    slots_.clear();
    entries_.clear();
}

void CArchiveIndex::swap(CArchiveIndex& other) noexcept {
    slots_.swap(other.slots_);
    entries_.swap(other.entries_);
}

CArchiveEntry* CArchiveIndex::begin() {
    return entries_.data();
}

CArchiveEntry* CArchiveIndex::end() {
    return entries_.data() + entries_.size();
}

const CArchiveEntry* CArchiveIndex::begin() const {
    return entries_.data();
}

const CArchiveEntry* CArchiveIndex::end() const {
    return entries_.data() + entries_.size();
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
            CArchiveEntry entry;
            CArchiveNode& child = entry.node;
            UpperName(name, key);
            child.type = static_cast<int>(type);
            child.index = index;
            if (type == CompoundElementType::Storage) {
                CCompoundStorage sub;
                // A storage that cannot be opened is missing; the rest stays readable.
                if (storage.OpenStorageAt(index, CompoundMode::Read, sub) != S_OK ||
                    !BuildArchiveTree(sub, &child))
                    return;
            }
            child.name = key;
            // A later element of the same upper-cased name replaces the earlier one.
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
        CArchiveNode* child = node->children.Find(std::string_view(upper, length), hash);
        if (!child) return false;
        if (child->type == static_cast<int>(CompoundElementType::Storage)) {
            if (slash) part = slash + 1;
            node = child;
            continue;
        }
        // Opened by its position: no second lookup and no conversion of the name.
        return node->storage.OpenStreamAt(child->index, CompoundMode::Read, *out) == S_OK;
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

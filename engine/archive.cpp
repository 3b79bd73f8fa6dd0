#include "engine/archive.h"

#include <algorithm>
#include <cstring>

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
            auto found = children.find(std::string_view(key));
            if (found != children.end())
                found->second = std::move(entry);
            else
                children.emplace(key, std::move(entry));
        });
    if (node->children.empty()) {
        node->children.swap(children);
    } else {
        for (auto& entry : children) node->children[entry.first] = std::move(entry.second);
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
        for (std::size_t i = 0; i < length; ++i)
            upper[i] = static_cast<char>(ToUpperAscii(static_cast<unsigned char>(part[i])));
        const std::string_view head(upper, length);
        auto it = node->children.find(head);
        if (it == node->children.end()) return false;
        CArchiveNode* child = &it->second.node;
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

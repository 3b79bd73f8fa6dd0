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
std::string UpperName(const std::u16string& name) {
    std::string narrow;
    const std::size_t n = std::min<std::size_t>(name.size(), 99);
    narrow.reserve(n);
    for (std::size_t i = 0; i < n && name[i] != u'\0'; ++i) {
        const char16_t unit = name[i];
        const int byte =
            unit < 0x80
                ? unit
                : static_cast<unsigned char>(WideCharToCp1252(static_cast<wchar_t>(unit), '?'));
        narrow.push_back(static_cast<char>(ToUpperAscii(byte)));
    }
    return narrow;
}

}  // namespace

bool BuildArchiveTree(const CCompoundStorage& storage, CArchiveNode* node) {
    if (!node || !storage.IsOpen()) return false;
    // Built aside and moved in at the end.
    std::unordered_map<std::string, std::unique_ptr<CArchiveNode>> children;
    children.reserve(std::min(storage.ElementCount(), kMaxListedElements));
    std::size_t listed = 0;
    storage.ForEachElement(
        [&](const std::u16string& name, CompoundElementType type, std::size_t index) {
            if (listed >= kMaxListedElements) return;
            ++listed;
            auto child = std::make_unique<CArchiveNode>();
            child->storage = storage;
            child->name = UpperName(name);
            child->type = static_cast<int>(type);
            child->index = index;
            if (type == CompoundElementType::Storage) {
                CCompoundStorage sub;
                // A storage that cannot be opened is missing; the rest stays readable.
                if (storage.OpenStorageAt(index, CompoundMode::Read, sub) != S_OK ||
                    !BuildArchiveTree(sub, child.get()))
                    return;
            }
            // A later element of the same upper-cased name replaces the earlier one.
            auto& slot = children[child->name];
            slot = std::move(child);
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
            state.root.children = std::move(root.children);
            state.file = std::move(file);
            state.built = true;
        }
        node = &state.root;
    }
    if (!node) return false;

    // Walks the path one backslash-separated part at a time without copying what is left.
    std::string head;
    const char* part = path;
    for (;;) {
        const char* slash = std::strchr(part, '\\');
        head.assign(part, slash ? static_cast<std::size_t>(slash - part) : std::strlen(part));
        for (char& c : head) c = static_cast<char>(ToUpperAscii(static_cast<unsigned char>(c)));
        auto it = node->children.find(head);
        if (it == node->children.end()) return false;
        CArchiveNode* child = it->second.get();
        if (child->type == static_cast<int>(CompoundElementType::Storage)) {
            if (slash) part = slash + 1;
            node = child;
            continue;
        }
        // Opened by its position: no second lookup and no conversion of the name.
        return child->storage.OpenStreamAt(child->index, CompoundMode::Read, *out) == S_OK;
    }
}

void ResetArchive() {
    ArchiveState& state = State();
    state.root.children.clear();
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

#include "platform/compound_file.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/compound_file_directory.h"
#include "platform/text_codec.h"

// libgsf does the format's reading and writing; the tree, the name rules and the commit are
// ours. Kept away from libgsf on purpose: its lookup by name (case-sensitive), its structured
// blob copy (broken), its read(NULL) (a buffer that lives until the next read) and names over
// 31 units (written without terminator).

namespace compound_detail {

// Node::gsfIndex before it is worked out.
constexpr int kGsfUnknown = -2;

// The fields an open reads come first, beside the shared count that make_shared puts in front;
// a node read from a file takes 216 bytes with that count.
struct Node {
    CompoundElementType type = CompoundElementType::Stream;
    bool listed = true;  // the name keeps the rules (IsValidCompoundName): listed and opened

    // Elements listed from a file: where libgsf finds them. Nothing of libgsf is opened while
    // listing; a storage's libgsf object is opened when something below it is first read, a
    // stream's when it is first opened.
    bool fromFile = false;
    bool gsfMapped = false;     // storages: all the children's positions are worked out
    bool namesDistinct = true;  // storages: no two children of the same stored name
    std::uint8_t nameLength = 0;
    int gsfIndex = kGsfUnknown;   // position among libgsf's children of the parent; -1 none
    std::uint32_t position = 0;   // position among our children of the parent when read
    std::uint64_t size = 0;       // size of a stream that is not loaded
    GsfInfile* infile = nullptr;  // storages
    std::weak_ptr<Node> parent;

    // Streams: the content once loaded or written (held), or a cache of a read-only load
    // that is dropped when no handle uses it any more.
    std::weak_ptr<std::vector<unsigned char>> cache;
    std::shared_ptr<std::vector<unsigned char>> data;

    // The name's units, kept in the node (no allocation of their own): at most 32 are stored.
    std::array<char16_t, 32> nameUnits;
    std::vector<std::shared_ptr<Node>> children;  // sorted in the format's order
    // The name as stored (its 64 bytes and length), kept only when libgsf could not write it
    // back as it is (a lone surrogate, an empty or overlong name), so a commit never renames
    // the element.
    std::unique_ptr<std::array<unsigned char, 66>> storedName;

    bool KeepsStoredName() const { return storedName != nullptr; }
    std::u16string_view Name() const { return {nameUnits.data(), nameLength}; }
    void SetName(std::u16string_view units) {
        nameLength = static_cast<std::uint8_t>(std::min<std::size_t>(units.size(), 32));
        std::copy_n(units.data(), nameLength, nameUnits.data());
    }

    ~Node() {
        if (infile) g_object_unref(infile);
    }
};

struct FileState {
    std::string path;
    bool writable = false;
    // Read from a file mapped or held in memory: libgsf hands out streams in place.
    bool inMemory = false;
    bool dirty = false;
    std::shared_ptr<Node> root;
};

}  // namespace compound_detail

using compound_detail::FileState;
using compound_detail::kGsfUnknown;
using compound_detail::Node;

namespace {

// Storages nested deeper than this are refused (reading and writing).
constexpr int kMaxDepth = 256;

std::function<bool(CompoundCommitStep)>& CommitHook() {
    static std::function<bool(CompoundCommitStep)> hook;
    return hook;
}

void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

bool NameLess(std::u16string_view a, std::u16string_view b) {
    return CompoundNameLess(a, b);
}

// CompoundNameLess, for sorting a whole directory's names.
inline bool NameLessInline(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    const char16_t* pa = a.data();
    const char16_t* pb = b.data();
    for (std::size_t i = 0, n = a.size(); i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const int ca = (pa[i] >= u'a' && pa[i] <= u'z') ? pa[i] - 32 : pa[i];
        const int cb = (pb[i] >= u'a' && pb[i] <= u'z') ? pb[i] - 32 : pb[i];
        if (ca != cb) return ca < cb;
    }
    return false;
}

std::vector<std::shared_ptr<Node>>::iterator LowerBound(Node& parent, std::u16string_view name) {
    return std::lower_bound(parent.children.begin(), parent.children.end(), name,
                            [](const std::shared_ptr<Node>& n, std::u16string_view key) {
                                return NameLess(n->Name(), key);
                            });
}

std::shared_ptr<Node> FindChild(Node& parent, std::u16string_view name) {
    auto it = LowerBound(parent, name);
    if (it != parent.children.end() && EqualsIgnoreAsciiCase((*it)->Name(), name)) return *it;
    return nullptr;
}

void InsertChild(Node& parent, std::shared_ptr<Node> child) {
    auto it = std::upper_bound(parent.children.begin(), parent.children.end(), child->Name(),
                               [](std::u16string_view key, const std::shared_ptr<Node>& n) {
                                   return NameLess(key, n->Name());
                               });
    parent.children.insert(it, std::move(child));
}

// IsValidCompoundName of a name the tree holds.
bool ValidName(std::u16string_view name);

// True when libgsf writes `name` back exactly: 1 to 31 units of well-formed UTF-16 without a
// zero unit.
bool GsfWritesName(std::u16string_view name) {
    if (name.empty() || name.size() > kMaxCompoundNameUnits) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c == 0) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Reads `size` bytes of a libgsf input from its start into a buffer we own.
std::shared_ptr<std::vector<unsigned char>> ReadWholeInput(GsfInput* input, std::uint64_t size) {
    auto out = std::make_shared<std::vector<unsigned char>>();
    try {
        out->resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (gsf_input_seek(input, 0, G_SEEK_SET))  // libgsf: TRUE means failure
        return nullptr;
    std::uint64_t done = 0;
    while (done < size) {
        const std::uint64_t chunk = std::min<std::uint64_t>(size - done, 1u << 20);
        if (!gsf_input_read(input, static_cast<std::size_t>(chunk), out->data() + done))
            return nullptr;
        done += chunk;
    }
    return out;
}

GsfInfile* OpenGsfStorage(Node& node);

// Works out which of libgsf's children of `storage` each of ours is: by the name libgsf made
// of the stored one; an element whose name libgsf could not convert is paired with the one
// libgsf child left over, when there is exactly one of each.
void MapGsfChildren(Node& storage) {
    if (storage.gsfMapped || !storage.infile) return;
    storage.gsfMapped = true;
    const int count = gsf_infile_num_children(storage.infile);
    std::vector<const char*> names(count > 0 ? std::size_t(count) : 0);
    std::unordered_map<std::string_view, int> byName;
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(storage.infile, i);
        names[std::size_t(i)] = name ? name : "";
    }
    // Built when a name is not at its position: the first of equal names.
    std::vector<bool> used(names.size(), false);
    std::vector<Node*> unmatched;
    std::string utf8;
    for (std::size_t position = 0; position < storage.children.size(); ++position) {
        const auto& child = storage.children[position];
        int found = -1;
        if (!child->KeepsStoredName()) {
            utf8 = Utf16ToUtf8(child->Name());
            // libgsf keeps the format's order too, so the same position is tried first.
            if (position < names.size() && !used[position] && utf8 == names[position]) {
                used[position] = true;
                child->gsfIndex = static_cast<int>(position);
                continue;
            }
            if (byName.empty())
                for (std::size_t i = 0; i < names.size(); ++i) byName.emplace(names[i], int(i));
            auto it = byName.find(utf8);
            if (it != byName.end()) {
                found = it->second;
                // Equal names (a damaged file): the next one libgsf has not given out yet.
                while (found >= 0 && used[std::size_t(found)]) {
                    int next = -1;
                    for (int i = found + 1; i < count && next < 0; ++i)
                        if (utf8 == names[std::size_t(i)]) next = i;
                    found = next;
                }
            }
        }
        if (found >= 0) {
            used[std::size_t(found)] = true;
            child->gsfIndex = found;
        } else {
            child->gsfIndex = -1;
            unmatched.push_back(child.get());
        }
    }
    int left = -1;
    int leftCount = 0;
    for (int i = 0; i < count; ++i) {
        if (!used[std::size_t(i)]) {
            left = i;
            ++leftCount;
        }
    }
    if (unmatched.size() == 1 && leftCount == 1) unmatched.front()->gsfIndex = left;
}

// True when `utf8` (libgsf's name) is `name` converted to UTF-8.
bool SameName(std::u16string_view name, const char* utf8) {
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (unit >= 0x80) return Utf16ToUtf8(name) == utf8;
        if (utf8[i] != static_cast<char>(unit)) return false;  // also at the terminator
    }
    return utf8[i] == '\0';
}

// libgsf's object of a child of a storage, or null. `parentNode`, when given, is the node's
// parent, held by the caller.
GsfInput* OpenGsfChild(Node& node, Node* parentNode = nullptr) {
    std::shared_ptr<Node> locked;
    Node* parent = parentNode;
    if (!parent) {
        locked = node.parent.lock();
        parent = locked.get();
    }
    if (!parent) return nullptr;
    if (!OpenGsfStorage(*parent)) return nullptr;
    if (node.gsfIndex == kGsfUnknown && !parent->gsfMapped) {
        // libgsf keeps the format's order too: the child at our own position is the one when
        // it bears the name (with no two siblings of one name that is what the mapping of
        // all children would find). Saves working out the whole storage's names.
        if (parent->namesDistinct && !node.KeepsStoredName() &&
            node.position < static_cast<std::uint32_t>(INT_MAX)) {
            const int position = static_cast<int>(node.position);
            if (GsfInput* child = gsf_infile_child_by_index(parent->infile, position)) {
                const char* name = gsf_input_name(child);
                if (name && SameName(node.Name(), name)) {
                    node.gsfIndex = position;
                    return child;
                }
                g_object_unref(child);
            }
        }
    }
    if (node.gsfIndex == kGsfUnknown) MapGsfChildren(*parent);
    if (node.gsfIndex < 0) return nullptr;
    return gsf_infile_child_by_index(parent->infile, node.gsfIndex);
}

bool IsGsfStorage(GsfInput* input) {
    return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

GsfInfile* OpenGsfStorage(Node& node) {
    if (node.infile || !node.fromFile) return node.infile;
    GsfInput* input = OpenGsfChild(node);
    if (!input) return nullptr;
    if (!IsGsfStorage(input)) {
        g_object_unref(input);
        return nullptr;
    }
    node.infile = GSF_INFILE(input);
    return node.infile;
}

// A new libgsf object of a stream (the caller owns it); null when it cannot be read.
// `parent` as for OpenGsfChild.
GsfInput* NewGsfStream(Node& node, Node* parent = nullptr) {
    if (!node.fromFile) return nullptr;
    GsfInput* input = OpenGsfChild(node, parent);
    if (!input) return nullptr;
    const gsf_off_t size = gsf_input_size(input);
    if (IsGsfStorage(input) || size < 0 || static_cast<std::uint64_t>(size) != node.size) {
        g_object_unref(input);
        return nullptr;
    }
    return input;
}

std::shared_ptr<std::vector<unsigned char>> LoadData(Node& node) {
    if (node.data) return node.data;
    if (auto cached = node.cache.lock()) return cached;
    if (!node.fromFile) {
        node.data = std::make_shared<std::vector<unsigned char>>();
        return node.data;
    }
    GsfInput* input = NewGsfStream(node);
    if (!input) return nullptr;
    auto loaded = ReadWholeInput(input, node.size);
    g_object_unref(input);
    if (loaded) node.cache = loaded;
    return loaded;
}

// One block of memory for all the nodes of a tree read from a file: they are built side by
// side and nothing of them is freed one by one. Each node (with its shared count) lives in the
// block and holds a reference to it, so the block goes with the last node, however long a
// handle keeps one.
class NodeArena {
public:
    explicit NodeArena(std::size_t bytes) : capacity_(bytes) {}
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena() {
        for (void* block : blocks_) ::operator delete(block);
    }

    void* Allocate(std::size_t bytes) {
        constexpr std::size_t kAlign = alignof(std::max_align_t);
        bytes = (bytes + kAlign - 1) / kAlign * kAlign;
        if (bytes > left_) {
            // A further block when the first runs out (it is sized for the directory).
            const std::size_t size = std::max(bytes, capacity_);
            next_ = static_cast<unsigned char*>(::operator new(size));
            blocks_.push_back(next_);
            left_ = size;
        }
        void* out = next_;
        next_ += bytes;
        left_ -= bytes;
        return out;
    }

private:
    std::size_t capacity_;
    std::vector<void*> blocks_;
    unsigned char* next_ = nullptr;
    std::size_t left_ = 0;
};

// The allocator of nodes in a NodeArena (freeing does nothing: the block goes at once).
template <typename T>
struct ArenaAllocator {
    using value_type = T;
    std::shared_ptr<NodeArena> arena;

    explicit ArenaAllocator(std::shared_ptr<NodeArena> a) : arena(std::move(a)) {}
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}
    T* allocate(std::size_t n) { return static_cast<T*>(arena->Allocate(n * sizeof(T))); }
    void deallocate(T*, std::size_t) {}
    template <typename U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return arena == other.arena;
    }
    template <typename U>
    bool operator!=(const ArenaAllocator<U>& other) const {
        return arena != other.arena;
    }
};

// Builds our tree from the directory as stored. With `writable` every stream is read at once
// and libgsf let go (a commit replaces the file); otherwise nothing is opened yet.
HRESULT BuildTree(CompoundDirectory& directory, GsfInfile* infile, bool writable,
                  std::shared_ptr<Node>& root, std::string* why) {
    const std::size_t count = directory.entries.size();
    std::vector<std::shared_ptr<Node>> nodes(count);
    std::vector<int> depth(count, 0);
    // Room for every node with its shared count and allocator.
    auto arena = std::make_shared<NodeArena>(count * (sizeof(Node) + 64));
    const ArenaAllocator<Node> allocator(arena);
    // The stored units up to the first zero unit, as the directory's reading gives them.
    const auto storedUnits = [&](std::size_t i, char16_t* units) {
        const CompoundDirectoryEntry& entry = directory.entries[i];
        const std::uint16_t nameBytes =
            static_cast<std::uint16_t>(entry.rawName[64] | entry.rawName[65] << 8);
        std::size_t count = 0;
        if (nameBytes > 0 && nameBytes <= 64) {
            for (; count < nameBytes / 2u; ++count) {
                units[count] = static_cast<char16_t>(entry.rawName[2 * count] |
                                                     entry.rawName[2 * count + 1] << 8);
                if (units[count] == 0) break;
            }
        }
        return count;
    };
    const auto make = [&](std::size_t i) {
        const CompoundDirectoryEntry& entry = directory.entries[i];
        auto node = std::allocate_shared<Node>(allocator);
        node->nameLength = static_cast<std::uint8_t>(storedUnits(i, node->nameUnits.data()));
        node->type = entry.type == 2 ? CompoundElementType::Stream : CompoundElementType::Storage;
        node->size = entry.size;
        node->fromFile = true;
        node->listed = ValidName(node->Name());
        if (i > 0 && !GsfWritesName(node->Name()))
            node->storedName = std::make_unique<std::array<unsigned char, 66>>(entry.rawName);
        nodes[i] = std::move(node);
    };
    struct SortKey {
        std::u16string_view name;
        std::uint32_t entry;
    };
    std::vector<SortKey> order;
    std::vector<char16_t> names;
    // A storage's children are sorted by their stored names and then made in that order, side
    // by side, so that the nodes lie in the order of their positions (as listing, reading a
    // storage through and freeing the tree walk them); every element comes after its storage
    // in the directory's entries.
    make(0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<std::uint32_t>& children = directory.entries[i].children;
        if (children.empty()) continue;
        names.resize(children.size() * 32);
        order.clear();
        for (std::size_t k = 0; k < children.size(); ++k) {
            const std::uint32_t c = children[k];
            depth[c] = depth[i] + 1;
            if (depth[c] > kMaxDepth) {
                if (why) *why = "its storages are nested too deep";
                return STG_E_INVALIDHEADER;
            }
            char16_t* units = names.data() + 32 * k;
            order.push_back({std::u16string_view(units, storedUnits(c, units)), c});
        }
        std::stable_sort(order.begin(), order.end(), [](const SortKey& a, const SortKey& b) {
            return NameLessInline(a.name, b.name);
        });
        Node& node = *nodes[i];
        node.children.reserve(order.size());
        for (std::size_t p = 0; p < order.size(); ++p) {
            make(order[p].entry);
            const std::shared_ptr<Node>& child = nodes[order[p].entry];
            child->parent = nodes[i];
            child->position = static_cast<std::uint32_t>(p);
            node.children.push_back(child);
            // Names equal but for case sort next to each other.
            if (p > 0 && !NameLessInline(order[p - 1].name, order[p].name))
                node.namesDistinct = false;
        }
    }
    root = nodes[0];
    root->type = CompoundElementType::Storage;
    root->infile = infile;
    g_object_ref(infile);
    if (!writable) return S_OK;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        Node& node = *nodes[i];
        if (node.type != CompoundElementType::Stream) continue;
        node.data = LoadData(node);
        if (!node.data) {
            if (why) *why = "one of its elements cannot be read";
            return STG_E_READFAULT;
        }
    }
    for (auto& node : nodes) {
        if (node->infile) g_object_unref(node->infile);
        node->infile = nullptr;
        node->fromFile = false;
    }
    return S_OK;
}

HRESULT OpenInput(GsfInput* input, bool writable, const std::string& path,
                  std::shared_ptr<FileState>& out, std::string* why) {
    const gsf_off_t inputSize = gsf_input_size(input);
    const std::uint64_t fileSize = inputSize < 0 ? 0 : static_cast<std::uint64_t>(inputSize);
    // Our own reading of the directory first: libgsf's recursive one must never see a
    // directory too deep or too large for it.
    CompoundDirectory directory;
    // A file mapped or held in memory is read in place; asked for without a buffer, libgsf
    // hands out where its bytes lie.
    const guint8* whole = nullptr;
    if (GSF_IS_INPUT_MEMORY(input) && fileSize > 0 && !gsf_input_seek(input, 0, G_SEEK_SET))
        whole = gsf_input_read(input, static_cast<std::size_t>(fileSize), nullptr);
    bool read = false;
    if (whole) {
        read =
            ReadCompoundDirectory(whole, static_cast<std::size_t>(fileSize), directory, why, false);
    } else {
        const CompoundByteReader reader = [input](std::uint64_t offset, void* buffer,
                                                  std::size_t n) {
            return !gsf_input_seek(input, static_cast<gsf_off_t>(offset), G_SEEK_SET) &&
                   gsf_input_read(input, n, static_cast<guint8*>(buffer)) != nullptr;
        };
        read = ReadCompoundDirectory(reader, fileSize, directory, why, false);
    }
    if (!read) return STG_E_INVALIDHEADER;
    GError* error = nullptr;
    GsfInfile* infile = gsf_infile_msole_new(input, &error);
    g_clear_error(&error);
    if (!infile) {
        if (why) *why = "it is no compound file libgsf can read";
        return STG_E_INVALIDHEADER;
    }
    auto state = std::make_shared<FileState>();
    state->path = path;
    state->writable = writable;
    state->inMemory = whole != nullptr;
    const HRESULT hr = BuildTree(directory, infile, writable, state->root, why);
    g_object_unref(infile);
    if (hr != S_OK) return hr;
    out = std::move(state);
    return S_OK;
}

struct WriteState {
    std::vector<CompoundNamePatch> patches;
    std::size_t elements = 1;  // the root
};

// The name libgsf writes for `child`: its own, or for an element whose stored name libgsf
// cannot write, a placeholder that BalanceCompoundDirectory replaces with the stored bytes.
std::string GsfNameFor(const Node& parent, const Node& child, WriteState& state) {
    if (!child.KeepsStoredName()) return Utf16ToUtf8(child.Name());
    CompoundNamePatch patch;
    patch.raw = *child.storedName;
    for (std::size_t n = state.patches.size();; ++n) {
        patch.placeholder.assign(1, u'\uF8FF');
        for (char digit : std::to_string(n)) patch.placeholder.push_back(char16_t(digit));
        if (!FindChild(const_cast<Node&>(parent), patch.placeholder)) break;
    }
    state.patches.push_back(patch);
    return Utf16ToUtf8(patch.placeholder);
}

bool WriteTree(GsfOutfile* out, const Node& node, int depth, WriteState& state) {
    if (depth > kMaxDepth) return false;
    // Never write what the reading side would refuse.
    state.elements += node.children.size();
    if (node.children.size() > kMaxStorageElements || state.elements > kMaxCompoundElements)
        return false;
    for (const auto& child : node.children) {
        const bool isStorage = child->type == CompoundElementType::Storage;
        GsfOutput* output =
            gsf_outfile_new_child(out, GsfNameFor(node, *child, state).c_str(), isStorage);
        if (!output) return false;
        bool ok = true;
        if (isStorage) {
            ok = WriteTree(GSF_OUTFILE(output), *child, depth + 1, state);
        } else {
            auto data = LoadData(*child);
            if (!data) {
                ok = false;
            } else {
                std::size_t done = 0;
                while (ok && done < data->size()) {
                    const std::size_t chunk = std::min<std::size_t>(data->size() - done, 1u << 20);
                    ok = gsf_output_write(output, chunk, data->data() + done);
                    done += chunk;
                }
            }
        }
        ok = gsf_output_close(output) && ok;
        g_object_unref(output);
        if (!ok) return false;
    }
    return true;
}

HRESULT SerializeNode(const Node& root, std::vector<unsigned char>& bytes) {
    InitGsf();
    GsfOutput* memory = gsf_output_memory_new();
    if (!memory) return E_OUTOFMEMORY;
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    if (!ole) {
        g_object_unref(memory);
        return E_FAIL;
    }
    WriteState state;
    bool ok = WriteTree(ole, root, 0, state);
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    if (ok) {
        const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        const gsf_off_t size = gsf_output_size(memory);
        if (data && size > 0)
            bytes.assign(data, data + size);
        else
            ok = false;
        // libgsf chains every storage's siblings; the directory is rewritten as balanced
        // trees, with the kept names put back.
        if (ok) ok = BalanceCompoundDirectory(bytes, state.patches);
    }
    if (!gsf_output_is_closed(memory)) gsf_output_close(memory);
    g_object_unref(memory);
    return ok ? S_OK : E_FAIL;
}

// The storage error of an errno value; 0 is success.
HRESULT ErrnoToHresult(int error) {
    switch (error) {
        case 0:
            return S_OK;
        case ENOENT:
            return STG_E_FILENOTFOUND;
        case ENOTDIR:
            return STG_E_PATHNOTFOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return STG_E_ACCESSDENIED;
        case ENOSPC:
        case EDQUOT:
            return STG_E_MEDIUMFULL;
        case EEXIST:
            return STG_E_FILEALREADYEXISTS;
        case ENOMEM:
            return E_OUTOFMEMORY;
        default:
            return STG_E_WRITEFAULT;
    }
}

bool RunHook(CompoundCommitStep step) {
    auto& hook = CommitHook();
    return !hook || hook(step);
}

}  // namespace

// ---- names --------------------------------------------------------------------------------

bool IsValidCompoundName(const std::u16string& name) {
    return ValidName(name);
}

namespace {

bool ValidName(std::u16string_view name) {
    // Well-formed UTF-16 too: a lone surrogate cannot pass through libgsf's UTF-8 names and
    // would come back as another name. One pass: GsfWritesName and the refused characters.
    const std::size_t n = name.size();
    if (n == 0 || n > kMaxCompoundNameUnits) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = name[i];
        if (c < 0x80) {
            if (c == 0 || c == u'/' || c == u'\\' || c == u':' || c == u'!') return false;
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CompoundNamesEqual(const std::u16string& a, const std::u16string& b) {
    return EqualsIgnoreAsciiCase(a, b);
}

// ---- CCompoundStream ----------------------------------------------------------------------

CCompoundStream::CGsfRef::CGsfRef(const CGsfRef& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
}

CCompoundStream::CGsfRef& CCompoundStream::CGsfRef::operator=(const CGsfRef& other) {
    if (other.object_) g_object_ref(other.object_);
    Reset();
    object_ = other.object_;
    return *this;
}

CCompoundStream::CGsfRef& CCompoundStream::CGsfRef::operator=(CGsfRef&& other) noexcept {
    if (this != &other) {
        Reset();
        object_ = other.object_;
        other.object_ = nullptr;
    }
    return *this;
}

void CCompoundStream::CGsfRef::Adopt(void* object) {
    Reset();
    object_ = object;
}

void CCompoundStream::CGsfRef::Reset() {
    if (object_) g_object_unref(object_);
    object_ = nullptr;
}

CCompoundStream::CCompoundStream() = default;
CCompoundStream::~CCompoundStream() = default;
CCompoundStream::CCompoundStream(const CCompoundStream&) = default;
CCompoundStream& CCompoundStream::operator=(const CCompoundStream&) = default;
CCompoundStream::CCompoundStream(CCompoundStream&&) noexcept = default;
CCompoundStream& CCompoundStream::operator=(CCompoundStream&&) noexcept = default;

bool CCompoundStream::IsOpen() const {
    return node_ != nullptr;
}

std::uint64_t CCompoundStream::Size() const {
    if (data_) return data_->size();
    return node_ ? node_->size : 0;
}

std::uint64_t CCompoundStream::Tell() const {
    return node_ ? position_ : 0;
}

HRESULT CCompoundStream::Seek(std::int64_t offset, CompoundSeek origin,
                              std::uint64_t* newPosition) {
    if (!node_) return STG_E_INVALIDHANDLE;
    std::int64_t base = 0;
    switch (origin) {
        case CompoundSeek::Set:
            base = 0;
            break;
        case CompoundSeek::Current:
            base = static_cast<std::int64_t>(position_);
            break;
        case CompoundSeek::End:
            base = static_cast<std::int64_t>(Size());
            break;
        default:
            return E_INVALIDARG;
    }
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        return E_INVALIDARG;
    position_ = static_cast<std::uint64_t>(base + offset);
    if (newPosition) *newPosition = position_;
    return S_OK;
}

std::size_t CCompoundStream::Read(void* buffer, std::size_t size) {
    const std::uint64_t length = Size();
    if (!node_ || !buffer || position_ >= length) return 0;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, length - position_));
    if (inPlace_) {
        std::memcpy(buffer, inPlace_ + position_, n);
        position_ += n;
        return n;
    }
    if (!data_) data_ = node_->cache.lock();  // another handle may have it in memory already
    if (data_) {
        std::memcpy(buffer, data_->data() + position_, n);
    } else {
        // Straight from the file into the caller's buffer: no copy of the whole stream.
        GsfInput* source = static_cast<GsfInput*>(ownSource_.Get());
        if (!source || gsf_input_seek(source, static_cast<gsf_off_t>(position_), G_SEEK_SET) ||
            !gsf_input_read(source, n, static_cast<guint8*>(buffer)))
            return 0;
    }
    position_ += n;
    return n;
}

HRESULT CCompoundStream::Write(const void* buffer, std::size_t size, std::size_t* written) {
    if (written) *written = 0;
    if (!node_) return STG_E_INVALIDHANDLE;
    if (!writable_ || !data_) return STG_E_ACCESSDENIED;
    if (size == 0) return S_OK;
    if (!buffer) return E_INVALIDARG;
    const std::uint64_t end = position_ + size;
    if (end < position_ || end > static_cast<std::uint64_t>(SIZE_MAX / 2)) return STG_E_MEDIUMFULL;
    try {
        if (end > data_->size()) data_->resize(static_cast<std::size_t>(end), 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(data_->data() + position_, buffer, size);
    position_ = end;
    if (written) *written = size;
    if (file_) file_->dirty = true;
    return S_OK;
}

void CCompoundStream::Release() {
    node_.reset();
    file_.reset();
    data_.reset();
    ownSource_.Reset();
    inPlace_ = nullptr;
    position_ = 0;
    writable_ = false;
}

const std::vector<unsigned char>* CCompoundStream::Bytes() const {
    if (!data_ && node_) data_ = node_->cache.lock();
    if (!data_ && inPlace_) {
        try {
            data_ = std::make_shared<std::vector<unsigned char>>(inPlace_, inPlace_ + node_->size);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        node_->cache = data_;
    }
    if (!data_ && ownSource_) {
        data_ = ReadWholeInput(static_cast<GsfInput*>(ownSource_.Get()), node_->size);
        if (data_) node_->cache = data_;
    }
    if (!data_ && node_) data_ = LoadData(*node_);
    return data_.get();
}

CCompoundStream CCompoundStream::FromBytes(std::vector<unsigned char> bytes) {
    CCompoundStream stream;
    stream.node_ = std::make_shared<Node>();
    stream.data_ = std::make_shared<std::vector<unsigned char>>(std::move(bytes));
    stream.node_->data = stream.data_;
    stream.writable_ = true;
    return stream;
}

// ---- CCompoundStorage ---------------------------------------------------------------------

CCompoundStorage::CCompoundStorage() = default;
CCompoundStorage::~CCompoundStorage() = default;
CCompoundStorage::CCompoundStorage(const CCompoundStorage&) = default;
CCompoundStorage& CCompoundStorage::operator=(const CCompoundStorage&) = default;
CCompoundStorage::CCompoundStorage(CCompoundStorage&&) noexcept = default;
CCompoundStorage& CCompoundStorage::operator=(CCompoundStorage&&) noexcept = default;

bool CCompoundStorage::IsOpen() const {
    return node_ != nullptr;
}

std::vector<CompoundElement> CCompoundStorage::Enumerate(std::size_t maxCount) const {
    std::vector<CompoundElement> out;
    if (!node_) return out;
    for (std::size_t index = 0; index < node_->children.size(); ++index) {
        const auto& child = node_->children[index];
        if (out.size() >= maxCount) break;
        // Elements whose stored names break the rules stay in the file untouched, unlisted.
        if (!child->listed) continue;
        CompoundElement element;
        element.name = std::u16string(child->Name());
        element.type = child->type;
        element.index = index;
        if (child->type == CompoundElementType::Stream) {
            if (child->data)
                element.size = child->data->size();
            else if (auto cached = child->cache.lock())
                element.size = cached->size();
            else
                element.size = child->size;
        }
        out.push_back(std::move(element));
    }
    return out;
}

std::size_t CCompoundStorage::ElementCount() const {
    return node_ ? node_->children.size() : 0;
}

void CCompoundStorage::ForEachElement(
    const std::function<void(std::u16string_view name, CompoundElementType type,
                             std::size_t index)>& fn) const {
    if (!node_) return;
    for (std::size_t index = 0; index < node_->children.size(); ++index) {
        const Node& child = *node_->children[index];
        if (child.listed) fn(child.Name(), child.type, index);
    }
}

HRESULT CCompoundStorage::FindForOpen(const std::u16string& name, CompoundMode mode,
                                      CompoundElementType type,
                                      std::shared_ptr<Node>* child) const {
    if (!node_) return STG_E_INVALIDHANDLE;
    if (!IsValidCompoundName(name)) return STG_E_INVALIDNAME;
    if (mode == CompoundMode::ReadWrite && !writable_) return STG_E_ACCESSDENIED;
    *child = FindChild(*node_, name);
    if (!*child || (*child)->type != type) return STG_E_FILENOTFOUND;
    return S_OK;
}

HRESULT CCompoundStorage::OpenStream(const std::u16string& name, CompoundMode mode,
                                     CCompoundStream& out) const {
    out.Release();
    std::shared_ptr<Node> child;
    const HRESULT hr = FindForOpen(name, mode, CompoundElementType::Stream, &child);
    if (hr != S_OK) return hr;
    return OpenChildStream(child, mode, out);
}

HRESULT CCompoundStorage::OpenStreamAt(std::size_t index, CompoundMode mode,
                                       CCompoundStream& out) const {
    out.Release();
    if (!node_) return STG_E_INVALIDHANDLE;
    if (mode == CompoundMode::ReadWrite && !writable_) return STG_E_ACCESSDENIED;
    if (index >= node_->children.size() ||
        node_->children[index]->type != CompoundElementType::Stream)
        return STG_E_FILENOTFOUND;
    return OpenChildStream(node_->children[index], mode, out);
}

HRESULT CCompoundStorage::OpenStorageAt(std::size_t index, CompoundMode mode,
                                        CCompoundStorage& out) const {
    out.Release();
    if (!node_) return STG_E_INVALIDHANDLE;
    if (mode == CompoundMode::ReadWrite && !writable_) return STG_E_ACCESSDENIED;
    if (index >= node_->children.size() ||
        node_->children[index]->type != CompoundElementType::Storage)
        return STG_E_FILENOTFOUND;
    out.node_ = node_->children[index];
    out.file_ = file_;
    out.writable_ = mode == CompoundMode::ReadWrite;
    return S_OK;
}

HRESULT CCompoundStorage::OpenChildStream(const std::shared_ptr<Node>& child, CompoundMode mode,
                                          CCompoundStream& out) const {
    std::shared_ptr<std::vector<unsigned char>> data;
    if (mode == CompoundMode::ReadWrite || !child->fromFile) {
        data = LoadData(*child);
        if (!data) return STG_E_READFAULT;
    } else if (child->cache.expired() || !(data = child->cache.lock())) {
        // Opened now, on first use: a damaged stream reads as missing. The handles own
        // libgsf's object, so it goes with the last one and a file of thousands of streams
        // keeps no libgsf object for each stream once read. The node is one of this
        // storage's children, so this storage is its parent.
        GsfInput* input = NewGsfStream(*child, node_.get());
        if (!input) return STG_E_READFAULT;
        const unsigned char* inPlace = nullptr;
        if (file_ && file_->inMemory && child->size > 0) {
            // The whole stream asked for without a buffer: libgsf checks that its sector
            // chain covers it and hands out where it lies, in the mapped file or, for a
            // small or scattered stream, in its own copy; either stays put while its object
            // lives and nothing else reads through it. Reads copy from there.
            // (A new object of libgsf starts at the stream's first byte.)
            inPlace = gsf_input_read(input, static_cast<std::size_t>(child->size), nullptr);
            if (!inPlace) {
                g_object_unref(input);
                return STG_E_READFAULT;
            }
        } else if (child->size >= 4096 &&
                   (gsf_input_seek(input, static_cast<gsf_off_t>(child->size - 1), G_SEEK_SET) ||
                    !gsf_input_read(input, 1, nullptr))) {
            // Read through a file: a sector chain shorter than the stream shows at its last
            // byte (libgsf reads streams below the mini-stream cutoff whole when it opens
            // them). Asked for without a buffer, libgsf only finds the byte's sector in the
            // chain and hands out where it lies (not used here), so the check reads no data.
            g_object_unref(input);
            return STG_E_READFAULT;
        }
        out.ownSource_.Adopt(input);
        out.inPlace_ = inPlace;
    }
    out.node_ = child;
    out.file_ = file_;
    out.data_ = std::move(data);
    out.position_ = 0;
    out.writable_ = mode == CompoundMode::ReadWrite;
    return S_OK;
}

HRESULT CCompoundStorage::AddChild(const std::u16string& name, CompoundElementType type,
                                   std::shared_ptr<Node>* child) {
    if (!node_) return STG_E_INVALIDHANDLE;
    if (!IsValidCompoundName(name)) return STG_E_INVALIDNAME;
    if (!writable_) return STG_E_ACCESSDENIED;
    if (FindChild(*node_, name)) return STG_E_FILEALREADYEXISTS;
    *child = std::make_shared<Node>();
    (*child)->SetName(name);
    (*child)->type = type;
    if (type == CompoundElementType::Stream)
        (*child)->data = std::make_shared<std::vector<unsigned char>>();
    InsertChild(*node_, *child);
    if (file_) file_->dirty = true;
    return S_OK;
}

HRESULT CCompoundStorage::CreateStream(const std::u16string& name, CCompoundStream& out) {
    out.Release();
    std::shared_ptr<Node> child;
    const HRESULT hr = AddChild(name, CompoundElementType::Stream, &child);
    if (hr != S_OK) return hr;
    out.node_ = child;
    out.file_ = file_;
    out.data_ = child->data;
    out.position_ = 0;
    out.writable_ = true;
    return S_OK;
}

HRESULT CCompoundStorage::OpenStorage(const std::u16string& name, CompoundMode mode,
                                      CCompoundStorage& out) const {
    out.Release();
    std::shared_ptr<Node> child;
    const HRESULT hr = FindForOpen(name, mode, CompoundElementType::Storage, &child);
    if (hr != S_OK) return hr;
    out.node_ = child;
    out.file_ = file_;
    out.writable_ = mode == CompoundMode::ReadWrite;
    return S_OK;
}

HRESULT CCompoundStorage::CreateStorage(const std::u16string& name, CCompoundStorage& out) {
    out.Release();
    std::shared_ptr<Node> child;
    const HRESULT hr = AddChild(name, CompoundElementType::Storage, &child);
    if (hr != S_OK) return hr;
    out.node_ = child;
    out.file_ = file_;
    out.writable_ = true;
    return S_OK;
}

HRESULT CCompoundStorage::DestroyElement(const std::u16string& name) {
    if (!node_) return STG_E_INVALIDHANDLE;
    if (!IsValidCompoundName(name)) return STG_E_INVALIDNAME;
    if (!writable_) return STG_E_ACCESSDENIED;
    auto it = LowerBound(*node_, name);
    if (it == node_->children.end() || !EqualsIgnoreAsciiCase((*it)->Name(), name))
        return STG_E_FILENOTFOUND;
    node_->children.erase(it);
    if (file_) file_->dirty = true;
    return S_OK;
}

HRESULT CCompoundStorage::Commit() {
    if (!node_) return STG_E_INVALIDHANDLE;
    if (!file_ || !file_->writable || !writable_) return S_OK;
    HRESULT hr = S_OK;
    {
        std::vector<unsigned char> bytes;
        hr = SerializeNode(*file_->root, bytes);
        if (hr == S_OK) {
            std::string temp;
            hr = ErrnoToHresult(WriteFileBeside(file_->path, bytes, &temp));
            if (hr == S_OK && !RunHook(CompoundCommitStep::TempWritten)) {
                ::unlink(temp.c_str());
                hr = STG_E_WRITEFAULT;
            }
            if (hr == S_OK) hr = ErrnoToHresult(ReplaceWithFile(temp, file_->path));
            if (hr == S_OK) {
                file_->dirty = false;
                RunHook(CompoundCommitStep::Renamed);
            }
        }
    }
    return hr;
}

void CCompoundStorage::Release() {
    node_.reset();
    file_.reset();
    writable_ = false;
}

HRESULT CCompoundStorage::OpenStream(const std::wstring& name, CompoundMode mode,
                                     CCompoundStream& out) const {
    return OpenStream(WideToUtf16(name), mode, out);
}

// ---- CCompoundFile ------------------------------------------------------------------------

CCompoundFile::CCompoundFile() = default;

CCompoundFile::~CCompoundFile() {
    Close();
}

CCompoundFile::CCompoundFile(CCompoundFile&&) noexcept = default;

CCompoundFile& CCompoundFile::operator=(CCompoundFile&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::move(other.file_);
    }
    return *this;
}

namespace {

// Plain words for a failed open of the file itself.
const char* OpenErrorText(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return "it does not exist";
        case EACCES:
        case EPERM:
            return "it may not be read";
        default:
            return "it cannot be read";
    }
}

}  // namespace

HRESULT CCompoundFile::Open(const std::string& requested, CompoundMode mode) {
    Close();
    failure_.clear();
    InitGsf();
    // A symbolic link stays a link: the file it leads to is read and, at a commit, replaced.
    std::string path = requested;
    struct stat st;
    if (::lstat(requested.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* target = ::realpath(requested.c_str(), nullptr)) {
            path = target;
            std::free(target);
        }
    }
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        failure_ = OpenErrorText(error);
        return ErrnoToHresult(error);
    }
    if (!S_ISREG(st.st_mode)) {
        failure_ = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        return STG_E_ACCESSDENIED;
    }
    if (mode == CompoundMode::ReadWrite && ::access(path.c_str(), W_OK) != 0) {
        failure_ = "it may not be written";
        return STG_E_ACCESSDENIED;
    }
    GError* error = nullptr;
    GsfInput* input = gsf_input_mmap_new(path.c_str(), &error);
    g_clear_error(&error);
    if (!input) {
        input = gsf_input_stdio_new(path.c_str(), &error);
        g_clear_error(&error);
    }
    if (!input) {
        const bool readable = ::access(path.c_str(), R_OK) == 0;
        failure_ = readable ? "it cannot be read" : "it may not be read";
        return readable ? STG_E_READFAULT : STG_E_ACCESSDENIED;
    }
    std::shared_ptr<FileState> state;
    const HRESULT hr = OpenInput(input, mode == CompoundMode::ReadWrite, path, state, &failure_);
    g_object_unref(input);
    if (hr != S_OK) return hr;
    failure_.clear();
    file_ = std::move(state);
    return S_OK;
}

HRESULT CCompoundFile::OpenMemory(const void* data, std::size_t size) {
    Close();
    failure_.clear();
    InitGsf();
    if (!data || size == 0) {
        failure_ = "it is empty";
        return STG_E_INVALIDHEADER;
    }
    GsfInput* input =
        gsf_input_memory_new_clone(static_cast<const guint8*>(data), static_cast<gsf_off_t>(size));
    if (!input) return E_OUTOFMEMORY;
    std::shared_ptr<FileState> state;
    const HRESULT hr = OpenInput(input, false, std::string(), state, &failure_);
    g_object_unref(input);
    if (hr != S_OK) return hr;
    failure_.clear();
    file_ = std::move(state);
    return S_OK;
}

HRESULT CCompoundFile::Create(const std::string& path) {
    Close();
    InitGsf();
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) return STG_E_FILEALREADYEXISTS;
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return STG_E_PATHNOTFOUND;

    auto state = std::make_shared<FileState>();
    state->path = path;
    state->writable = true;
    state->root = std::make_shared<Node>();
    state->root->type = CompoundElementType::Storage;

    // The empty file appears whole or not at all, and never replaces an existing one.
    std::vector<unsigned char> bytes;
    HRESULT hr = SerializeNode(*state->root, bytes);
    if (hr != S_OK) return hr;
    std::string temp;
    hr = ErrnoToHresult(WriteFileBeside(path, bytes, &temp));
    if (hr != S_OK) return hr;
    hr = ErrnoToHresult(PlaceFileIfAbsent(temp, path));
    if (hr != S_OK) return hr;
    file_ = std::move(state);
    return S_OK;
}

bool CCompoundFile::IsOpen() const {
    return file_ != nullptr;
}

CCompoundStorage CCompoundFile::Root() const {
    CCompoundStorage root;
    if (file_) {
        root.node_ = file_->root;
        root.file_ = file_;
        root.writable_ = file_->writable;
    }
    return root;
}

HRESULT CCompoundFile::Commit() {
    if (!file_) return STG_E_INVALIDHANDLE;
    if (!file_->writable) return S_OK;
    return Root().Commit();
}

void CCompoundFile::Revert() {
    file_.reset();
}

void CCompoundFile::Close() {
    if (file_ && file_->writable && file_->dirty) Commit();
    file_.reset();
}

HRESULT CCompoundFile::Serialize(const CCompoundStorage& root, std::vector<unsigned char>& out) {
    out.clear();
    if (!root.node_) return STG_E_INVALIDHANDLE;
    return SerializeNode(*root.node_, out);
}

void CCompoundFile::SetCommitHook(std::function<bool(CompoundCommitStep)> hook) {
    CommitHook() = std::move(hook);
}

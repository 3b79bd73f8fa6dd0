#include "platform/compound_file.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/text_codec.h"

// libgsf does the format's reading and writing; the tree, the name rules and the commit are
// ours. Kept away from libgsf on purpose: its lookup by name (case-sensitive), its structured
// blob copy (broken), its read(NULL) (a buffer that lives until the next read) and names over
// 31 units (written without terminator).

namespace compound_detail {

struct Node {
    std::u16string name;
    CompoundElementType type = CompoundElementType::Stream;
    std::vector<std::shared_ptr<Node>> children;  // sorted in the format's order

    // Streams: the content once loaded or written (held), or a cache of a read-only load
    // that is dropped when no handle uses it any more.
    std::shared_ptr<std::vector<unsigned char>> data;
    std::weak_ptr<std::vector<unsigned char>> cache;
    GsfInput* source = nullptr;  // read-only files: where the content comes from
    std::uint64_t size = 0;      // size of a stream that is not loaded

    ~Node() {
        if (source) g_object_unref(source);
    }
};

struct FileState {
    std::string path;
    bool writable = false;
    bool dirty = false;
    std::shared_ptr<Node> root;
};

}  // namespace compound_detail

using compound_detail::FileState;
using compound_detail::Node;

namespace {

constexpr int kMaxDepth = 256;

// Streams of read-only files up to this size (the format's usual mini-stream cutoff) are
// copied into memory when the file is listed; larger ones are read from the file on demand.
constexpr std::uint64_t kPreloadLimit = 4096;

std::function<bool(CompoundCommitStep)>& CommitHook() {
    static std::function<bool(CompoundCommitStep)> hook;
    return hook;
}

void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// The format's order of names: shorter first, then unit by unit upper-cased.
bool NameLess(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int ca = ToUpperAscii(a[i]);
        const int cb = ToUpperAscii(b[i]);
        if (ca != cb) return ca < cb;
    }
    return false;
}

std::vector<std::shared_ptr<Node>>::iterator LowerBound(Node& parent, const std::u16string& name) {
    return std::lower_bound(parent.children.begin(), parent.children.end(), name,
                            [](const std::shared_ptr<Node>& n, const std::u16string& key) {
                                return NameLess(n->name, key);
                            });
}

std::shared_ptr<Node> FindChild(Node& parent, const std::u16string& name) {
    auto it = LowerBound(parent, name);
    if (it != parent.children.end() && CompoundNamesEqual((*it)->name, name)) return *it;
    return nullptr;
}

void InsertChild(Node& parent, std::shared_ptr<Node> child) {
    auto it = std::upper_bound(parent.children.begin(), parent.children.end(), child->name,
                               [](const std::u16string& key, const std::shared_ptr<Node>& n) {
                                   return NameLess(key, n->name);
                               });
    parent.children.insert(it, std::move(child));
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

std::shared_ptr<std::vector<unsigned char>> LoadData(Node& node) {
    if (node.data) return node.data;
    if (auto cached = node.cache.lock()) return cached;
    if (!node.source) {
        node.data = std::make_shared<std::vector<unsigned char>>();
        return node.data;
    }
    auto loaded = ReadWholeInput(node.source, node.size);
    if (loaded) node.cache = loaded;
    return loaded;
}

// Lists a libgsf storage into `node`. With `eager` the stream contents are read at once
// (writable files, whose source is replaced at commit); otherwise each stream keeps its
// input and reads on first use.
HRESULT LoadTree(GsfInfile* infile, Node& node, bool eager, std::uint64_t fileSize, int depth) {
    if (depth > kMaxDepth) return STG_E_INVALIDHEADER;
    const int count = gsf_infile_num_children(infile);
    for (int i = 0; i < count; ++i) {
        const char* utf8 = gsf_infile_name_by_index(infile, i);
        GsfInput* input = gsf_infile_child_by_index(infile, i);
        if (!input) return STG_E_READFAULT;
        auto child = std::make_shared<Node>();
        child->name = Utf8ToUtf16(utf8 ? utf8 : "");
        const bool isStorage =
            GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
        if (isStorage) {
            child->type = CompoundElementType::Storage;
            const HRESULT hr = LoadTree(GSF_INFILE(input), *child, eager, fileSize, depth + 1);
            g_object_unref(input);
            if (hr != S_OK) return hr;
        } else {
            child->type = CompoundElementType::Stream;
            const gsf_off_t size = gsf_input_size(input);
            if (size < 0 || static_cast<std::uint64_t>(size) > fileSize) {
                g_object_unref(input);
                return STG_E_READFAULT;
            }
            child->size = static_cast<std::uint64_t>(size);
            if (!eager && child->size <= kPreloadLimit) {
                // libgsf already holds a small stream's bytes in a buffer of the mini-stream
                // cutoff's size: keep an exact copy and let its object go at once, so a file
                // of thousands of small streams holds no libgsf object per stream. A stream
                // that cannot be read now keeps its input and fails when it is read, as a
                // larger one does.
                child->data = ReadWholeInput(input, child->size);
                if (child->data) {
                    g_object_unref(input);
                    input = nullptr;
                } else {
                    child->source = input;
                }
            } else if (eager) {
                child->data = ReadWholeInput(input, child->size);
                g_object_unref(input);
                if (!child->data) return STG_E_READFAULT;
            } else {
                child->source = input;  // the node holds the reference now
            }
        }
        InsertChild(node, std::move(child));
    }
    return S_OK;
}

HRESULT OpenInput(GsfInput* input, bool writable, const std::string& path,
                  std::shared_ptr<FileState>& out) {
    GError* error = nullptr;
    GsfInfile* infile = gsf_infile_msole_new(input, &error);
    g_clear_error(&error);
    if (!infile) return STG_E_INVALIDHEADER;
    const gsf_off_t fileSize = gsf_input_size(input);
    auto state = std::make_shared<FileState>();
    state->path = path;
    state->writable = writable;
    state->root = std::make_shared<Node>();
    state->root->type = CompoundElementType::Storage;
    const HRESULT hr = LoadTree(infile, *state->root, writable,
                                fileSize < 0 ? 0 : static_cast<std::uint64_t>(fileSize), 0);
    g_object_unref(infile);
    if (hr != S_OK) return hr;
    out = std::move(state);
    return S_OK;
}

std::string Utf8Name(const std::u16string& name) {
    // The format holds 31 units and a terminator; libgsf would write a longer name without
    // its terminator, so a name that came from a foreign file is cut to fit.
    return Utf16ToUtf8(name.size() > kMaxCompoundNameUnits
                           ? std::u16string_view(name).substr(0, kMaxCompoundNameUnits)
                           : std::u16string_view(name));
}

bool WriteTree(GsfOutfile* out, const Node& node, int depth) {
    if (depth > kMaxDepth) return false;
    for (const auto& child : node.children) {
        const bool isStorage = child->type == CompoundElementType::Storage;
        GsfOutput* output = gsf_outfile_new_child(out, Utf8Name(child->name).c_str(), isStorage);
        if (!output) return false;
        bool ok = true;
        if (isStorage) {
            ok = WriteTree(GSF_OUTFILE(output), *child, depth + 1);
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
    bool ok = WriteTree(ole, root, 0);
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    if (ok) {
        const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        const gsf_off_t size = gsf_output_size(memory);
        if (data && size > 0)
            bytes.assign(data, data + size);
        else
            ok = false;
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
    if (name.empty() || name.size() > kMaxCompoundNameUnits) return false;
    for (char16_t c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0) return false;
    }
    return true;
}

bool CompoundNamesEqual(const std::u16string& a, const std::u16string& b) {
    return EqualsIgnoreAsciiCase(a, b);
}

// ---- CCompoundStream ----------------------------------------------------------------------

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
    if (!data_) data_ = node_->cache.lock();  // another handle may have it in memory already
    if (data_) {
        std::memcpy(buffer, data_->data() + position_, n);
    } else {
        // Straight from the file into the caller's buffer: no copy of the whole stream.
        if (!node_->source ||
            gsf_input_seek(node_->source, static_cast<gsf_off_t>(position_), G_SEEK_SET) ||
            !gsf_input_read(node_->source, n, static_cast<guint8*>(buffer)))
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
    position_ = 0;
    writable_ = false;
}

const std::vector<unsigned char>* CCompoundStream::Bytes() const {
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
    for (const auto& child : node_->children) {
        if (out.size() >= maxCount) break;
        CompoundElement element;
        element.name = child->name;
        element.type = child->type;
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
    std::shared_ptr<std::vector<unsigned char>> data;
    if (mode == CompoundMode::ReadWrite || !child->source) {
        data = LoadData(*child);
        if (!data) return STG_E_READFAULT;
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
    (*child)->name = name;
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
    if (it == node_->children.end() || !CompoundNamesEqual((*it)->name, name))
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

HRESULT CCompoundFile::Open(const std::string& path, CompoundMode mode) {
    Close();
    InitGsf();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return ErrnoToHresult(errno);
    if (!S_ISREG(st.st_mode)) return STG_E_ACCESSDENIED;
    if (mode == CompoundMode::ReadWrite && ::access(path.c_str(), W_OK) != 0)
        return STG_E_ACCESSDENIED;
    GError* error = nullptr;
    GsfInput* input = gsf_input_mmap_new(path.c_str(), &error);
    g_clear_error(&error);
    if (!input) {
        input = gsf_input_stdio_new(path.c_str(), &error);
        g_clear_error(&error);
    }
    if (!input) return ::access(path.c_str(), R_OK) != 0 ? STG_E_ACCESSDENIED : STG_E_READFAULT;
    std::shared_ptr<FileState> state;
    const HRESULT hr = OpenInput(input, mode == CompoundMode::ReadWrite, path, state);
    g_object_unref(input);
    if (hr != S_OK) return hr;
    file_ = std::move(state);
    return S_OK;
}

HRESULT CCompoundFile::OpenMemory(const void* data, std::size_t size) {
    Close();
    InitGsf();
    if (!data || size == 0) return STG_E_INVALIDHEADER;
    GsfInput* input =
        gsf_input_memory_new_clone(static_cast<const guint8*>(data), static_cast<gsf_off_t>(size));
    if (!input) return E_OUTOFMEMORY;
    std::shared_ptr<FileState> state;
    const HRESULT hr = OpenInput(input, false, std::string(), state);
    g_object_unref(input);
    if (hr != S_OK) return hr;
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

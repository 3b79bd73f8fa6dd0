// Opening and walking a compound file from arbitrary bytes: the whole tree, every stream read
// through the stream interface, the archive's name tree built from it, and a round trip of
// what opened through our writer (which must always open again).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/archive.h"
#include "platform/compound_file.h"

namespace {

void Walk(const CCompoundStorage& storage, int depth) {
    if (depth > 300) return;
    for (const auto& element : storage.Enumerate(2000)) {
        if (element.type == CompoundElementType::Storage) {
            CCompoundStorage sub;
            if (storage.OpenStorage(element.name, CompoundMode::Read, sub) == S_OK)
                Walk(sub, depth + 1);
        } else {
            CCompoundStream stream;
            if (storage.OpenStream(element.name, CompoundMode::Read, stream) != S_OK) continue;
            unsigned char buffer[4096];
            while (stream.Read(buffer, sizeof(buffer)) > 0) {}
            stream.Seek(-1, CompoundSeek::End);
            stream.Read(buffer, 2);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CCompoundFile file;
    if (file.OpenMemory(data, size) != S_OK) return 0;
    Walk(file.Root(), 0);
    CArchiveNode node;
    // A listing that fails leaves no half-built tree.
    if (!BuildArchiveTree(file.Root(), &node) && !node.children.empty()) __builtin_trap();
    std::vector<unsigned char> bytes;
    if (CCompoundFile::Serialize(file.Root(), bytes) == S_OK) {
        // What we write, we read: never a directory our own check refuses.
        CCompoundFile again;
        if (again.OpenMemory(bytes.data(), bytes.size()) != S_OK) __builtin_trap();
        Walk(again.Root(), 0);
    }
    return 0;
}

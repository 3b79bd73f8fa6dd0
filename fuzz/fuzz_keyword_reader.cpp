// Both star-keyword readers over arbitrary text: the bytes as an 8-bit text, and the same bytes
// as UTF-16LE units for the wide reader. Reads until the end mark, which must always come.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/keyword_reader.h"
#include "platform/text_codec.h"

namespace {

std::size_t CountValues(const KeywordNode& node) {
    std::size_t n = node.values.size();
    for (const auto& v : node.values) {
        if (v.type == 0) n += CountValues(v.Child());
    }
    return n;
}

template <class Reader>
void ReadToEnd(Reader& reader, std::size_t size) {
    // Every record consumes at least one character, so more nodes than characters means a loop.
    for (std::size_t i = 0; i <= size + 1; ++i) {
        const KeywordNode node = reader.ReadNode();
        (void)CountValues(node);
        if (node.endOfFile) return;
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CKeywordReader narrow(KeywordSource::Text, text);
    ReadToEnd(narrow, size);
    CWideKeywordReader wide(KeywordSource::Text, Utf16LeBytesToWide(data, size));
    ReadToEnd(wide, size);
    return 0;
}

#include "engine/keyword_reader.h"

#include <streambuf>

#include "platform/text_codec.h"

namespace {

// One grammar for both widths. Tokens are runs of characters up to white space (the six
// ASCII white-space characters, as the "C" locale of the streams has them).
template <class CharT>
class CKeywordParser {
public:
    using Traits = std::char_traits<CharT>;
    using String = std::basic_string<CharT>;

    explicit CKeywordParser(std::basic_streambuf<CharT>* buffer) : buffer_(buffer) {}

    KeywordNode ReadNode() {
        // Records whose brace block is being read, innermost last. An explicit stack keeps
        // deep nesting off the call stack.
        std::vector<KeywordNode> open;
        KeywordNode node;
        for (;;) {
            // The next record, a closing brace or the end of the text.
            const Start start = FindStart();
            bool resumeAfterBlock = false;
            if (start == Start::End || start == Start::Brace) {
                if (open.empty()) {
                    KeywordNode mark;
                    (start == Start::End ? mark.endOfFile : mark.closedByBrace) = true;
                    return mark;
                }
                // The block of the innermost open record ends (at a closing brace, or because
                // the text ended inside it).
                node = std::move(open.back());
                open.pop_back();
                resumeAfterBlock = true;
            } else {
                // The record's name.
                node = KeywordNode();
                String name;
                if (ReadToken(name)) node.name = Narrow(name);
            }

            // The values up to the line's end; a record whose block has just ended goes on
            // after the brace.
            bool enteredBlock = false;
            for (;;) {
                if (!resumeAfterBlock) {
                    String token;
                    if (!ReadToken(token)) break;  // the text ended: the record is complete
                    std::string narrowToken = Narrow(token);
                    if (!narrowToken.empty() && narrowToken[0] == '{') {
                        open.push_back(std::move(node));
                        enteredBlock = true;
                        break;
                    }
                    if (!narrowToken.empty() && narrowToken[0] == '"')
                        ReadQuoted(node, token, narrowToken);
                    AppendNumber(node, narrowToken);
                }
                resumeAfterBlock = false;
                // The line's end (or the text's) completes the record.
                SkipBlanks();
                const auto next = buffer_->sgetc();
                if (Traits::eq_int_type(next, Traits::eof()) || next == '\r' || next == '\n') break;
            }
            if (enteredBlock) continue;
            if (open.empty()) return node;
            KeywordValue value;
            value.type = 0;
            value.child.push_back(std::move(node));
            open.back().values.push_back(std::move(value));
        }
    }

private:
    enum class Start {
        End,
        Brace,
        Star,
    };

    static bool IsSpace(typename Traits::int_type c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    static std::string Narrow(const String& token);

    Start FindStart() {
        for (;;) {
            const auto c = buffer_->sbumpc();
            if (Traits::eq_int_type(c, Traits::eof())) return Start::End;
            const char narrow = NarrowChar(c);
            if (narrow == '*') return Start::Star;
            if (narrow == '}') return Start::Brace;
        }
    }

    static char NarrowChar(typename Traits::int_type c);

    bool ReadToken(String& token) {
        token.clear();
        auto c = buffer_->sgetc();
        while (!Traits::eq_int_type(c, Traits::eof()) && IsSpace(c)) c = buffer_->snextc();
        if (Traits::eq_int_type(c, Traits::eof())) return false;
        while (!Traits::eq_int_type(c, Traits::eof()) && !IsSpace(c)) {
            token.push_back(Traits::to_char_type(c));
            c = buffer_->snextc();
        }
        return true;
    }

    void SkipBlanks() {
        auto c = buffer_->sgetc();
        while (c == ' ' || c == '\t') c = buffer_->snextc();
    }

    // A string runs from a token that begins with a quote to the first token that ends with
    // one; the end of the text ends it too. Tokens are joined by one blank.
    void ReadQuoted(KeywordNode& node, String& token, std::string& narrowToken) {
        String wide = token;
        std::string narrow = narrowToken;
        bool closed = narrowToken.back() == '"';
        while (!closed) {
            String next;
            if (!ReadToken(next)) break;
            token = next;
            narrowToken = Narrow(next);
            wide.push_back(static_cast<CharT>(' '));
            wide += next;
            narrow.push_back(' ');
            narrow += narrowToken;
            closed = !narrowToken.empty() && narrowToken.back() == '"';
        }
        // Drop the opening quote, and the closing one when there is one: a string cut off by
        // the end of the text keeps its last character.
        KeywordValue value;
        value.type = 1;
        value.text = narrow.substr(1);
        if (closed && !value.text.empty()) value.text.pop_back();
        if constexpr (!std::is_same_v<CharT, char>) {
            value.wideText = std::wstring(wide.begin() + 1, wide.end());
            if (closed && !value.wideText.empty()) value.wideText.pop_back();
        }
        node.values.push_back(std::move(value));
    }

    static void AppendNumber(KeywordNode& node, const std::string& token) {
        if (token.empty()) return;
        const char first = token[0];
        if (!((first >= '0' && first <= '9') || first == '-')) return;
        KeywordValue value;
        if (token.find('.') != std::string::npos) {
            value.type = 3;
            value.realValue = ParseFloatPrefix(token);
        } else {
            value.type = 2;
            value.intValue = ParseIntPrefix(token);
        }
        node.values.push_back(std::move(value));
    }

    std::basic_streambuf<CharT>* buffer_;
};

template <>
std::string CKeywordParser<char>::Narrow(const std::string& token) {
    return token;
}

template <>
std::string CKeywordParser<wchar_t>::Narrow(const std::wstring& token) {
    // Tokens of the UTF-16 reader are narrowed for every test, cut to 99 bytes as the
    // original's fixed buffer did.
    return NarrowWString(token);
}

template <>
char CKeywordParser<char>::NarrowChar(std::char_traits<char>::int_type c) {
    return std::char_traits<char>::to_char_type(c);
}

template <>
char CKeywordParser<wchar_t>::NarrowChar(std::char_traits<wchar_t>::int_type c) {
    return WideCharToCp1252(static_cast<wchar_t>(c), '\0');
}

}  // namespace

KeywordNode::~KeywordNode() {
    std::vector<KeywordNode> pending;
    auto detach = [&pending](KeywordNode& node) {
        for (auto& value : node.values) {
            for (auto& child : value.child) {
                if (!child.values.empty()) pending.push_back(std::move(child));
            }
        }
        node.values.clear();
    };
    detach(*this);
    while (!pending.empty()) {
        KeywordNode node = std::move(pending.back());
        pending.pop_back();
        detach(node);
    }
}

const KeywordNode& KeywordValue::Child() const {
    static const KeywordNode empty;
    return child.empty() ? empty : child.front();
}

// ---- CKeywordReader -----------------------------------------------------------------------

CKeywordReader::CKeywordReader(std::string fileName) {
    open = stream.Open(fileName.c_str()) ? 1 : 0;
}

CKeywordReader::CKeywordReader(KeywordSource, const std::string& text) {
    stream.str(text);
    stream.opened = 1;
    open = 1;
}

CKeywordReader::~CKeywordReader() {
    stream.Close();
}

KeywordNode CKeywordReader::ReadNode() {
    CKeywordParser<char> parser(stream.rdbuf());
    return parser.ReadNode();
}

// ---- CWideKeywordReader -------------------------------------------------------------------

CWideKeywordReader::CWideKeywordReader(std::string fileName) {
    open = stream.Open(fileName.c_str()) ? 1 : 0;
}

CWideKeywordReader::CWideKeywordReader(KeywordSource, const std::wstring& text) {
    stream.str(text);
    stream.opened = 1;
    open = 1;
}

CWideKeywordReader::~CWideKeywordReader() {
    stream.Close();
}

KeywordNode CWideKeywordReader::ReadNode() {
    CKeywordParser<wchar_t> parser(stream.rdbuf());
    return parser.ReadNode();
}

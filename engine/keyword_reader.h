// Star-keyword text files: lines "*NAME value value ..." where a value may open a brace block
// of nested records. The gameplay file, shape files, map and fish paths, emitter point lists and
// menu files all use it. The grammar, quirks included, is the one the data files were written
// for:
//  - a record's values run to the end of the line of its last value; a record that is alone on
//    its line takes the next line's tokens (the next record's "*NAME" token is then lost);
//  - a quoted string whose last word starts with a digit or '-' also gives a number after it;
//  - integers and reals are told apart only by a point ("3" integer, "3.0" real); a token that
//    starts with '+' or '.' is no number; "12abc" is the integer 12.
// Numbers are read with a point as decimal separator whatever the locale.
#pragma once

#include <string>
#include <vector>

#include "engine/streams.h"

struct KeywordNode;

/// Tag for the reader constructors that read a given text instead of an archive file (tests,
/// tools, fuzzing).
enum class KeywordSource {
    Text,
};

/// One value of a record.
struct KeywordValue {
    int type = 0;            ///< 0 nested record, 1 string, 2 integer, 3 real
    float realValue = 0.0f;  ///< type 3
    int intValue = 0;        ///< type 2
    std::string text;        ///< type 1 (code page 1252; for the UTF-16 reader the narrowed text)
    std::wstring wideText;   ///< type 1, UTF-16 reader only
    std::vector<KeywordNode> child;  ///< type 0: exactly one node (kept in a vector so the
                                     ///< records can nest by value)

    /// The nested record of a type 0 value (an empty node for other types).
    const KeywordNode& Child() const;
};

/// One record.
struct KeywordNode {
    std::string name;  ///< the keyword without its asterisk
    std::vector<KeywordValue> values;
    bool closedByBrace = false;  ///< the empty node that a closing brace yields
    bool endOfFile = false;      ///< the empty node that the end of the text yields

    KeywordNode() = default;
    KeywordNode(const KeywordNode&) = default;
    KeywordNode(KeywordNode&&) noexcept = default;
    KeywordNode& operator=(const KeywordNode&) = default;
    KeywordNode& operator=(KeywordNode&&) noexcept = default;
    /// Frees nested records one by one, so that deep nesting needs no deep call stack.
    ~KeywordNode();
};

/// Reader of an 8-bit (code page 1252) archive file.
class CKeywordReader {
public:
    /// Opens the archive file `fileName`; `open` tells whether it was found.
    explicit CKeywordReader(std::string fileName);
    /// Reads over `text` (code page 1252) instead of an archive file; open := 1.
    CKeywordReader(KeywordSource, const std::string& text);
    ~CKeywordReader();
    CKeywordReader(const CKeywordReader&) = delete;
    CKeywordReader& operator=(const CKeywordReader&) = delete;

    /// The next record; a node with endOfFile set once the text is used up (at once for a
    /// missing file). The end of the text inside a brace block ends the block, inside a quoted
    /// string ends the string.
    KeywordNode ReadNode();

    int open = 0;
    CStrStream stream;
};

/// Reader of a UTF-16LE archive file (the menu files), same grammar on wide characters; names
/// and texts are also given narrowed to code page 1252 (at most 99 bytes).
class CWideKeywordReader {
public:
    explicit CWideKeywordReader(std::string fileName);
    /// Reads over `text` (one wchar_t per UTF-16 unit) instead of an archive file; open := 1.
    CWideKeywordReader(KeywordSource, const std::wstring& text);
    ~CWideKeywordReader();
    CWideKeywordReader(const CWideKeywordReader&) = delete;
    CWideKeywordReader& operator=(const CWideKeywordReader&) = delete;

    KeywordNode ReadNode();

    int open = 0;
    CWStrStream stream;
};

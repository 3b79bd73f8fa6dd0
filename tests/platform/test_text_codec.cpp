// Word splitting and the locale-free number prefixes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/text_codec.h"

namespace {

TEST(TextCodecTest, SplitAtWhiteSpaceKeepsEveryWordAndNoEmptyOnes) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    // The literal with 0xA0 is split because a hex escape takes in every hex digit after it, and b
    // is one. In the last word t is no hex digit, so no split is needed.
    const Case cases[] = {
        {"", {}},
        {" \t\r\n\v\f", {}},
        {"one", {"one"}},
        {"  a  b\tc\r\nd\v\fe  ", {"a", "b", "c", "d", "e"}},
        {"1.5 -2 x", {"1.5", "-2", "x"}},
        // Bytes above 0x7F are never white space, whatever the locale (0xA0 is a no-break
        // space in code page 1252 and stays inside the word).
        {"a\xA0"
         "b \xE9t\xE9",
         {"a\xA0"
          "b",
          "\xE9t\xE9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitAtWhiteSpace(c.text), c.words) << '"' << c.text << '"';
}

TEST(TextCodecTest, NumberPrefixesSkipWhiteSpaceAndReadOneSign) {
    struct Case {
        const char* text;
        int integer;
        double real;
        // Skipped white space and the sign count too: three blanks, a plus and one digit make 5.
        // Without a digit nothing is consumed, not even the white space.
        std::size_t consumed;  // by both readers
    };
    const Case cases[] = {
        {"42", 42, 42.0, 2}, {" \t\n+7", 7, 7.0, 5}, {"  -12 rest", -12, -12.0, 5},
        {"-0", 0, -0.0, 2},  {"", 0, 0.0, 0},        {"   ", 0, 0.0, 0},
        {"-", 0, 0.0, 0},    {"+-3", 0, 0.0, 0},     {" - 3", 0, 0.0, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a reader that leaves the count untouched fails.
        std::size_t used = 99;
        EXPECT_EQ(ParseIntPrefix(c.text, &used), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(used, c.consumed) << '"' << c.text << '"';
        used = 99;
        EXPECT_EQ(ParseDoublePrefix(c.text, &used), c.real) << '"' << c.text << '"';
        EXPECT_EQ(used, c.consumed) << '"' << c.text << '"';
    }
    // One past either limit of int stops at the limit and does not wrap round.
    EXPECT_EQ(ParseIntPrefix(" -2147483649"), INT_MIN);
    EXPECT_EQ(ParseIntPrefix("+2147483648"), INT_MAX);
    // -0.0 compares equal to 0.0, so the table above cannot show a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(ParseDoublePrefix("-0")));
}

}  // namespace

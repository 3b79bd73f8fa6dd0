#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/compound_file.h"
#include "support/compound_fixture.h"

TEST(CompoundFileReads, ReadOnlyStreamsReadInPiecesOnBothSidesOfTheCutoff) {
    // Small streams of a read-only file are held in memory from the listing on, larger ones
    // read from the file: both must give the same bytes to chunked reads, seeks and handles
    // that read side by side.
    const std::vector<std::size_t> sizes = {0, 1, 999, 4095, 4096, 4097, 100000};
    std::vector<CompoundFixtureEntry> entries;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::string name = "s";  // appended: GCC 12 warns falsely on "s" + std::to_string(i)
        name += std::to_string(i);
        entries.push_back({name, PatternBytes(sizes[i], 20 + i)});
    }
    CTempFolder temp;
    const std::string path = temp.File("pieces.dat");
    ASSERT_TRUE(WriteCompoundFixture(path, entries));
    CCompoundFile file;
    ASSERT_EQ(file.Open(path, CompoundMode::Read), S_OK);
    const CCompoundStorage root = file.Root();
    const auto listed = root.Enumerate();
    ASSERT_EQ(listed.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string expected = entries[i].bytes;
        std::string name = "s";  // appended: GCC 12 warns falsely on "s" + std::to_string(i)
        name += std::to_string(i);
        const std::u16string name16(name.begin(), name.end());
        SCOPED_TRACE(name);
        for (const auto& element : listed) {
            if (element.name == name16) {
                EXPECT_EQ(element.size, sizes[i]);
            }
        }
        CCompoundStream chunked, sought;
        ASSERT_EQ(root.OpenStream(name16, CompoundMode::Read, chunked), S_OK);
        ASSERT_EQ(root.OpenStream(name16, CompoundMode::Read, sought), S_OK);
        EXPECT_EQ(chunked.Size(), sizes[i]);
        // The second handle starts in the middle; the first reads 1000 bytes at a time.
        const std::uint64_t middle = sizes[i] / 2;
        ASSERT_EQ(sought.Seek(static_cast<std::int64_t>(middle), CompoundSeek::Set), S_OK);
        std::string got, rest(sizes[i] - middle, '\0');
        char piece[1000];
        std::size_t n = 0;
        while ((n = chunked.Read(piece, sizeof piece)) > 0) got.append(piece, n);
        rest.resize(sought.Read(rest.data(), rest.size()));
        EXPECT_TRUE(got == expected);
        EXPECT_TRUE(rest == expected.substr(middle));
        EXPECT_EQ(chunked.Read(piece, 1), 0u);
        const auto* whole = sought.Bytes();
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(std::string(whole->begin(), whole->end()) == expected);
        // Past the end a read gives nothing; the position stays where it was put.
        ASSERT_EQ(sought.Seek(static_cast<std::int64_t>(sizes[i]) + 10, CompoundSeek::Set), S_OK);
        EXPECT_EQ(sought.Read(piece, 1), 0u);
    }
}

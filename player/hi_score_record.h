#pragma once
// The 44-byte high-score record of one player and its byte image.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

/// One player's last ended game. The name is the name of the record's stream.
struct HiScoreRecord {
    std::wstring name;
    int score = 0;
    int difficulty = 0;
    int world = 0;
    int level = 0;

    bool operator==(const HiScoreRecord&) const = default;
};

/// Size of a stored high-score record.
constexpr std::size_t kHiScoreRecordSize = 44;

/// Byte image of a record. Bytes 0..27 are the name block of the original's in-memory string
/// (up to 7 units inline and zero-terminated, else 16 zero bytes; the length; the capacity 7, or
/// the length with its three lowest bits set; a zero word); readers never use them. Then score,
/// difficulty, world and level, little-endian.
std::array<std::uint8_t, kHiScoreRecordSize> EncodeHiScoreRecord(const std::u16string& nameUnits,
                                                                 int score, int difficulty,
                                                                 int world, int level);

/// Reads score, difficulty, world and level from offsets 28, 32, 36 and 40 of a stored record;
/// the name block is ignored and the name is the stream's. False when fewer than 44 bytes are
/// given (the record is left as it was).
bool DecodeHiScoreRecord(const std::uint8_t* bytes, std::size_t size, HiScoreRecord& record);

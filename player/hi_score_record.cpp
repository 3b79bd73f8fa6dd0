/*
 * Turns a player's last result into a fixed 44-byte image and back. The encoder starts from zeroed
 * bytes and fills in the name block and four numbers through PutU32, and the decoder fetches the
 * numbers through GetU32, so both sides must agree on the offsets.
 */
#include "player/hi_score_record.h"

namespace {

void PutU32(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
    at[2] = std::uint8_t(v >> 16);
    at[3] = std::uint8_t(v >> 24);
}

std::uint32_t GetU32(const std::uint8_t* at) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

}  // namespace

std::array<std::uint8_t, kHiScoreRecordSize> EncodeHiScoreRecord(const std::u16string& nameUnits,
                                                                 int score, int difficulty,
                                                                 int world, int level) {
    std::array<std::uint8_t, kHiScoreRecordSize> out{};
    const std::uint32_t length = std::uint32_t(nameUnits.size());
    // The original wrote its string object as it lay in memory: short names inline, long ones as
    // a heap address, which we store as zeros.
    if (length <= 7) {
        // Seven units fill bytes 0..13 at most, so bytes 14 and 15 stay zero as the terminator.
        for (std::uint32_t i = 0; i < length; ++i) {
            out[2 * i] = std::uint8_t(nameUnits[i]);
            out[2 * i + 1] = std::uint8_t(nameUnits[i] >> 8);
        }
    }
    PutU32(&out[16], length);
    // A length of 5 stores 7, a length of 9 stores 15 and a length of 16 stores 23.
    PutU32(&out[20], length <= 7 ? 7u : (length | 7u));
    PutU32(&out[24], 0);
    PutU32(&out[28], std::uint32_t(score));
    PutU32(&out[32], std::uint32_t(difficulty));
    PutU32(&out[36], std::uint32_t(world));
    PutU32(&out[40], std::uint32_t(level));
    return out;
}

bool DecodeHiScoreRecord(const std::uint8_t* bytes, std::size_t size, HiScoreRecord& record) {
    if (bytes == nullptr || size < kHiScoreRecordSize) return false;
    // The cast back to int restores negative values: 0xFFFFFFFF reads as -1.
    record.score = int(GetU32(bytes + 28));
    record.difficulty = int(GetU32(bytes + 32));
    record.world = int(GetU32(bytes + 36));
    record.level = int(GetU32(bytes + 40));
    return true;
}

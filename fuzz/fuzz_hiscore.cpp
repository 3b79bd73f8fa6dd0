// Feeds outside bytes to the high-score reader: as one record, and as a whole "data.hi"
// compound file read the way the high-score window reads it.
#include <cstddef>
#include <cstdint>

#include "platform/compound_file.h"
#include "player/hi_score_record.h"
#include "player/hi_score_storage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HiScoreRecord record;
    const bool whole = DecodeHiScoreRecord(data, size, record);
    if (whole != (size >= kHiScoreRecordSize)) __builtin_trap();

    CCompoundFile file;
    if (!Succeeded(file.OpenMemory(data, size))) return 0;
    const auto records = ReadHighScoresFrom(file.Root());
    if (records.size() > kMaxHiScoreElements) __builtin_trap();
    return 0;
}

/*
 * Saves, clears and lists the players' last results in one compound file, with one stream per
 * player. Saving opens or creates the file, encodes the profile into the stream that bears the
 * player's name and commits. Clearing and reading both walk the root's elements up to the same
 * limit and pass over the common stream, which is no player's record.
 */
#include "player/hi_score_storage.h"

#include <cmath>

#include "platform/atomic_file.h"
#include "platform/compound_file.h"
#include "platform/text_codec.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"

namespace {

const std::u16string kCommonStream = u"COMMON.USR";

// The score truncated toward zero; out-of-range values clamp.
int TruncatedScore(float value) {
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value)) return 0;
    // As a float this constant is 2147483648, so the test catches 2^31 itself; the next smaller
    // float, 2147483520, still fits an int.
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return int(value);
}

}  // namespace

void CPlayerProfile::SaveHighScore() const {
    const std::string path = HiScoreStoragePath();
    CCompoundFile file;
    const HRESULT opened = file.Open(path, CompoundMode::ReadWrite);
    // A file there that cannot be read is kept aside, so the scores of games to come are
    // saved in a new one.
    if (opened == STG_E_INVALIDHEADER || opened == STG_E_READFAULT) KeepDamagedFile(path);
    // Any failed open leads to Create, not just the two errors above; if that fails too, the save
    // is dropped without a report.
    if (!Succeeded(opened) && !Succeeded(file.Create(path))) return;
    CCompoundStorage root = file.Root();
    const std::u16string units = WideToUtf16(name);
    CCompoundStream stream;
    // When the stream cannot be created, one of that name is opened instead and its record is
    // overwritten from offset 0, so a player has a single record.
    if (!Succeeded(root.CreateStream(units, stream)) &&
        !Succeeded(root.OpenStream(units, CompoundMode::ReadWrite, stream))) {
        file.Revert();
        return;
    }
    const auto bytes = EncodeHiScoreRecord(units, TruncatedScore(score.value), difficulty,
                                           currentLevel.world, currentLevel.level);
    stream.Seek(0, CompoundSeek::Set);
    stream.Write(bytes.data(), bytes.size());
    stream.Release();
    file.Commit();
    file.Revert();
}

void CPlayerProfile::ClearHighScores() {
    CCompoundFile file;
    if (!Succeeded(file.Open(HiScoreStoragePath(), CompoundMode::ReadWrite))) return;
    CCompoundStorage root = file.Root();
    for (const CompoundElement& element : root.Enumerate(kMaxHiScoreElements)) {
        if (CompoundNamesEqual(element.name, kCommonStream)) continue;
        // The first failed removal ends the loop, yet the commit below still runs for the removals
        // made before it.
        if (!Succeeded(root.DestroyElement(element.name))) break;
    }
    file.Commit();
    file.Revert();
}

std::vector<HiScoreRecord> ReadHighScoresFrom(const CCompoundStorage& root) {
    std::vector<HiScoreRecord> records;
    // Skipped elements count towards the limit too: with the common stream among the 100, at most
    // 99 records come back.
    for (const CompoundElement& element : root.Enumerate(kMaxHiScoreElements)) {
        // Storages and elements that cannot be opened hold no record: skipped, and the
        // records after them are still read.
        if (CompoundNamesEqual(element.name, kCommonStream)) continue;
        if (element.type != CompoundElementType::Stream) continue;
        CCompoundStream stream;
        if (!Succeeded(root.OpenStream(element.name, CompoundMode::Read, stream))) continue;
        std::uint8_t bytes[kHiScoreRecordSize];
        const std::size_t got = stream.Read(bytes, sizeof bytes);
        HiScoreRecord record;
        record.name = Utf16ToWide(element.name);
        // Passing the count really read keeps a stream of, say, 20 bytes from being decoded out of
        // the unfilled rest of the buffer.
        if (DecodeHiScoreRecord(bytes, got, record)) records.push_back(std::move(record));
    }
    return records;
}

std::vector<HiScoreRecord> ReadHighScores() {
    CCompoundFile file;
    if (!Succeeded(file.Open(HiScoreStoragePath(), CompoundMode::Read))) return {};
    return ReadHighScoresFrom(file.Root());
}

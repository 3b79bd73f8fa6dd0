/*
 * Turns a player's record and the current player's name into bytes and back. Writing encodes the
 * whole profile into one vector before a single stream write; reading takes what lies between the
 * stream's position and its end, decodes it over the values the object already holds, and then
 * calls the level services' hook if one is set. The encoder and the decoder name the fields by
 * hand in the same order, and the bytes carry no tags or version. A field added to one must
 * therefore be added at the same place in the other and counted in kProfileRecordBaseSize.
 */
#include "player/profile_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/compound_file.h"
#include "player/level_services.h"
#include "player/player_profile.h"

namespace {

// Appends to a vector the caller owns; it holds a reference, so the vector must outlive the
// writer.
class CRecordWriter {
public:
    explicit CRecordWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void U32(std::uint32_t v) {
        // Shifts put the low byte first whatever the machine's own byte order: 0x01020304 is
        // stored as 04 03 02 01.
        out_.push_back(std::uint8_t(v));
        out_.push_back(std::uint8_t(v >> 8));
        out_.push_back(std::uint8_t(v >> 16));
        out_.push_back(std::uint8_t(v >> 24));
    }
    void Int(int v) { U32(std::uint32_t(v)); }
    void Float(float v) {
        std::uint32_t bits;
        // Copies the bit pattern, since converting the float to an integer would lose the
        // fraction.
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads whole 4-byte fields; a field that is not there whole leaves its target unchanged.
class CRecordReader {
public:
    // Null data counts as zero bytes, so a read then fails before the pointer is used.
    CRecordReader(const std::uint8_t* data, std::size_t size)
        : data_(data), size_(data ? size : 0) {}
    // Cannot wrap, because pos_ never passes size_.
    std::size_t Remaining() const { return size_ - pos_; }
    void SkipToEnd() { pos_ = size_; }
    bool U32(std::uint32_t& v) {
        if (Remaining() < 4) {
            // A tail of 1 to 3 bytes is used up as well, so later reads fail too instead of
            // starting in the middle of a field.
            pos_ = size_;
            return false;
        }
        const std::uint8_t* p = data_ + pos_;
        // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
        // not fit when shifted by 24.
        v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
            std::uint32_t(p[3]) << 24;
        pos_ += 4;
        return true;
    }
    bool Int(int& v) {
        std::uint32_t u;
        if (!U32(u)) return false;
        v = int(u);
        return true;
    }
    bool Float(float& v) {
        std::uint32_t u;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}

}  // namespace

std::vector<std::uint8_t> EncodeProfileRecord(const CPlayerProfile& p) {
    std::vector<std::uint8_t> out;
    // 136 is 34 words: 30 before the chains, 2 counts and 2 after them. With 3 saved balls the
    // record takes 196 bytes.
    out.reserve(kProfileRecordBaseSize +
                kSavedBallSize * (p.savedChains[0].size() + p.savedChains[1].size()));
    CRecordWriter w(out);
    w.Float(p.progressCounter.value);
    w.Float(p.score.value);
    w.Int(p.crystals);
    w.Int(p.maxCombo);
    w.Int(p.coins);
    w.Int(p.backLevel);
    w.Int(p.stopLevel);
    w.Int(p.pricelLevel);
    w.Int(p.destroyLevel);
    w.Int(p.recolorLevel);
    w.Int(p.fireballLevel);
    w.Int(p.lightingLevel);
    w.Int(p.freezeLevel);
    w.Int(p.shotsFired);
    w.Float(p.playTime);
    w.Int(p.lives);
    w.Int(p.currentLevel.world);
    w.Int(p.currentLevel.level);
    w.Int(p.currentLevel.kind);
    w.Int(p.lavaPending);
    w.Int(p.recolorPending);
    w.Int(p.goldPending);
    w.Int(p.difficulty);
    w.Int(p.fullScreen);
    w.Float(p.musicVolume);
    w.Float(p.soundVolume);
    w.Int(p.soundOff);
    w.Int(p.newGame);
    w.Int(p.bossBeaten);
    w.U32(p.hintFlags);
    for (const std::vector<SavedBall>& chain : p.savedChains) {
        w.Int(int(chain.size()));
        for (const SavedBall& ball : chain) {
            w.U32(ball.kind);
            w.Int(ball.segmentStart);
            w.Float(ball.distance);
            w.Int(ball.pendingBonus);
            w.Int(ball.paintColour);
        }
    }
    w.Int(p.gameCompleted);
    w.Int(p.newGame);
    return out;
}

void DecodeProfileRecord(CPlayerProfile& p, const std::uint8_t* data, std::size_t size) {
    CRecordReader r(data, size);
    // Only the value is stored. The target follows it when the read succeeded; otherwise both keep
    // what they had.
    if (r.Float(p.progressCounter.value)) p.progressCounter.target = p.progressCounter.value;
    if (r.Float(p.score.value)) p.score.target = p.score.value;
    // The results can be ignored: once the bytes run out, the remaining reads fail and leave their
    // fields alone. A 12-byte stream sets progressCounter, score and crystals.
    r.Int(p.crystals);
    r.Int(p.maxCombo);
    r.Int(p.coins);
    r.Int(p.backLevel);
    r.Int(p.stopLevel);
    r.Int(p.pricelLevel);
    r.Int(p.destroyLevel);
    r.Int(p.recolorLevel);
    r.Int(p.fireballLevel);
    r.Int(p.lightingLevel);
    r.Int(p.freezeLevel);
    r.Int(p.shotsFired);
    r.Float(p.playTime);
    r.Int(p.lives);
    r.Int(p.currentLevel.world);
    r.Int(p.currentLevel.level);
    r.Int(p.currentLevel.kind);
    r.Int(p.lavaPending);
    r.Int(p.recolorPending);
    r.Int(p.goldPending);
    r.Int(p.difficulty);
    r.Int(p.fullScreen);
    r.Float(p.musicVolume);
    r.Float(p.soundVolume);
    r.Int(p.soundOff);
    r.Int(p.newGame);
    r.Int(p.bossBeaten);
    r.U32(p.hintFlags);
    for (std::vector<SavedBall>& chain : p.savedChains) {
        // Starts at 0 so that a missing count empties the chain rather than keeping the old balls.
        int count = 0;
        r.Int(count);
        chain.clear();
        // A stored count is trusted only as far as whole balls follow it.
        const std::size_t present = r.Remaining() / kSavedBallSize;
        // The sign is tested before the cast, as -1 would become a huge size. A count of 5 with 50
        // bytes left takes 2 balls and skips the last 10 bytes; gameCompleted then keeps its old
        // value.
        const std::size_t take =
            count <= 0 ? 0 : std::min<std::size_t>(std::size_t(count), present);
        chain.reserve(take);
        for (std::size_t i = 0; i < take; ++i) {
            SavedBall ball;
            r.U32(ball.kind);
            r.Int(ball.segmentStart);
            r.Float(ball.distance);
            r.Int(ball.pendingBonus);
            r.Int(ball.paintColour);
            chain.push_back(ball);
        }
        // A count that promises more balls than the stream holds has used the stream up, as the
        // original's reads of the missing balls did; a partial ball counts as not read.
        if (count > 0 && std::size_t(count) > take) r.SkipToEnd();
    }
    r.Int(p.gameCompleted);
    r.Int(p.newGame);

    // Values that index tables elsewhere are brought into range.
    p.difficulty = Clamp(p.difficulty, 0, 2);
    // The limits also apply to values kept because the stream was short.
    for (int* level : {&p.backLevel, &p.stopLevel, &p.pricelLevel, &p.destroyLevel, &p.recolorLevel,
                       &p.fireballLevel, &p.lightingLevel, &p.freezeLevel})
        *level = Clamp(*level, 0, 3);
    p.currentLevel.world = Clamp(p.currentLevel.world, 1, 9999);
    p.currentLevel.level = Clamp(p.currentLevel.level, 0, 9);
    p.currentLevel.kind = Clamp(p.currentLevel.kind, 0, 3);
}

std::vector<std::uint8_t> EncodeCommonRecord(const std::u16string& name) {
    std::vector<std::uint8_t> out;
    CRecordWriter w(out);
    // The length leaves out the closing zero unit: a three-letter name is stored with length 3 in
    // 4 + 6 + 2 = 12 bytes.
    w.U32(std::uint32_t(name.size()));
    for (char16_t unit : name) {
        out.push_back(std::uint8_t(unit));
        out.push_back(std::uint8_t(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::u16string DecodeCommonRecord(const std::uint8_t* data, std::size_t size) {
    CRecordReader r(data, size);
    std::uint32_t length = 0;
    // Also covers null data, which the loop below would index directly.
    if (!r.U32(length)) return {};
    length = std::min(length, kMaxStoredNameUnits);
    std::u16string name;
    // Unit i ends at byte 4 + 2i + 2. With length 3 but 9 bytes present, units 0 and 1 are taken
    // and the odd last byte is ignored.
    for (std::uint32_t i = 0; i < length && 4 + 2 * std::size_t(i) + 2 <= size; ++i) {
        const char16_t unit = char16_t(data[4 + 2 * i] | data[5 + 2 * i] << 8);
        if (unit == 0) break;
        name.push_back(unit);
    }
    return name;
}

void CPlayerProfile::Write(CCompoundStream& stream) const {
    const std::vector<std::uint8_t> bytes = EncodeProfileRecord(*this);
    stream.Write(bytes.data(), bytes.size());
}

void CPlayerProfile::Read(CCompoundStream& stream) {
    const std::uint64_t size = stream.Size();
    const std::uint64_t at = stream.Tell();
    // A position at or past the end gives an empty buffer instead of a wrapped subtraction.
    std::vector<std::uint8_t> bytes(size > at ? std::size_t(size - at) : 0);
    // Cut to what was really read, so that a short read decodes like a short record and not as
    // zeros.
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    DecodeProfileRecord(*this, bytes.data(), bytes.size());
    // Runs after the limits are applied. ReadLastPlayerFullScreen comes through here with a
    // temporary record, so the hook must not keep a reference to it.
    if (const auto& profileRead = GetLevelServices().profileRead) profileRead(*this);
}

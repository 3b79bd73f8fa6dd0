// Feeds outside bytes to the profile storage's readers: a player stream and a "COMMON.USR"
// image directly, and the same bytes taken as a whole compound file whose streams are read
// the way loading a player reads them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/compound_file.h"
#include "player/player_profile.h"
#include "player/profile_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CPlayerProfile profile;
    DecodeProfileRecord(profile, data, size);
    if (profile.difficulty < 0 || profile.difficulty > 2) __builtin_trap();
    if (profile.currentLevel.level < 0 || profile.currentLevel.level > 9) __builtin_trap();
    if (profile.savedChains[0].size() + profile.savedChains[1].size() > size / kSavedBallSize)
        __builtin_trap();
    (void)EncodeProfileRecord(profile);
    const std::u16string name = DecodeCommonRecord(data, size);
    if (name.size() > kMaxStoredNameUnits) __builtin_trap();

    CCompoundFile file;
    if (!Succeeded(file.OpenMemory(data, size))) return 0;
    CCompoundStorage root = file.Root();
    CCompoundStream common;
    if (!Succeeded(root.OpenStream(u"COMMON.USR", CompoundMode::Read, common))) return 0;
    std::vector<std::uint8_t> bytes(std::size_t(common.Size() > 4096 ? 4096 : common.Size()));
    bytes.resize(common.Read(bytes.data(), bytes.size()));
    const std::u16string player = DecodeCommonRecord(bytes.data(), bytes.size());
    CCompoundStream stream;
    if (!Succeeded(root.OpenStream(player, CompoundMode::Read, stream))) return 0;
    std::vector<std::uint8_t> record(std::size_t(stream.Size() > 65536 ? 65536 : stream.Size()));
    record.resize(stream.Read(record.data(), record.size()));
    CPlayerProfile loaded;
    DecodeProfileRecord(loaded, record.data(), record.size());
    return 0;
}

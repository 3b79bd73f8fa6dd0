#include "player/profile_manager.h"

#include <vector>

#include "engine/application.h"
#include "platform/atomic_file.h"
#include "platform/compound_file.h"
#include "platform/system.h"
#include "platform/text_codec.h"
#include "player/profile_stream.h"

namespace {

const std::u16string kCommonStream = u"COMMON.USR";

std::u16string Units(const std::wstring& name) {
    return WideToUtf16(name);
}

// Reads the rest of a stream.
std::vector<std::uint8_t> ReadAll(CCompoundStream& stream) {
    std::vector<std::uint8_t> bytes(std::size_t(stream.Size()));
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

// The current player's name from "COMMON.USR"; fatal when the stream does not open.
std::u16string ReadCommonName(const CCompoundStorage& root) {
    CCompoundStream common;
    if (!Succeeded(root.OpenStream(kCommonStream, CompoundMode::Read, common)))
        FatalStorageError("Can't open stream");
    const std::vector<std::uint8_t> bytes = ReadAll(common);
    return DecodeCommonRecord(bytes.data(), bytes.size());
}

// Reads the player named in "COMMON.USR" of an open file into `record`; returns the name.
std::u16string ReadCurrentPlayer(const CCompoundFile& file, CPlayerProfile& record) {
    const CCompoundStorage root = file.Root();
    const std::u16string name = ReadCommonName(root);
    CCompoundStream stream;
    if (!Succeeded(root.OpenStream(name, CompoundMode::Read, stream)))
        FatalStorageError("Can't open stream");
    record.Read(stream);
    return name;
}

}  // namespace

void FatalStorageError(const char* text) {
    ShowMessageBox(text, "Error");
    // The original ended with exit code 0; a failure code tells a launcher what happened.
    EndProcess(1);
}

std::string PlayerDataFolder() {
    return GetUserDataFolder(false);
}

namespace {
// A file of the per-user folder; empty (so every open fails) when there is no such folder.
std::string PlayerFile(const char* name) {
    const std::string folder = PlayerDataFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}
}  // namespace

std::string ProfileStoragePath() {
    return PlayerFile("data.usr");
}
std::string HiScoreStoragePath() {
    return PlayerFile("data.hi");
}

bool IsAcceptedPlayerName(const std::wstring& name) {
    const std::u16string units = Units(name);
    return IsValidCompoundName(units) && !CompoundNamesEqual(units, kCommonStream);
}

CProfileManager::CProfileManager() {
    CCompoundFile file;
    if (!Succeeded(file.Open(ProfileStoragePath(), CompoundMode::Read))) return;
    file.Close();
    LoadCurrentProfile();
}

std::wstring& CProfileManager::PlayerName() {
    return GetApplication()->playerName;
}

void CProfileManager::LoadCurrentProfile() {
    CCompoundFile file;
    if (!Succeeded(file.Open(ProfileStoragePath(), CompoundMode::Read))) return;
    const std::u16string name = ReadCurrentPlayer(file, profile);
    PlayerName() = Utf16ToWide(name);
    profile.name = PlayerName();
    file.Close();
}

bool CProfileManager::SaveProfile() {
    CCompoundFile file;
    if (!Succeeded(file.Open(ProfileStoragePath(), CompoundMode::ReadWrite))) return false;
    CCompoundStorage root = file.Root();
    const std::u16string name = ReadCommonName(root);
    CCompoundStream stream;
    if (!Succeeded(root.OpenStream(name, CompoundMode::ReadWrite, stream)))
        FatalStorageError("Can't open stream");
    profile.Write(stream);
    stream.Release();
    const bool committed = Succeeded(file.Commit());
    file.Revert();
    return committed;
}

bool CProfileManager::CreateProfileStorage(const std::wstring& name) {
    // A refused name would leave a "COMMON.USR" naming a stream that can never exist, and every
    // later start would end in "Can't open stream": refuse it before anything is written.
    if (!IsAcceptedPlayerName(name)) return false;
    // Both folders are made only now, when the first player is named.
    GetUserDataFolder(true);
    const std::string path = ProfileStoragePath();
    if (path.empty()) FatalStorageError("Can't create storage");
    if (PathExists(path)) FatalStorageError("Can't create storage");

    // The file is built beside its place and put there only once complete, so a crash while it
    // is made leaves no profile storage rather than one without "COMMON.USR".
    const std::string building = path + ".new";
    RemoveFile(building);
    CCompoundFile file;
    if (!Succeeded(file.Create(building))) FatalStorageError("Can't create storage");
    CCompoundStorage root = file.Root();
    const std::u16string units = Units(name);
    {
        CCompoundStream common;
        if (!Succeeded(root.CreateStream(kCommonStream, common)))
            FatalStorageError("Can't create stream");
        const std::vector<std::uint8_t> bytes = EncodeCommonRecord(units);
        common.Write(bytes.data(), bytes.size());
    }
    {
        CCompoundStream stream;
        if (!Succeeded(root.CreateStream(units, stream))) FatalStorageError("Can't create stream");
        profile.Write(stream);
    }
    const bool committed = Succeeded(file.Commit());
    file.Revert();
    if (!committed || PlaceFileIfAbsent(building, path) != 0) {
        RemoveFile(building);
        FatalStorageError("Can't create storage");
    }
    PlayerName() = name;
    profile.name = name;
    return true;
}

bool CProfileManager::CreatePlayer(const std::wstring& name) {
    if (!IsAcceptedPlayerName(name)) return false;
    CPlayerProfile fresh;
    fresh.name = name;
    fresh.fullScreen = profile.fullScreen;

    CCompoundFile file;
    if (!Succeeded(file.Open(ProfileStoragePath(), CompoundMode::ReadWrite)))
        FatalStorageError("Can't create storage");
    CCompoundStorage root = file.Root();
    CCompoundStream stream;
    if (!Succeeded(root.CreateStream(Units(name), stream))) {
        file.Revert();  // nothing changed: the file stays as it was
        return false;
    }
    fresh.Write(stream);
    stream.Release();
    const bool committed = Succeeded(file.Commit());
    file.Revert();
    return committed;
}

CProfileManager& GetProfileManager() {
    static CProfileManager* manager = new CProfileManager;
    return *manager;
}

CPlayerProfile& GetPlayerProfile() {
    return GetProfileManager().profile;
}

int ReadLastPlayerFullScreen() {
    CCompoundFile file;
    if (!Succeeded(file.Open(ProfileStoragePath(), CompoundMode::Read))) return 1;
    CPlayerProfile record;
    ReadCurrentPlayer(file, record);
    return record.fullScreen;
}

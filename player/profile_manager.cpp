#include "player/profile_manager.h"

#include <cerrno>
#include <cstdio>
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

const char* const kKeepFileHint =
    "Your players are kept in this file; the game does not change it. To start again with no "
    "players, move the file elsewhere (keep it if you want the players back later).";

// The current player's name from "COMMON.USR"; fatal when the stream does not open, and when it
// names a player stream the storage's rules refuse (as the stream itself, "COMMON.USR").
std::u16string ReadCommonName(const CCompoundStorage& root) {
    CCompoundStream common;
    if (!Succeeded(root.OpenStream(kCommonStream, CompoundMode::Read, common)))
        FatalStorageError("Can't open stream", ProfileStoragePath() +
                                                   ": the record of the last player (COMMON.USR) "
                                                   "is missing or cannot be read. " +
                                                   kKeepFileHint);
    const std::vector<std::uint8_t> bytes = ReadAll(common);
    std::u16string name = DecodeCommonRecord(bytes.data(), bytes.size());
    if (!IsAcceptedPlayerName(Utf16ToWide(name)))
        FatalStorageError("Can't open stream",
                          ProfileStoragePath() +
                              ": the last player's name (in COMMON.USR) is not one a player can "
                              "have. " +
                              kKeepFileHint);
    return name;
}

// Reads the player named in "COMMON.USR" of an open file into `record`; returns the name.
std::u16string ReadCurrentPlayer(const CCompoundFile& file, CPlayerProfile& record) {
    const CCompoundStorage root = file.Root();
    const std::u16string name = ReadCommonName(root);
    CCompoundStream stream;
    if (!Succeeded(root.OpenStream(name, CompoundMode::Read, stream)))
        FatalStorageError("Can't open stream",
                          ProfileStoragePath() + ": the player \"" + Utf16ToUtf8(name) +
                              "\" is missing or cannot be read. " + kKeepFileHint);
    record.Read(stream);
    return name;
}

// Plain words for a failed write of a storage file.
std::string WriteFailureText(HRESULT hr) {
    switch (hr) {
        case STG_E_MEDIUMFULL:
            return "the disk is full";
        case STG_E_ACCESSDENIED:
            return "the file or its folder may not be written";
        case STG_E_READFAULT:
            return "a part of the file cannot be read, so it is not rewritten";
        case STG_E_INVALIDHEADER:
            return "the file is damaged";
        default:
            return "it could not be written";
    }
}

}  // namespace

void FatalStorageError(const char* text, const std::string& detail) {
    const std::string message =
        detail.empty() ? std::string(text) : std::string(text) + "\n\n" + detail;
    // Standard error as well, where a launcher or a terminal keeps it.
    ShowMessageBoxAndLog(message, "Error");
    // The original ended with exit code 0; a failure code tells a launcher what happened.
    EndProcess(1);
}

void ReportSaveFailure(const std::string& what, const std::string& path, HRESULT hr) {
    static bool reported = false;
    if (reported) {
        std::fprintf(stderr, "%s: %s: %s\n", what.c_str(), path.c_str(),
                     WriteFailureText(hr).c_str());
        return;
    }
    reported = true;
    ShowMessageBoxAndLog(what + ".\n\n" + path + ": " + WriteFailureText(hr) +
                             ".\n\nThe game tries again at the next save; what was saved "
                             "before is kept.",
                         "Error");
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
    const std::string path = ProfileStoragePath();
    if (path.empty()) return;
    // Saves that were cut off leave their unfinished files beside the storages.
    RemoveUnfinishedFiles(path);
    RemoveUnfinishedFiles(HiScoreStoragePath());
    RemoveFile(path + ".new");
    CCompoundFile file;
    const HRESULT hr = file.Open(path, CompoundMode::Read);
    if (!Succeeded(hr)) {
        // Something is there that cannot be read: kept under a new name, never deleted, and
        // the game starts with a new storage.
        if (hr == STG_E_INVALIDHEADER || hr == STG_E_READFAULT || hr == STG_E_ACCESSDENIED) {
            const std::string kept = KeepDamagedFile(path);
            const std::string why =
                file.OpenFailure().empty() ? "it cannot be read" : file.OpenFailure();
            if (!kept.empty()) {
                const std::string text = "Your player file " + path + " could not be read (" + why +
                                         "). It was kept as " + kept +
                                         ", and the game starts with no players.";
                ShowMessageBoxAndLog(text, "Players");
            } else {
                std::fprintf(stderr, "%s: %s, and it could not be moved aside\n", path.c_str(),
                             why.c_str());
            }
        }
        return;
    }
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
    const std::string path = ProfileStoragePath();
    CCompoundFile file;
    const HRESULT opened = file.Open(path, CompoundMode::ReadWrite);
    if (!Succeeded(opened)) {
        // No storage yet is no failure: the first player has not been named.
        if (opened != STG_E_FILENOTFOUND && opened != STG_E_PATHNOTFOUND && !path.empty())
            ReportSaveFailure("Your progress could not be saved", path, opened);
        return false;
    }
    CCompoundStorage root = file.Root();
    const std::u16string name = ReadCommonName(root);
    CCompoundStream stream;
    if (!Succeeded(root.OpenStream(name, CompoundMode::ReadWrite, stream)))
        FatalStorageError("Can't open stream", path + ": the player \"" + Utf16ToUtf8(name) +
                                                   "\" is missing or cannot be read. " +
                                                   kKeepFileHint);
    profile.Write(stream);
    stream.Release();
    const HRESULT committed = file.Commit();
    file.Revert();
    if (!Succeeded(committed))
        ReportSaveFailure("Your progress could not be saved", path, committed);
    return Succeeded(committed);
}

bool CProfileManager::CreateProfileStorage(const std::wstring& name) {
    // A refused name would leave a "COMMON.USR" naming a stream that can never exist, and every
    // later start would end in "Can't open stream": refuse it before anything is written.
    if (!IsAcceptedPlayerName(name)) return false;
    // Both folders are made only now, when the first player is named.
    GetUserDataFolder(true);
    const std::string path = ProfileStoragePath();
    if (path.empty())
        FatalStorageError("Can't create storage",
                          "No folder for the players can be found: HOME is not set.");
    if (PathExists(path))
        FatalStorageError("Can't create storage", path + " exists already. " + kKeepFileHint);

    // The file is built beside its place and put there only once complete, so a crash while it
    // is made leaves no profile storage rather than one without "COMMON.USR".
    const std::string building = path + ".new";
    RemoveFile(building);
    CCompoundFile file;
    const HRESULT created = file.Create(building);
    if (!Succeeded(created))
        FatalStorageError("Can't create storage", path + ": " + WriteFailureText(created) + ".");
    CCompoundStorage root = file.Root();
    const std::u16string units = Units(name);
    {
        CCompoundStream common;
        if (!Succeeded(root.CreateStream(kCommonStream, common)))
            FatalStorageError("Can't create stream", path + ": COMMON.USR cannot be made.");
        const std::vector<std::uint8_t> bytes = EncodeCommonRecord(units);
        common.Write(bytes.data(), bytes.size());
    }
    {
        CCompoundStream stream;
        if (!Succeeded(root.CreateStream(units, stream)))
            FatalStorageError("Can't create stream",
                              path + ": the player's record cannot be made.");
        profile.Write(stream);
    }
    HRESULT committed = file.Commit();
    file.Revert();
    if (Succeeded(committed)) {
        const int placed = PlaceFileIfAbsent(building, path);
        if (placed != 0) committed = placed == EEXIST ? STG_E_FILEALREADYEXISTS : STG_E_WRITEFAULT;
    }
    if (!Succeeded(committed)) {
        RemoveFile(building);
        FatalStorageError("Can't create storage", path + ": " + WriteFailureText(committed) + ".");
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

    const std::string path = ProfileStoragePath();
    CCompoundFile file;
    const HRESULT opened = file.Open(path, CompoundMode::ReadWrite);
    if (!Succeeded(opened))
        FatalStorageError(
            "Can't create storage",
            path + ": " +
                (file.OpenFailure().empty() ? WriteFailureText(opened) : file.OpenFailure()) +
                ". " + kKeepFileHint);
    CCompoundStorage root = file.Root();
    CCompoundStream stream;
    if (!Succeeded(root.CreateStream(Units(name), stream))) {
        file.Revert();  // nothing changed: the file stays as it was
        return false;
    }
    fresh.Write(stream);
    stream.Release();
    const HRESULT committed = file.Commit();
    file.Revert();
    // Not the name-exists case: the player is told what happened.
    if (!Succeeded(committed))
        ReportSaveFailure("The new player could not be saved", path, committed);
    return Succeeded(committed);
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

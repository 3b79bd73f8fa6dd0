#pragma once
// The profile manager: owns the live player record and keeps the players in the per-user
// profile storage "data.usr", a compound file with the stream "COMMON.USR" (the current
// player's name) and one stream per player, named by the player. Every operation opens the
// file, works and commits it before returning; a commit replaces the file atomically, so a crash
// never leaves a half-written profile.
#include <cstdint>
#include <string>

#include "player/player_profile.h"

class CProfileManager {
public:
    /// A fresh record; then, when "data.usr" exists and opens, the current player is loaded.
    /// Unfinished files of cut-off saves beside the storages are removed first. A "data.usr"
    /// that exists but cannot be read (damaged, a folder, unreadable) is kept under a new name
    /// in the same folder, the player is told so once, and the game starts with no players.
    CProfileManager();

    CPlayerProfile profile;  ///< the live record
    /// The current player's name as "COMMON.USR" gives it: the application's playerName, which
    /// the manager sets when it loads or creates the current player.
    std::wstring& PlayerName();

    /// Makes the player named in "COMMON.USR" current: sets PlayerName, reads the record and
    /// sets its name. Nothing happens without "data.usr"; a missing "COMMON.USR" or player
    /// stream is fatal ("Can't open stream").
    void LoadCurrentProfile();

    /// Writes the live record into the stream of the player named in "COMMON.USR" and commits.
    /// Nothing happens (false) without "data.usr"; a missing stream, or a name in "COMMON.USR"
    /// that the storage's rules refuse, is fatal ("Can't open stream"). False when "data.usr"
    /// exists but does not open, or the commit failed (the file on the disk is then the old
    /// one); that is reported (ReportSaveFailure).
    bool SaveProfile();

    /// The first player: creates the folders, then "data.usr" with "COMMON.USR" naming `name`
    /// and that player's stream holding the live record; sets PlayerName and the record's name.
    /// A name the storage would refuse (see IsAcceptedPlayerName) gives false before anything is
    /// written. The file appears complete or not at all. An existing file is fatal ("Can't create
    /// storage"), as is a failure to create it or its streams.
    bool CreateProfileStorage(const std::wstring& name);

    /// Adds a player stream holding a fresh record (fullScreen taken from the live record); true
    /// when written, false when the name is refused or a stream of that name exists (the file is
    /// then unchanged). Changes neither "COMMON.USR" nor the live record. A "data.usr" that does
    /// not open read-write is fatal ("Can't create storage"); a failed commit (a full disk) is
    /// reported and gives false.
    bool CreatePlayer(const std::wstring& name);
};

/// The manager, created on the first call (of this or GetPlayerProfile) and never destroyed.
CProfileManager& GetProfileManager();

/// True when the storage takes `name` as a player stream: 1 to 31 UTF-16 units, none of
/// '/', '\', ':', '!' or a zero unit, and not "COMMON.USR" in any case.
bool IsAcceptedPlayerName(const std::wstring& name);

/// The per-user folder of the game ($XDG_DATA_HOME/Tolvarn/Vorlendaria).
std::string PlayerDataFolder();
/// Path of "data.usr".
std::string ProfileStoragePath();
/// Path of "data.hi".
std::string HiScoreStoragePath();

/// The start-up read of the last player's full-screen option, through a temporary record: 1
/// without "data.usr"; a missing "COMMON.USR" or player stream is fatal ("Can't open stream").
int ReadLastPlayerFullScreen();

/// Shows the storage error box (caption "Error") with `text` followed by `detail` (which file
/// and what the player can do), writes the same to standard error and ends the process with a
/// failure exit code.
[[noreturn]] void FatalStorageError(const char* text, const std::string& detail = std::string());

/// A save that failed: `what` happened to the file at `path` for the reason `hr` stands for.
/// Shown to the player (and written to standard error) the first time in a run, written to
/// standard error only after that.
void ReportSaveFailure(const std::string& what, const std::string& path, std::int32_t hr);

// Files written so that a crash or a full disk never leaves a half-written one: the content is
// written and flushed into a temporary file beside its place, then renamed over the old file or
// linked into a free place, and the folder is flushed so that the new name survives a crash too.
// The compound files and the profile storage both write this way. Results are errno values, 0
// on success.
#pragma once

#include <string>
#include <vector>

/// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

/// Flushes a folder's entries (a rename or link made in it) to the disk; failures are ignored
/// (some file systems cannot flush folders).
void SyncFolder(const std::string& folder);

/// Writes bytes into a new temporary file beside path ("<path>.new-XXXXXX") with the permission
/// bits of the file at path (the user's default for a new file) and flushes it. 0 and the
/// temporary file's name in *tempPath, or an errno value with nothing left behind.
[[nodiscard]] int WriteFileBeside(const std::string& path, const std::vector<unsigned char>& bytes,
                                  std::string* tempPath);

/// Renames the finished temporary file over path and flushes the folder. On failure the
/// temporary file is removed and the old file stays as it was.
[[nodiscard]] int ReplaceWithFile(const std::string& temp, const std::string& path);

/// Puts the finished file `from` at `to` only when nothing is there yet, and flushes the folder:
/// a hard link, which fails when the target exists; on file systems without links, an exclusive
/// placeholder that a rename then replaces. `from` is removed in every case. EEXIST when `to`
/// exists.
[[nodiscard]] int PlaceFileIfAbsent(const std::string& from, const std::string& to);

/// Removes the unfinished temporary files that writes to `path` cut off by a crash or a kill
/// left beside it ("<path>.new-XXXXXX", regular files only). Only call this while no other
/// copy of the game can be writing (the single-instance lock is held).
void RemoveUnfinishedFiles(const std::string& path);

/// Moves whatever is at `path` (a damaged file, a folder, a link) aside in the same folder
/// under a new name ("<path>.damaged-YYYYMMDD-HHMMSS", with a number added when that is
/// taken), never replacing anything. The new path, or "" when it could not be moved.
std::string KeepDamagedFile(const std::string& path);

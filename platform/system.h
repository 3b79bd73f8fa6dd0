// System services: the high-resolution counter, sleeping, the per-user folder, the message
// box, ending the process, opening a file with the desktop's opener, and the guard against a
// second running copy of the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Ticks of a monotonic counter (nanoseconds).
int64_t GetPerformanceCounter();
/// Ticks per second of GetPerformanceCounter.
int64_t GetPerformanceFrequency();

/// Sleeps the calling thread for ms milliseconds (nothing for ms <= 0).
void SleepMilliseconds(int ms);
/// Sleeps the calling thread until GetPerformanceCounter reads at least deadline (nothing when
/// it already does).
void SleepUntilCounter(int64_t deadline);

/// Raises the allocator's trim and mmap thresholds, so that the memory the graphics driver
/// frees at the end of every frame stays with the process instead of going back to the kernel
/// and being faulted in again by the next frame's drawing. Only the first call acts.
void SetAllocatorThresholds();

/// The player's folder: $XDG_DATA_HOME/Tolvarn/Vorlendaria, or ~/.local/share/... when
/// XDG_DATA_HOME is unset or not absolute. Created (with its parents) when create is true and it
/// does not exist. No trailing separator. Empty when no home folder can be found.
std::string GetUserDataFolder(bool create = true);

/// A modal message box with one OK button. Text and caption are UTF-8. Without a display the
/// message goes to the standard error stream.
void ShowMessageBox(const std::string& text, const std::string& caption);
/// The same box, and the message on the standard error stream in every case (once).
void ShowMessageBoxAndLog(const std::string& text, const std::string& caption);

/// Ends the process at once with the exit code; nothing is saved, released or closed.
[[noreturn]] void EndProcess(int exitCode);

/// True when path names a file that can be opened for reading.
bool IsFileReadable(const std::string& path);

/// True when something (a file, a folder, a link to something) is at path.
bool PathExists(const std::string& path);

/// The file a relative path names, found as the data's own system would find it: each part
/// of the path matches a folder entry of any ASCII case ("FSdata/Splash1.PNG" finds
/// "fsdata/splash1.png"); an exact match wins. Empty when nothing matches.
std::string FindPathIgnoringCase(const std::string& relativePath);

/// Removes the file at path; nothing happens when there is none.
void RemoveFile(const std::string& path);

/// Opens path with the desktop's opener (xdg-open, started with an argument vector, never
/// through a shell, detached from the game). True when the opener was started.
bool ShellOpen(const std::string& path);

/// Opens an http or https address in the desktop's browser (xdg-open with an argument vector).
/// Any other address is refused (false).
bool OpenUrl(const std::string& url);

/// The guard against a second copy: a lock file in the per-user folder where the saves live
/// (GetUserDataFolder), plus a small socket beside it through which a second copy asks the
/// first to raise its window (left out when the folder's path is too long for a socket).
class CSingleInstance {
public:
    CSingleInstance() = default;
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    /// Takes the lock named name. True for the first copy (it then listens for raise requests);
    /// false when another copy holds it. A lock that cannot be made at all counts as taken by
    /// us, so the game still starts.
    bool Acquire(const std::string& name);
    /// Second copy: asks the copy that holds the lock to raise its window. True when asked.
    bool AskFirstToRaise();
    /// First copy: true once for each raise request that arrived since the last call. Texts
    /// handed over by SendCopyData that arrive meanwhile are kept for TakeCopyData.
    bool TakeRaiseRequest();
    /// First copy: the texts another program handed over (SendCopyData) since the last call,
    /// in the order they came.
    std::vector<std::string> TakeCopyData();
    /// Another program: hands text (at most kMaxCopyData bytes) to the running copy that holds
    /// the lock named name, as a copied-data message. False when no copy listens.
    static bool SendCopyData(const std::string& name, const std::string& text);
    /// The longest text SendCopyData hands over.
    static constexpr std::size_t kMaxCopyData = 1024;
    /// The folder in which the lock is made: the per-user folder of the saves.
    static std::string LockFolder();

private:
    std::string lockPath_;
    std::string socketPath_;
    int lockFd_ = -1;
    int socketFd_ = -1;
    std::vector<std::string> copies_;
    bool pendingRaise_ = false;
    /// Reads every waiting datagram: raise requests and handed-over texts.
    void Drain();
};

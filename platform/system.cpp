// System services on POSIX and SDL2.
#include "platform/system.h"

#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/window.h"

int64_t GetPerformanceCounter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t GetPerformanceFrequency() {
    return 1000000000LL;
}

void SleepMilliseconds(int ms) {
    if (ms <= 0) return;
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

void SleepUntilCounter(int64_t deadline) {
    if (deadline <= GetPerformanceCounter()) return;
    const timespec ts{static_cast<time_t>(deadline / 1000000000LL),
                      static_cast<long>(deadline % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

void SetAllocatorThresholds() {
    static const bool done = [] {
        // Blocks up to 32 MB (the largest threshold glibc takes) come from the heap, and up to
        // 128 MB of free memory at its top is kept rather than trimmed: the driver's per-frame
        // vertex and command memory is then reused instead of faulting in anew each frame.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
        return true;
    }();
    (void)done;
}

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid())) {
        if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    }
    return "";
}

// mkdir -p with the given mode for the folders it makes.
bool MakeFolders(const std::string& path, mode_t mode) {
    if (path.empty()) return false;
    std::string part;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            part = path.substr(0, i);
            struct stat st {};
            if (stat(part.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return false;
            } else if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::string GetUserDataFolder(bool create) {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return "";
        base = home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string folder = base + "/Tolvarn/Vorlendaria";
    if (create) MakeFolders(folder, 0700);
    return folder;
}

namespace {

// True when a box was shown. A process that asked for a headless video driver (the tests, the
// fuzz targets) never opens a dialog, even before its video has started.
bool ShowBox(const std::string& text, const std::string& caption) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool headlessAsked =
        driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
    if (IsHeadlessVideo() || headlessAsked) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(),
                                    nullptr) == 0;
}

}  // namespace

void ShowMessageBox(const std::string& text, const std::string& caption) {
    if (!ShowBox(text, caption)) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void ShowMessageBoxAndLog(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    ShowBox(text, caption);
}

void EndProcess(int exitCode) {
    std::fflush(nullptr);
    _exit(exitCode);
}

bool IsFileReadable(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return ok;
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

namespace {
bool SameIgnoringAsciiCase(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return a[i] == '\0' && i == b.size();
}
}  // namespace

std::string FindPathIgnoringCase(const std::string& relativePath) {
    if (relativePath.empty()) return std::string();
    if (PathExists(relativePath)) return relativePath;
    std::string found;  // the matched folders so far, with a trailing '/' (empty: ".")
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        const std::size_t end = relativePath.find('/', start);
        const std::string part =
            relativePath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const bool last = end == std::string::npos;
        if (!part.empty()) {
            std::string match;
            if (PathExists(found + part)) {
                match = part;
            } else if (DIR* dir = opendir(found.empty() ? "." : found.c_str())) {
                while (const dirent* entry = readdir(dir)) {
                    if (SameIgnoringAsciiCase(entry->d_name, part)) {
                        match = entry->d_name;
                        break;
                    }
                }
                closedir(dir);
            }
            if (match.empty()) return std::string();
            found += match;
            if (!last) found += '/';
        }
        if (last) break;
        start = end + 1;
    }
    return found;
}

void RemoveFile(const std::string& path) {
    unlink(path.c_str());
}

namespace {

// Starts xdg-open with one argument, detached; true when the program was started.
bool StartOpener(const std::string& target) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // Detach: the opener runs in its own session, reaped by init, not by the game.
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            if (devnull > STDERR_FILENO) close(devnull);
        }
        char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()),
                              nullptr};
        execvp("xdg-open", argv);
        const int err = errno;
        (void)!write(report[1], &err, sizeof err);
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int err = 0;
    ssize_t n;
    while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {}
    close(report[0]);
    // Started when the opener's program replaced the grandchild (nothing came down the pipe).
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool ShellOpen(const std::string& path) {
    if (path.empty()) return false;
    // An absolute path, so that the opener never reads the name as one of its options.
    std::string target = path;
    if (target[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return false;
        target = std::string(cwd) + "/" + target;
    }
    return StartOpener(target);
}

bool OpenUrl(const std::string& url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;  // no blanks or control characters in a link
    return StartOpener(url);
}

// ---------------------------------------------------------------------------------------------

std::string CSingleInstance::LockFolder() {
    // Where the saves live: two copies that could write the same files always meet here,
    // whatever the runtime and temporary folders are.
    return GetUserDataFolder(true);
}

CSingleInstance::~CSingleInstance() {
    if (socketFd_ >= 0) {
        close(socketFd_);
        unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) close(lockFd_);
}

bool CSingleInstance::Acquire(const std::string& name) {
    const std::string folder = LockFolder();
    struct stat st {};
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return true;  // no folder for saves either: nothing two copies could overwrite
    lockPath_ = folder + "/" + name + ".lock";
    socketPath_ = folder + "/" + name + ".sock";
    lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) return true;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(lockFd_);
        lockFd_ = -1;
        return !held;
    }
    // We hold the lock: any socket left there belongs to a copy that has ended.
    sockaddr_un addr{};
    if (socketPath_.size() < sizeof addr.sun_path) {
        unlink(socketPath_.c_str());
        socketFd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socketFd_ >= 0) {
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
            if (bind(socketFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                close(socketFd_);
                socketFd_ = -1;
            }
        }
    }
    return true;
}

namespace {

// A datagram on the instance socket: "raise", or "copy" followed by one text.
constexpr char kCopyTag[] = "copy:";

bool SendDatagram(const std::string& socketPath, const std::string& payload) {
    sockaddr_un addr{};
    if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const bool sent =
        sendto(fd, payload.data(), payload.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr),
               sizeof addr) == static_cast<ssize_t>(payload.size());
    close(fd);
    return sent;
}

}  // namespace

bool CSingleInstance::AskFirstToRaise() {
    return SendDatagram(socketPath_, "raise");
}

bool CSingleInstance::SendCopyData(const std::string& name, const std::string& text) {
    if (text.size() > kMaxCopyData) return false;
    return SendDatagram(LockFolder() + "/" + name + ".sock", kCopyTag + text);
}

void CSingleInstance::Drain() {
    if (socketFd_ < 0) return;
    char buffer[kMaxCopyData + sizeof kCopyTag];
    ssize_t got;
    while ((got = recv(socketFd_, buffer, sizeof buffer, MSG_TRUNC)) >= 0) {
        const std::string datagram(buffer,
                                   static_cast<std::size_t>(std::min<ssize_t>(got, sizeof buffer)));
        const std::size_t tag = sizeof kCopyTag - 1;
        if (datagram.compare(0, tag, kCopyTag) == 0) {
            // A text cut short by the buffer is no text that was sent: it is dropped.
            if (static_cast<std::size_t>(got) <= sizeof buffer) {
                std::string text = datagram.substr(tag);
                text = text.substr(0, text.find('\0'));
                copies_.push_back(text);
            }
        } else {
            pendingRaise_ = true;
        }
    }
}

bool CSingleInstance::TakeRaiseRequest() {
    Drain();
    const bool any = pendingRaise_;
    pendingRaise_ = false;
    return any;
}

std::vector<std::string> CSingleInstance::TakeCopyData() {
    Drain();
    std::vector<std::string> out;
    out.swap(copies_);
    return out;
}

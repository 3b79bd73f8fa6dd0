/*
 * Gives a file its final name only once its content is complete on disk. WriteFileBeside makes a
 * flushed temporary file and hands back its name, which the caller passes to ReplaceWithFile or
 * PlaceFileIfAbsent; both use the temporary name up, whether they succeed or fail. The temporary
 * file lies in the target's folder because rename and link cannot cross file systems.
 * RemoveUnfinishedFiles recognises leftovers by the same name pattern, so the two must change
 * together.
 */
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t DefaultFileMode() {
    // The mask can only be read by setting it, so it is set to 0 and put straight back; a mask of
    // 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int WriteFileBeside(const std::string& path, const std::vector<unsigned char>& bytes,
                    std::string* tempPath) {
    struct stat st;
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : DefaultFileMode();
    std::string pattern = path + ".new-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal interrupted the call before a byte was written; the same range is tried
            // again.
            if (errno == EINTR) continue;
            error = errno;
        } else if (n == 0) {
            // Treated as a full disk, since retrying a write that takes nothing could loop for
            // ever.
            error = ENOSPC;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // mkostemp creates the file with mode 0600, so the wanted bits are set here, before fsync,
    // which then flushes them too.
    if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // close can report a late write error; an earlier error is kept, as it came first.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(name.data());
        return error;
    }
    tempPath->assign(name.data());
    return 0;
}

int ReplaceWithFile(const std::string& temp, const std::string& path) {
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return error;
    }
    SyncFolder(FolderOf(path));
    return 0;
}

int PlaceFileIfAbsent(const std::string& from, const std::string& to) {
    int error = 0;
    if (::link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        if (error != EEXIST) {
            // File systems without hard links: create the place exclusively, then replace the
            // empty placeholder with the complete file.
            const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                error = errno;
            } else {
                ::close(fd);
                // A successful rename has already used up `from`, so the unlink below then finds
                // nothing.
                error = ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
                if (error != 0) ::unlink(to.c_str());
            }
        }
    }
    ::unlink(from.c_str());
    if (error == 0) SyncFolder(FolderOf(to));
    return error;
}

void RemoveUnfinishedFiles(const std::string& path) {
    const std::string folder = FolderOf(path);
    const auto slash = path.find_last_of('/');
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + ".new-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Six is the length of the part mkostemp fills in: for "a.dat" a name such as
        // "a.dat.new-x1Y2z3" passes.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string full = folder + "/" + name;
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
    }
    ::closedir(dir);
}

std::string KeepDamagedFile(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::string();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    for (int n = 0; n < 100; ++n) {
        const std::string kept = n == 0 ? base : base + "-" + std::to_string(n);
        // lstat sees a dangling link as taken as well. Names run from base through base-1 to
        // base-99, then the function gives up.
        if (::lstat(kept.c_str(), &st) == 0) continue;  // never replace anything
        if (::rename(path.c_str(), kept.c_str()) != 0) return std::string();
        SyncFolder(FolderOf(path));
        return kept;
    }
    return std::string();
}

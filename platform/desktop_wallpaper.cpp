/*
 * Works out which desktop is running, builds that desktop's command lines and runs them in order.
 * SetDesktopBackground drives this: the environment gives the kind, Xfce is first asked for its
 * property names, and DesktopWallpaperCommands turns kind and path into argument vectors without
 * running anything. Run then hands each vector to the replacement runner if one is set, otherwise
 * to RunCommand, which forks a child. The runner is a single static shared by the whole process
 * and has no lock.
 */
#include "platform/desktop_wallpaper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char holding a non-ASCII byte can be.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Matches the whole name, not a part of it, so a new session variant needs its own entry here.
DesktopKind KindOfName(const std::string& raw) {
    const std::string name = Lower(raw);
    if (name == "gnome" || name == "gnome-classic" || name == "gnome-flashback" ||
        name == "ubuntu" || name == "unity" || name == "budgie" || name == "budgie-desktop" ||
        name == "pantheon" || name == "deepin" || name == "pop")
        return DesktopKind::Gnome;
    if (name == "x-cinnamon" || name == "cinnamon") return DesktopKind::Cinnamon;
    if (name == "mate") return DesktopKind::Mate;
    if (name == "kde" || name == "plasma" || name == "plasmawayland" || name == "plasmax11")
        return DesktopKind::Plasma;
    if (name == "xfce" || name == "xfce4" || name == "xubuntu") return DesktopKind::Xfce;
    return DesktopKind::Unknown;
}

// An unset variable becomes an empty string, since a std::string must not be built from a null
// pointer; KindOfName maps it to Unknown.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Monotonic time keeps the deadlines in RunCommand right when the wall clock is changed.
double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One budget covers both reading the output and waiting for the exit.
constexpr double kCommandSeconds = 10.0;

int RunCommand(const std::vector<std::string>& args, std::string* output) {
    if (args.empty()) return -1;
    int out[2];
    // Close-on-exec drops both original pipe ends when the command starts; the copy that dup2 puts
    // on standard output does not inherit the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    std::vector<char*> argv;
    // The pointers borrow the strings of args, and execvp needs the null entry that ends the list.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    if (child == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        dup2(out[1], STDOUT_FILENO);
        execvp(argv[0], argv.data());
        // _exit leaves out the exit handlers and stdio flushing that the child inherited from the
        // parent; 127 is turned into -1 at the end.
        _exit(127);
    }
    // While the parent held its own write end, read would never report end of file and the loop
    // would last until the deadline.
    close(out[1]);
    std::string text;
    const double end = Now() + kCommandSeconds;
    bool open = true;
    while (open && Now() < end) {
        pollfd p{out[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the deadline be checked again even when the child
        // prints nothing.
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            open = false;
    }
    close(out[0]);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && Now() < end) usleep(10000);
    // Zero means the child is still running at the deadline, so it is killed and then reaped,
    // which keeps it from staying behind as a zombie.
    if (done == 0) {
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        return -1;
    }
    if (done < 0) return -1;
    if (output) *output = text;
    // Death by a signal leaves no exit code and counts as -1.
    if (!WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code == 127 ? -1 : code;
}

DesktopCommandRunner& Runner() {
    static DesktopCommandRunner runner;
    return runner;
}

int Run(const std::vector<std::string>& argv, std::string* output) {
    return Runner() ? Runner()(argv, output) : RunCommand(argv, output);
}

}  // namespace

DesktopKind DesktopKindFrom(const std::string& currentDesktop, const std::string& session) {
    std::stringstream list(currentDesktop);
    std::string entry;
    // For "X-Foo:GNOME" the first entry gives Unknown and the second gives Gnome; an empty list
    // skips the loop and leaves the choice to session.
    while (std::getline(list, entry, ':')) {
        const DesktopKind k = KindOfName(entry);
        if (k != DesktopKind::Unknown) return k;
    }
    return KindOfName(session);
}

DesktopKind CurrentDesktopKind() {
    return DesktopKindFrom(Env("XDG_CURRENT_DESKTOP"), Env("DESKTOP_SESSION"));
}

std::string FileUri(const std::string& absolutePath) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file://";
    // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15: a space, 0x20, becomes %20.
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 15]);
        }
    }
    return uri;
}

std::vector<std::vector<std::string>> DesktopWallpaperCommands(
    DesktopKind kind, const std::string& path, const std::vector<std::string>& xfceProperties) {
    if (path.empty() || path[0] != '/') return {};
    const std::string uri = FileUri(path);
    switch (kind) {
        case DesktopKind::Gnome:
            return {{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri},
                    {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri},
                    {"gsettings", "set", "org.gnome.desktop.background", "picture-options",
                     "stretched"}};
        case DesktopKind::Cinnamon:
            return {{"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", uri},
                    {"gsettings", "set", "org.cinnamon.desktop.background", "picture-options",
                     "stretched"}};
        case DesktopKind::Mate:
            // MATE's key takes the plain path, not the URI.
            return {{"gsettings", "set", "org.mate.background", "picture-filename", path},
                    {"gsettings", "set", "org.mate.background", "picture-options", "stretched"}};
        case DesktopKind::Plasma:
            return {{"plasma-apply-wallpaperimage", path}};
        case DesktopKind::Xfce: {
            std::vector<std::vector<std::string>> commands;
            const std::string suffix = "/last-image";
            for (const std::string& property : xfceProperties) {
                // The length test comes first so that the subtraction below it cannot wrap around.
                if (property.size() <= suffix.size() || property[0] != '/' ||
                    property.compare(property.size() - suffix.size(), suffix.size(), suffix) != 0)
                    continue;
                commands.push_back(
                    {"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", path});
            }
            if (commands.empty())
                commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p",
                                    "/backdrop/screen0/monitor0/workspace0/last-image", "-n", "-t",
                                    "string", "-s", path});
            return commands;
        }
        case DesktopKind::Unknown:
            break;
    }
    return {};
}

void SetDesktopCommandRunner(DesktopCommandRunner runner) {
    Runner() = std::move(runner);
}

bool SetDesktopBackground(const std::string& path) {
    const DesktopKind kind = CurrentDesktopKind();
    if (kind == DesktopKind::Unknown || path.empty() || path[0] != '/') return false;
    std::vector<std::string> properties;
    if (kind == DesktopKind::Xfce) {
        std::string listing;
        // If the listing fails, properties stays empty and the fallback command creates the
        // property instead.
        if (Run({"xfconf-query", "-c", "xfce4-desktop", "-l"}, &listing) == 0) {
            std::stringstream lines(listing);
            std::string line;
            while (std::getline(lines, line)) {
                // Trailing blanks would defeat the "/last-image" suffix comparison.
                while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                    line.pop_back();
                properties.push_back(line);
            }
        }
    }
    bool ok = true;
    // A failure does not stop the loop; the remaining commands still run.
    for (const std::vector<std::string>& command : DesktopWallpaperCommands(kind, path, properties))
        if (Run(command, nullptr) != 0) ok = false;
    return ok;
}

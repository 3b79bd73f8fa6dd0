// The desktop's background picture. The desktop in use is told by XDG_CURRENT_DESKTOP (else
// DESKTOP_SESSION); GNOME-family desktops take the picture through gsettings, KDE Plasma through
// plasma-apply-wallpaperimage, Xfce through xfconf-query. Every command is started with an
// argument vector, never through a shell, so no character of the path can change what runs.
// Other desktops are left as they are.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class DesktopKind : int {
    Unknown = 0,
    Gnome,     ///< GNOME, Unity, Budgie, Pantheon, Deepin (org.gnome.desktop.background)
    Cinnamon,  ///< org.cinnamon.desktop.background
    Mate,      ///< org.mate.background
    Plasma,    ///< KDE Plasma 5.24 and later
    Xfce,
};

/// The desktop named by an XDG_CURRENT_DESKTOP value (a colon-separated list, the first known
/// entry counts, letter case ignored) or, when that names none, a DESKTOP_SESSION value.
DesktopKind DesktopKindFrom(const std::string& currentDesktop, const std::string& session);
/// The desktop of this session's environment.
DesktopKind CurrentDesktopKind();

/// A file URI of an absolute path, every byte outside the unreserved set and '/' escaped.
std::string FileUri(const std::string& absolutePath);

/// The commands that make the picture at absolutePath the background, stretched over the
/// screen, in order. Xfce's depend on the monitors it lists: `xfceProperties` are the lines
/// of "xfconf-query -c xfce4-desktop -l" (each property ending in "/last-image" is set; with
/// none, the first monitor's is made). Empty for an unknown desktop or a relative path.
std::vector<std::vector<std::string>> DesktopWallpaperCommands(
    DesktopKind kind, const std::string& absolutePath,
    const std::vector<std::string>& xfceProperties = {});

/// Runs one command (argv[0] looked up in PATH) and waits for it, at most a few seconds; its
/// standard output goes to *output when given. Returns its exit code, or -1 when it did not
/// start or did not finish in time.
using DesktopCommandRunner =
    std::function<int(const std::vector<std::string>& argv, std::string* output)>;
/// Replaces how the commands are run (tests give a fake); an empty runner restores the real one.
void SetDesktopCommandRunner(DesktopCommandRunner runner);

/// Makes the picture at absolutePath the current desktop's background. False, with nothing
/// run, for an unknown desktop or a relative path; false when a command failed.
bool SetDesktopBackground(const std::string& absolutePath);

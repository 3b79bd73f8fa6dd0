// The desktop background's commands: which desktop the session names, the file URI, the
// argument vectors per desktop, and that nothing runs for an unknown desktop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/desktop_wallpaper.h"

namespace {

// The first string is a colon-separated list, and its entries match whatever their letter case, as
// "KDE" and "kde" both give Plasma. The second string decides where the list is empty. In
// "Weird:kde" with session "gnome" the list wins: "Weird" is passed over, "kde" is known, and the
// session name plays no part.
TEST(DesktopWallpaper, DesktopFromTheSession) {
    const struct {
        const char* current;
        const char* session;
        DesktopKind kind;
    } cases[] = {
        {"GNOME", "", DesktopKind::Gnome},
        {"ubuntu:GNOME", "", DesktopKind::Gnome},
        {"Budgie:GNOME", "", DesktopKind::Gnome},
        {"X-Cinnamon", "", DesktopKind::Cinnamon},
        {"MATE", "", DesktopKind::Mate},
        {"KDE", "", DesktopKind::Plasma},
        {"XFCE", "", DesktopKind::Xfce},
        {"Hyprland", "", DesktopKind::Unknown},
        {"", "xfce", DesktopKind::Xfce},
        {"", "plasma", DesktopKind::Plasma},
        {"Weird:kde", "gnome", DesktopKind::Plasma},  // the first known entry of the list
        {"", "", DesktopKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopKindFrom(c.current, c.session), c.kind) << c.current << "|" << c.session;
}

// Escaping works on bytes, not on characters: the two UTF-8 bytes C3 A9 of one accented letter
// become two escapes, %C3%A9. The slash must stay plain, or the path would lose its folders.
TEST(DesktopWallpaper, FileUriEscapesEverythingButPlainCharacters) {
    EXPECT_EQ(FileUri("/home/ann/a.bmp"), "file:///home/ann/a.bmp");
    EXPECT_EQ(FileUri("/home/a n/x'y;$(z)\".bmp"), "file:///home/a%20n/x%27y%3B%24%28z%29%22.bmp");
    EXPECT_EQ(FileUri("/h/\xC3\xA9"), "file:///h/%C3%A9");
}

// Each command is an argument vector with the program first, so a path with a blank needs no
// quoting. The path has a blank to show which desktops take a URI, where it becomes %20, and which
// take the plain path.
TEST(DesktopWallpaper, CommandsPerDesktop) {
    const std::string path = "/home/a b/wallPaper0.bmp";
    using Commands = std::vector<std::vector<std::string>>;
    // GNOME keeps separate picture keys for the light and the dark style, so both are set to the
    // same URI. The vectors are compared in order.
    EXPECT_EQ(DesktopWallpaperCommands(DesktopKind::Gnome, path),
              (Commands{{"gsettings", "set", "org.gnome.desktop.background", "picture-uri",
                         "file:///home/a%20b/wallPaper0.bmp"},
                        {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark",
                         "file:///home/a%20b/wallPaper0.bmp"},
                        {"gsettings", "set", "org.gnome.desktop.background", "picture-options",
                         "stretched"}}));
    EXPECT_EQ(DesktopWallpaperCommands(DesktopKind::Mate, path)[0].back(), path);
    EXPECT_EQ(DesktopWallpaperCommands(DesktopKind::Plasma, path),
              (Commands{{"plasma-apply-wallpaperimage", path}}));
    // Xfce: each monitor's last-image property that it lists, and nothing else.
    const Commands xfce = DesktopWallpaperCommands(
        DesktopKind::Xfce, path,
        {"/backdrop/screen0/monitorHDMI-1/workspace0/last-image",
         "/backdrop/screen0/monitorHDMI-1/workspace0/image-style", "last-image", "",
         "/backdrop/screen0/monitoreDP-1/workspace1/last-image"});
    // Five lines are listed and two give commands. The image-style property, the bare "last-image"
    // without a property path and the empty line are left out.
    ASSERT_EQ(xfce.size(), 2u);
    EXPECT_EQ(xfce[0], (std::vector<std::string>{"xfconf-query", "-c", "xfce4-desktop", "-p",
                                                 "/backdrop/screen0/monitorHDMI-1/workspace0/"
                                                 "last-image",
                                                 "-s", path}));
    // Index 4 is the property name: it follows "xfconf-query", "-c", "xfce4-desktop" and "-p".
    EXPECT_EQ(xfce[1][4], "/backdrop/screen0/monitoreDP-1/workspace1/last-image");
    // An empty listing still gives one command, and it ends in the path, so a desktop that has
    // stored no such property yet is not left without a background.
    const Commands fresh = DesktopWallpaperCommands(DesktopKind::Xfce, path, {});
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].back(), path);
    // No command for an unknown desktop or a relative path.
    EXPECT_TRUE(DesktopWallpaperCommands(DesktopKind::Unknown, path).empty());
    EXPECT_TRUE(DesktopWallpaperCommands(DesktopKind::Gnome, "wallPaper0.bmp").empty());
}

TEST(DesktopWallpaper, SettingRunsTheCommandsThroughTheRunner) {
    // The value is copied at once, because a later setenv may invalidate the text that getenv
    // points to. After that the pointer serves only to tell an unset variable from an empty one.
    const char* before = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string saved = before ? before : "";
    std::vector<std::vector<std::string>> ran;
    // This runner records the argument vectors instead of starting programs. Where the caller asks
    // for output it answers with two property lines, of which one ends in last-image.
    SetDesktopCommandRunner([&](const std::vector<std::string>& argv, std::string* out) {
        ran.push_back(argv);
        if (out) *out = "/backdrop/screen0/monitor1/workspace0/last-image\n/other\n";
        return argv[0] == "fails" ? 1 : 0;
    });
    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    EXPECT_TRUE(SetDesktopBackground("/tmp/w.bmp"));
    ASSERT_EQ(ran.size(), 2u);  // the listing, then the one last-image property
    EXPECT_EQ(ran[1][4], "/backdrop/screen0/monitor1/workspace0/last-image");
    ran.clear();
    setenv("XDG_CURRENT_DESKTOP", "Unknown", 1);
    // The session name is the fallback for the desktop list, so it must not name a known desktop
    // here either.
    unsetenv("DESKTOP_SESSION");
    EXPECT_FALSE(SetDesktopBackground("/tmp/w.bmp"));
    EXPECT_TRUE(ran.empty());
    // The runner holds a reference to the local list of commands, so it has to be replaced before
    // that list goes out of scope.
    SetDesktopCommandRunner({});
    if (before)
        setenv("XDG_CURRENT_DESKTOP", saved.c_str(), 1);
    else
        unsetenv("XDG_CURRENT_DESKTOP");
}

TEST(DesktopWallpaper, TheRealRunnerPassesThePathAsOneArgument) {
    // A stand-in for Plasma's command, first in PATH, records what it was given. The path's
    // blanks, quotes and "$(...)" reach it as one argument, unsplit and unexpanded.
    char folder[] = "/tmp/vl_desktop_XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why the template is a writable array
    // and not a string literal.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    const std::string log = dir + "/args";
    {
        // The inner block closes the script before it is run: its text has to be on disk, and
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream script(dir + "/plasma-apply-wallpaperimage");
        // Each argument is logged in its own pair of brackets, so a path split at its blanks would
        // show up as several pairs.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" << log
               << "'; done\nexit 0\n";
    }
    ASSERT_EQ(chmod((dir + "/plasma-apply-wallpaperimage").c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string savedDesktop = desktop ? desktop : "";
    setenv("PATH", (dir + ":" + savedPath).c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    // An empty function brings back the real runner, so the next call starts a process.
    SetDesktopCommandRunner({});
    const std::string wallpaper = "/tmp/a b/'x' $(touch " + dir + "/owned) y.bmp";
    EXPECT_TRUE(SetDesktopBackground(wallpaper));
    std::ifstream in(log);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "[" + wallpaper + "]");
    struct stat st {};
    // A shell that expanded the path would have run touch and left this file behind, so stat has
    // to fail.
    EXPECT_NE(stat((dir + "/owned").c_str(), &st), 0);
    // Without the program the command fails to start: false.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(SetDesktopBackground(wallpaper));
    setenv("PATH", savedPath.c_str(), 1);
    if (desktop)
        setenv("XDG_CURRENT_DESKTOP", savedDesktop.c_str(), 1);
    else
        unsetenv("XDG_CURRENT_DESKTOP");
    std::filesystem::remove_all(dir);
}

}  // namespace

#!/usr/bin/env python3
"""Keeps the layers of the game as they are drawn (README, "Where things are").

Fails, naming file and line, when
  - a file of a layer folder includes a header of a folder above its own, or a quoted header
    that is not "<layer folder>/<file>";
  - a file includes an outside library's header outside the folders that may (the platform
    layer, and the test and benchmark programs that link the library themselves);
  - a source file of a layer folder or a test folder is missing from its CMake list, or a
    listed file does not exist (the lists are explicit, so a forgotten file would silently
    not be built).

Run from anywhere: python3 scripts/check_layers.py. It looks at the files git knows.
"""
import os
import re
import subprocess
import sys

# The layers, lowest first: a file includes only its own folder and the folders before it.
LAYERS = ["platform", "engine", "player", "level", "particles", "widgets", "game", "frontend",
          "modes"]
# Above every layer; these may include any of them.
TOP = ["main.cpp", "tools", "tests", "bench", "fuzz"]

# Outside libraries' headers (by the start of the include name) and the folders whose files may
# include them. irrXML is declared by engine/streams_xml.h; its own header is never included.
OUTSIDE = [
    (("SDL", "GL/", "EGL/", "gsf/", "glib", "gio/", "gobject/"),
     ("platform/", "tests/platform/", "tests/support/", "bench/")),
    (("irrXML.h", "irrlicht", "irrXML/"), ()),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    return path.split("/", 1)[0] if "/" in path else path


def rank(folder):
    return LAYERS.index(folder) if folder in LAYERS else None


def check_includes(path, lines, problems):
    own = folder_of(path)
    own_rank = rank(own)
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quote, name = m.groups()
        where = f"{path}:{number}: "
        if quote == "<":
            for prefixes, allowed in OUTSIDE:
                if name.startswith(prefixes) and not path.startswith(allowed):
                    problems.append(where + f"<{name}> may be included only in "
                                    + (", ".join(allowed) if allowed else "no file"))
            continue
        if own_rank is None:
            continue  # the top of the program may include every layer and its own helpers
        target = folder_of(name)
        target_rank = rank(target)
        if target_rank is None:
            problems.append(where + f'"{name}": a layer includes "<layer folder>/<file>" only')
        elif target_rank > own_rank:
            problems.append(where + f'"{name}": {own}/ may not include {target}/, which lies '
                            "above it (" + " < ".join(LAYERS) + ")")


def listed_sources(cmake_file):
    """The .cpp names a CMakeLists.txt mentions, relative to its folder."""
    text = re.sub(r"#.*", "", open(cmake_file, encoding="utf-8").read())
    return set(re.findall(r"[\w./-]+\.cpp", text))


def check_lists(files, problems):
    tracked = set(files)
    folders = [(layer, layer, "") for layer in LAYERS]
    folders += [("tests", "tests/" + sub, sub + "/")
                for sub in LAYERS + ["support"]]
    for cmake_folder, source_folder, prefix in folders:
        cmake_file = os.path.join(cmake_folder, "CMakeLists.txt")
        if not os.path.exists(cmake_file):
            problems.append(f"{cmake_file}: missing")
            continue
        listed = {name for name in listed_sources(cmake_file) if name.startswith(prefix)}
        present = {f[len(cmake_folder) + 1:] for f in tracked
                   if f.startswith(source_folder + "/") and f.endswith(".cpp")
                   and "/" not in f[len(source_folder) + 1:]}
        for name in sorted(present - listed):
            problems.append(f"{cmake_folder}/{name}: not in {cmake_file}")
        for name in sorted(listed - present):
            if os.path.exists(os.path.join(cmake_folder, name)):
                continue  # a file not added to git yet
            problems.append(f"{cmake_file}: lists {name}, which does not exist")


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                          capture_output=True, text=True,
                          cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
    os.chdir(root)
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard",
                            "*.cpp", "*.h"], check=True, capture_output=True,
                           text=True).stdout.split()
    files = [f for f in files if os.path.exists(f)]
    problems = []
    for path in files:
        if folder_of(path) not in LAYERS and folder_of(path) not in TOP:
            problems.append(f"{path}: in no layer folder and not at the top of the program")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            check_includes(path, f.read().splitlines(), problems)
    check_lists(files, problems)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print(f"check_layers: {len(files)} files keep to " + " < ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
